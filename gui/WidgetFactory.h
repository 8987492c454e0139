#pragma once
// Widgets by kind name: an element of the settings tree whose name is a
// registered kind (such as "button_widget") becomes a new widget of that
// class. Names are compared byte by byte, case-sensitively.
#include <functional>
#include <map>
#include <string>

#include "core/FixedString.h"
#include "gui/Widget.h"

namespace bf {

class CWidgetFactory {
public:
    // A new default-constructed widget: empty name, layer 0, no events.
    using Creator = std::function<gui::CWidgetPtr()>;

    // The process-wide factory, created on first use.
    static CWidgetFactory& GetInstance();

    // False (keeping the first creator) when the name is registered.
    bool Register(const CFixedStringBase<char>& kind, Creator creator);
    bool HasKind(const CFixedStringBase<char>& kind) const;
    // The new widget of a registered kind; null for any other name.
    gui::CWidgetPtr Create(const CFixedStringBase<char>& kind) const;

private:
    std::map<std::string, Creator> m_Creators;
};

// Registers the standard widget kinds (once, before any window is built).
void RegisterWidgetKinds();

} // namespace bf
