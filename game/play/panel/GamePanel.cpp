/*
 * Routes each frame, click and pointer move of the play screen's overlay to the parts the panel
 * owns. The mode on top of a small stack selects a list of parts or a drawing branch, and
 * UpdatePart, DrawPart, ClickPart and HoverPart turn a list entry into a call on the matching
 * member. Clicks and hover stop at the first part that takes them, so the order of those lists is
 * behaviour, not style. OnSceneChanged clears what belonged to the old scene and pushes the mode
 * the new one calls for. SaveState and ReadState must walk the same parts in the same order.
 */
#include "game/play/panel/GamePanel.h"

#include <algorithm>
#include <initializer_list>

#include "core/Log.h"
#include "core/Settings.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"
#include "quest/scripts/QuestScripts.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {

using Part = CGamePanel::Part;

constexpr const char kCaptionsFile[] = "properties/minigame_scenes.xml";
constexpr int kPointerCursor = 100;
// While this cursor is set, OnClick refuses the click before any part sees it.
constexpr int kBusyCursor = 103;
constexpr int kSideY = 666;
constexpr int kDarkBandHeight = 120;
constexpr int kDarkBandAlpha = 200;
// Scene flags: a close-up, and a scene shown without the panel.
constexpr int kCloseupScene = 2;
// Tested only after the close-up flag, so a scene that carries both is handled as a close-up.
constexpr int kNoPanelScene = 4;

// A part offered a click, and the sound its taking plays.
struct Offer {
    Part part;
    // Null means the panel plays nothing itself when the part takes the click.
    const char* sound;
};

// These run in every mode and ahead of the mode's own parts, so a popup or a bubble keeps moving
// while the map or the journal is open.
const std::initializer_list<Part> kAlwaysUpdated = {
    Part::Tutorial,         Part::ActiveObject, Part::HelperButton, Part::ImageSequence, Part::Bubble,
    Part::AchievementPopup, Part::CollectPopup, Part::DiaryButton};

// Picks the parts that are updated on top of kAlwaysUpdated. A part missing from the current
// mode's list stands still: the inventory, for example, is not updated while the map is open.
std::initializer_list<Part> UpdatedIn(int mode)
{
    // The lists are static because an initializer_list only points at its array. Returning a copy
    // of a non-static one would leave the caller looping over elements that are already gone.
    static const std::initializer_list<Part> hog = {Part::Hint, Part::MapButton, Part::NavigationArrows};
    static const std::initializer_list<Part> journal = {Part::Journal};
    static const std::initializer_list<Part> map = {Part::Map};
    static const std::initializer_list<Part> hogPanel = {Part::HogInventory, Part::Hint, Part::MapButton,
                                                         Part::NavigationArrows};
    static const std::initializer_list<Part> none = {};
    static const std::initializer_list<Part> normal = {Part::TaskList,  Part::Inventory, Part::TaskButton,
                                                       Part::Hint,      Part::MapButton, Part::NavigationArrows};
    switch (mode) {
    case CGamePanel::ModeHog: return hog;
    case CGamePanel::ModeJournal: return journal;
    case CGamePanel::ModeMap: return map;
    case CGamePanel::ModeHogPanel: return hogPanel;
    case CGamePanel::ModeNoPanel: return none;
    // Mode 2 has no case of its own and lands here, which makes it behave as mode 1.
    default: return normal;
    }
}

// Gives the order in which parts are offered a click. The first part to answer true ends the
// search, so an earlier entry wins wherever two parts overlap.
std::initializer_list<Offer> ClickOrder(int mode)
{
    static const std::initializer_list<Offer> normal = {
        {Part::MenuButton, "click"}, {Part::Tutorial, nullptr},         {Part::TaskList, nullptr},
        {Part::Bubble, nullptr},     {Part::CollectionButton, "click"}, {Part::HelperButton, "click"},
        {Part::Hint, nullptr},       {Part::MapButton, "note_open"},    {Part::DiaryButton, nullptr},
        {Part::Inventory, nullptr}};
    static const std::initializer_list<Offer> hog = {
        {Part::MenuButton, "click"}, {Part::Tutorial, nullptr}, {Part::CollectionButton, "click"},
        {Part::DiaryButton, nullptr}, {Part::MapButton, "click"}, {Part::Bubble, nullptr}, {Part::Hint, nullptr}};
    // With the map open nothing else is listed, so the buttons beneath it cannot take the click.
    static const std::initializer_list<Offer> map = {{Part::Map, nullptr}};
    static const std::initializer_list<Offer> hogPanel = {
        {Part::MenuButton, "click"},   {Part::Tutorial, nullptr},  {Part::CollectionButton, "click"},
        {Part::HogInventory, nullptr}, {Part::DiaryButton, nullptr}, {Part::MapButton, "click"},
        {Part::Bubble, nullptr},       {Part::Hint, nullptr}};
    static const std::initializer_list<Offer> noPanel = {{Part::Bubble, nullptr}};
    switch (mode) {
    case CGamePanel::ModeHog: return hog;
    case CGamePanel::ModeMap: return map;
    case CGamePanel::ModeHogPanel: return hogPanel;
    case CGamePanel::ModeNoPanel: return noPanel;
    // Journal mode would also fall through to this list, but OnClick deals with it before asking
    // for an order.
    default: return normal;
    }
}

// The hover counterpart of ClickOrder. It is a separate table with its own order, so a part added
// to one has to be considered for the other as well.
std::initializer_list<Part> HoverOrder(int mode)
{
    static const std::initializer_list<Part> normal = {Part::TaskList,  Part::MenuButton,   Part::Tutorial,
                                                       Part::Bubble,    Part::MapButton,    Part::HelperButton,
                                                       Part::CollectionButton, Part::Hint, Part::DiaryButton,
                                                       Part::Inventory};
    static const std::initializer_list<Part> hog = {Part::MenuButton,       Part::Tutorial,   Part::Bubble,
                                                    Part::Hint,             Part::CollectionButton,
                                                    Part::DiaryButton};
    static const std::initializer_list<Part> map = {Part::Map};
    static const std::initializer_list<Part> hogPanel = {Part::MenuButton, Part::Tutorial,         Part::Bubble,
                                                         Part::HogInventory, Part::Hint, Part::CollectionButton,
                                                         Part::DiaryButton};
    static const std::initializer_list<Part> noPanel = {Part::Bubble};
    switch (mode) {
    case CGamePanel::ModeHog: return hog;
    case CGamePanel::ModeMap: return map;
    case CGamePanel::ModeHogPanel: return hogPanel;
    case CGamePanel::ModeNoPanel: return noPanel;
    default: return normal;
    }
}

} // namespace

// The index is the enum's numeric value, so the names must stay in the order of Part and be as
// many: Part::Map is 3 and gives "map". A part added to the enum without a name here would shift
// the later names or read past the array.
const char* CGamePanel::PartName(Part part)
{
    static const char* const names[] = {
        "bubble",      "inventory",  "hog_inventory", "map",           "journal",          "active_object",
        "navigation_arrows", "task_list", "collect_popup", "achievement_popup", "weather", "image_sequence",
        "diary_button", "map_button", "hint",         "helper_button", "guide_button",     "menu_button",
        "collection_button", "task_button", "tutorial", "side_textures", "item_label",    "hint_glow",
        "dark_band"};
    return names[static_cast<int>(part)];
}

namespace {
// The panel whose bubble speaks for the play-bubble callback, or null when there is none. It is
// shared by all panels, and the last one constructed holds it.
CGamePanel* g_BubblePanel = nullptr;
}

// Hands the parts the addresses of their sibling members and of the panel itself. They stay valid
// because the parts live inside the panel, which cannot be copied.
CGamePanel::CGamePanel()
{
    m_Hint.SetPanel(this);
    // The parts are wired to each other whatever the captions file holds.
    m_SideLeft = PanelTexture("gui_gamepanel_gp_side_l");
    m_SideRight = PanelTexture("gui_gamepanel_gp_side_r");
    m_Inventory.SetTaskButton(&m_TaskButton);
    m_Inventory.SetGuideButton(&m_GuideButton);
    m_TaskButton.SetTaskList(&m_TaskList);
    m_HelperButton.Init(&m_ActiveObject, &m_Hint);
    m_Journal.Init(this);
    m_DiaryButton.Init(this, &m_Journal);
    m_MapButton.Init(&m_Map);
    // The queries ask the item panel at the moment of the call, so the answers follow its current
    // contents and not those at construction.
    m_Map.SetHogQuery([this](const qe::RecordName& scene) { return m_HogInventory.HasHog(scene); });
    m_Tutorial.SetHogCellQuery([this](int cell) { return m_HogInventory.GetCellScreenPosition(cell); });
    LoadCaptions();
    g_BubblePanel = this;
    // The callback captures nothing and looks the panel up on each call, so it never holds on to a
    // particular panel.
    SetPlayBubble([](int textId) {
        if (g_BubblePanel)
            g_BubblePanel->GetBubbleHelp().SayText(textId);
    });
}

CGamePanel::~CGamePanel()
{
    // A newer panel may have taken the bubble over. Clearing the callback then would silence that
    // panel, so only the current holder unhooks it.
    if (g_BubblePanel != this)
        return;
    g_BubblePanel = nullptr;
    SetPlayBubble(nullptr);
}

// Fills the table from scene name to string id. A file that cannot be read leaves it empty, and
// OnMinigameOpened then returns early for every scene. If an id occurs twice, the later entry
// overwrites the earlier one.
void CGamePanel::LoadCaptions()
{
    bf::core::CSettings settings;
    if (!settings.LoadXml(kCaptionsFile)) {
        bf::CLog::GetInstance().Print("game", 2, "%s cannot be read: minigames run without captions", kCaptionsFile);
        return;
    }
    if (const bf::core::CSettingsGroup* root = settings.FindFirstChild())
        for (const bf::core::CSettingsGroup* entry = root->FindFirstChild(); entry; entry = entry->FindNextSibling())
            m_Captions[entry->GetStringCopy("id")] = entry->GetInt("TextKey");
}

// Keeps the borrowed scene stack and passes it on to the parts that need it. The stack is not
// owned here, so it has to outlive the panel's use of it.
void CGamePanel::Init(CSceneStack* sceneStack, void* sceneEffects)
{
    m_SceneStack = sceneStack;
    m_SceneEffects = sceneEffects;
    m_Inventory.Init(&m_ActiveObject, sceneStack);
    m_Hint.Init(sceneStack, &m_Inventory);
    m_NavigationArrows.Init(sceneStack);
    m_HogInventory.Init(&m_ActiveObject, sceneStack);
    m_Map.Init(this, sceneStack);
    m_Tutorial.Init(this, sceneStack);
    m_Map.LoadSettings();
    m_Weather.LoadSceneTable();
    m_MenuButton.Init(sceneStack);
    m_CollectionButton.Init(sceneStack);
    m_GuideButton.Init(sceneStack);
}

void CGamePanel::OnLevelStart()
{
    m_Hidden = false;
    m_Hint.OnLevelStart();
    // The held item belongs to the level that ends: it goes while its scene
    // still exists.
    m_ActiveObject.Release();
    m_Inventory.Reset();
    m_HogInventory.OnLevelStart();
    m_Map.ResetScenes();
    m_Tutorial.OnLevelStart();
}

// A result of 0 covers both a scene that is not listed and one listed with 0. OnMinigameOpened
// searches the table itself and so can tell the two apart.
int CGamePanel::GetMinigameCaption(const std::string& scene) const
{
    const auto found = m_Captions.find(scene);
    return found == m_Captions.end() ? 0 : found->second;
}

void CGamePanel::PushMode(int mode)
{
    if (mode == GetMode())
        return;
    // The bottom entry takes one of the five slots, so four modes can be stacked on it. At depth 4
    // the test is 4 + 1 >= 5 and the push is refused. The caller is not told, so a PopMode meant
    // to match it would remove the mode beneath.
    if (m_Depth + 1 >= kModeStackSize) {
        bf::CLog::GetInstance().Print("game", 2, "The panel's modes are nested too deep: mode %d is not entered", mode);
        return;
    }
    m_Modes[++m_Depth] = mode;
}

void CGamePanel::PopMode()
{
    // The bottom entry is never removed. One pop too many puts it back to normal, so GetMode has a
    // valid index whatever the callers do.
    if (m_Depth <= 0) {
        m_Depth = 0;
        m_Modes[0] = ModeNormal;
        return;
    }
    --m_Depth;
}

// Without a quest the panel counts as not busy, so hover works and the held item is drawn.
bool CGamePanel::IsQuestBusy() const
{
    return m_Quest && m_Quest->IsBusy();
}

// Called before the part itself, so the log also holds clicks and hovers that were offered and
// then refused.
void CGamePanel::Note(Part part, const char* operation)
{
    if (m_Calls)
        m_Calls->push_back(std::string(PartName(part)) + "." + operation);
}

void CGamePanel::UpdatePart(Part part)
{
    Note(part, "update");
    switch (part) {
    case Part::Bubble: m_Bubble.Update(); break;
    case Part::Inventory: m_Inventory.Update(); break;
    case Part::HogInventory: m_HogInventory.Update(); break;
    case Part::Map: m_Map.Update(); break;
    case Part::Journal: m_Journal.Update(); break;
    case Part::ActiveObject: m_ActiveObject.Update(); break;
    case Part::NavigationArrows: m_NavigationArrows.Update(); break;
    case Part::TaskList: m_TaskList.Update(); break;
    case Part::CollectPopup: m_CollectPopup.Update(); break;
    case Part::AchievementPopup: m_AchievementPopup.Update(); break;
    case Part::ImageSequence: m_ImageSequence.Update(); break;
    case Part::DiaryButton: m_DiaryButton.Update(); break;
    case Part::MapButton: m_MapButton.Update(); break;
    case Part::Hint: m_Hint.Update(); break;
    case Part::HelperButton: m_HelperButton.Update(); break;
    case Part::TaskButton: m_TaskButton.Update(); break;
    case Part::Tutorial: m_Tutorial.Update(); break;
    default: break;
    }
}

void CGamePanel::Update()
{
    for (Part part : kAlwaysUpdated)
        UpdatePart(part);
    // The mode is read only now, after the common parts have run, so a mode one of them switched
    // to counts in this same frame. The list is then fixed: a change made inside this loop shows
    // in the next update.
    for (Part part : UpdatedIn(GetMode()))
        UpdatePart(part);
}

void CGamePanel::DrawPart(Part part, bf::CRenderer& renderer)
{
    Note(part, "draw");
    switch (part) {
    case Part::Bubble: m_Bubble.Draw(renderer); break;
    case Part::Inventory: m_Inventory.Draw(renderer); break;
    case Part::HogInventory: m_HogInventory.Draw(renderer); break;
    case Part::Map: m_Map.Draw(renderer); break;
    case Part::Journal: m_Journal.Draw(renderer); break;
    case Part::ActiveObject: m_ActiveObject.Draw(renderer); break;
    case Part::NavigationArrows: m_NavigationArrows.Draw(renderer); break;
    case Part::TaskList: m_TaskList.Draw(renderer); break;
    case Part::CollectPopup: m_CollectPopup.Draw(renderer); break;
    case Part::AchievementPopup: m_AchievementPopup.Draw(renderer); break;
    case Part::Weather: m_Weather.Draw(renderer); break;
    case Part::ImageSequence: m_ImageSequence.Draw(renderer); break;
    case Part::DiaryButton: m_DiaryButton.Draw(renderer); break;
    case Part::MapButton: m_MapButton.Draw(renderer); break;
    case Part::Hint: m_Hint.Draw(renderer); break;
    case Part::HelperButton: m_HelperButton.Draw(renderer); break;
    case Part::MenuButton: m_MenuButton.Draw(renderer); break;
    case Part::CollectionButton: m_CollectionButton.Draw(renderer); break;
    case Part::Tutorial: m_Tutorial.Draw(renderer); break;
    case Part::SideTextures: DrawSideTextures(renderer); break;
    // The label pointer is not tested here. DrawCommon does that before it asks for this part, and
    // any new caller must do the same.
    case Part::ItemLabel: m_CurrentLabel->Draw(renderer); break;
    case Part::HintGlow: m_Hint.DrawGlows(renderer); break;
    // A band along the bottom edge: on a design area of 1366 by 768 it starts at y = 768 - 120 =
    // 648 and spans the full width. Alpha 200 with zero colour gives 0xC8000000, a black that lets
    // some of the scene through. The cast comes before the shift because 200 << 24 does not fit a
    // signed 32-bit int.
    case Part::DarkBand: {
        const bf::CPoint design = DesignSize();
        renderer.FillQuad(bf::CQuad::FromRect(0, static_cast<float>(design.y - kDarkBandHeight),
                                              static_cast<float>(design.x), kDarkBandHeight),
                          bf::CColor::FromArgb(static_cast<uint32_t>(kDarkBandAlpha) << 24));
        break;
    }
    default: break;
    }
}

void CGamePanel::DrawSideTextures(bf::CRenderer& renderer)
{
    if (m_SideLeft)
        renderer.DrawTextureFrameAt(m_SideLeft, static_cast<float>(m_SideLeftPosition.x),
                                    static_cast<float>(m_SideLeftPosition.y), -1, PanelWhite(255));
    if (m_SideRight)
        renderer.DrawTextureFrameAt(m_SideRight, static_cast<float>(m_SideRightPosition.x),
                                    static_cast<float>(m_SideRightPosition.y), -1, PanelWhite(255));
}

void CGamePanel::DrawStrip(bf::CRenderer& renderer)
{
    for (Part part : {Part::SideTextures, Part::TaskList, Part::Inventory, Part::DiaryButton, Part::MapButton,
                      Part::NavigationArrows})
        DrawPart(part, renderer);
}

// The strip and the buttons without the bubble, label, held item or popups. Journal mode draws the
// bubble itself, so including it here would draw it twice.
void CGamePanel::DrawOverlayFading(bf::CRenderer& renderer)
{
    DrawStrip(renderer);
    for (Part part : {Part::MenuButton, Part::Hint, Part::HelperButton, Part::CollectionButton})
        DrawPart(part, renderer);
}

// Draws what lies above the mode's own parts, from back to front: buttons and bubble, item label,
// hint glow, held item, then popups. The tutorial comes last so that nothing else of the panel
// covers it.
void CGamePanel::DrawCommon(bf::CRenderer& renderer)
{
    for (Part part : {Part::MenuButton, Part::Hint, Part::HelperButton, Part::CollectionButton, Part::Bubble})
        DrawPart(part, renderer);
    // There is no current label until the first OnSceneChanged.
    if (m_CurrentLabel)
        DrawPart(Part::ItemLabel, renderer);
    DrawPart(Part::HintGlow, renderer);
    if (!IsQuestBusy())
        DrawPart(Part::ActiveObject, renderer);
    for (Part part : {Part::AchievementPopup, Part::CollectPopup, Part::Tutorial})
        DrawPart(part, renderer);
}

// Later parts cover earlier ones, so the image sequence and the weather lie beneath the rest of
// the panel. Modes that return from the switch skip DrawCommon, and with it the held item and the
// popups.
void CGamePanel::Draw(bf::CRenderer& renderer)
{
    if (m_Hidden)
        return;
    DrawPart(Part::ImageSequence, renderer);
    DrawPart(Part::Weather, renderer);
    switch (GetMode()) {
    case ModeHog:
        for (Part part : {Part::SideTextures, Part::DiaryButton, Part::NavigationArrows})
            DrawPart(part, renderer);
        break;
    case ModeJournal:
        // The strip shows through the journal while it fades.
        if (m_Journal.IsFading())
            DrawOverlayFading(renderer);
        DrawPart(Part::Bubble, renderer);
        DrawPart(Part::Journal, renderer);
        return;
    case ModeMap:
        if (m_Map.IsFading())
            DrawOverlayFading(renderer);
        DrawPart(Part::Map, renderer);
        return;
    case ModeHogPanel:
        for (Part part : {Part::SideTextures, Part::NavigationArrows, Part::HogInventory, Part::DiaryButton,
                          Part::NavigationArrows})
            DrawPart(part, renderer);
        break;
    case ModeNoPanel:
        DrawPart(Part::DarkBand, renderer);
        DrawPart(Part::Bubble, renderer);
        return;
    case 1:
    case 2:
        DrawStrip(renderer);
        break;
    default:
        break;
    }
    DrawCommon(renderer);
}

// A part without a case here answers false, which passes the click on to the next part in the
// list.
bool CGamePanel::ClickPart(Part part, const bf::CPoint& point)
{
    Note(part, "click");
    switch (part) {
    case Part::Bubble: return m_Bubble.OnClick(point);
    case Part::Inventory: return m_Inventory.OnClick(point);
    case Part::HogInventory: return m_HogInventory.OnClick(point);
    case Part::Map: return m_Map.OnClick(point);
    case Part::Journal: return m_Journal.OnClick(point);
    case Part::TaskList: return m_TaskList.OnClick(point);
    case Part::CollectPopup: return m_CollectPopup.OnClick(point);
    case Part::AchievementPopup: return m_AchievementPopup.OnClick(point);
    case Part::DiaryButton: return m_DiaryButton.OnClick(point);
    case Part::MapButton: return m_MapButton.OnClick(point);
    case Part::Hint: return m_Hint.OnClick(point);
    case Part::HelperButton: return m_HelperButton.OnClick(point);
    case Part::MenuButton: return m_MenuButton.OnClick(point);
    case Part::CollectionButton: return m_CollectionButton.OnClick(point);
    case Part::Tutorial: return m_Tutorial.OnClick(point);
    default: return false;
    }
}

// True means the click is used up and the caller should not give it to anything behind the panel.
bool CGamePanel::OnClick(const bf::CPoint& point)
{
    if (bf::CCursorManager::GetInstance().GetCursor() == kBusyCursor)
        return false;
    // Swallows the click while the topmost close-up is still opening, so neither the panel nor
    // what lies behind it reacts. One that is closing no longer blocks.
    if (m_SceneStack && m_SceneStack->GetCloseupCount() > 0) {
        CMinisceneView& top = m_SceneStack->GetCloseup(m_SceneStack->GetCloseupCount() - 1);
        if (top.GetScene() && top.GetScene()->HasFlag(kCloseupScene) && top.IsAnimating() && !top.IsClosing())
            return true;
    }
    const int mode = GetMode();
    if (mode == ModeJournal) {
        // The bubble lies over the journal's turn to answer. The click counts as taken whatever
        // the two say, so it cannot reach the scene through an open journal.
        if (!ClickPart(Part::Bubble, point))
            ClickPart(Part::Journal, point);
        return true;
    }
    for (const Offer& offer : ClickOrder(mode))
        if (ClickPart(offer.part, point)) {
            if (offer.sound)
                PlayPanelSound(offer.sound);
            return true;
        }
    // Reached only when no listed part took the click. The popups get to see it, but their answers
    // are ignored, so the same click still goes on to the caller as not taken.
    ClickPart(Part::AchievementPopup, point);
    ClickPart(Part::CollectPopup, point);
    return false;
}

bool CGamePanel::HoverPart(Part part, const bf::CPoint& point)
{
    Note(part, "hover");
    switch (part) {
    case Part::Bubble: return m_Bubble.OnMouseMove(point);
    case Part::Inventory: return m_Inventory.OnMouseMove(point);
    case Part::HogInventory: return m_HogInventory.OnMouseMove(point);
    case Part::Map: return m_Map.OnMouseMove(point);
    case Part::Journal: return m_Journal.OnMouseMove(point);
    case Part::TaskList: return m_TaskList.OnMouseMove(point);
    case Part::DiaryButton: return m_DiaryButton.OnMouseMove(point);
    case Part::MapButton: return m_MapButton.OnMouseMove(point);
    case Part::Hint: return m_Hint.OnMouseMove(point);
    case Part::HelperButton: return m_HelperButton.OnMouseMove(point);
    case Part::MenuButton: return m_MenuButton.OnMouseMove(point);
    case Part::CollectionButton: return m_CollectionButton.OnMouseMove(point);
    case Part::Tutorial: return m_Tutorial.OnMouseMove(point);
    default: return false;
    }
}

bool CGamePanel::OnMouseMove(const bf::CPoint& point)
{
    // Leaves before the cursor is touched, so a busy quest keeps the cursor and the highlights as
    // they were.
    if (IsQuestBusy())
        return false;
    bf::CCursorManager& cursors = bf::CCursorManager::GetInstance();
    // The reset has to come before the parts are asked, or it would overwrite a cursor that one of
    // them sets.
    cursors.SetCursor(kPointerCursor);
    cursors.SetHidden(false);
    // The search below stops at the first taker, so parts after it are not told that the pointer
    // left them. Clearing them all first prevents two highlights at once.
    ClearHover();
    if (m_CurrentLabel)
        m_CurrentLabel->OnMouseMove(point);
    // Asked ahead of the mode's list, and so also with the journal or the map open.
    if (HoverPart(Part::Tutorial, point))
        return true;
    const int mode = GetMode();
    if (mode == ModeJournal) {
        if (!HoverPart(Part::Bubble, point))
            HoverPart(Part::Journal, point);
        return true;
    }
    for (Part part : HoverOrder(mode))
        if (HoverPart(part, point))
            return true;
    return false;
}

// Includes the guide and task buttons although HoverPart has no case for them: the inventory was
// given both in the constructor and can reach them.
void CGamePanel::ClearHover()
{
    m_DiaryButton.ClearHover();
    m_MapButton.ClearHover();
    m_Hint.ClearHover();
    m_HelperButton.ClearHover();
    for (CPanelTextureButton* button :
         std::initializer_list<CPanelTextureButton*>{&m_MenuButton, &m_GuideButton, &m_TaskButton, &m_CollectionButton})
        button->ClearHover();
}

// Everything down to the close-up test happens on each change of the top view; the rest only when
// the scene itself changes. A null view ends with the held item released and no new mode pushed.
void CGamePanel::OnSceneChanged(qe::CSceneView* topView)
{
    // Borrowed, and read again by OnMinigameOpened, so a further call has to replace it before the
    // view is destroyed.
    m_TopView = topView;
    m_Hidden = false;
    m_NavigationArrows.OnSceneChanged(topView);
    m_Hint.SetMinigameMode(false);
    m_Hint.ClearTargets();
    m_Inventory.SetCaption(0);
    m_Bubble.Hide();
    // Has to come before the mode tests below, which see only the top of the stack: an overlay's
    // mode still lying there would hide the one beneath.
    m_Map.CloseNow();
    m_Tutorial.OnSceneChanged(topView);
    m_CurrentLabel = &m_Inventory.GetLabel();
    qe::CScene* scene = topView ? topView->GetScene() : nullptr;
    // A close-up lies over its scene, so the weather, the held item and the mode stay as they are,
    // and an item picked up in the scene can still be used in it.
    if (scene && scene->HasFlag(kCloseupScene))
        return;
    if (topView)
        m_Weather.OnSceneChanged(*topView);
    m_ActiveObject.Release();
    if (GetMode() == ModeNoPanel || GetMode() == ModeHog)
        PopMode();
    // Checked before the hidden-object test, so a scene without a panel gets no item panel even if
    // it has a hidden-object list.
    if (scene && scene->HasFlag(kNoPanelScene)) {
        PushMode(ModeNoPanel);
        return;
    }
    if (scene && m_HogInventory.HasHog(scene->GetName())) {
        m_HogInventory.SelectHog(*scene);
        // Going from one such scene straight to another pushes nothing, since the mode is already
        // on top. SelectHog is what switches the contents.
        PushMode(ModeHogPanel);
        m_CurrentLabel = &m_HogInventory.GetLabel();
    }
}

// Caption and hint mode change together, and only for scenes in the captions table. A scene listed
// with 0 shows no caption but still switches the hint to minigame mode.
void CGamePanel::OnMinigameOpened()
{
    qe::CScene* scene = m_TopView ? m_TopView->GetScene() : nullptr;
    if (!scene || scene->GetActiveMinigameBlockCount() < 1)
        return;
    const auto found = m_Captions.find(scene->GetName().Chars());
    if (found == m_Captions.end())
        return;
    m_Inventory.SetCaption(found->second);
    m_Hint.SetMinigameMode(true);
}

// Resets both values without asking whether OnMinigameOpened had set them, so it may follow a
// minigame that has no caption.
void CGamePanel::OnMinigameClosed()
{
    m_Inventory.SetCaption(0);
    m_Hint.SetMinigameMode(false);
}

void CGamePanel::UpdateLayout()
{
    m_Bubble.UpdateLayout();
    m_Inventory.UpdateLayout();
    m_HogInventory.UpdateLayout();
    m_Hint.UpdateLayout();
    m_HelperButton.UpdateLayout();
    m_CollectionButton.UpdateLayout();
    m_Map.UpdateLayout();
    m_DiaryButton.UpdateLayout();
    m_MapButton.UpdateLayout();
    m_Journal.UpdateLayout();
    m_TaskList.UpdateLayout();
    m_MenuButton.UpdateLayout();
    m_Tutorial.SetupState(false);
    m_AchievementPopup.UpdateLayout();
    m_CollectPopup.UpdateLayout();
    // The side textures keep a fixed distance from the middle of the screen. For a width of 1366,
    // half is 683, which gives x = 143 on the left and 1078 on the right. The positions are
    // computed only here, so a new design size needs another call.
    const float half = static_cast<float>(DesignSize().x) / 2;
    m_SideLeftPosition = bf::CPoint(static_cast<int>(half - 540), kSideY);
    m_SideRightPosition = bf::CPoint(static_cast<int>(half + 395), kSideY);
}

int CGamePanel::GetStateSize() const
{
    return m_Inventory.GetStateSize() + m_HogInventory.GetStateSize() + m_Hint.GetStateSize() +
           m_Map.GetStateSize() + m_Journal.GetStateSize() + m_TaskList.GetStateSize() +
           m_HelperButton.GetStateSize() + m_MapButton.GetStateSize() + m_Tutorial.GetStateSize();
}

// Adds only what a part holds beyond its declared size. With 100 declared and 130 in use, 30 is
// added; with 80 in use, max(0, -20) adds nothing, so the result never drops below GetStateSize.
// Another part that can outgrow its declared size needs its own term here.
int CGamePanel::GetSavedSize() const
{
    return GetStateSize() + std::max(0, m_TaskList.GetSavedSize() - m_TaskList.GetStateSize()) +
           std::max(0, m_Map.GetSavedSize() - m_Map.GetStateSize()) +
           std::max(0, m_HogInventory.GetSavedSize() - m_HogInventory.GetStateSize());
}

// This method writes no part names or separators between the parts, so their order is the format.
// A change here needs the same change in ReadState, and a part added here belongs in GetStateSize
// too.
void CGamePanel::SaveState(qe::CStateWriter& writer) const
{
    m_Inventory.SaveState(writer);
    m_HogInventory.SaveState(writer);
    m_Hint.SaveState(writer);
    m_Map.SaveState(writer);
    m_Journal.SaveState(writer);
    m_TaskList.SaveState(writer);
    m_HelperButton.SaveState(writer);
    m_MapButton.SaveState(writer);
    m_Tutorial.SaveState(writer);
}

bool CGamePanel::LoadState(qe::CStateReader& reader, const qe::CQuest& quest)
{
    // A section refused part-way leaves the panel as it was: the parts read
    // before the fault are put back from a snapshot.
    qe::CStateWriter before;
    // The snapshot must be complete before ReadState runs, because the parts are overwritten in
    // place as they are read.
    before.Allocate(GetSavedSize());
    SaveState(before);
    if (ReadState(reader, quest)) {
        // The arrows have no bytes in the section and take their data from the quest. Loading them
        // only after success leaves them untouched when the section is refused.
        m_NavigationArrows.Load(quest);
        return true;
    }
    qe::CStateReader restore(before.GetData(), before.GetLength());
    // The result is ignored, since LoadState reports failure either way.
    ReadState(restore, quest, true);
    return false;
}

// Stops at the first part that refuses, so the parts before it already hold new values; undoing
// that is the caller's job. The short-circuit operators also keep the reads in the order SaveState
// wrote them.
bool CGamePanel::ReadState(qe::CStateReader& reader, const qe::CQuest& quest, bool restoring)
{
    if (!m_Inventory.LoadState(reader, quest))
        return false;
    if (!m_HogInventory.LoadState(reader, quest) || !m_Hint.LoadState(reader) || !m_Map.LoadState(reader))
        return false;
    return m_Journal.LoadState(reader) && m_TaskList.LoadState(reader) && m_HelperButton.LoadState(reader) &&
           (restoring ? m_MapButton.RestoreState(reader) : m_MapButton.LoadState(reader)) &&
           m_Tutorial.LoadState(reader);
}

} // namespace game
