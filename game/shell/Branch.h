#pragma once
// The start-up logo splash: a child widget of the first main menu that
// covers its parent in black and shows up to five logo pictures one after
// another, each fading in over its first second, staying and fading out
// over its last. A click shows the next logo at once. When no logo is left
// the splash is done and turns transparent; the main menu then removes it.
// Main thread only.
#include <memory>
#include <vector>

#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"
#include "gui/Widget.h"

namespace bf {
class CTexture;
}

namespace game {

class CBranch : public bf::gui::CWidget {
public:
    // One logo of the splash.
    struct LogoEntry {
        int m_DisplayTime = 4000; // ms the logo shows, fades included
        int m_FadeTime = 1000;    // ms of fading in and of fading out
        std::shared_ptr<bf::CTexture> m_Texture;
        bf::CSprite m_Sprite;
    };

    // The logos "branch/logo1.jpg" ... "branch/logo5.jpg"; the first shows.
    CBranch();
    ~CBranch() override;

    bool IsDone() const { return m_Done; }
    int GetLogoCount() const { return static_cast<int>(m_Logos.size()); }
    // The image child that shows the current logo (its colour's alpha is
    // the fade).
    const bf::gui::CImageWidget& GetImage() const { return *m_Image; }

    // Covers the parent: at (0, 0) with the parent's size.
    void SetParent(bf::gui::CBaseWidget* parent) override;
    bool OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast) override;
    bool OnMouseDown(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnMouseUp(const bf::CPoint& point, int button, int modifiers, bool broadcast) override;
    bool OnDoubleClick(const bf::CPoint& point, int modifiers, bool broadcast) override;
    void Draw(bf::CRenderer& renderer) override;
    void OnUpdate() override;

    // A picture that cannot be read, or whose sides are 2 pixels or less,
    // is skipped.
    void AddLogo(const char* path);

private:
    // The first usable logo, fully transparent, centred on the design area.
    void ShowNext();
    void Finish();

    std::vector<LogoEntry> m_Logos;
    bf::gui::CImageWidgetPtr m_Image;
    float m_StartTime = 0.0f;
    bool m_Done = false;
};

} // namespace game
