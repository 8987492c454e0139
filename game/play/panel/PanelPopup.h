#pragma once
// What the panel's two notification popups share: in the top-left corner,
// a background, a picture, a title and a word-wrapped body; each show fades
// in for 500 ms, stays 3000 ms and fades out for 500 ms without any input,
// and a new show starts over with the new content. Clicks go through. Not
// saved. Main thread only.
#include <string>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace bf::graphics {
class CFont;
}

namespace game {

class CPanelPopup {
public:
    enum State { Hidden = 0, FadingIn = 1, Shown = 2, FadingOut = 3 };
    static constexpr int kFadeMs = 500;
    static constexpr int kShownMs = 3000;

    explicit CPanelPopup(int titleId);
    virtual ~CPanelPopup() = default;
    CPanelPopup(const CPanelPopup&) = delete;
    CPanelPopup& operator=(const CPanelPopup&) = delete;

    int GetState() const { return m_State; }
    const std::u16string& GetBody() const { return m_Body; }
    bf::CTexture* GetPicture() const { return m_Picture; }

    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint&) { return false; }
    void UpdateLayout() {}

protected:
    // Starts a show of the picture (false, changing nothing, when the
    // texture is missing) with the body text of that id.
    bool Begin(const char* picture, int bodyId);
    void SetBody(int bodyId);
    // Drawn over the picture, before the texts.
    virtual void DrawFrame(bf::CRenderer&) {}
    virtual bf::CPoint PicturePosition(const bf::CPoint& pictureSize) const = 0;
    bf::CTexture* GetBackground() const { return m_Background; }

private:
    int m_State = Hidden;
    int m_Elapsed = 0;
    const bf::graphics::CFont* m_TitleFont;
    const bf::graphics::CFont* m_TextFont;
    std::u16string m_Title;
    std::u16string m_Body;
    bf::CTexture* m_Background;
    bf::CTexture* m_Picture = nullptr;
    bf::CPoint m_PicturePosition;
};

} // namespace game
