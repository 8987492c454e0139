#include "gui/WidgetFactory.h"

namespace bf {

namespace {
std::string Key(const CFixedStringBase<char>& kind) { return std::string(kind.Chars(), kind.GetLength()); }
} // namespace

CWidgetFactory& CWidgetFactory::GetInstance() {
    static CWidgetFactory factory;
    return factory;
}

bool CWidgetFactory::Register(const CFixedStringBase<char>& kind, Creator creator) {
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
    // Each standard kind is registered here, in the order label, image,
    // button, checkbox, scroll, list, combobox, edit, slider, tab, table,
    // image box, progress bar, clip and Flash, as its widget class is added.
}

} // namespace bf
