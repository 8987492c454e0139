#pragma once
// What the shell's menu windows share (beside the design area's size): their
// element of "GUI", children looked up by name, placing a window in the
// middle of the design area, pictures read from files and sounds with
// their declared settings. Main
// thread only.
#include <memory>

#include "core/Geometry.h"
#include "game/profile/DesignSize.h"
#include "gui/Window.h"

namespace bf {
class CTexture;
}

namespace game {

// The widget exists and has that name.
bool IsNamed(const bf::gui::CBaseWidget* widget, const char* name);
// Builds the window from the element "window" of "GUI" with that id (the
// empty group, logged, when there is none) and the templates.
void LoadWindowElement(bf::gui::CWindow& window, const char* id);
// The child of that name and kind, or null.
template <class Widget>
Widget* FindChildAs(const bf::gui::CBaseWidget& parent, const char* name, bool recursive)
{
    return dynamic_cast<Widget*>(parent.FindChild(name, recursive).get());
}
// The design area's middle for the window's size, in the coordinates of
// its opener (whose global position is taken off), moved down by dy.
void CenterOnDesign(bf::gui::CBaseWindow& window, float dy = 0.0f);
// Starts the sound type with its declared settings; its handle or 0.
int PlaySoundType(const char* name);
// A texture of its own over a picture file read from disk (through the
// image loaders, not the texture declarations); null when the file cannot
// be read or is smaller than 3 x 3 pixels.
std::shared_ptr<bf::CTexture> LoadPictureFile(const char* path);
// The root window's name is that name.
bool IsRootWindow(const char* name);

} // namespace game
