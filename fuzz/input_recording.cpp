// Arbitrary bytes as an input recording: loaded by the replayer from a file
// and replayed, on a clock moved by hand, into the GUI manager, whose root
// window holds a widget under the pointer, so that every recorded event
// reaches the widget code. Each input runs in the same stretch of time.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/InputRecorder.h"
#include "core/TextConversion.h"
#include "core/TimeManager.h"
#include "fuzz/support/FuzzSupport.h"
#include "gui/BaseWindow.h"
#include "gui/GuiManager.h"
#include "gui/Widget.h"
#include "platform/MessageBox.h"

namespace {

const std::string& RecordingPath() {
    static const std::string path = "/tmp/bf_fuzz_input_recording_" + std::to_string(getpid()) + ".rec";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::fuzz::UseNullDevice();
    static bf::CManualTimeSource* const clock = [] {
        auto* source = new bf::CManualTimeSource;
        bf::CTimeManager::GetInstance().SetTimeSource(*source);
        return source;
    }();
    FILE* file = std::fopen(RecordingPath().c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return 0;

    bf::CInputReplayer& replayer = bf::CInputReplayer::GetInstance();
    if (replayer.Load(bf::Utf8ToWide(RecordingPath()).c_str())) {
        bf::CGuiManager gui;
        boost::intrusive_ptr<bf::gui::CBaseWindow> root(new bf::gui::CBaseWindow(bf::CPooledString()));
        root->SetSize(800, 600);
        boost::intrusive_ptr<bf::gui::CWidget> pad(new bf::gui::CWidget(bf::CPooledString(), 1, 0xFFFFFFFFu));
        pad->SetSize(400, 300);
        root->AddChild(pad);
        gui.SetRootWindow(root);
        gui.Update();
        bf::CTimeManager::GetInstance().Update();
        replayer.Start();
        double elapsed = 0;
        for (const double step : {0.0, 1.0, 16.0, 500.0, 10000.0, 1000000.0}) {
            clock->Advance(step);
            elapsed += step;
            bf::CTimeManager::GetInstance().Update();
            replayer.Update(gui);
            gui.Update();
        }
        replayer.Stop();
        gui.ReleaseWindows();
        // Back to the time of the input's start, so that the process's
        // clocks never run towards the end of the int range.
        clock->Advance(-elapsed);
        bf::CTimeManager::GetInstance().Update();
    }
    std::remove(RecordingPath().c_str());
    platform::ClearRecordedMessageBoxes();
    return 0;
}
