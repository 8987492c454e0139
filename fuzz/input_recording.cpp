// Arbitrary bytes as an input recording: loaded by the replayer from a file
// and replayed, on a clock moved by hand, into the GUI manager, whose root
// window holds a widget under the pointer, so that every recorded event
// reaches the widget code. Each input runs in the same stretch of time.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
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

// An anonymous memory file that holds the input, read back by its path.
int RecordingFile() {
    static const int file = memfd_create("bf-fuzz-recording", 0);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::fuzz::UseNullDevice();
    static bf::CManualTimeSource* const clock = [] {
        auto* source = new bf::CManualTimeSource;
        bf::CTimeManager::GetInstance().SetTimeSource(*source);
        return source;
    }();
    const int file = RecordingFile();
    if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != ssize_t(size))
        return 0;
    const std::u16string path = bf::Utf8ToWide("/proc/self/fd/" + std::to_string(file));

    bf::CInputReplayer& replayer = bf::CInputReplayer::GetInstance();
    if (replayer.Load(path.c_str())) {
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
    platform::ClearRecordedMessageBoxes();
    return 0;
}
