#pragma once
// What the panel's picture buttons share (menu, collection, guide, task): a
// rectangle, a normal and a hover texture drawn at the rectangle's top-left
// at their own size, the hover flag, and an enabled flag without which the
// button neither draws nor takes clicks or hover. The inventory strip
// places, draws and clicks the guide and task buttons through this type.
// Missing textures draw nothing; the rectangle still takes clicks. Main
// thread only.
#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
}

namespace game {

class CPanelTextureButton {
public:
    CPanelTextureButton(const char* normal, const char* hover, const bf::CRect& rect);
    virtual ~CPanelTextureButton() = default;
    CPanelTextureButton(const CPanelTextureButton&) = delete;
    CPanelTextureButton& operator=(const CPanelTextureButton&) = delete;

    virtual void Update() {}
    virtual void Draw(bf::CRenderer& renderer);
    // In the rectangle (enabled only): Press, and true.
    virtual bool OnClick(const bf::CPoint& point);
    // Hover := the point lies in the rectangle; that is the answer.
    bool OnMouseMove(const bf::CPoint& point);
    void ClearHover() { m_Hover = false; }
    virtual void UpdateLayout() {}

    void SetPosition(int x, int y);
    void SetX(int x) { m_Rect.x = x; }
    void SetY(int y) { m_Rect.y = y; }
    bf::CPoint GetPosition() const { return bf::CPoint(m_Rect.x, m_Rect.y); }
    const bf::CRect& GetRect() const { return m_Rect; }
    int GetWidth() const { return m_Rect.width; }
    // The normal texture's width; the rectangle's without one.
    int GetTextureWidth() const;
    bool IsHovered() const { return m_Hover; }
    bool IsEnabled() const { return m_Enabled; }

protected:
    virtual void Press() = 0;
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bf::CTexture* GetNormalTexture() const { return m_Normal; }

    bf::CRect m_Rect;

private:
    bf::CTexture* m_Normal;
    bf::CTexture* m_HoverTexture;
    bool m_Hover = false;
    bool m_Enabled = true;
};

} // namespace game
