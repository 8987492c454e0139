/*
 * Loads the travel map's pages from XML, draws the current one and turns clicks on its signs into
 * travel. ReadSettings fills m_Pages and m_SubScenes, the tables the other methods work from; it
 * also wipes the opened flags, so LoadState has to come after it. Open finds the player's sign and
 * computes the act marks once, then Update steps the fade and Draw shows the result. Pointer input
 * passes through ToMapPoint first, because the rectangles are kept in map coordinates. Open pushes
 * the panel mode, and either CloseNow or the end of the fade in Update pops it.
 */
#include "game/play/overlays/GameMap.h"

#include <cstring>

#include "anim/Clip.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "game/play/GameWindow.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ProfileManager.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {

constexpr const char kSettingsFile[] = "properties/map_settings.xml";
constexpr int kPinLegendText = 698;
constexpr int kActLegendText = 699;
constexpr int kCloseupScene = 2;
// Capacity of the array in ComputeAct that receives a scene's links.
constexpr int kMaxLinkedScenes = 20;

// The gallery items a scene's sign unlocks when it opens; -1 for none.
struct GalleryUnlock {
    const char* scene;
    int concept;
    int wallpaper;
};
// Names are compared with strcmp in UnlockGalleryItems, so letter case counts ("back_30" is not
// "Back_30"). The row {"Back_11", 1, 1} unlocks concept 1 and wallpaper 1, while {"Back_1", -1, 0}
// unlocks wallpaper 0 alone.
constexpr GalleryUnlock kGalleryUnlocks[] = {
    {"Back_1", -1, 0}, {"Back_2", 0, -1},  {"Back_11", 1, 1}, {"Back_22", 2, -1}, {"Back_23", 3, 2},
    {"Back_26", 4, 3}, {"Back_36", 5, -1}, {"Back_28", 6, -1}, {"back_30", -1, 4}, {"Back_45", 7, 5},
    {"Back_52", -1, 6}, {"b58", 8, -1},    {"b60", -1, 7},
};

bf::CRect ReadRect(const bf::core::CSettingsGroup& element)
{
    return bf::CRect(element.GetInt("x"), element.GetInt("y"), element.GetInt("W"), element.GetInt("H"));
}

CGameMap::MapImage ReadImage(const bf::core::CSettingsGroup& element)
{
    CGameMap::MapImage image;
    image.texture = PanelTexture(element.GetStringCopy("TexID").c_str());
    image.rect = ReadRect(element);
    return image;
}

// Pages are found by their "Id", not by their place in the file, so the elements may stand in any
// order. With two equal ids the first one wins.
const bf::core::CSettingsGroup* FindPage(const bf::core::CSettingsGroup& root, int page)
{
    // The id is compared as text: page 2 matches "2" but not "02".
    const std::string id = std::to_string(page);
    for (const bf::core::CSettingsGroup* child = root.FindFirstChild(); child; child = child->FindNextSibling())
        if (bf::core::SettingsName("Case").Equals(child->GetName()) && child->GetStringCopy("Id") == id)
            return child;
    return nullptr;
}

bool Contains(const bf::CRect& rect, const bf::CPoint& point)
{
    return rect.Contains(point.x, point.y);
}

// A text id without a string gives an empty caption, so callers need no null test.
std::u16string Text(int id)
{
    const char16_t* text = bf::CStringTable::GetInstance().GetText(id);
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

CGameMap::CGameMap() : m_Arrow(std::make_unique<bf::misc::anim::CClip>())
{
    m_Arrow->Load("arrow_0", true);
    m_SignClosed = PanelTexture("gui_map_signs_closed");
    m_SignPin = PanelTexture("gui_map_signs_pin");
    m_SignAct = PanelTexture("gui_map_signs_act");
    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_CaptionFont = fonts.FindFont("Font_jurnal");
    m_LegendFont = m_CaptionFont;
    m_CloseNormal = PanelTexture("gui_gamepanel_gamepanel_closereg_button_def");
    m_CloseSelected = PanelTexture("gui_gamepanel_gamepanel_closereg_button_sel");
    UpdateLayout();
}

// Defined here, where CClip is a complete type; the header only declares it, and the unique_ptr in
// m_Arrow needs the full type to delete it.
CGameMap::~CGameMap() = default;

// Both pointers are borrowed and may be null; the methods that use them test them first.
void CGameMap::Init(CGamePanel* panel, CSceneStack* sceneStack)
{
    m_Panel = panel;
    m_SceneStack = sceneStack;
}

// When the file can't be read, or has no root element, the pages keep what they held before.
void CGameMap::LoadSettings()
{
    bf::core::CSettings settings;
    if (!settings.LoadXml(kSettingsFile)) {
        bf::ShowMessageFormat("Error", "Can't load '%s'", kSettingsFile);
        return;
    }
    if (const bf::core::CSettingsGroup* root = settings.FindFirstChild())
        ReadSettings(*root);
}

void CGameMap::ReadSettings(const bf::core::CSettingsGroup& root)
{
    // Assigning a fresh page also clears the opened and act flags and leaves pages that the file
    // lacks blank.
    for (MapPage& page : m_Pages)
        page = MapPage();
    m_SubScenes.clear();
    m_Page = 0;
    m_PageCount = root.GetInt("CaseCount");
    // m_Pages is a fixed array, so the count is brought into 0 to 7 before it bounds the loop
    // below.
    if (m_PageCount > kPageCount) {
        bf::CLog::GetInstance().Print("game", 3, "%s: %d pages, only the first %d are read", kSettingsFile,
                                      m_PageCount, kPageCount);
        m_PageCount = kPageCount;
    }
    if (m_PageCount < 0)
        m_PageCount = 0;
    for (int k = 0; k < m_PageCount; ++k) {
        // A missing page is skipped and stays blank with no signs; the later pages keep their own
        // numbers.
        const bf::core::CSettingsGroup* element = FindPage(root, k);
        if (!element)
            continue;
        MapPage& page = m_Pages[k];
        page.background = PanelTexture(element->GetStringCopy("BackTex").c_str());
        page.signCount = element->GetInt("ScenesCount");
        // signCount comes from the attribute, not from counting the children, and it bounds the
        // loops in Draw, FindSign, Open and OpenScene. It has to stay within the signs array.
        if (page.signCount > kSignsPerPage || page.signCount < 0) {
            bf::CLog::GetInstance().Print("game", 3, "%s: page %d uses %d signs, at most %d are shown",
                                          kSettingsFile, k, page.signCount, kSignsPerPage);
            page.signCount = page.signCount < 0 ? 0 : kSignsPerPage;
        }
        // The position of a child in the file becomes its sign index. SaveState writes the opened
        // flags by that index, so reordering signs in the XML shifts the flags of existing saves.
        int index = 0;
        for (const bf::core::CSettingsGroup* child = element->FindFirstChild(); child;
             child = child->FindNextSibling(), ++index) {
            if (index >= kSignsPerPage) {
                bf::CLog::GetInstance().Print("game", 3, "%s: page %d has more than %d signs; the rest are cut",
                                              kSettingsFile, k, kSignsPerPage);
                break;
            }
            MapSceneSign& sign = page.signs[index];
            sign.id = qe::RecordName(child->GetStringCopy("id").c_str());
            sign.caption = Text(child->GetInt("TextId"));
            // The two images are told apart by order alone: the first child is the location
            // picture and the second the label.
            const bf::core::CSettingsGroup* location = child->FindFirstChild();
            const bf::core::CSettingsGroup* label = location ? location->FindNextSibling() : nullptr;
            if (location)
                sign.location = ReadImage(*location);
            if (label)
                sign.label = ReadImage(*label);
            // Each sub-scene id is mapped to the id of its sign. If an id is listed twice, the
            // later entry replaces the earlier one.
            for (const bf::core::CSettingsGroup* sub = child->FindChild("Child"); sub; sub = sub->FindNextSibling())
                m_SubScenes[sub->GetStringCopy("id")] = sign.id;
        }
    }

    struct Fixed {
        const char* id;
        MapImage* image;
    };
    const Fixed fixed[] = {{"gui_map_chb_act_check_back", &m_CheckBack}, {"gui_map_chb_act_check", &m_CheckMark},
                           {"gui_map_chb_ask_check_back", &m_AskBack},   {"gui_map_chb_ask_check", &m_AskMark},
                           {"gui_map_legend_pin", &m_PinLegendIcon},     {"gui_map_legend_act", &m_ActLegendIcon}};
    // An element that the file lacks leaves its image as it was.
    for (const Fixed& entry : fixed)
        if (const bf::core::CSettingsGroup* element = root.FindChildByValue("SimpleObject", "TexID", entry.id))
            *entry.image = ReadImage(*element);
    // The act check box is drawn with the textures of the "ask" elements.
    m_CheckBack.texture = m_AskBack.texture;
    m_CheckMark.texture = m_AskMark.texture;
    // These fixed positions replace the ones read from the file; the sizes still come from the
    // file. CheckBack's rectangle is also the click area of the check box, so moving it moves
    // both.
    m_CheckBack.rect.x = 215;
    m_CheckBack.rect.y = 680;
    m_CheckMark.rect.x = 219;
    m_CheckMark.rect.y = 683;
    m_ActLegendIcon.rect.x = 246;
    m_ActLegendIcon.rect.y = 675;

    m_PinLegend = Text(kPinLegendText);
    m_ActLegend = Text(kActLegendText);
    // Both anchors are centred by the icon's width, as the artwork is square.
    const int x = m_ActLegendIcon.rect.x + m_ActLegendIcon.rect.width + 10;
    // Both captions share the x worked out from the act icon, so they line up. With an act icon 30
    // wide, x is 246 + 30 + 10 = 286 and y is 675 + 15 = 690.
    m_ActLegendAnchor = bf::CPoint(x, static_cast<int>(m_ActLegendIcon.rect.y + m_ActLegendIcon.rect.width / 2.0f));
    m_PinLegendAnchor = bf::CPoint(x, static_cast<int>(m_PinLegendIcon.rect.y + m_PinLegendIcon.rect.width / 2.0f));
}

// An empty name means that no sign owns the scene; Open relies on that to keep the scene's own
// name.
qe::RecordName CGameMap::GetSubSceneOwner(const qe::RecordName& scene) const
{
    const auto found = m_SubScenes.find(scene.Chars());
    return found == m_SubScenes.end() ? qe::RecordName() : found->second;
}

void CGameMap::Open()
{
    m_CloseButtonState = 0;
    m_ArrowShown = false;
    // This push is matched by one pop, in CloseNow or at the end of the fade in Update.
    if (m_Panel)
        m_Panel->PushMode(CGamePanel::ModeMap);
    qe::RecordName here;
    if (m_SceneStack)
        if (const qe::CScene* scene = m_SceneStack->GetMainView().GetScene())
            here = scene->GetName();
    // A sub-scene has no sign of its own, so the pin goes to the sign that owns it.
    const qe::RecordName owner = GetSubSceneOwner(here);
    if (!owner.IsEmpty())
        here = owner;
    m_CurrentSign = -1;
    // Only the current page is worked out, so m_CurrentSign is an index into that page and stays
    // -1 when the player's scene has no opened sign there.
    MapPage& page = m_Pages[m_Page];
    for (int i = 0; i < page.signCount; ++i) {
        MapSceneSign& sign = page.signs[i];
        if (!sign.opened)
            continue;
        if (m_CurrentSign == -1 && sign.id == here)
            m_CurrentSign = i;
        // Computed here once rather than in Draw, since it searches scenes for each inventory
        // item. The marks therefore don't change while the map stays open.
        sign.act = ComputeAct(sign);
    }
    m_IsShown = true;
    m_Opacity = 0;
    m_State = FadingIn;
}

// An empty item name asks whether the scene has something to do without any item. A null scene
// counts as no.
bool CGameMap::UsableIn(qe::CScene* scene, const qe::RecordName& item) const
{
    return scene && scene->GetHintObject(item, true) != nullptr;
}

// Looks only at the nearest scene that the search returns. If that one is not a close-up the
// answer is no, even if a close-up lies further away.
bool CGameMap::CloseupHintFrom(qe::CScene* scene, const qe::RecordName& item, int maxDistance) const
{
    if (!scene)
        return false;
    int distance = 0;
    const qe::CScene* found = scene->FindNearestHintScene(item, distance);
    return found && found->HasFlag(kCloseupScene) && distance <= maxDistance;
}

// Answers whether the player can do something at the sign's scene now. It tries the scene and its
// close-ups first, then the registered sub-scenes, and stops at the first hit. Each place is tried
// with no item, with the helper and with every item in the inventory.
bool CGameMap::ComputeAct(const MapSceneSign& sign) const
{
    // Once a scene is found, m_Quest is known to be set, which the sub-scene loop below depends
    // on.
    qe::CScene* scene = m_Quest ? m_Quest->FindScene(sign.id) : nullptr;
    if (!scene)
        return false;
    const qe::RecordName none;
    const qe::RecordName helper(m_Panel ? m_Panel->GetHelperButton().GetHelperPath().c_str() : "");
    std::vector<qe::RecordName> items;
    if (m_Panel)
        for (int i = 0; i < CInventory::kCellCount; ++i)
            if (const qe::CSceneObject* item = m_Panel->GetInventory().GetItem(i))
                items.push_back(item->GetPath());
    // The empty name and the inventory items reach close-ups at most one link away, while the
    // helper has no distance limit. A close-up two links away thus counts for the helper but not
    // for an item.
    if (UsableIn(scene, none) || UsableIn(scene, helper) || CloseupHintFrom(scene, none, 1) ||
        CloseupHintFrom(scene, helper, INT32_MAX))
        return true;
    for (const qe::RecordName& item : items)
        if (UsableIn(scene, item) || CloseupHintFrom(scene, item, 1))
            return true;
    // A registered sub-scene counts only if the sign's scene links to it directly, so the links
    // are collected once before the loop.
    qe::CScene* linked[kMaxLinkedScenes] = {};
    const int linkCount = scene->GetLinkedScenes(linked, kMaxLinkedScenes);
    for (const auto& entry : m_SubScenes) {
        if (!(entry.second == sign.id))
            continue;
        qe::CScene* sub = m_Quest->FindScene(qe::RecordName(entry.first.c_str()));
        bool isLinked = false;
        // The test on sub keeps a scene that was not found from matching an empty slot of the
        // zeroed array. Past this loop, isLinked also means that sub is not null.
        for (int i = 0; i < linkCount && !isLinked; ++i)
            isLinked = sub && linked[i] == sub;
        if (!isLinked)
            continue;
        // Sub-scenes are also asked for hidden-object items left; that query is optional, so it is
        // tested before the call.
        if (UsableIn(sub, none) || UsableIn(sub, helper) || (m_HasHog && m_HasHog(sub->GetName())))
            return true;
        for (const qe::RecordName& item : items)
            if (UsableIn(sub, item))
                return true;
    }
    return false;
}

// Closes without a fade. The early return keeps the panel mode from being popped twice when the
// map is already gone.
void CGameMap::CloseNow()
{
    if (!m_IsShown)
        return;
    if (m_Panel)
        m_Panel->PopMode();
    m_IsShown = false;
}

void CGameMap::Update()
{
    if (!m_IsShown)
        return;
    // A true result means the fade out has ended, so the mode is given back and the map stops
    // drawing and taking input.
    if (StepOverlayFade(m_State, m_Opacity, kFadeMs)) {
        if (m_Panel)
            m_Panel->PopMode();
        m_IsShown = false;
    }
    m_Arrow->Update();
}

// An image without a texture is skipped. The texture is stretched to the rectangle, unlike
// DrawTextureFrameAt, which is given only a position.
void CGameMap::DrawImage(bf::CRenderer& renderer, const MapImage& image) const
{
    if (image.texture)
        renderer.DrawTextureFrame(image.texture, bf::CRectF(static_cast<float>(image.rect.x), static_cast<float>(image.rect.y),
                                                          static_cast<float>(image.rect.width), static_cast<float>(image.rect.height)), -1, PanelWhite(255));
}

// Draws back to front: background, signs, arrow, check boxes with their legends, then the close
// button. The fade and the horizontal offset are set once, so everything below uses map
// coordinates.
void CGameMap::Draw(bf::CRenderer& renderer)
{
    if (!m_IsShown)
        return;
    bf::CRenderStateScope scope(renderer);
    ApplyOverlayLook(renderer, m_Offset, m_Opacity);
    const MapPage& page = m_Pages[m_Page];
    if (page.background)
        renderer.DrawTextureFrameAt(page.background, 0, 0, -1, PanelWhite(255));
    const bf::CColor white = PanelWhite(255);
    const bf::CColor none = bf::CColor::FromArgb(0);
    for (int i = 0; i < page.signCount; ++i) {
        const MapSceneSign& sign = page.signs[i];
        const bf::CRect& label = sign.label.rect;
        if (sign.opened) {
            DrawImage(renderer, sign.location);
            DrawImage(renderer, sign.label);
            // The caption is centred on the label and raised by 4 pixels.
            if (m_CaptionFont)
                renderer.DrawTextAtRaw(m_CaptionFont, sign.caption.c_str(), label.x + label.width / 2.0f,
                                       label.y + label.height / 2.0f - 4, 0, 0, 1, white, none);
            // The act mark stands on the label's top left corner and overlaps it by a fifth of its
            // height: for a label at y 200 and a mark 50 high, it starts at 200 - 40 = 160.
            if (m_ActCheck && sign.act && m_SignAct)
                renderer.DrawTextureFrameAt(m_SignAct, static_cast<float>(label.x),
                                            label.y - 0.8f * TextureSize(m_SignAct).y, -1, white);
            // The pin hangs over the label's top right corner. For a label at (100, 200) that is
            // 80 wide and a 40 by 40 pin, it goes to (180 - 28, 200 - 16) = (152, 184).
            if (i == m_CurrentSign && m_SignPin) {
                const bf::CPoint pin = TextureSize(m_SignPin);
                renderer.DrawTextureFrameAt(m_SignPin, label.x + label.width - 0.7f * pin.x, label.y - 0.4f * pin.y,
                                            -1, white);
            }
        } else if (m_SignClosed) {
            // A closed sign shows one common picture, centred on the place where its own location
            // picture would be.
            const bf::CRect& location = sign.location.rect;
            const bf::CPoint size = TextureSize(m_SignClosed);
            renderer.DrawTextureFrameAt(m_SignClosed, location.x + location.width / 2.0f - size.x / 2.0f,
                                        location.y + location.height / 2.0f - size.y / 2.0f, -1, white);
        }
    }
    if (m_ArrowShown)
        m_Arrow->Draw(renderer);
    DrawImage(renderer, m_CheckBack);
    if (m_ActCheck)
        DrawImage(renderer, m_CheckMark);
    DrawImage(renderer, m_AskBack);
    DrawImage(renderer, m_ActLegendIcon);
    DrawImage(renderer, m_PinLegendIcon);
    if (m_LegendFont) {
        renderer.DrawTextAt(m_LegendFont, m_PinLegend, static_cast<float>(m_PinLegendAnchor.x),
                            static_cast<float>(m_PinLegendAnchor.y), -1, 1, 1, white, none);
        renderer.DrawTextAt(m_LegendFont, m_ActLegend, static_cast<float>(m_ActLegendAnchor.x),
                            static_cast<float>(m_ActLegendAnchor.y), -1, 1, 1, white, none);
    }
    // Hover (1) and pressed (2) share the selected picture.
    if (bf::CTexture* close = m_CloseButtonState != 0 ? m_CloseSelected : m_CloseNormal)
        renderer.DrawTextureFrameAt(close, static_cast<float>(m_CloseRect.x), static_cast<float>(m_CloseRect.y), -1,
                                    white);
}

// The inverse of the shift used for drawing. With a design width of 1024 the offset is 171, so a
// click at x 100 is map x 271.
bf::CPoint CGameMap::ToMapPoint(const bf::CPoint& point) const
{
    return bf::CPoint(static_cast<int>(point.x + m_Offset), point.y);
}

int CGameMap::FindSign(const bf::CPoint& mapPoint) const
{
    const MapPage& page = m_Pages[m_Page];
    for (int i = 0; i < page.signCount; ++i) {
        const MapSceneSign& sign = page.signs[i];
        // Closed signs can't be hit. Where opened signs overlap, the lower index wins.
        if (sign.opened && (Contains(sign.location.rect, mapPoint) || Contains(sign.label.rect, mapPoint)))
            return i;
    }
    return -1;
}

bool CGameMap::OnClick(const bf::CPoint& point)
{
    // Input is refused during the fade out, so a click can't start a journey from a map that is
    // already closing.
    if (!m_IsShown || m_State == FadingOut)
        return false;
    const bf::CPoint at = ToMapPoint(point);
    const int sign = FindSign(at);
    // The player is already in this scene, so the click just closes the map.
    if (sign >= 0 && sign == m_CurrentSign) {
        BeginClose();
    } else if (sign >= 0) {
        if (CGameWindow* window = CGameWindow::GetInstance()) {
            window->SetNoScale();
            window->OpenSceneByName(m_Pages[m_Page].signs[sign].id);
        }
    } else if (Contains(m_CloseRect, at)) {
        m_CloseButtonState = 2;
        bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
        PlayPanelSound("click");
        BeginClose();
    } else if (Contains(m_CheckBack.rect, at)) {
        // Only the display changes; the act marks computed by Open are kept.
        m_ActCheck = !m_ActCheck;
    }
    // A click on empty map is taken too, so it doesn't reach what lies below.
    return true;
}

bool CGameMap::OnMouseMove(const bf::CPoint& point)
{
    if (!m_IsShown || m_State == FadingOut)
        return false;
    const bf::CPoint at = ToMapPoint(point);
    bf::CCursorManager& cursors = bf::CCursorManager::GetInstance();
    // Arrow and cursor are reset on every move and then set again over a sign, so leaving a sign
    // needs no handling of its own.
    m_ArrowShown = false;
    cursors.SetHidden(false);
    if (FindSign(at) >= 0) {
        // The animated arrow stands in for the system cursor over a sign. It is placed in map
        // coordinates because Draw shows it under the same offset.
        cursors.SetHidden(true);
        m_Arrow->SetPosition(bf::CVector2(static_cast<float>(at.x), static_cast<float>(at.y)));
        m_ArrowShown = true;
        return true;
    }
    m_CloseButtonState = 0;
    if (Contains(m_CloseRect, at)) {
        m_CloseButtonState = 1;
        cursors.SetCursor(bf::kCursorHand);
    } else if (Contains(m_CheckBack.rect, at)) {
        cursors.SetCursor(bf::kCursorHand);
    }
    return true;
}

void CGameMap::UpdateLayout()
{
    m_Offset = (kLayoutWidth - DesignSize().x) / 2.0f;
}

void CGameMap::SetPage(int page)
{
    // The limit is the size of m_Pages, not m_PageCount, so a page that the file lacks can be
    // chosen and shows blank.
    if (page >= 0 && page < kPageCount)
        m_Page = page;
}

void CGameMap::OpenScene(const qe::RecordName& id)
{
    // Runs before the search because the unlock doesn't depend on the sign being on this page.
    UnlockGalleryItems(id);
    MapPage& page = m_Pages[m_Page];
    for (int i = 0; i < page.signCount; ++i)
        if (page.signs[i].id == id) {
            page.signs[i].opened = true;
            return;
        }
}

// Gallery items unlocked by OpenScene stay unlocked.
void CGameMap::CloseScene(const qe::RecordName& id)
{
    MapPage& page = m_Pages[m_Page];
    for (int i = 0; i < page.signCount; ++i)
        if (page.signs[i].id == id) {
            page.signs[i].opened = false;
            return;
        }
}

// Covers all pages, unlike OpenScene and CloseScene, and leaves the page and the check box alone.
void CGameMap::ResetScenes()
{
    for (MapPage& page : m_Pages)
        for (MapSceneSign& sign : page.signs)
            sign.opened = false;
}

// Without a current profile there is nowhere to record the unlock, so nothing happens.
void CGameMap::UnlockGalleryItems(const qe::RecordName& id)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    CProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (!profile)
        return;
    for (const GalleryUnlock& entry : kGalleryUnlocks) {
        if (std::strcmp(entry.scene, id.Chars()) != 0)
            continue;
        // Testing the lock first means that opening a scene again doesn't repeat the unlock.
        if (entry.concept >= 0 && profile->GetConceptFlags().IsLocked(entry.concept))
            profile->GetConceptFlags().Unlock(entry.concept);
        if (entry.wallpaper >= 0 && profile->GetWallpaperFlags().IsLocked(entry.wallpaper))
            profile->GetWallpaperFlags().Unlock(entry.wallpaper);
    }
}

// The order written here must match LoadState: page, check box, then the flags page by page.
void CGameMap::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(m_Page);
    writer.WriteBool(m_ActCheck);
    // All 105 flags are written, whatever signCount says, so the block keeps one size for any
    // settings file: 8 + 4 * 7 * 15 = 428 bytes.
    for (const MapPage& page : m_Pages)
        for (const MapSceneSign& sign : page.signs)
            writer.WriteBool(sign.opened);
}

bool CGameMap::LoadState(qe::CStateReader& reader)
{
    const int32_t page = reader.ReadInt();
    const bool actCheck = reader.ReadBool();
    // Everything is read into locals first, so a block that fails leaves the map untouched.
    bool opened[kPageCount][kSignsPerPage];
    for (auto& row : opened)
        for (bool& flag : row)
            flag = reader.ReadBool();
    if (reader.HasFailed())
        return false;
    // The page indexes m_Pages without further checks in Draw and FindSign, so a bad value must
    // stop here.
    if (page < 0 || page >= kPageCount) {
        bf::CLog::GetInstance().Print("game", 3, "The saved map page %d does not exist (0 to %d)", page,
                                      kPageCount - 1);
        return false;
    }
    // The current sign and the act marks are not part of the block; Open works them out again.
    m_Page = page;
    m_ActCheck = actCheck;
    for (int k = 0; k < kPageCount; ++k)
        for (int i = 0; i < kSignsPerPage; ++i)
            m_Pages[k].signs[i].opened = opened[k][i];
    return true;
}

} // namespace game
