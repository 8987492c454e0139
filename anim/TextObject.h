#pragma once
// The text kind of clip object: a localised text laid out in a box with a
// bitmap font, optionally over a nine-patch background, placed by position,
// corners, angle and mirror flags. The box grows to the measured text, and
// growing it resizes the quad and every key point around the anchor the
// text flags choose. Main thread only.
#include <cstdint>
#include <string>

#include "anim/ClipObject.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
} // namespace bf

namespace bf::graphics {
class CFont;
class CTextRender;
} // namespace bf::graphics

namespace bf::misc::anim {

// Text flags ("tx_fl").
enum : int {
    kTextAlignLeft = 0x1,
    kTextAlignCenter = 0x2,
    kTextAlignRight = 0x4,
    kTextAlignTop = 0x8,
    kTextAlignMiddle = 0x10,
    kTextAlignBottom = 0x20,
    kTextAnchorLeft = 0x40,
    kTextAnchorCenter = 0x80,
    kTextAnchorRight = 0x100,
    kTextAnchorTop = 0x200,
    kTextAnchorMiddle = 0x400,
    kTextAnchorBottom = 0x800,
    kTextWrap = 0x1000,
    // Centred both ways, anchored at the centre both ways, word wrap.
    kTextDefaultFlags = 0x1492,
};

class CTextObject : public CClipObject {
public:
    // No clock of its own: the object clock is the root time.
    CTextObject();
    CTextObject(const CTextObject& other);
    ~CTextObject() override;

    void Draw(CRenderer& renderer) override;
    CVector2 GetPosition() const override { return m_Placement.m_Position; }
    void SetPosition(const CVector2& point) override { m_Placement.m_Position = point; }
    void SetCorners(const CQuad& quad) override { m_Placement.m_Corners = quad; }
    CQuad GetCorners() const override { return m_Placement.m_Corners; }
    // Fits the quad to the bounds around the anchor.
    void ResetCorners() override;
    void SetAngle(float radians) override { m_Placement.m_Angle = radians; }
    float GetAngle() const override { return m_Placement.m_Angle; }
    void SetColor(const CColor& color) override { m_Color = color; }
    CColor GetColor() const override { return m_Color; }
    void SetAdditive(bool additive) override { m_Additive = additive ? 1 : 0; }
    bool IsAdditive() const override { return m_Additive != 0; }
    int GetFlags() const override { return m_FlipFlags; }
    void SetFlags(int flags) override { m_FlipFlags = flags; }
    int GetCommandFlags() const override { return 0; }
    void SetCommandFlags(int) override {}
    COrientedQuad GetOrientedQuad() const override { return m_Placement; }
    void RefreshResources() override {}
    // Font, text flags, bounds, background, then the base, then the text.
    void LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) override;
    const char* GetTypeName() const override { return "text"; }
    CClipObject* Clone() const override { return new CTextObject(*this); }

    // The source text from the ANSI code page, "$" ids expanded; relayouts.
    void SetText(const std::string& text);
    // Expanded; the source text becomes empty. Relayouts.
    void SetWideText(const std::u16string& text);
    const std::u16string& GetText() const { return m_Text; }
    const std::string& GetSourceText() const { return m_SourceText; }

    // The font manager's font of that name; an unknown name keeps the font.
    void SetFont(const CFixedStringBase<char>& name);
    void SetFontPtr(graphics::CFont* font) { m_Font = font; }
    graphics::CFont* GetFont() const { return m_Font; }
    ClipId GetFontName() const;

    // The texture manager's texture of that name; null for an empty or
    // unknown name.
    void SetBackground(const CFixedStringBase<char>& name);
    void SetBackgroundPtr(CTexture* texture) { m_Background = texture; }
    CTexture* GetBackground() const { return m_Background; }
    ClipId GetBackgroundName() const;
    void SetBackgroundColor(const CColor& color) { m_BackgroundColor = color; }
    const CColor& GetBackgroundColor() const { return m_BackgroundColor; }
    // How far the background reaches beyond the bounds on each side.
    void SetInsets(float left, float top, float right, float bottom);
    const float* GetInsets() const { return m_Insets; }

    void SetTextFlags(int flags) { m_TextFlags = flags; }
    int GetTextFlags() const { return m_TextFlags; }
    void AddTextFlags(int bits) { m_TextFlags |= bits; }
    void RemoveTextFlags(int bits) { m_TextFlags &= ~bits; }
    // The text engine's layout flags: alignment and word wrap.
    int GetRenderFlags() const;

    // With rescale, the quad and every key point are resized around the
    // anchor by the ratio of the new size to the current one (only when the
    // current bounds have a width and a height).
    void SetBounds(const CRectF& bounds, bool rescale);
    const CRectF& GetBounds() const { return m_Bounds; }

    // Measures the text and grows the box to it (nothing without a font).
    void Relayout();

    // Scales the quad's size by (sx, sy) keeping the edges or centre the
    // anchor flags name; the position moves to the anchor point of the
    // resized quad, and the world corners stay where the resize put them,
    // turned or not. A quad without width or height keeps its position.
    static void FitQuad(COrientedQuad& quad, float sx, float sy, int flags);

private:
    COrientedQuad m_Placement;
    CColor m_Color;
    uint8_t m_Additive = 0;
    int m_FlipFlags = 0;
    graphics::CFont* m_Font = nullptr;
    std::string m_SourceText;
    std::u16string m_Text;
    int m_TextFlags = kTextDefaultFlags;
    CRectF m_Bounds;
    float m_Insets[4] = {5, 5, 5, 5};
    CTexture* m_Background = nullptr;
    CColor m_BackgroundColor;
};

} // namespace bf::misc::anim
