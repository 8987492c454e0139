#pragma once
// Small pieces the panel parts share: textures and sounds by name, a white
// of some alpha, the fade of an overlay, and the item name that a scene
// object's hint text names. Main thread only.
#include <string>

#include "core/Color.h"
#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace bf::gui {
class CBaseWindow;
}

namespace qe {
class CSceneObject;
}

namespace game {

// Null when the texture is not declared.
bf::CTexture* PanelTexture(const char* name);
// Width and height of a texture; 0 x 0 for none.
bf::CPoint TextureSize(const bf::CTexture* texture);
bf::CColor PanelWhite(int alpha);
// With the sound type's own settings; nothing without an audio manager.
// Every name also goes to the observer when one is set (the suites listen).
void PlayPanelSound(const char* soundType);
using PanelSoundObserver = void (*)(const char* soundType);
void SetPanelSoundObserver(PanelSoundObserver observer);
// A message to the play window's handler, without a sender (nothing without
// a window); every message also goes to the observer when one is set.
void SendPanelMessage(bf::gui::CBaseWindow* window, const char* message);
using PanelMessageObserver = void (*)(const char* message);
void SetPanelMessageObserver(PanelMessageObserver observer);
// Draws an item's picture centred on a screen point: an image's texture,
// a clip moved there for the draw, a group's "__inv" image; other kinds
// draw nothing.
void DrawItemPicture(bf::CRenderer& renderer, qe::CSceneObject* picture, const bf::CVector2& point, int alpha);

// The states of an overlay that fades in and out (the journal, the travel
// map), and one frame of its fade: the opacity moves by the frame's delta
// over fadeMs, up while fading in and down while fading out, and at either
// end it is clamped and the state moves on. True when a fade-out has just
// ended, the overlay now hidden.
enum EOverlayFade { kOverlayHidden = 0, kOverlayFadingIn = 1, kOverlayShown = 2, kOverlayFadingOut = 3 };
bool StepOverlayFade(int& state, float& opacity, int fadeMs);
// Sets up the renderer for drawing such an overlay: moved left by its slide
// offset and, while it fades, tinted by its opacity. The caller keeps the
// renderer's state in a scope around the drawing.
void ApplyOverlayLook(bf::CRenderer& renderer, float offset, float opacity);

// The string id of a hint text: a leading "$" is skipped and the decimal
// digits that follow are read (none: 0).
int HintStringId(const char* hint);

// The name an object's hint gives. An object without a quest record names
// string 0; answers false, leaving the text, for a record without a hint.
bool ReadItemName(const qe::CSceneObject& object, std::u16string& text);

} // namespace game
