/*
 * Helpers for the menu windows, written as free functions that keep no state of their own. Windows
 * are built by LoadWindowElement and placed by CenterOnDesign, while IsNamed compares names as
 * settings names and IsRootWindow builds on it.
 */
#include "game/ui/WindowKit.h"

#include "core/Application.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "sound/AudioManager.h"

namespace game {

namespace {
// The graphics layer's flag for surfaces filled by their owner.
constexpr uint8_t kOwnedSurface = 2;
} // namespace

bool IsNamed(const bf::gui::CBaseWidget* widget, const char* name)
{
    return widget && bf::core::SettingsName(name).Equals(widget->GetName());
}

void LoadWindowElement(bf::gui::CWindow& window, const char* id)
{
    const bf::core::CSettingsGroup* element = bf::gui::CWindow::FindElement(id);
    // A missing element does not stop the build: it is logged and the window loads from the empty
    // group, so lookups of its children must expect null.
    if (!element)
        bf::CLog::GetInstance().Print("game", 3, "properties/gui.xml has no window \"%s\"", id);
    window.LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(),
                            bf::gui::CWindow::GetTemplates());
}

// With a design width of 1000, a window 400 wide and an opener at x 50, x becomes 300 - 50 = 250.
void CenterOnDesign(bf::gui::CBaseWindow& window, float dy)
{
    const bf::CPoint design = DesignSize();
    const bf::CVector2 size = window.GetSize();
    bf::CVector2 opener(0, 0);
    if (const bf::gui::CBaseWindow* parent = window.GetParentWindow())
        opener = parent->GetGlobalPosition(true);
    window.SetPosition((static_cast<float>(design.x) - size.x) / 2 - opener.x,
                       (static_cast<float>(design.y) - size.y) / 2 - opener.y + dy);
}

int PlaySoundType(const char* name)
{
    return bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name(name));
}

std::shared_ptr<bf::CTexture> LoadPictureFile(const char* path)
{
    // The size is read first because the surface has to exist before the pixels are uploaded; the
    // decoded image must then match that size exactly, since Upload is given no dimensions.
    int width = 0, height = 0;
    if (!bf::misc::imagelib::GetImageSize(path, width, height) || width <= 2 || height <= 2)
        return nullptr;
    bf::CSurface* surface = bf::CTextureManager::GetInstance().CreateSurface(width, height);
    if (!surface)
        return nullptr;
    surface->SetFlags(kOwnedSurface);
    bf::CImageBuffer pixels;
    if (!bf::misc::imagelib::LoadImage(path, pixels) || pixels.width != width || pixels.height != height)
        return nullptr;
    surface->Upload(pixels.pixels);
    auto texture = std::make_shared<bf::CTexture>();
    texture->CreateForSurface(surface);
    return texture;
}

bool IsRootWindow(const char* name)
{
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (!app)
        return false;
    const auto* root = dynamic_cast<const bf::gui::CBaseWidget*>(app->GetRootWindow().get());
    return IsNamed(root, name);
}

} // namespace game
