/*
 * Gives a window its look, dragging, effects and tool tip. Loading reads the template first, then
 * sizes the window to its background image and hands the element to the base class last. A drag
 * runs from OnMouseDown through OnMouseMove to OnMouseUp, which share m_Dragging and m_DragStart.
 * For a tool tip, ShowToolTip places the label, OnUpdate fits the background around it and Draw
 * paints both. Show and hide effects are looked up by name at the moment of use, so they must be
 * registered before the window is shown or closed.
 */
#include "gui/Window.h"

#include <algorithm>

#include "core/Application.h"
#include "core/Settings.h"
#include "graphics/Renderer.h"

namespace bf::gui {

namespace {

constexpr uint32_t kAnchorAll = kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom;

// The design size, as the renderer has it (its default without one).
CVector2 DesignSize() {
    const core::CApplication* app = core::CApplication::GetInstance();
    const core::CRendererInterface* renderer = app ? app->GetRenderer() : nullptr;
    const CPoint size = renderer ? renderer->GetSourceSize() : CPoint(1366, 768);
    return CVector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

} // namespace

// ---- effect registry ---------------------------------------------------------

CWidgetEffectRegistry& CWidgetEffectRegistry::GetInstance() {
    static CWidgetEffectRegistry registry;
    return registry;
}

bool CWidgetEffectRegistry::Register(const std::u16string& name, Creator creator) {
    // Keeps empty functions out of the map, since Create calls the creator it finds without
    // testing it.
    if (!creator) return false;
    return m_Creators.emplace(name, std::move(creator)).second;
}

CWidgetEffectPtr CWidgetEffectRegistry::Create(const std::u16string& name) const {
    const auto found = m_Creators.find(name);
    return found == m_Creators.end() ? nullptr : found->second();
}

// ---- construction ------------------------------------------------------------

CWindow::CWindow() : CBaseWindow(CPooledString()) {}

CWindow::CWindow(const CSprite& background, const CPooledString& name) : CBaseWindow(name) {
    const CImageWidgetPtr image(new CImageWidget(background, CPooledString(), 0, 0));
    const CPoint size = image->GetSprite().GetSize();
    SetSize(static_cast<float>(size.x), static_cast<float>(size.y));
    AttachBackground(image);
}

CWindow::~CWindow() = default;

void CWindow::AttachBackground(const CImageWidgetPtr& background) {
    m_Background = background;
    // The image starts at exactly the window's size, so the anchors on all sides keep the two
    // equal when the window is resized later.
    background->SetSize(m_Size.x, m_Size.y);
    background->SetAnchors(kAnchorAll);
    CSprite& sprite = background->GetSprite();
    sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch | CSprite::SnapToPixels);
    AddChild(background);
}

const core::CSettingsGroup* CWindow::FindElement(const char* windowId) {
    const core::CApplication* app = core::CApplication::GetInstance();
    if (!app) return nullptr;
    return app->GetSettings().GetChild("GUI").FindChildByValue("window", "id", windowId, true);
}

const core::CSettingsGroup& CWindow::GetTemplates() {
    const core::CApplication* app = core::CApplication::GetInstance();
    return app ? app->GetSettings().GetChild("GUITemplates") : core::CSettingsGroup::GetEmptyGroup();
}

// ---- loading -----------------------------------------------------------------

void CWindow::LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) {
    const core::CSettingsGroup& look = FindTemplate(templates, "window_template", element);
    look.GetFixedString("open_sound", m_OpenSound);
    look.GetFixedString("close_sound", m_CloseSound);
    look.ReadWString("show_effect", m_ShowEffect);
    look.ReadWString("hide_effect", m_HideEffect);
    // Read before the SetSize call below, so that the window's first size is already rounded to
    // whole steps.
    look.ReadInt("tile_step_x", m_TileStep.x);
    look.ReadInt("tile_step_y", m_TileStep.y);
    SetInsets(ReadInsetsGroup(look, "insets"));

    element.ReadBool("moveable", m_Moveable);

    const CImageWidgetPtr background(new CImageWidget(look.GetValue("background").c_str(), CPooledString(), 0, 0));
    // Without a "label_template" value no label is made here; while there is none, ShowToolTip and
    // HideToolTip do nothing.
    if (!look.GetValue("label_template").empty()) LoadToolTip(look, templates);

    const CPoint size = background->GetSprite().GetSize();
    // Set ahead of SetSize, which rounds to tile steps only when there is a background to take the
    // border from. AttachBackground then copies the rounded size to the image.
    m_Background = background;
    SetSize(static_cast<float>(size.x), static_cast<float>(size.y));
    AttachBackground(background);

    CBaseWindow::LoadFromSettings(element, templates);
}

void CWindow::LoadToolTip(const core::CSettingsGroup& look, const core::CSettingsGroup& templates) {
    m_ToolTipLabel = new CLabelWidget();
    // The window template itself serves as the label's element. The setters below come after the
    // load, so that they override what it set: centred, at the top, hidden, without insets or
    // frame.
    m_ToolTipLabel->LoadFromSettings(look, templates);
    m_ToolTipLabel->SetJustification(0, -1);
    m_ToolTipLabel->SetFlags(kWidgetHidden);
    m_ToolTipLabel->SetInsets(CWidgetInsets());
    m_ToolTipLabel->SetFramed(false);

    // Drops the image of an earlier load, so a template that names none leaves the label without a
    // background.
    m_ToolTipBackground.reset();
    const std::string& backgroundImage = look.GetValue("tool_tip_background");
    if (!backgroundImage.empty()) {
        m_ToolTipBackground = new CImageWidget(backgroundImage.c_str(), CPooledString(), 0, 0);
        CSprite& sprite = m_ToolTipBackground->GetSprite();
        sprite.SetFlags(sprite.GetFlags() | CSprite::NinePatch);
    }
    // Justification and multi-string mode are taken from the template only when there is a
    // background image; otherwise the label keeps the centred top setting from above.
    if (m_ToolTipBackground) {
        const CWidgetInsets insets = ReadInsetsGroup(look, "tool_tip_background_insets");
        m_ToolTipInsets = CInsets(TruncToInt(insets.left), TruncToInt(insets.top), TruncToInt(insets.right),
                                  TruncToInt(insets.bottom));
        const std::string& justification = look.GetValue("label_justification");
        m_ToolTipLabel->SetJustification(SideWord(justification, "left", "right"),
                                         SideWord(justification, "top", "bottom"));
        bool multiString = false;
        look.ReadBool("multi_string_flag", multiString);
        m_ToolTipLabel->SetMultiString(multiString);
        if (multiString) m_ToolTipLabel->SetSize(look.GetFloat("label_width"), 0);
    }
    // Colours are set only when the template has a value, so an absent key leaves the label's own
    // colour in place.
    if (!look.GetValue("tool_tip_color").empty()) m_ToolTipLabel->SetColor(look.GetColor("tool_tip_color"));
    if (!look.GetValue("tool_tip_bkcolor").empty())
        m_ToolTipLabel->SetLineBackgroundColor(look.GetColor("tool_tip_bkcolor"));
}

// ---- size --------------------------------------------------------------------

void CWindow::SetSize(float width, float height) {
    CBaseWindow::SetSize(width, height);
    if ((m_TileStep.x == 0 && m_TileStep.y == 0) || !m_Background) return;
    CVector2 snapped;
    // Calls itself once more with the rounded size. A 90 pixel wide image has borders of 30; at
    // width 90 and step 16 the inner 30 becomes 32 and the window 92. The second call finds 32
    // already whole and stops.
    if (SnapToTileStep(width, height, m_Background->GetSprite().GetSize(), m_TileStep, snapped))
        SetSize(snapped.x, snapped.y);
}

CVector2 CWindow::GetPreferredSize() const {
    if (!m_Background) return CVector2(0, 0);
    const CPoint size = m_Background->GetSprite().GetSize();
    return CVector2(static_cast<float>(size.x), static_cast<float>(size.y));
}

// ---- dragging ----------------------------------------------------------------

bool CWindow::OnMouseDown(const CPoint& point, int button, int modifiers, bool broadcast) {
    // The base class goes first, so a press that it handles never starts a drag.
    if (CBaseWindow::OnMouseDown(point, button, modifiers, broadcast)) return true;
    if (broadcast) return false;
    const CVector2 size = GetSize();
    if (m_Moveable && point.x >= 0 && point.x < size.x && point.y >= 0 && point.y < size.y) m_Dragging = true;
    // Kept in the window's own coordinates; OnMouseMove reads it only while a drag is running.
    m_DragStart = CVector2(static_cast<float>(point.x), static_cast<float>(point.y));
    return m_Dragging;
}

bool CWindow::OnMouseMove(const CPoint& point, int modifiers, bool broadcast) {
    if (!m_Dragging) return CBaseWindow::OnMouseMove(point, modifiers, broadcast);
    // Both passes carry the same pointer; the window follows it once, in
    // the hit-tested pass. The root window's point of the broadcast pass was
    // taken before that move, so a second move would double it.
    if (broadcast) return true;
    // The point is relative to the window, so the difference is the distance still to go. Pressed
    // at x 10 and now at 25, the window moves by 15, which puts the pointer back at 10; the start
    // therefore stays unchanged during the drag.
    const CVector2 move = CVector2(static_cast<float>(point.x), static_cast<float>(point.y)).Subtract(m_DragStart);
    const CVector2 global = GetGlobalPosition(true);
    const CVector2 design = DesignSize();
    const CVector2 size = GetSize();
    const CVector2 wanted = global.Add(move);
    // Limits the global position: with a design width of 1366, a window 400 wide stays between x 0
    // and 966.
    const CVector2 placed(ClampF(wanted.x, 0, design.x - size.x), ClampF(wanted.y, 0, design.y - size.y));
    // Only the difference is added, because m_Position is relative to the parent. From global x
    // 950 with 980 wanted, the limit of 966 moves it by 16.
    const CVector2 position = m_Position.Add(placed.Subtract(global));
    SetPosition(position.x, position.y);
    return true;
}

bool CWindow::OnMouseUp(const CPoint& point, int button, int modifiers, bool broadcast) {
    // Releasing any button in either pass ends the drag, before the base class sees the event.
    m_Dragging = false;
    return CBaseWindow::OnMouseUp(point, button, modifiers, broadcast);
}

// ---- showing and closing -----------------------------------------------------

bool CWindow::AttachEffect(const std::u16string& name) {
    const CWidgetEffectPtr effect = CWidgetEffectRegistry::GetInstance().Create(name);
    if (!effect) return false;
    AddEffect(effect);
    return true;
}

void CWindow::OnShow() {
    PlayWidgetSound(m_OpenSound);
    if (m_ShowEffect.empty()) return;
    AttachEffect(m_ShowEffect);
    // Only the first showing has its effect, found or not.
    m_ShowEffect.clear();
}

bool CWindow::OnClose() {
    PlayWidgetSound(m_CloseSound);
    // The name is cleared only once its effect is attached, so a later close does not add it
    // again; a name the registry does not know is kept and looked up again at the next close.
    if (!m_HideEffect.empty() && AttachEffect(m_HideEffect)) m_HideEffect.clear();
    return true;
}

// ---- tool tips ---------------------------------------------------------------

void CWindow::ShowToolTip(const CPoint& point, const std::u16string& text) {
    if (!m_ToolTipLabel) return;
    m_ToolTipLabel->SetText(text);
    m_ToolTipLabel->SetFlags(0);
    // Measured after the text is set, because the placement below uses the resulting size.
    m_ToolTipLabel->FitToText(true);
    const CVector2 labelSize = m_ToolTipLabel->GetSize();
    CRectF rect(static_cast<float>(point.x) - labelSize.x / 2, static_cast<float>(point.y), labelSize.x, labelSize.y);
    // From here the rectangle is the background's, so the limits apply to the whole tip. With a
    // left inset of -4, a label at x -10 gives a background at -14, which is moved to 0; taking
    // the inset off again puts the label at 4.
    if (m_ToolTipBackground) rect = m_ToolTipInsets.Deflate(rect);
    const CVector2 size = GetSize();
    // In a window 800 wide, a rectangle 120 wide at x 700 would end at 820 and is moved back to
    // 680.
    if (rect.x < 0)
        rect.x = 0;
    else if (rect.x + rect.width > size.x)
        rect.x = size.x - rect.width;
    if (rect.y < 0)
        rect.y = 0;
    else if (rect.y + rect.height > size.y)
        rect.y = size.y - rect.height;
    if (m_ToolTipBackground) {
        rect.x -= static_cast<float>(m_ToolTipInsets.left);
        rect.y -= static_cast<float>(m_ToolTipInsets.top);
    }
    m_ToolTipLabel->SetPosition(rect.x, rect.y);
}

void CWindow::HideToolTip() {
    // Hiding the label is enough: Draw tests its flag alone and then skips the background too.
    if (m_ToolTipLabel) m_ToolTipLabel->SetFlags(kWidgetHidden);
}

void CWindow::OnUpdate() {
    // The background follows the label here and not in ShowToolTip, so a newly placed label gets
    // its background on the next update.
    if (m_ToolTipLabel && m_ToolTipBackground) {
        const CQuad quad = m_ToolTipLabel->GetBoundingQuad();
        CVector2 low = quad.corners[0], high = quad.corners[0];
        // Takes the smallest upright box around all four corners, which also holds when the quad
        // is not axis-aligned.
        for (const CVector2& corner : quad.corners) {
            low = CVector2(std::min(low.x, corner.x), std::min(low.y, corner.y));
            high = CVector2(std::max(high.x, corner.x), std::max(high.y, corner.y));
        }
        const CRectF rect = m_ToolTipInsets.Deflate(CRectF(low.x, low.y, high.x - low.x, high.y - low.y));
        m_ToolTipBackground->SetPosition(rect.x, rect.y);
        m_ToolTipBackground->SetSize(rect.width, rect.height);
    }
    CBaseWindow::OnUpdate();
}

void CWindow::Draw(CRenderer& renderer) {
    CBaseWindow::Draw(renderer);
    if (!m_ToolTipLabel || (m_ToolTipLabel->GetFlags() & kWidgetHidden)) return;
    // The local pointers keep both widgets alive while they render, even if the members are
    // replaced meanwhile. The background goes first so that the text lies on top of it.
    const CLabelWidgetPtr label = m_ToolTipLabel;
    if (const CImageWidgetPtr background = m_ToolTipBackground) background->Render(renderer);
    label->Render(renderer);
}

} // namespace bf::gui
