/*
 * Keeps the item lists of a level's hidden-object scenes and runs the panel for the current one.
 * OnLevelStart drops every list, so it must run before LoadLevel or LoadState fills m_Records.
 * SelectHog then points m_Current into that map; Take, Remove and Draw work through this pointer,
 * and whatever empties the map must reset it. Take marks a cell and may start a flight, Update
 * lands it, and Draw picks shadow or picture from the cell's state. The first m_Shown cells are on
 * the panel and the rest form the queue that Remove pulls from.
 */
#include "game/play/panel/HogInventory.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/play/panel/ActiveObject.h"
#include "game/play/panel/Inventory.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/GroupObject.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {

constexpr int kAnchorX = 404;
constexpr int kAnchorY = 135;
constexpr int kCaptionText = 407;
constexpr int kHeldAlpha = 120;
constexpr int kGrabCursor = 5;
constexpr float kFlightSpeed = 2.0f;
// Bytes per saved list head and per saved item.
constexpr int kRecordBytes = qe::CStateWriter::kNameSize + 3 * 4;
// A list head is its name and three ints (item count, shown, hints); an item is a four-byte flag
// and its name. Both sizes must change together with SaveState.
constexpr int kItemBytes = 4 + qe::CStateWriter::kNameSize;
// The characters a saved name holds (its terminator takes the last slot).
constexpr std::size_t kMaxIdLength = qe::RecordName::kCapacity - 1;

// A count out of range is pulled in, not refused: 0 becomes 1 and 25 becomes 20. Draw, OnMouseMove
// and Remove index the cells up to m_Shown without a further check.
int ClampShown(int shown)
{
    return std::clamp(shown, 1, CHogInventory::kCellCount);
}

// What a cell holds, without its place on the panel.
void MoveContent(CHogInventory::Cell& to, CHogInventory::Cell& from)
{
    to.taken = from.taken;
    to.path = from.path;
    to.picture = from.picture;
    to.shadow = from.shadow;
    to.flying = from.flying;
    // Emptying the source is what leaves a free cell at the end when the queue closes up. The two
    // cells must differ, or the content would be wiped; in Remove the target always lies before
    // the source.
    from.taken = from.picture = from.shadow = nullptr;
    from.path.Clear();
    from.flying = false;
}

} // namespace

CHogInventory::CHogInventory()
{
    m_Back = PanelTexture("gui_gamepanel_gamepanel_panel_back");
    m_CaptionFont = bf::core::CFontManager::GetInstance().FindFont("font_title");
    if (const char16_t* text = bf::CStringTable::GetInstance().GetText(kCaptionText))
        m_Caption = text;
    UpdateLayout();
}

void CHogInventory::Init(CActiveObject* hand, CSceneStack* sceneStack)
{
    m_Hand = hand;
    m_SceneStack = sceneStack;
}

// Null passes straight through. The result is what identifies a cell: Take compares it with each
// cell's shadow pointer, so the lists and Take must both get their shadows here.
qe::CSceneObject* CHogInventory::GetShadowObject(qe::CSceneObject* object)
{
    if (!object || object->GetKind() != qe::KindGroup)
        return object;
    qe::CSceneObject* shadow = static_cast<qe::CGroupObject*>(object)->FindChild(qe::RecordName("__shdw"));
    if (!shadow)
        bf::ShowMessageFormat("Error", "__shdw state is not found in group '%s'.", object->GetName().Chars());
    return shadow;
}

void CHogInventory::LoadLevel(const qe::CQuest& quest)
{
    m_Records.clear();
    // m_Current points into m_Records, so it is reset along with the map. A file that fails to
    // load leaves the level without lists.
    m_Current = nullptr;
    m_CurrentId.clear();
    bf::core::CSettings document;
    if (!document.LoadXml(kFile)) {
        bf::ShowMessageFormat("Error", "Can't load '%s'", kFile);
        return;
    }
    ReadLevel(document, quest);
}

void CHogInventory::ParseLevel(const char* text, std::size_t length, const qe::CQuest& quest)
{
    m_Records.clear();
    m_Current = nullptr;
    m_CurrentId.clear();
    bf::core::CSettings document;
    if (!document.ParseXml(text, length)) {
        bf::ShowMessageFormat("Error", "Can't load '%s'", kFile);
        return;
    }
    ReadLevel(document, quest);
}

void CHogInventory::ReadLevel(const bf::core::CSettings& document, const qe::CQuest& quest)
{
    const bf::core::CSettingsGroup* root = document.FindFirstChild();
    const bf::core::CSettingsGroup* level =
        root ? root->FindChildByValue("level", "id", std::string_view(quest.GetName().Chars())) : nullptr;
    if (!level) {
        bf::ShowMessageFormat("Error", "HogInventory: can't find level '%s' in %s", quest.GetName().Chars(), kFile);
        return;
    }
    for (const bf::core::CSettingsGroup* list = level->FindFirstChild(); list; list = list->FindNextSibling()) {
        const std::string id = list->GetStringCopy("id");
        // A list is saved under its id as a fixed 88-byte name: an id that
        // does not fit, or holds a NUL, would load back as another list.
        if (id.size() > kMaxIdLength || id.find('\0') != std::string::npos) {
            bf::CLog::GetInstance().Print("game", 2, "%s: the level \"%s\" has a hog \"%.*s\" whose id is longer "
                                          "than %d characters or holds a NUL; it is left out", kFile,
                                          quest.GetName().Chars(), static_cast<int>(std::min<size_t>(id.size(), 100)),
                                          id.c_str(), static_cast<int>(kMaxIdLength));
            continue;
        }
        // As many lists as a saved game takes back; a later list of the
        // same id replaces the earlier one.
        if (m_Records.size() == size_t(kMaxLists) && m_Records.count(id) == 0) {
            bf::ShowMessageFormat("Error", "Level '%s' in %s has more than %d hogs; '%s' and the rest are left out.",
                                  quest.GetName().Chars(), kFile, kMaxLists, id.c_str());
            return;
        }
        Record& record = m_Records[id];
        // The map may have returned an earlier list of the same id; the reset keeps its items and
        // counts from mixing with the new ones.
        record = Record();
        record.shown = ClampShown(list->GetInt("number"));
        int n = 0;
        for (const bf::core::CSettingsGroup* item = list->FindFirstChild(); item; item = item->FindNextSibling()) {
            if (n == kCellCount) {
                bf::ShowMessageFormat("Error", "Hog '%s' in %s lists more than %d items; the rest are left out.",
                                      id.c_str(), kFile, kCellCount);
                break;
            }
            const std::string path = item->GetStringCopy("id");
            qe::CSceneObject* object = quest.FindObjectByPath(path.c_str());
            if (!object) {
                bf::ShowMessageFormat("Error", "Can't find object '%s' in hog '%s' ", path.c_str(), id.c_str());
                // An unknown object ends the whole reading: this list keeps the n items stored
                // before it, and the lists after it are not read.
                record.itemCount = n;
                return;
            }
            // An item without a shadow could never be taken or shown: it is
            // left out (the error names it).
            qe::CSceneObject* shadow = GetShadowObject(object);
            if (!shadow)
                continue;
            // n counts stored items, not entries of the file, so an item left out makes no gap: if
            // the third of four entries is skipped, the others fill cells 0, 1 and 2.
            Cell& cell = record.cells[size_t(n++)];
            cell.path = qe::RecordName(path.c_str());
            cell.shadow = shadow;
        }
        record.itemCount = n;
    }
}

void CHogInventory::OnLevelStart()
{
    // The lists refer to the objects of the level that ends: they go with it
    // and the new level reads its own.
    m_Records.clear();
    m_Current = nullptr;
    m_CurrentId.clear();
    m_Flights.fill(Flight());
    m_NextFlight = 0;
    m_Hovered = -1;
    m_Label.Clear();
}

// Remove lowers the item count, so a list that has been emptied answers false, as does the empty
// one SelectHog adds for an unlisted scene.
bool CHogInventory::HasHog(const char* sceneName) const
{
    const auto found = m_Records.find(sceneName);
    return found != m_Records.end() && found->second.itemCount > 0;
}

const CHogInventory::Record* CHogInventory::FindRecord(const std::string& id) const
{
    const auto found = m_Records.find(id);
    return found == m_Records.end() ? nullptr : &found->second;
}

void CHogInventory::SelectHog(const qe::CScene& scene)
{
    // Flights into the list being left land at once.
    for (Flight& flight : m_Flights) {
        // The cell's flag has to go together with the slot. Update lands only flights that still
        // have an object, so a flag left set would keep the cell showing its shadow.
        if (flight.object && m_Current && flight.cell >= 0 && flight.cell < kCellCount)
            m_Current->cells[size_t(flight.cell)].flying = false;
        flight = Flight();
    }
    m_NextFlight = 0;
    m_CurrentId = scene.GetName().Chars();
    auto found = m_Records.find(m_CurrentId);
    if (found == m_Records.end()) {
        // Adding to a std::map moves no existing entry, so pointers to other records stay valid.
        // The added record is saved like the others.
        found = m_Records.emplace(m_CurrentId, Record()).first;
        found->second.shown = kDefaultShown;
    }
    m_Current = &found->second;
    m_Shown = ClampShown(m_Current->shown);
    // The queue begins right after the shown cells: with six shown, cell 6 is next until
    // SetNextObject picks another.
    m_NextQueued = m_Shown;
    SetHoveredCell(-1);
    // Boxes and centres are stored in the record's own cells, so they are worked out at each
    // selection, once m_Current and m_Shown are set.
    PlaceCells();
}

// Spreads the shown cells between side margins of 65. With a texture 806 wide and six cells, 806 -
// 130 - 576 leaves 100, which makes five gaps of 20, and the boxes start at 65, 181, 297 and so
// on. A single cell gets no gap, which also avoids dividing by zero. Queued cells are placed by
// the same step, past the shown row.
void CHogInventory::PlaceCells()
{
    const int width = TextureSize(m_Back).x;
    m_Gap = m_Shown > 1 ? static_cast<int>(static_cast<float>((width - 130) - m_Shown * kCellSize) /
                                           static_cast<float>(m_Shown - 1))
                        : 0;
    if (!m_Current)
        return;
    for (int i = 0; i < kCellCount; ++i) {
        Cell& cell = m_Current->cells[size_t(i)];
        const int step = i * (m_Gap + kCellSize);
        cell.box = bf::CRectF(static_cast<float>(65 + step), 35, kCellSize, kCellSize);
        // The centre is the box corner plus half of kCellSize: 65 + 48 and 35 + 48. Both are
        // relative to m_Origin.
        cell.centre = bf::CPoint(113 + step, 83);
    }
}

// A design size of 1024 by 768 puts the origin at 108, 633. Cell boxes are relative to it and need
// no change, but the end of a flight is a screen position and is worked out again.
void CHogInventory::UpdateLayout()
{
    const bf::CPoint design = DesignSize();
    m_Origin = bf::CPoint(static_cast<int>(static_cast<float>(design.x) / 2 - kAnchorX), design.y - kAnchorY);
    for (Flight& flight : m_Flights)
        if (flight.object)
            flight.end = CellEnd(flight.cell);
}

// Gives the screen position where a flight into the cell ends. Without a current list, or for an
// index outside 0 to 19, that is the panel's origin.
bf::CVector2 CHogInventory::CellEnd(int cell) const
{
    if (!m_Current || cell < 0 || cell >= kCellCount)
        return bf::CVector2(static_cast<float>(m_Origin.x), static_cast<float>(m_Origin.y));
    const bf::CPoint& centre = m_Current->cells[size_t(cell)].centre;
    return bf::CVector2(static_cast<float>(m_Origin.x + centre.x), static_cast<float>(m_Origin.y + centre.y));
}

bool CHogInventory::Take(qe::CSceneObject* object, bool animated)
{
    qe::CSceneObject* shadow = m_Current ? GetShadowObject(object) : nullptr;
    int index = -1;
    // All twenty cells are searched, so an object still in the queue can be taken too. A null
    // shadow skips the loop; otherwise it would match an emptied cell.
    for (int i = 0; shadow && i < kCellCount && index < 0; ++i)
        if (m_Current->cells[size_t(i)].shadow == shadow)
            index = i;
    if (index < 0) {
        bf::ShowMessageBox("Error", "No suitable cells left in inventory.");
        return false;
    }
    Cell& cell = m_Current->cells[size_t(index)];
    cell.taken = object;
    cell.picture = CInventory::GetPictureObject(object);
    // While this flag is set Draw shows the shadow, although the object and its picture are
    // already stored. Without animation it is cleared again at once.
    cell.flying = true;
    if (animated)
        StartFlight(object, index);
    else
        cell.flying = false;
    PlayPanelSound("take_item");
    return true;
}

// The four slots are used in turn. A fifth flight started while the first is still under way takes
// over its slot, and the first one's cell counts as landed. Take has already checked m_Current,
// which is used here without a test.
void CHogInventory::StartFlight(qe::CSceneObject* object, int cell)
{
    Flight& flight = m_Flights[size_t(m_NextFlight)];
    m_NextFlight = (m_NextFlight + 1) % kFlightCount;
    if (flight.object && flight.cell >= 0 && flight.cell < kCellCount)
        m_Current->cells[size_t(flight.cell)].flying = false;
    flight.cell = cell;
    flight.progress = 0;
    flight.object = object;
    object->ClearFlag(qe::ObjectHidden);
    qe::CSceneObject* look = object;
    if (object->GetKind() == qe::KindGroup)
        if (qe::CSceneObject* inv = static_cast<qe::CGroupObject*>(object)->FindChild(qe::RecordName("__inv")))
            look = inv;
    const bf::CVector2 position = look->GetPosition();
    // The position of the "__inv" child, or else of the object, is in scene coordinates, so the
    // top view converts it to the screen. Without a scene stack it is used as it stands.
    flight.start = m_SceneStack ? m_SceneStack->GetTopView().SceneToScreen(position) : position;
    flight.current = flight.start;
    flight.end = CellEnd(cell);
}

void CHogInventory::Update()
{
    const float delta = static_cast<float>(bf::CTimeManager::GetInstance().GetFrameDelta());
    for (Flight& flight : m_Flights) {
        if (!flight.object)
            continue;
        // A delta of 100 adds 0.2, so deltas adding up to 500 complete a flight. The cap at 1
        // keeps the picture from passing its cell on a long frame.
        flight.progress = std::min(1.0f, flight.progress + kFlightSpeed * delta / 1000.0f);
        flight.current = bf::CVector2(flight.start.x + (flight.end.x - flight.start.x) * flight.progress,
                                      flight.start.y + (flight.end.y - flight.start.y) * flight.progress);
        if (flight.progress >= 1.0f) {
            // The cell's flag is cleared first, because resetting the slot loses the cell index.
            if (m_Current && flight.cell >= 0 && flight.cell < kCellCount)
                m_Current->cells[size_t(flight.cell)].flying = false;
            flight = Flight();
        }
    }
}

void CHogInventory::Draw(bf::CRenderer& renderer)
{
    if (!m_Current)
        return;
    if (m_Back)
        renderer.DrawTextureFrameAt(m_Back, static_cast<float>(m_Origin.x), static_cast<float>(m_Origin.y), -1,
                                    PanelWhite(255));
    // Flights hold screen positions, so they are drawn before the translation below is applied;
    // the cells are then drawn over them.
    for (const Flight& flight : m_Flights)
        if (flight.object)
            DrawItemPicture(renderer, flight.object, flight.current, 255);
    renderer.PushState();
    bf::CMatrix3 place;
    place.MakeTranslation(static_cast<float>(m_Origin.x), static_cast<float>(m_Origin.y));
    // From here to PopState positions count from the panel's corner, as the cell centres do.
    renderer.MultTransform(place);
    const bf::CColor none = bf::CColor::FromArgb(0);
    renderer.DrawTextAt(m_CaptionFont, m_Caption, kAnchorX, 30, 0, 0, 1.0f, PanelWhite(255), none);
    qe::CSceneObject* held = m_Hand ? m_Hand->GetItem() : nullptr;
    for (int i = 0; i < m_Shown; ++i) {
        const Cell& cell = m_Current->cells[size_t(i)];
        const bf::CVector2 centre(static_cast<float>(cell.centre.x), static_cast<float>(cell.centre.y));
        // An item under way is drawn by its flight, so its cell keeps the shadow until it lands.
        // The item now in the hand is drawn in its cell with kHeldAlpha.
        if (cell.flying || !cell.taken)
            DrawItemPicture(renderer, cell.shadow, centre, 255);
        else
            DrawItemPicture(renderer, cell.picture, centre, held && held == cell.taken ? kHeldAlpha : 255);
    }
    renderer.PopState();
    m_Label.Draw(renderer);
}

// The area reaches 5 beyond the texture on the left and right and begins 25 below its top edge, so
// the top strip of the panel counts as outside.
bool CHogInventory::HitArea(const bf::CPoint& point) const
{
    const bf::CPoint size = TextureSize(m_Back);
    return bf::CRect(m_Origin.x - 5, m_Origin.y + 25, size.x + 10, size.y + 10).Contains(point.x, point.y);
}

void CHogInventory::SetHoveredCell(int cell)
{
    m_Hovered = cell;
    const Cell* hovered = m_Current && cell >= 0 && cell < kCellCount ? &m_Current->cells[size_t(cell)] : nullptr;
    // A taken item's cell keeps its shadow, so the label is set the same way before and after the
    // item is found.
    if (hovered && hovered->shadow)
        m_Label.SetObject(hovered->shadow);
    else
        m_Label.Clear();
}

bool CHogInventory::OnMouseMove(const bf::CPoint& point)
{
    m_Label.OnMouseMove(point);
    const bool inside = HitArea(point);
    if (inside && m_Current) {
        // Cell boxes are relative to the origin, so the point is converted before the test.
        const float x = static_cast<float>(point.x - m_Origin.x), y = static_cast<float>(point.y - m_Origin.y);
        for (int i = 0; i < m_Shown; ++i) {
            const Cell& cell = m_Current->cells[size_t(i)];
            if (!cell.box.Contains(x, y))
                continue;
            m_Label.OnMouseMove(point);
            // Only a taken item has a picture, so the grab cursor marks the cells that OnClick can
            // pick up from.
            if (cell.picture)
                bf::CCursorManager::GetInstance().SetCursor(kGrabCursor);
            SetHoveredCell(i);
            return true;
        }
    }
    // Between the cells or off the panel the hover is dropped, so a later click picks up nothing.
    SetHoveredCell(-1);
    return inside;
}

// The cell comes from the last OnMouseMove, not from the point; the point only decides whether a
// click elsewhere landed on the panel.
bool CHogInventory::OnClick(const bf::CPoint& point)
{
    if (m_Current && m_Hovered >= 0 && m_Hovered < kCellCount && m_Current->cells[size_t(m_Hovered)].picture) {
        PlayPanelSound("take_to_hand");
        PickUp(m_Hovered);
        return true;
    }
    return HitArea(point);
}

// Clicking the item already in the hand puts it back: it is released and, being equal to wasHeld,
// not taken again. Clicking another item first releases the held one if it belongs to this list.
// An item held from elsewhere is not released here.
void CHogInventory::PickUp(int index)
{
    if (!m_Hand || !m_Current)
        return;
    // This is read before Release, since the comparison at the end needs to know what the hand
    // held at the time of the click.
    qe::CSceneObject* wasHeld = m_Hand->GetItem();
    if (wasHeld)
        for (const Cell& cell : m_Current->cells)
            if (cell.taken == wasHeld) {
                m_Hand->Release();
                break;
            }
    const Cell& cell = m_Current->cells[size_t(index)];
    if (cell.taken && cell.taken != wasHeld)
        m_Hand->Take(cell.taken, cell.picture, false);
}

bool CHogInventory::Remove(const qe::CSceneObject* object)
{
    if (!m_Current || !object)
        return false;
    int index = -1;
    for (int i = 0; i < m_Shown && index < 0; ++i)
        if (m_Current->cells[size_t(i)].taken == object)
            index = i;
    if (index < 0)
        return false;
    // The hand lets go of the item too, so that it does not stay in use after leaving the list.
    if (m_Hand && m_Hand->GetItem() == object)
        m_Hand->Release();
    std::array<Cell, kCellCount>& cells = m_Current->cells;
    // A flight into the emptied cell has nothing left to land.
    for (Flight& flight : m_Flights)
        if (flight.object && flight.cell == index)
            flight = Flight();
    cells[size_t(index)].taken = cells[size_t(index)].picture = cells[size_t(index)].shadow = nullptr;
    cells[size_t(index)].flying = false;
    --m_Current->itemCount;
    if (index == m_Hovered)
        SetHoveredCell(-1);
    // The chosen queued item moves into the freed cell and the queue behind
    // it closes up, each cell with all it holds; flights follow their cells.
    const auto move = [&](int to, int from) {
        MoveContent(cells[size_t(to)], cells[size_t(from)]);
        for (Flight& flight : m_Flights)
            if (flight.object && flight.cell == from) {
                flight.cell = to;
                flight.end = CellEnd(to);
            }
    };
    // With six shown, removing cell 2 while cell 8 is chosen moves 8 into 2, then 9 into 8, 10
    // into 9 and so on; moving an empty cell ends the loop. Cells 6 and 7 stay where they are.
    // When all twenty cells are shown, m_NextQueued is 20 and nothing moves.
    if (m_NextQueued >= 0 && m_NextQueued < kCellCount && cells[size_t(m_NextQueued)].shadow) {
        move(index, m_NextQueued);
        for (int j = m_NextQueued + 1; j < kCellCount; ++j) {
            const bool last = !cells[size_t(j)].shadow;
            move(j - 1, j);
            if (last)
                break;
        }
    }
    // A choice made with SetNextObject serves one removal; after it the head of the queue is next
    // again.
    m_NextQueued = m_Shown;
    return true;
}

// The search starts behind the shown cells. A path that is not in the queue leaves the earlier
// choice in place.
void CHogInventory::SetNextObject(const char* path)
{
    if (!m_Current || !path)
        return;
    const qe::RecordName wanted(path);
    for (int i = m_Shown; i < kCellCount; ++i) {
        const Cell& cell = m_Current->cells[size_t(i)];
        if (!cell.IsEmpty() && cell.path == wanted) {
            m_NextQueued = i;
            return;
        }
    }
}

void CHogInventory::AddHintUse()
{
    if (m_Current)
        ++m_Current->hintsUsed;
}

int CHogInventory::GetHintUses() const
{
    return m_Current ? m_Current->hintsUsed : 0;
}

qe::CSceneObject* CHogInventory::GetTakenObject(int cell) const
{
    return m_Current && cell >= 0 && cell < kCellCount ? m_Current->cells[size_t(cell)].taken : nullptr;
}

bf::CVector2 CHogInventory::GetCellScreenPosition(int cell) const
{
    return CellEnd(cell);
}

// Covers every list of the level, not just the current one. Only shown cells count, so an item
// taken while queued appears once it has moved up.
std::vector<qe::RecordName> CHogInventory::GetTakenPaths() const
{
    std::vector<qe::RecordName> paths;
    for (const auto& entry : m_Records) {
        const Record& record = entry.second;
        for (int i = 0; i < ClampShown(record.shown); ++i)
            if (const qe::CSceneObject* taken = record.cells[size_t(i)].taken)
                paths.push_back(taken->GetPath());
    }
    return paths;
}

// A taken item counts in both sums until Remove empties its cell. One filled cell therefore gives
// true, taken or not, two give false, and an empty list gives true.
bool CHogInventory::IsNearlyComplete() const
{
    if (!m_Current)
        return false;
    int shadows = 0, taken = 0;
    for (int i = 0; i < m_Shown; ++i) {
        shadows += m_Current->cells[size_t(i)].shadow ? 1 : 0;
        taken += m_Current->cells[size_t(i)].taken ? 1 : 0;
    }
    return shadows <= 1 && taken <= 1;
}

// Has to agree with what SaveState writes: 4 bytes for the number of lists, and with 88-byte names
// 100 + 6 * 92 = 652 bytes for a list of six items.
int CHogInventory::GetSavedSize() const
{
    int size = 4;
    for (const auto& entry : m_Records)
        size += kRecordBytes + kItemBytes * std::clamp(entry.second.itemCount, 0, kCellCount);
    return size;
}

void CHogInventory::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(static_cast<int32_t>(m_Records.size()));
    for (const auto& entry : m_Records) {
        const Record& record = entry.second;
        // The count written is the count of items that follow, so that a
        // record is always read back whole.
        int count = 0;
        for (const Cell& cell : record.cells)
            count += cell.IsEmpty() ? 0 : 1;
        count = std::min(count, std::max(record.itemCount, 0));
        writer.WriteName(qe::RecordName(entry.first.c_str()));
        writer.WriteInt(count);
        writer.WriteInt(record.shown);
        writer.WriteInt(record.hintsUsed);
        int written = 0;
        for (const Cell& cell : record.cells) {
            if (written == count)
                break;
            // Empty cells are skipped, not written, so any gap closes: LoadState puts the items
            // back into cells 0, 1, 2 and so on.
            if (cell.IsEmpty())
                continue;
            // The flag is true for an item still to be found; LoadState reads it back as waiting.
            writer.WriteBool(cell.taken == nullptr);
            writer.WriteName(cell.path);
            ++written;
        }
    }
}

bool CHogInventory::LoadState(qe::CStateReader& reader, const qe::CQuest& quest)
{
    const int count = reader.ReadInt();
    if (reader.HasFailed() || count < 0 || count > kMaxLists)
        return false;
    // Everything is read into a local map that is swapped in at the very end, so each failing
    // return leaves the present lists and m_Current as they were.
    std::map<std::string, Record> records;
    for (int r = 0; r < count; ++r) {
        const qe::CStateReader::Name* id = reader.ReadFixedString();
        const int items = reader.ReadInt();
        const int shown = reader.ReadInt();
        const int hints = reader.ReadInt();
        // The item count is checked before the loop because it bounds the index into the twenty
        // cells.
        if (reader.HasFailed() || items < 0 || items > kCellCount)
            return false;
        // A list saved twice counts once, as its later copy.
        Record& record = records[id->Chars()];
        record = Record();
        record.itemCount = items;
        record.shown = ClampShown(shown);
        record.hintsUsed = hints;
        for (int j = 0; j < items; ++j) {
            const bool waiting = reader.ReadBool();
            const qe::CStateReader::Name* path = reader.ReadFixedString();
            if (reader.HasFailed())
                return false;
            qe::CSceneObject* object = quest.FindObjectByPath(path->Chars());
            if (!object) {
                bf::ShowMessageFormat("Error", "CHogInventory::LoadState can't found object '%s' number '%d' from hog '%s'.",
                                      path->Chars(), j + 1, id->Chars());
                return false;
            }
            Cell& cell = record.cells[size_t(j)];
            cell.path = *path;
            // A taken item keeps its shadow too: the cell is still its own
            // and a later take of the same object finds it.
            cell.shadow = GetShadowObject(object);
            if (!waiting) {
                cell.taken = object;
                cell.picture = CInventory::GetPictureObject(object);
            }
            // A waiting group without a "__shdw" child ends up with neither pointer. Failing here
            // keeps itemCount equal to the number of filled cells.
            if (cell.IsEmpty())
                return false;
        }
    }
    m_Records.swap(records);
    // The old records go away with the local map, so m_Current must not keep pointing at one. Draw
    // shows nothing until SelectHog is called again.
    m_Current = nullptr;
    m_CurrentId.clear();
    m_Flights.fill(Flight());
    m_NextFlight = 0;
    SetHoveredCell(-1);
    return true;
}

} // namespace game
