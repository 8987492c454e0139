#include "anim/TextObject.h"

#include <cmath>

#include "core/Matrix3.h"
#include "core/StringTable.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/RenderStateStack.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace bf::misc::anim {

namespace {

// Box sizes at or below this are treated as empty: nothing is scaled from
// them or divided by them.
constexpr float kMinExtent = 0.001f;

bool HasExtent(float size) { return std::fabs(size) > kMinExtent; }

// Half away from zero, then truncated.
int RoundHalfAway(float value) { return static_cast<int>(value > 0 ? value + 0.5f : value - 0.5f); }

// One axis of the fit: the two corner coordinates of the near edge (left or
// top; the first one is read), those of the far edge (the first one is
// read), the new size and the growth, and the flags that keep the near edge,
// the centre or the far edge.
void FitAxis(float& near0, float& near1, float& far0, float& far1, float size, float growth, int flags,
             int keepNear, int keepCentre, int keepFar) {
    if (flags & keepNear) {
        far0 = far1 = near0 + size;
    } else if (flags & keepCentre) {
        const float nearValue = near0 - growth / 2, farValue = far0 + growth / 2;
        near0 = near1 = nearValue;
        far0 = far1 = farValue;
    } else if (flags & keepFar) {
        near0 = near1 = far0 - size;
    }
}

CMatrix3 Scale(float sx, float sy) {
    CMatrix3 m;
    m.MakeScale(sx, sy);
    return m;
}

CMatrix3 Translation(float tx, float ty) {
    CMatrix3 m;
    m.MakeTranslation(tx, ty);
    return m;
}

} // namespace

CTextObject::CTextObject() : CClipObject(nullptr) {}

CTextObject::CTextObject(const CTextObject& other) = default;

CTextObject::~CTextObject() = default;

// --- resources -------------------------------------------------------------------

void CTextObject::SetFont(const CFixedStringBase<char>& name) {
    if (graphics::CFont* font = core::CFontManager::GetInstance().FindFont(name.Chars())) m_Font = font;
}

ClipId CTextObject::GetFontName() const { return m_Font ? ClipId(m_Font->GetName()) : ClipId(); }

void CTextObject::SetBackground(const CFixedStringBase<char>& name) {
    m_Background = name.IsEmpty() ? nullptr : CTextureManager::GetInstance().GetTexture(name.Chars());
}

ClipId CTextObject::GetBackgroundName() const {
    return m_Background ? ClipId(m_Background->GetName()) : ClipId();
}

void CTextObject::SetInsets(float left, float top, float right, float bottom) {
    m_Insets[0] = left;
    m_Insets[1] = top;
    m_Insets[2] = right;
    m_Insets[3] = bottom;
}

int CTextObject::GetRenderFlags() const {
    return ((m_TextFlags & 0x3F) << 5) | ((m_TextFlags & kTextWrap) ? static_cast<int>(graphics::kTextWordWrap) : 0);
}

// --- text and layout -------------------------------------------------------------

void CTextObject::SetText(const std::string& text) {
    m_SourceText = text;
    m_Text = CStringTable::GetInstance().ExpandNarrow(text);
    Relayout();
}

void CTextObject::SetWideText(const std::u16string& text) {
    m_SourceText.clear();
    m_Text = CStringTable::GetInstance().Expand(text);
    Relayout();
}

void CTextObject::Relayout() {
    if (!m_Font) return;
    const CRect box(RoundHalfAway(m_Bounds.x), RoundHalfAway(m_Bounds.y), RoundHalfAway(m_Bounds.width),
                    RoundHalfAway(m_Bounds.height));
    const uint32_t flags = static_cast<uint32_t>(GetRenderFlags());
    graphics::CTextRender& render = graphics::GetMeasuringTextRender();
    CPoint size;
    if (m_TextFlags & kTextWrap) {
        // Wrapped text keeps the box width; its height reaches the bottom of
        // the last character.
        CRect last;
        if (!m_Text.empty())
            render.GetCharRect(m_Font, m_Text.c_str(), box, flags, 0, static_cast<int>(m_Text.size()) - 1, last);
        size = CPoint(box.width, last.y + last.height);
    } else {
        render.MeasureText(m_Font, m_Text.c_str(), box, flags, 0, size);
    }
    if (size.x < box.width) size.x = box.width;
    if (size.y < box.height) size.y = box.height;
    SetBounds(CRectF(0, 0, static_cast<float>(size.x), static_cast<float>(size.y)), true);
}

void CTextObject::SetBounds(const CRectF& bounds, bool rescale) {
    if (rescale && HasExtent(m_Bounds.width) && HasExtent(m_Bounds.height)) {
        const float sx = bounds.width / m_Bounds.width;
        const float sy = bounds.height / m_Bounds.height;
        FitQuad(m_Placement, sx, sy, m_TextFlags);
        MakeKeyPointsOwned();
        // Owned now, so the keys may be changed in place.
        auto* keys = const_cast<ClipKeyPoint*>(GetKeyPoints());
        for (int i = 0; keys && i < GetKeyCount(); ++i) {
            COrientedQuad quad;
            quad.m_Position = keys[i].m_Position;
            quad.m_Corners = keys[i].m_Corners;
            quad.m_Angle = keys[i].m_Angle;
            FitQuad(quad, sx, sy, m_TextFlags);
            keys[i].m_Position = quad.m_Position;
            keys[i].m_Corners = quad.m_Corners;
            keys[i].m_Angle = quad.m_Angle;
        }
    }
    m_Bounds = bounds;
}

void CTextObject::ResetCorners() {
    const CQuad& c = m_Placement.m_Corners;
    const CVector2 size = c.corners[2].Subtract(c.corners[0]);
    // An empty side cannot be scaled to any size: it keeps its extent.
    const float sx = HasExtent(size.x) ? m_Bounds.width / size.x : 1.0f;
    const float sy = HasExtent(size.y) ? m_Bounds.height / size.y : 1.0f;
    FitQuad(m_Placement, sx, sy, m_TextFlags);
}

void CTextObject::FitQuad(COrientedQuad& quad, float sx, float sy, int flags) {
    CVector2* c = quad.m_Corners.corners;
    // The unit coordinates divide by the top edge's width and the right
    // edge's height; without both the position simply stays.
    const bool hasAnchor = HasExtent(c[1].x - c[0].x) && HasExtent(c[2].y - c[1].y);
    const CVector2 anchor = hasAnchor ? quad.PointToUnit(quad.m_Position) : CVector2();

    const CVector2 s = c[2].Subtract(c[0]);
    const CVector2 n(s.x * sx, s.y * sy);
    const CVector2 g = n.Subtract(s);

    FitAxis(c[0].x, c[3].x, c[1].x, c[2].x, n.x, g.x, flags, kTextAnchorLeft, kTextAnchorCenter, kTextAnchorRight);
    FitAxis(c[0].y, c[1].y, c[2].y, c[3].y, n.y, g.y, flags, kTextAnchorTop, kTextAnchorMiddle, kTextAnchorBottom);
    if (!hasAnchor) return;

    // The position moves to the anchor point of the resized quad; the
    // offsets move back by the same amount in the quad's own frame, so the
    // world corners stay where the resize put them.
    const CVector2 q = quad.UnitToPoint(anchor.x, anchor.y);
    const CVector2 shift = q.Subtract(quad.m_Position).Transform(CMatrix3::Rotation(-quad.m_Angle));
    for (int i = 0; i < 4; ++i) c[i].SubtractInPlace(shift);
    quad.m_Position = q;
}

// --- loading ---------------------------------------------------------------------

void CTextObject::LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) {
    // Only a text item carries a text payload.
    const ClipTextDeclaration* payload =
        item.m_Kind == ClipItemText ? reinterpret_cast<const ClipTextDeclaration*>(item.GetPayload()) : nullptr;
    if (payload) {
        SetFont(payload->m_FontId);
        SetTextFlags(payload->m_TextFlags);
        SetBounds(payload->m_Bounds, true);
        SetBackground(payload->m_BackgroundId);
        SetBackgroundColor(payload->m_BackgroundColor);
        SetInsets(payload->m_Insets[0], payload->m_Insets[1], payload->m_Insets[2], payload->m_Insets[3]);
    }
    CClipObject::LoadFromDeclaration(item, paths);
    if (payload) SetText(std::string(payload->m_Text.Chars(), payload->m_Text.GetLength()));
}

// --- drawing ---------------------------------------------------------------------

void CTextObject::Draw(CRenderer& renderer) {
    if (!IsVisible()) return;
    renderer.PushTransform();
    if (m_Additive) {
        renderer.PushBlendMode();
        renderer.SetBlendMode(BlendAdditive);
    }

    // The text box of bounds size fills the placed quad.
    const CQuad& c = m_Placement.m_Corners;
    const CVector2 s = c.corners[2].Subtract(c.corners[0]);
    CMatrix3 m = Scale(HasExtent(m_Bounds.width) ? s.x / m_Bounds.width : 1.0f,
                       HasExtent(m_Bounds.height) ? s.y / m_Bounds.height : 1.0f);
    if (m_FlipFlags & 1) m = m.Multiply(Scale(-1, 1)).Multiply(Translation(s.x, 0));
    if (m_FlipFlags & 2) m = m.Multiply(Scale(1, -1)).Multiply(Translation(0, s.y));
    m = m.Multiply(Translation(c.corners[0].x, c.corners[0].y))
            .Multiply(CMatrix3::Rotation(m_Placement.m_Angle))
            .Multiply(Translation(m_Placement.m_Position.x, m_Placement.m_Position.y));
    renderer.MultTransform(m);

    if (m_Background) {
        renderer.PushColor();
        renderer.SetColor(renderer.GetColor().Modulated(m_BackgroundColor));
        const CRectF dest(m_Bounds.x - m_Insets[0], m_Bounds.y - m_Insets[1],
                          m_Bounds.width + m_Insets[0] + m_Insets[2], m_Bounds.height + m_Insets[1] + m_Insets[3]);
        renderer.DrawTextureFrameNinePatch(m_Background, dest, 0, CColor());
        renderer.PopColor();
    }
    if (m_Font) {
        CColor clear;
        clear.Set(0, 0, 0, 0);
        renderer.DrawTextBox(m_Font, m_Text, CRect::FromRectF(m_Bounds), GetRenderFlags(), 0, m_Color, clear, clear,
                             clear, -1, -1);
    }

    if (m_Additive) renderer.PopBlendMode();
    renderer.PopTransform();
}

} // namespace bf::misc::anim
