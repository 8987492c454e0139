/*
 * Shows one of three helper portraits and, on a click, passes the quest's helper object to the
 * active object. A kind from 1 to 3 has to be set first, since drawing, hover and clicks all stop
 * at kind 0. Init belongs before SetKind or LoadState, as the glow clip reaches the hint only
 * while a kind is being set. A click goes through the rectangle test, then GetHelperPath, then the
 * quest's lookup.
 */
#include "game/play/panel/HelperButton.h"

#include "core/Log.h"
#include "game/play/overlays/Hint.h"
#include "game/play/panel/ActiveObject.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/DesignSize.h"
#include "graphics/Renderer.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {
struct HelperLook {
    const char* normal;
    const char* hover;
    const char* glow;
};
// Kind 0 has no row, so kind 1 is index 0, and kMaxKind has to match the number of rows.
constexpr HelperLook kLooks[] = {
    {"gui_gamepanel_gp_tobin_def", "gui_gamepanel_gp_tobin_sel", "hint_glow_pacan"},
    {"gui_gamepanel_gp_olan_def", "gui_gamepanel_gp_olan_sel", "hint_glow_pacan2"},
    {"gui_gamepanel_gp_dara_def", "gui_gamepanel_gp_dara_sel", "hint_glow_pacan3"},
};
} // namespace

CHelperButton::CHelperButton()
{
    UpdateLayout();
}

void CHelperButton::Init(CActiveObject* activeObject, CHint* hint)
{
    m_ActiveObject = activeObject;
    m_Hint = hint;
}

bool CHelperButton::SetKind(int kind)
{
    if (kind < 0 || kind > kMaxKind) {
        bf::CLog::GetInstance().Print("game", 1, "Helper kind %d does not exist (0 to %d): the helper is unchanged",
                                      kind, kMaxKind);
        return false;
    }
    m_Kind = kind;
    // Kind 0 leaves the textures and the hint's clip as they were; Draw tests m_Kind before it
    // uses the textures.
    if (kind == 0)
        return true;
    const HelperLook& look = kLooks[kind - 1];
    m_Normal = PanelTexture(look.normal);
    m_HoverTexture = PanelTexture(look.hover);
    if (m_Hint)
        m_Hint->SetHelperGlowClip(look.glow);
    return true;
}

std::string CHelperButton::GetHelperPath() const
{
    const qe::CScene* start = m_Quest ? m_Quest->GetStartScene() : nullptr;
    if (!start)
        return std::string();
    std::string scene = start->GetName().Chars();
    // A start scene "rolik0" gives "Back_1/pacan", while "Back_5" gives "Back_5/pacan".
    if (scene == "rolik0" || scene == "Back_22")
        scene = "Back_1";
    return scene + "/pacan";
}

bf::CPoint CHelperButton::GetCenter() const
{
    return bf::CPoint(m_Rect.x + m_Rect.width / 2, m_Rect.y + m_Rect.height / 2);
}

void CHelperButton::Draw(bf::CRenderer& renderer)
{
    if (m_Kind == 0)
        return;
    if (bf::CTexture* texture = m_Hover ? m_HoverTexture : m_Normal)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(m_Rect.x), static_cast<float>(m_Rect.y), -1,
                                    PanelWhite(255));
}

bool CHelperButton::OnClick(const bf::CPoint& point)
{
    if (m_Kind == 0 || !m_Rect.Contains(point.x, point.y))
        return false;
    const std::string path = GetHelperPath();
    qe::CSceneObject* helper = m_Quest && !path.empty() ? m_Quest->FindObjectByPath(path.c_str()) : nullptr;
    if (!helper)
        bf::CLog::GetInstance().Print("game", 1, "The helper '%s' is not in the quest: nothing goes to the cursor",
                                      path.c_str());
    else if (m_ActiveObject)
        m_ActiveObject->TakeSelf(helper, true);
    // A click on the portrait counts as handled even when the helper was not found.
    return true;
}

bool CHelperButton::OnMouseMove(const bf::CPoint& point)
{
    if (m_Kind == 0)
        return false;
    m_Hover = m_Rect.Contains(point.x, point.y);
    return m_Hover;
}

void CHelperButton::UpdateLayout()
{
    // A design width of 1024 puts the left edge at 512 + 397 = 909; the height of the design size
    // plays no part.
    m_Rect = bf::CRect(DesignSize().x / 2 + 397, 708, 53, 60);
}

void CHelperButton::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(m_Kind);
}

bool CHelperButton::LoadState(qe::CStateReader& reader)
{
    const int32_t kind = reader.ReadInt();
    // The reader is asked first, so a value from a failed read does not reach SetKind.
    return !reader.HasFailed() && SetKind(kind);
}

} // namespace game
