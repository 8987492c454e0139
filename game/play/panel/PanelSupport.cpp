/*
 * Gathers the helpers that panel parts call for textures, sounds, messages, overlay fades and item
 * pictures. A fade's state and opacity belong to the caller: StepOverlayFade changes them in
 * place, and ApplyOverlayLook turns the opacity into a renderer colour. The only state kept here
 * is two observer pointers, which PlayPanelSound and SendPanelMessage call before they do their
 * own work.
 */
#include "game/play/panel/PanelSupport.h"

#include <climits>

#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "gui/BaseWindow.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/SceneObject.h"
#include "sound/AudioManager.h"

namespace game {

bf::CTexture* PanelTexture(const char* name)
{
    return bf::CTextureManager::GetInstance().GetTexture(name);
}

bf::CPoint TextureSize(const bf::CTexture* texture)
{
    return texture ? bf::CPoint(texture->GetWidth(), texture->GetHeight()) : bf::CPoint(0, 0);
}

bf::CColor PanelWhite(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

namespace {
PanelSoundObserver g_SoundObserver = nullptr;
PanelMessageObserver g_MessageObserver = nullptr;
}

void SetPanelMessageObserver(PanelMessageObserver observer)
{
    g_MessageObserver = observer;
}

void SendPanelMessage(bf::gui::CBaseWindow* window, const char* message)
{
    if (g_MessageObserver)
        g_MessageObserver(message);
    if (window)
        window->OnMessage(message, nullptr);
}

void SetPanelSoundObserver(PanelSoundObserver observer)
{
    g_SoundObserver = observer;
}

void PlayPanelSound(const char* soundType)
{
    if (g_SoundObserver)
        g_SoundObserver(soundType);
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::FindInstance())
        audio->PlaySound(bf::sound::CAudioManager::Name(soundType));
}

// Moves the opacity by the frame's share of the fade: a 16 ms frame of a 500 ms fade is a step of
// 0.032. fadeMs is the divisor, so it must be above zero. True comes once per fade-out, because
// the next call already finds the hidden state.
bool StepOverlayFade(int& state, float& opacity, int fadeMs)
{
    const float step = static_cast<float>(bf::CTimeManager::GetInstance().GetFrameDelta()) / static_cast<float>(fadeMs);
    if (state == kOverlayFadingIn) {
        opacity += step;
        if (opacity >= 1) {
            opacity = 1;
            state = kOverlayShown;
        }
    } else if (state == kOverlayFadingOut) {
        opacity -= step;
        if (opacity <= 0) {
            opacity = 0;
            state = kOverlayHidden;
            return true;
        }
    }
    return false;
}

void ApplyOverlayLook(bf::CRenderer& renderer, float offset, float opacity)
{
    bf::CMatrix3 shift;
    shift.MakeTranslation(-offset, 0);
    renderer.MultTransform(shift);
    // At full opacity the renderer's colour is left as the caller set it; an opacity of 0.5 gives
    // alpha 127.
    if (opacity < 1)
        renderer.SetColor(PanelWhite(static_cast<int>(opacity * 255)));
}

int HintStringId(const char* hint)
{
    if (!hint)
        return 0;
    if (*hint == '$')
        ++hint;
    long long id = 0;
    // Reading stops at the first character that is not a digit, so "$120a" gives 120. Capping
    // after each digit keeps the next multiplication well inside long long, so a long run of
    // digits ends at INT_MAX instead of overflowing.
    for (; *hint >= '0' && *hint <= '9'; ++hint)
        if ((id = id * 10 + (*hint - '0')) > INT_MAX)
            id = INT_MAX;
    return static_cast<int>(id);
}

bool ReadItemName(const qe::CSceneObject& object, std::u16string& text)
{
    const int id = object.GetRecord() ? HintStringId(object.GetHint()) : 0;
    if (object.GetRecord() && !*object.GetHint())
        return false;
    const char16_t* found = bf::CStringTable::GetInstance().GetText(id);
    // An id that the string table does not know empties the text and still counts as success.
    text = found ? found : u"";
    return true;
}

void DrawItemPicture(bf::CRenderer& renderer, qe::CSceneObject* picture, const bf::CVector2& point, int alpha)
{
    if (!picture)
        return;
    switch (picture->GetKind()) {
    case qe::KindImage: {
        bf::CTexture* texture = static_cast<qe::CImageObject*>(picture)->GetTexture();
        // The halves are integer divisions: a picture 75 wide moves left by 37, so a whole-number
        // point gives a whole-number corner.
        const bf::CPoint size = TextureSize(texture);
        if (texture)
            renderer.DrawTextureFrameAt(texture, point.x - static_cast<float>(size.x / 2),
                                        point.y - static_cast<float>(size.y / 2), -1, PanelWhite(alpha));
        break;
    }
    case qe::KindClip: {
        // The clip is the scene's own object, so its position is put back after the draw;
        // otherwise it would stay at the panel's point. Render takes no alpha, which is why the
        // colour is set on the renderer and popped again.
        const bf::CVector2 position = picture->GetPosition();
        picture->SetPosition(point.x, point.y);
        renderer.PushColor();
        renderer.SetColor(PanelWhite(alpha));
        picture->Render(renderer);
        renderer.PopColor();
        picture->SetPosition(position.x, position.y);
        break;
    }
    case qe::KindGroup:
        if (qe::CSceneObject* look = static_cast<qe::CGroupObject*>(picture)->FindChild(qe::RecordName("__inv")))
            if (look->GetKind() == qe::KindImage)
                DrawItemPicture(renderer, look, point, alpha);
        break;
    default:
        break;
    }
}

} // namespace game
