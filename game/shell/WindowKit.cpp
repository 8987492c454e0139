/*
 * Holds small stateless helpers for windows: matching names, loading a layout by id, centring and
 * playing a sound by its type name.
 */
#include "game/shell/WindowKit.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "sound/AudioManager.h"

namespace game {

bool IsNamed(const bf::gui::CBaseWidget* widget, const char* name)
{
    return widget && bf::core::SettingsName(name).Equals(widget->GetName());
}

void LoadWindowElement(bf::gui::CWindow& window, const char* id)
{
    const bf::core::CSettingsGroup* element = bf::gui::CWindow::FindElement(id);
    if (!element)
        bf::CLog::GetInstance().Print("game", 3, "properties/gui.xml has no window \"%s\"", id);
    // A missing element is logged but not fatal: the window loads from an empty group instead.
    window.LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(),
                            bf::gui::CWindow::GetTemplates());
}

void CenterOnDesign(bf::gui::CBaseWindow& window, float dy)
{
    const bf::CPoint design = DesignSize();
    const bf::CVector2 size = window.GetSize();
    bf::CVector2 opener(0, 0);
    if (const bf::gui::CBaseWindow* parent = window.GetParentWindow())
        opener = parent->GetGlobalPosition(true);
    // The position is relative to the opener, so the opener's global position is taken off. A
    // window 800 wide on a design 1366 wide, with its opener at x = 100, goes to 283 - 100 = 183.
    window.SetPosition((static_cast<float>(design.x) - size.x) / 2 - opener.x,
                       (static_cast<float>(design.y) - size.y) / 2 - opener.y + dy);
}

int PlaySoundType(const char* name)
{
    return bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name(name));
}

bool IsRootWindow(const char* name)
{
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (!app)
        return false;
    // A missing root casts to null, for which IsNamed returns false.
    const auto* root = dynamic_cast<const bf::gui::CBaseWidget*>(app->GetRootWindow().get());
    return IsNamed(root, name);
}

} // namespace game
