/*
 * Shows a queue of logo pictures one at a time through a single image child. The front of m_Logos
 * is the picture on screen. A click or the end of its display time erases it, and ShowNext puts up
 * the next usable one and restarts the clock. OnUpdate works out the fade from the time since
 * then. Once the queue is empty, the next update or click sets m_Done, after which Draw paints
 * nothing.
 */
#include "game/shell/Branch.h"

#include <algorithm>

#include "core/Application.h"
#include "core/TimeManager.h"
#include "game/profile/DesignSize.h"
#include "game/ui/WindowKit.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace game {

namespace {

constexpr const char* kLogos[] = {"branch/logo1.jpg", "branch/logo2.jpg", "branch/logo3.jpg", "branch/logo4.jpg",
                                  "branch/logo5.jpg"};

float Now()
{
    return static_cast<float>(bf::CTimeManager::GetInstance().GetTime());
}

bf::CColor White(int alpha)
{
    bf::CColor color;
    color.Set(alpha, 255, 255, 255);
    return color;
}

} // namespace

CBranch::CBranch()
    : CWidget(bf::CPooledString(bf::CFixedString<char, 8>("branch")), 0, bf::gui::kEventMouseDown),
      m_Image(new bf::gui::CImageWidget())
{
    for (const char* logo : kLogos)
        AddLogo(logo);
    AddChild(m_Image);
    ShowNext();
}

CBranch::~CBranch() = default;

void CBranch::AddLogo(const char* path)
{
    LogoEntry entry;
    entry.m_Texture = LoadPictureFile(path);
    if (!entry.m_Texture)
        return;
    // The sprite is built from the bare pointer, so the shared pointer stays in the same entry and
    // keeps the texture alive while the logo is queued.
    entry.m_Sprite = bf::CSprite(entry.m_Texture.get());
    m_Logos.push_back(std::move(entry));
}

void CBranch::ShowNext()
{
    bool found = false;
    while (!m_Logos.empty()) {
        m_Image->SetSprite(m_Logos.front().m_Sprite);
        // Starts transparent, so a new picture does not flash at the previous logo's alpha before
        // OnUpdate sets its own.
        m_Image->SetColor(White(0));
        const bf::CTexture* texture = m_Logos.front().m_Sprite.GetTexture();
        if (texture && texture->GetWidth() >= 3) {
            found = true;
            break;
        }
        m_Logos.erase(m_Logos.begin());
    }
    // An empty queue is not finished here: OnUpdate or OnMouseDown finds it empty and calls
    // Finish.
    if (!found)
        return;
    const bf::CTexture* texture = m_Logos.front().m_Sprite.GetTexture();
    const float width = static_cast<float>(texture->GetWidth()), height = static_cast<float>(texture->GetHeight());
    bf::CPoint design(kDesignWidth, kDesignHeight);
    if (bf::core::CApplication* app = bf::core::CApplication::GetInstance())
        design = app->GetRenderer()->GetSourceSize();
    m_Image->SetSize(width, height);
    // Half of what the picture leaves free goes on each side: 800 pixels on a design width of 1366
    // start at x = 283.
    m_Image->SetPosition((static_cast<float>(design.x) - width) / 2, (static_cast<float>(design.y) - height) / 2);
    m_StartTime = Now();
}

void CBranch::Finish()
{
    m_Image->SetColor(White(0));
    m_Done = true;
}

void CBranch::SetParent(bf::gui::CBaseWidget* parent)
{
    CWidget::SetParent(parent);
    // A null parent leaves the position and size as they were.
    if (parent) {
        SetPosition(0, 0);
        const bf::CVector2 size = parent->GetSize();
        SetSize(size.x, size.y);
    }
}

bool CBranch::OnMouseMove(const bf::CPoint&, int, bool)
{
    return true;
}

bool CBranch::OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast)
{
    if (CWidget::OnMouseDown(point, button, modifiers, broadcast))
        return true;
    if (!broadcast)
        return false;
    if (m_Logos.empty()) {
        Finish();
    } else {
        m_Logos.erase(m_Logos.begin());
        ShowNext();
    }
    return true;
}

bool CBranch::OnMouseUp(const bf::CPoint&, int, int, bool)
{
    return true;
}

bool CBranch::OnDoubleClick(const bf::CPoint&, int, bool)
{
    return true;
}

void CBranch::Draw(bf::CRenderer& renderer)
{
    if (m_Done)
        return;
    // The black quad goes down before the children, so a half-transparent logo blends with black
    // and not with the menu behind.
    renderer.SetColor(White(255));
    const bf::CVector2 size = GetSize();
    renderer.FillQuad(bf::CQuad::FromRect(0, 0, size.x, size.y), bf::CColor::FromArgb(0xFF000000u));
    CWidget::Draw(renderer);
}

void CBranch::OnUpdate()
{
    CWidget::OnUpdate();
    if (m_Done)
        return;
    if (m_Logos.empty()) {
        Finish();
        return;
    }
    const LogoEntry& logo = m_Logos.front();
    const float elapsed = Now() - m_StartTime;
    if (elapsed >= static_cast<float>(logo.m_DisplayTime)) {
        // The erase ends the life of the entry that logo refers to, so nothing below may run in
        // this update.
        m_Logos.erase(m_Logos.begin());
        ShowNext();
        return;
    }
    const float fade = static_cast<float>(logo.m_FadeTime);
    const float fadeOutStart = static_cast<float>(logo.m_DisplayTime - logo.m_FadeTime);
    // With the default times a logo is at alpha 63 after 250 ms, at 255 from 1000 to 3000 ms and
    // back at 127 after 3500 ms.
    int alpha = 255;
    if (elapsed < fade)
        alpha = static_cast<int>(elapsed * 255.0f / fade);
    else if (elapsed > fadeOutStart)
        alpha = static_cast<int>(255.0f - (elapsed - fadeOutStart) * 255.0f / fade);
    m_Image->SetColor(White(std::clamp(alpha, 0, 255)));
}

} // namespace game
