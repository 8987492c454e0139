/*
 * Shows the collection boxes, tracks which one is selected or hovered, and opens a completed one.
 * The constructor copies the profile's record into the boxes once; after that the window works on
 * its own copy and writes back only when a box is opened. Pictures, hit rectangles and the effect
 * all use layout coordinates: ToLayout brings the mouse into them, and Draw applies the opposite
 * shift. SelectCollection decides whether the open button is enabled, and the mouse handlers and
 * Draw go by that state.
 */
#include "game/ui/CollectionsWindow.h"

#include <string>

#include "core/Matrix3.h"
#include "core/Settings.h"
#include "game/profile/DesignSize.h"
#include "game/profile/Profile.h"
#include "game/ui/ExtrasParts.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "gui/CursorManager.h"
#include "gui/Window.h"

namespace game {

namespace {

// Texture names and picture corners of one collection. The items member is a prefix, completed
// with 1 to 5 in the constructor; the corners are in layout coordinates.
struct BoxEntry {
    const char* marks;
    const char* inbox;
    const char* items;
    int closedX, closedY, openX, openY, marksX, marksY, inboxX, inboxY;
};
// The row index is the collection number used in the profile's record, so reordering the rows
// would attach saved progress to other boxes.
constexpr BoxEntry kBoxes[CCollectionsWindow::kCollectionCount] = {
    {"col_marks_camera", "col_inbox_photo", "col_camera_", 263, 101, 263, 106, 358, 157, 331, 121},
    {"col_marks_film", "col_inbox_video", "col_film_", 557, 101, 555, 106, 650, 156, 626, 120},
    {"col_marks_lens", "col_inbox_wp", "col_lens_", 845, 101, 848, 106, 937, 156, 918, 119},
    {"col_marks_pencil", "col_inbox_concept", "col_pencil_", 393, 335, 396, 340, 486, 391, 467, 354},
    {"col_marks_phones", "col_inbox_audio", "col_phones_", 692, 335, 693, 340, 785, 390, 732, 365},
};
// One row of places shared by all collections, which works because Draw shows only the selected
// collection's items.
constexpr int kItemX[CCollectionBox::kItemCount] = {290, 416, 541, 665, 793};
constexpr int kItemY = 572;
constexpr float kLayoutWidth = kDesignWidth;
constexpr int kHandCursor = 101;
constexpr int kHoverAlpha = 35;
constexpr int kNotFoundAlpha = 75;
const bf::CRect kCloseRect(1050, 30, 83, 85);
const bf::CPoint kTitlePos(604, 48);

// A texture that could not be found is skipped, so a null pointer leaves a gap in the picture and
// nothing more.
void DrawAt(bf::CRenderer& renderer, bf::CTexture* texture, const bf::CPoint& at, const bf::CColor& color)
{
    if (texture)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(at.x), static_cast<float>(at.y), -1, color);
}

} // namespace

CCollectionsWindow::CCollectionsWindow() : CBaseWindow(bf::CPooledString(bf::CFixedString<char, 24>("")))
{
    // Without the element the window loads from an empty group instead of reading through a null
    // pointer.
    const bf::core::CSettingsGroup* element = bf::gui::CWindow::FindElement("collections_window");
    LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(), bf::gui::CWindow::GetTemplates());
    m_Profile = CurrentProfile();
    for (int c = 0; c < kCollectionCount; ++c) {
        CCollectionBox& box = m_Boxes[c];
        const BoxEntry& entry = kBoxes[c];
        // The record holds six characters per collection: the opened flag, then one for each item.
        // Collection 2 therefore starts at 12, with its items at 13 to 17.
        const size_t base = static_cast<size_t>(c) * 6;
        const CProfile::Collections* record = m_Profile ? &m_Profile->GetCollectionState() : nullptr;
        // Any character but '0' counts as set. Without a profile all boxes are closed and all
        // items not found.
        box.m_Opened = record && record->GetChar(base) != '0';
        for (int k = 0; k < CCollectionBox::kItemCount; ++k) {
            CCollectible& item = box.m_Items[k];
            item.m_Found = record && record->GetChar(base + 1 + static_cast<size_t>(k)) != '0';
            box.m_FoundCount += item.m_Found ? 1 : 0;
            item.m_Texture = ExtrasTexture(entry.items + std::to_string(k + 1));
            item.m_Pos = bf::CPoint(kItemX[k], kItemY);
        }
        box.m_MarksTexture = ExtrasTexture(entry.marks);
        box.m_InboxTexture = ExtrasTexture(entry.inbox);
        box.m_ClosedBoxPos = bf::CPoint(entry.closedX, entry.closedY);
        box.m_OpenBoxPos = bf::CPoint(entry.openX, entry.openY);
        box.m_MarksPos = bf::CPoint(entry.marksX, entry.marksY);
        box.m_InboxPos = bf::CPoint(entry.inboxX, entry.inboxY);
    }
    // Loaded, parked off screen and stopped until a box opens.
    if (m_OpenEffect.Load("Coll_open_effect", true)) {
        m_OpenEffect.SetTime(10000);
        m_OpenEffect.SetPosition(bf::CVector2(-500.0f, -500.0f));
        m_OpenEffect.Stop();
    }
    m_ClosedBox = ExtrasTexture("col_close_box");
    m_OpenBox = ExtrasTexture("col_open_box");
    m_Background = ExtrasTexture("col_open_back");
    m_Title = ExtrasTexture("local_ce_col");
    m_CloseDef = ExtrasTexture("gui_gamepanel_gamepanel_closereg_button_def");
    m_CloseSel = ExtrasTexture("gui_gamepanel_gamepanel_closereg_button_sel");
    m_OpenButton.m_Textures[0] = ExtrasTexture("local_ce_btopen_def");
    m_OpenButton.m_Textures[1] = ExtrasTexture("local_ce_btopen_sel");
    m_OpenButton.m_Textures[2] = ExtrasTexture("local_ce_btopen_dis");
    // The first collection is the fallback, since SelectCollection below leaves the selection
    // alone when the profile's index is out of range.
    m_Current = 0;
    m_OpenButton.m_ButtonState =
        m_Boxes[0].m_FoundCount == CCollectionBox::kItemCount ? CStateButton::kNormal : CStateButton::kDisabled;
    SelectCollection(m_Profile ? m_Profile->GetLastCollection() : 0);
    UpdateLayout();
    // The qualified name reaches the base version, which the window's own UpdateLayout does not
    // call.
    CBaseWidget::UpdateLayout();
}

void CCollectionsWindow::UpdateLayout()
{
    // Half of what the layout is wider than the design area: a design width of 1024 gives (1366 -
    // 1024) / 2 = 171, cut off equally on both sides. A wider design area gives a negative offset,
    // which moves the layout right.
    m_OffsetX = (kLayoutWidth - static_cast<float>(DesignSize().x)) / 2.0f;
    SetPosition(0, 0);
}

void CCollectionsWindow::SelectCollection(int collection)
{
    if (collection < 0 || collection >= kCollectionCount)
        return;
    m_Current = collection;
    const CCollectionBox& box = m_Boxes[collection];
    m_OpenButton.m_ButtonState = !box.m_Opened && box.m_FoundCount == CCollectionBox::kItemCount
                                     ? CStateButton::kNormal
                                     : CStateButton::kDisabled;
}

// Undoes the shift made in Draw. With an offset of 171, a mouse x of 100 becomes 271 in the
// layout; y is the same in both. Hit tests must use this point, not the raw one.
bf::CPoint CCollectionsWindow::ToLayout(const bf::CPoint& point) const
{
    return bf::CPoint(static_cast<int>(static_cast<float>(point.x) + m_OffsetX), point.y);
}

void CCollectionsWindow::OnMessage(const char*, bf::gui::CBaseWidget*) {}

void CCollectionsWindow::OnShow() {}

bool CCollectionsWindow::OnMouseMove(const bf::CPoint& point, int modifiers, bool broadcast)
{
    const bf::CPoint at = ToLayout(point);
    // All hover marks are cleared first, so the early returns below leave at most one control
    // highlighted. A disabled open button keeps its state.
    m_CloseHovered = false;
    if (m_OpenButton.m_ButtonState != CStateButton::kDisabled)
        m_OpenButton.m_ButtonState = CStateButton::kNormal;
    m_HoveredBox = -1;
    // Tested before the boxes because the rectangles overlap: the close button covers x from 1050
    // and y up to 115, while the third box reaches x 1070 and starts at y 101.
    if (kCloseRect.Contains(at.x, at.y)) {
        m_CloseHovered = true;
        return true;
    }
    for (int c = 0; c < kCollectionCount; ++c) {
        if (m_Boxes[c].HitRect().Contains(at.x, at.y)) {
            bf::CCursorManager::GetInstance().SetCursor(kHandCursor);
            m_HoveredBox = c;
            return true;
        }
    }
    if (m_OpenButton.m_ButtonState != CStateButton::kDisabled && m_OpenButton.m_Rect.Contains(at.x, at.y)) {
        bf::CCursorManager::GetInstance().SetCursor(kHandCursor);
        m_OpenButton.m_ButtonState = CStateButton::kHovered;
        return true;
    }
    // The base class gets the original window point, not the layout one.
    return CBaseWindow::OnMouseMove(point, modifiers, broadcast);
}

// In the broadcast pass every press is consumed, even one that hits nothing, and the base class is
// not asked.
bool CCollectionsWindow::OnMouseDown(const bf::CPoint& point, int, int, bool broadcast)
{
    if (!broadcast)
        return false;
    const bf::CPoint at = ToLayout(point);
    if (kCloseRect.Contains(at.x, at.y)) {
        PlaySoundType("click");
        if (bf::gui::CBaseWindow* parent = GetParentWindow())
            parent->OnMessage("close_col_wnd", nullptr);
        return true;
    }
    for (int c = 0; c < kCollectionCount; ++c) {
        if (m_Boxes[c].HitRect().Contains(at.x, at.y)) {
            SelectCollection(c);
            return true;
        }
    }
    if (m_OpenButton.m_ButtonState != CStateButton::kDisabled && m_OpenButton.m_Rect.Contains(at.x, at.y)) {
        CCollectionBox& box = m_Boxes[m_Current];
        box.m_Opened = true;
        // The profile keeps the box opened.
        if (m_Profile)
            m_Profile->SetCollectionOpened(m_Current);
        PlaySoundType("BonusStar");
        // Centres the effect on the picture that appears in the opened box. For a corner at (331,
        // 121) and a picture of 100 by 60 that is (381, 151); without a texture the corner itself
        // is used.
        const float halfWidth = box.m_InboxTexture ? box.m_InboxTexture->GetWidth() / 2.0f : 0.0f;
        const float halfHeight = box.m_InboxTexture ? box.m_InboxTexture->GetHeight() / 2.0f : 0.0f;
        m_OpenEffect.SetPosition(bf::CVector2(static_cast<float>(box.m_InboxPos.x) + halfWidth,
                                              static_cast<float>(box.m_InboxPos.y) + halfHeight));
        // Rewound before playing, because the constructor left the clip at 10000 and an earlier
        // opening may have moved it on.
        m_OpenEffect.SetTime(0);
        m_OpenEffect.Play();
        return true;
    }
    return true;
}

void CCollectionsWindow::OnUpdate()
{
    m_OpenEffect.Update();
    CBaseWindow::OnUpdate();
}

void CCollectionsWindow::Draw(bf::CRenderer& renderer)
{
    CBaseWindow::Draw(renderer);
    // The shift below has no undo call of its own, so this scope has to live until the end of
    // Draw.
    const bf::CRenderStateScope state(renderer);
    bf::CMatrix3 shift;
    shift.MakeTranslation(-m_OffsetX, 0);
    renderer.MultTransform(shift);
    const bf::CColor white = ExtrasWhite(255);
    DrawAt(renderer, m_Background, bf::CPoint(0, 0), white);
    for (int c = 0; c < kCollectionCount; ++c) {
        const CCollectionBox& box = m_Boxes[c];
        // Shared by the normal pass and the glow pass, so both draw the same pictures at the same
        // places. Open and closed boxes have their own corners because their pictures differ.
        const auto drawBox = [&](const bf::CColor& color) {
            if (box.m_Opened) {
                DrawAt(renderer, m_OpenBox, box.m_OpenBoxPos, color);
                DrawAt(renderer, box.m_InboxTexture, box.m_InboxPos, color);
            } else {
                DrawAt(renderer, m_ClosedBox, box.m_ClosedBoxPos, color);
                DrawAt(renderer, box.m_MarksTexture, box.m_MarksPos, color);
            }
        };
        drawBox(white);
        // The hovered box is drawn a second time, additively and at low alpha, which brightens it
        // without a separate texture.
        if (c == m_HoveredBox) {
            const bf::CRenderStateScope glow(renderer);
            renderer.SetBlendMode(bf::BlendAdditive);
            drawBox(ExtrasWhite(kHoverAlpha));
        }
    }
    for (const CCollectible& item : m_Boxes[m_Current].m_Items)
        DrawAt(renderer, item.m_Texture, item.m_Pos, item.m_Found ? white : ExtrasWhite(kNotFoundAlpha));
    // The state is the index into the textures, so the EState values and the order in which the
    // constructor fills the array must agree.
    DrawAt(renderer, m_OpenButton.m_Textures[m_OpenButton.m_ButtonState], m_OpenButton.m_Corner, white);
    DrawAt(renderer, m_CloseHovered ? m_CloseSel : m_CloseDef, bf::CPoint(kCloseRect.x, kCloseRect.y), white);
    DrawAt(renderer, m_Title, kTitlePos, white);
    // Drawn last to lie over everything, and still under the shift, since its position was set in
    // layout coordinates.
    m_OpenEffect.Draw(renderer);
}

} // namespace game
