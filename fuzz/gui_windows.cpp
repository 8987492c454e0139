// Arbitrary bytes as "properties/gui.xml" and, after "\n#templates\n", as
// "properties/guitemplates.xml", both read into one settings root as the
// application reads them at start. Every "window" element anywhere in the
// "GUI" group (the first 48) becomes a window of the toolkit with the
// "GUITemplates" group as its templates, is laid out at its own and at other
// sizes, draws on the null device, and takes a press, a move and a release.
// A window with an id is found by it, and building an element twice gives
// the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "fuzz/support/FuzzSupport.h"
#include "graphics/Renderer.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "gui/Window.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kMaxWindows = 48;

void CollectWindows(const bf::core::CSettingsGroup& group, std::vector<const bf::core::CSettingsGroup*>& windows,
                    int depth)
{
    if (depth > 64)
        return;
    for (const bf::core::CSettingsGroup* child = group.FindFirstChild(); child && windows.size() < kMaxWindows;
         child = child->FindNextSibling()) {
        if (bf::core::SettingsName("window").Equals(child->GetName()))
            windows.push_back(child);
        CollectWindows(*child, windows, depth + 1);
    }
}

// The names, places and sizes of the tree, depth first.
void Describe(const bf::gui::CBaseWidget& widget, std::string& out, int depth)
{
    if (depth > 64)
        return;
    for (const bf::gui::CWidgetPtr& child : widget.GetChildren()) {
        out += child->GetName().GetText();
        for (const float value : {child->GetPosition().x, child->GetPosition().y, child->GetSize().x, child->GetSize().y})
            out += ' ' + std::to_string(value);
        out += '{';
        Describe(*child, out, depth + 1);
        out += '}';
    }
}

void Visit(const bf::gui::CBaseWidget& widget, const bf::gui::CBaseWindow& window, int depth)
{
    if (depth > 64)
        return;
    for (const bf::gui::CWidgetPtr& child : widget.GetChildren()) {
        if (child->GetName().Get().GetLength() != 0 && !window.FindChild(child->GetName(), true))
            bf::fuzz::Fail("every named widget is found by its name");
        Visit(*child, window, depth + 1);
    }
}

boost::intrusive_ptr<bf::gui::CWindow> Build(const bf::core::CSettingsGroup& element,
                                             const bf::core::CSettingsGroup& templates)
{
    boost::intrusive_ptr<bf::gui::CWindow> window(new bf::gui::CWindow());
    window->LoadFromSettings(element, templates);
    window->UpdateLayout();
    return window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        // Windows play their open sounds to no device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        bf::RegisterWidgetKinds();
        return true;
    }();
    (void)registered;
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n#templates\n", 2);
    bf::core::CSettings settings;
    settings.ParseXmlString(parts[1]);
    settings.ParseXmlString(parts[0]);
    const bf::core::CSettingsGroup& gui = settings.GetChild("GUI");
    const bf::core::CSettingsGroup& templates = settings.GetChild("GUITemplates");
    std::vector<const bf::core::CSettingsGroup*> windows;
    CollectWindows(gui, windows, 0);
    for (const bf::core::CSettingsGroup* element : windows) {
        const std::string& id = element->GetValue("id");
        const bf::core::CSettingsGroup* found = gui.FindChildByValue("window", "id", id, true);
        if (element->HasValue("id") && (!found || found->GetValue("id") != id))
            bf::fuzz::Fail("a window is found by its id");
        boost::intrusive_ptr<bf::gui::CWindow> window = Build(*element, templates);
        std::string first, second;
        Describe(*window, first, 0);
        {
            boost::intrusive_ptr<bf::gui::CWindow> again = Build(*element, templates);
            Describe(*again, second, 0);
            again->RemoveAllChildren();
        }
        if (first != second)
            bf::fuzz::Fail("an element builds the same tree twice");
        Visit(*window, *window, 0);
        window->Draw(renderer);
        for (const float side : {0.0f, 1.0f, 777.0f}) {
            window->SetSize(side, side / 2);
            window->UpdateLayout();
            window->UpdateLayoutPositions();
        }
        const bf::CPoint point(20, 20);
        window->OnMouseDown(point, 0, 0, false);
        window->OnMouseDown(point, 0, 0, true);
        window->OnMouseMove(bf::CPoint(40, 30), 0, false);
        window->OnMouseUp(bf::CPoint(40, 30), 0, 0, false);
        window->OnMouseUp(bf::CPoint(40, 30), 0, 0, true);
        window->UpdateTree();
        window->Draw(renderer);
        Visit(*window, *window, 0);
        window->RemoveAllChildren();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
