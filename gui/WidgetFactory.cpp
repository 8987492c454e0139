/*
 * Turns kind names into new widgets through one shared map of creator functions.
 * RegisterWidgetKinds fills the map and Create runs the creator found under a name, so
 * registration has to come first: until then Create returns null for the standard kinds.
 */
#include "gui/WidgetFactory.h"

#include "gui/ButtonWidget.h"
#include "gui/CheckboxWidget.h"
#include "gui/ClipWidget.h"
#include "gui/ComboBoxWidget.h"
#include "gui/EditWidget.h"
#include "gui/FlashWidget.h"
#include "gui/ImageBoxWidget.h"
#include "gui/ImageWidget.h"
#include "gui/LabelWidget.h"
#include "gui/ListWidget.h"
#include "gui/ProgressBarWidget.h"
#include "gui/ScrollWidget.h"
#include "gui/SliderWidget.h"
#include "gui/TabWidget.h"
#include "gui/TableWidget.h"

namespace bf {

namespace {
// Copied by length into a string, so the map owns its keys and fixed strings of different
// capacities compare by content alone.
std::string Key(const CFixedStringBase<char>& kind) { return std::string(kind.Chars(), kind.GetLength()); }

// A new default-constructed widget: empty name, layer 0, no events.
template <class Widget>
gui::CWidgetPtr MakeWidget() {
    return gui::CWidgetPtr(new Widget());
}
} // namespace

CWidgetFactory& CWidgetFactory::GetInstance() {
    // Built on the first call, so code that registers during static initialisation still finds a
    // finished factory.
    static CWidgetFactory factory;
    return factory;
}

bool CWidgetFactory::Register(const CFixedStringBase<char>& kind, Creator creator) {
    // An empty function would throw when called; refused here, it lets Create call what it finds
    // without a test.
    if (!creator) return false;
    return m_Creators.emplace(Key(kind), std::move(creator)).second;
}

bool CWidgetFactory::HasKind(const CFixedStringBase<char>& kind) const {
    return m_Creators.find(Key(kind)) != m_Creators.end();
}

gui::CWidgetPtr CWidgetFactory::Create(const CFixedStringBase<char>& kind) const {
    const auto found = m_Creators.find(Key(kind));
    return found == m_Creators.end() ? nullptr : found->second();
}

void RegisterWidgetKinds() {
    // The standard kinds in the order label, image, button, checkbox, scroll,
    // list, combobox, edit, slider, tab, table, image box, progress bar, clip
    // and Flash. A second call finds them registered and changes nothing.
    CWidgetFactory& factory = CWidgetFactory::GetInstance();
    // The results are not checked: a name already taken keeps its earlier creator, so a custom
    // "label_widget" must be registered before this call to be used. Each class listed needs a
    // default constructor for MakeWidget.
    factory.Register(CFixedString<char, 88>("label_widget"), &MakeWidget<gui::CLabelWidget>);
    factory.Register(CFixedString<char, 88>("image_widget"), &MakeWidget<gui::CImageWidget>);
    factory.Register(CFixedString<char, 88>("button_widget"), &MakeWidget<gui::CButtonWidget>);
    factory.Register(CFixedString<char, 88>("checkbox_widget"), &MakeWidget<gui::CCheckboxWidget>);
    factory.Register(CFixedString<char, 88>("scroll_widget"), &MakeWidget<gui::CScrollWidget>);
    factory.Register(CFixedString<char, 88>("list_widget"), &MakeWidget<gui::CListWidget>);
    factory.Register(CFixedString<char, 88>("combobox_widget"), &MakeWidget<gui::CComboBoxWidget>);
    factory.Register(CFixedString<char, 88>("edit_widget"), &MakeWidget<gui::CEditWidget>);
    factory.Register(CFixedString<char, 88>("slider_widget"), &MakeWidget<gui::CSliderWidget>);
    factory.Register(CFixedString<char, 88>("tab_widget"), &MakeWidget<gui::CTabWidget>);
    factory.Register(CFixedString<char, 88>("table_widget"), &MakeWidget<gui::CTableWidget>);
    factory.Register(CFixedString<char, 88>("image_box_widget"), &MakeWidget<gui::CImageBoxWidget>);
    factory.Register(CFixedString<char, 88>("progress_bar_widget"), &MakeWidget<gui::CProgressBarWidget>);
    factory.Register(CFixedString<char, 88>("clip_widget"), &MakeWidget<gui::CClipWidget>);
    factory.Register(CFixedString<char, 88>("flash_widget"), &MakeWidget<gui::CFlashWidget>);
}

} // namespace bf
