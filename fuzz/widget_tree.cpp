// Arbitrary bytes as a window's settings element (the document element of
// the input) and, after "\n#templates\n", the templates' document. The
// window loads its widget tree and layout boxes from them (with the
// standard widget kinds and a plain "widget" kind), is laid out at its own
// and at other sizes, and every widget of the tree is looked up by name and
// hit-tested.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "fuzz/support/FuzzSupport.h"
#include "gui/BaseWindow.h"
#include "gui/LayoutBox.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "platform/MessageBox.h"

namespace {

volatile float g_Sink;

void Visit(const bf::gui::CBaseWidget& widget, const bf::gui::CBaseWindow& window, int depth) {
    if (depth > 64)
        return;
    for (const bf::gui::CWidgetPtr& child : widget.GetChildren()) {
        g_Sink = float(window.FindChild(child->GetName(), true) != nullptr) + child->GetSize().x + child->GetPosition().y + float(child->HitTest(bf::CPoint(3, 4)));
        Visit(*child, window, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        bf::RegisterWidgetKinds();
        bf::CWidgetFactory::GetInstance().Register(bf::CFixedString<char, 32>("widget"), [] {
            return bf::gui::CWidgetPtr(new bf::gui::CWidget(bf::CPooledString(), 0, 0));
        });
        return true;
    }();
    (void)registered;
    const std::vector<std::string> parts = bf::fuzz::SplitInput(data, size, "\n#templates\n", 2);
    bf::core::CSettings element, templates;
    element.ParseXmlString(parts[0]);
    templates.ParseXmlString(parts[1]);
    {
        boost::intrusive_ptr<bf::gui::CBaseWindow> window(new bf::gui::CBaseWindow(bf::CPooledString()));
        window->LoadFromSettings(element.GetFirstChild(), templates.GetFirstChild());
        window->UpdateLayout();
        Visit(*window, *window, 0);
        for (const float side : {0.0f, 1.0f, 333.0f}) {
            window->SetSize(side, side * 2);
            window->UpdateLayout();
            window->UpdateLayoutPositions();
        }
        Visit(*window, *window, 0);
        window->RemoveAllChildren();
    }
    platform::ClearRecordedMessageBoxes();
    return 0;
}
