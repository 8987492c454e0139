/*
 * Runs a sliding item strip at the bottom of the screen: it stores collected quest objects in
 * cells, flies them in, scrolls, draws, answers the mouse and saves its state. Adding an item
 * fills the first free cell and opens a found box; the flight waits until that box closes, then
 * Update carries the picture to its cell. Occupied cells stay packed from index 0, so m_Count is
 * both their number and the end of the used range. m_FirstVisible and m_ScrollOffset describe the
 * same window, and at rest the offset is minus the first index times the pitch. OnMouseMove picks
 * the hovered cell and OnClick acts on it, so a move has to come before the click.
 */
#include "game/play/panel/Inventory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/play/panel/ActiveObject.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/panel/PanelTextureButton.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/DesignSize.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {

// Panel origin relative to the design area: 404 left of its centre and 135 above its bottom edge.
// UpdateLayout turns the pair into m_Origin.
constexpr int kAnchorX = 404;
constexpr int kAnchorY = 135;
// Top-left corner of cell 0, measured from m_Origin and not from the screen.
constexpr int kCellsLeft = 60;
constexpr int kCellsTop = 40;
constexpr int kHideDelayMs = 3000;
constexpr int kArrowScrollMs = 150;
constexpr int kScrollToCellMs = 250;
// Taken off the height of the back texture to get how far the panel slides down when it hides.
constexpr int kVisibleStripTop = 42;
constexpr int kTitleText = 28;
constexpr int kCaptionTitleText = 230;
constexpr int kFoundButtonText = 1;
// Alpha for a cell whose item is in the player's hand or still flying back, so its place stays
// visible but dimmed.
constexpr int kHeldAlpha = 120;
constexpr int kGrabCursor = 5;
constexpr int kHandCursor = 101;
// Scrolls ease along the first quarter of a sine wave: fast at the start, slowing to a stop at the
// target.
constexpr float kHalfPi = 1.5707963f;
// Centred across (0x40) and down (0x200), wrapped at words (0x8).
constexpr int kCaptionTextFlags = 0x40 | 0x200 | 0x8;

int Now()
{
    return bf::CTimeManager::GetInstance().GetTime();
}

int FrameDelta()
{
    return bf::CTimeManager::GetInstance().GetFrameDelta();
}

// A missing string gives an empty text, so callers can store or draw the result without a null
// check.
std::u16string Text(int id)
{
    const char16_t* text = bf::CStringTable::GetInstance().GetText(id);
    return text ? text : u"";
}

bf::CVector2 ToVector(const bf::CPoint& point)
{
    return bf::CVector2(static_cast<float>(point.x), static_cast<float>(point.y));
}

} // namespace

CInventory::CInventory()
{
    // Shares the 808 - 792 = 16 spare units among the visible cells; the integer division drops
    // the remainder.
    m_Gap = (2 * kAnchorX - 792) / kVisibleCells;
    for (int i = 0; i < kCellCount; ++i) {
        m_Cells[size_t(i)].x = kCellsLeft + i * GetPitch();
        m_Cells[size_t(i)].y = kCellsTop;
    }
    m_Back = PanelTexture("gui_gamepanel_gamepanel_panel_back");
    m_ArrowLeft = PanelTexture("gui_gamepanel_gamepanel_strelkavlevo_def");
    m_ArrowRight = PanelTexture("gui_gamepanel_gamepanel_strelkavpravo_def");
    m_ArrowLeftHighlight = PanelTexture("gui_gamepanel_gamepanel_strelkavlevo_sel");
    m_ArrowRightHighlight = PanelTexture("gui_gamepanel_gamepanel_strelkavpravo_sel");
    m_LockOpen = PanelTexture("gui_gamepanel_gamepanel_lock2_button_def");
    m_LockClosed = PanelTexture("gui_gamepanel_gamepanel_lock1_button_def");
    m_ComplexMarker = PanelTexture("gui_gamepanel_complex_plus");
    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_TitleFont = fonts.FindFont("font_title");
    // A missing title font is reported but does not stop construction.
    if (!m_TitleFont)
        bf::ShowMessageBox("Error", "Can't load font font_title");
    m_CaptionFont = fonts.FindFont("font_interface");
    m_ButtonFont = fonts.FindFont("font_button");
    m_Title = Text(kTitleText);
    m_CaptionTitle = Text(kCaptionTitleText);
    m_FoundBox.background = PanelTexture("gui_gamepanel_youfind");
    m_FoundBox.buttonTexture = PanelTexture("gui_buttons_button_int_small_4states");
    m_FoundBox.caption = Text(kFoundButtonText);
    // Has to come after the textures are loaded, because LayoutFoundBox measures the box and
    // button textures.
    UpdateLayout();
}

void CInventory::Init(CActiveObject* activeObject, CSceneStack* sceneStack)
{
    m_ActiveObject = activeObject;
    m_SceneStack = sceneStack;
}

// Empties the strip for a fresh start. The lock and the slide state are left as they are.
void CInventory::Reset()
{
    m_Flights.fill(FlightSlot());
    m_NextSlot = 0;
    m_ScrollOffset = 0;
    m_FirstVisible = 0;
    m_Count = 0;
    m_FoundBox.object = nullptr;
    // Fields are cleared one by one because x and y were set in the constructor and must survive;
    // assigning a new Cell would lose them.
    for (Cell& cell : m_Cells) {
        cell.item = cell.picture = nullptr;
        cell.arriving = cell.returning = cell.complex = false;
        cell.partsTotal = cell.partsCollected = 0;
        cell.closeupScene.Clear();
        cell.reservedName.Clear();
    }
}

// Picks the object that represents an item in the strip. A group is shown through its child named
// "__inv", and anything else is its own picture. The result is null for a null item or for a group
// without that child; report decides whether the latter raises a message.
qe::CSceneObject* CInventory::GetPictureObject(qe::CSceneObject* item, bool report)
{
    if (!item || item->GetKind() != qe::KindGroup)
        return item;
    qe::CSceneObject* look = static_cast<qe::CGroupObject*>(item)->FindChild(qe::RecordName("__inv"));
    if (!look && report)
        bf::ShowMessageFormat("Error", "__inv state is not found in group '%s'.", item->GetName().Chars());
    return look;
}

// Returns the lowest free index, which keeps the used cells packed from the start, or -1 when the
// strip is full.
int CInventory::FindFreeCell() const
{
    for (int i = 0; i < kCellCount; ++i)
        if (!m_Cells[size_t(i)].item)
            return i;
    return -1;
}

int CInventory::FindCell(const qe::CSceneObject* object) const
{
    // The null test matters because free cells hold a null item and would otherwise match a null
    // object.
    for (int i = 0; i < kCellCount; ++i)
        if (object && m_Cells[size_t(i)].item == object)
            return i;
    return -1;
}

bool CInventory::AddItem(qe::CSceneObject* object, bool withFlight)
{
    return AddComplexItem(object, nullptr, withFlight);
}

// Puts an object into the first free cell. A non-null closeupScene makes the cell complex, so a
// click opens that scene instead of picking the item up. A null object fails silently, while a
// full strip fails with a message; neither changes any cell.
bool CInventory::AddComplexItem(qe::CSceneObject* object, const char* closeupScene, bool withFlight)
{
    const int index = object ? FindFreeCell() : -1;
    if (index < 0) {
        if (object)
            bf::ShowMessageBox("Error", "No free cells left in inventory.");
        return false;
    }
    Cell& cell = m_Cells[size_t(index)];
    cell.item = object;
    cell.picture = GetPictureObject(object);
    // An arriving cell is not drawn until its flight lands. Without a flight nothing would clear
    // the mark later, so it is dropped again below.
    cell.arriving = true;
    if (closeupScene) {
        cell.closeupScene.Assign(closeupScene);
        cell.complex = true;
    }
    ++m_Count;
    if (withFlight)
        StartFlight(object, index);
    else
        cell.arriving = false;
    return true;
}

// Adds one part of an item that is collected in several pieces. The first part takes a free cell,
// and later ones raise the count in that same cell. With partsTotal 3, the first call stores 1 of
// 3 and the second makes it 2 of 3; partsTotal is ignored once the cell exists. The flight shows
// renderObject, the single piece, and is skipped when that is null.
bool CInventory::AddPartItem(qe::CSceneObject* object, qe::CSceneObject* renderObject, int partsTotal,
                             bool withFlight)
{
    if (!object)
        return false;
    int index = -1;
    // One pass serves both cases: used cells are packed at the front, so a cell already holding
    // the object is met before the first free one.
    for (int i = 0; i < kCellCount && index < 0; ++i) {
        Cell& cell = m_Cells[size_t(i)];
        if (!cell.IsFree() && cell.item == object) {
            ++cell.partsCollected;
            // A complex cell that has all its parts drops its counts to 0 of 0.
            if (cell.IsComplete() && cell.complex)
                cell.partsTotal = cell.partsCollected = 0;
            index = i;
        } else if (cell.IsFree()) {
            cell.item = object;
            cell.picture = GetPictureObject(object);
            cell.complex = false;
            cell.partsCollected = 1;
            cell.partsTotal = partsTotal;
            ++m_Count;
            index = i;
        }
    }
    if (index < 0) {
        // Every cell holds another item: nothing was added, so nothing flies.
        bf::ShowMessageBox("Error", "No free cells left in inventory.");
        return false;
    }
    if (withFlight && renderObject)
        StartFlight(renderObject, index);
    return true;
}

// Hands out flight slots in rotation, so when they run out the oldest is reused. A flight still in
// the slot is ended early: its cell stops waiting for it, or it would remain undrawn, and a found
// box showing the same object is closed. The old contents are not wiped, so the caller has to set
// the slot's fields.
CInventory::FlightSlot& CInventory::NextFlightSlot()
{
    FlightSlot& slot = m_Flights[size_t(m_NextSlot)];
    if (slot.object && slot.cell >= 0 && slot.cell < kCellCount && !m_Cells[size_t(slot.cell)].IsFree())
        m_Cells[size_t(slot.cell)].arriving = false;
    if (slot.object && m_FoundBox.object == slot.object)
        m_FoundBox.object = nullptr;
    m_NextSlot = (m_NextSlot + 1) % kFlightSlots;
    return slot;
}

// Opens the found box for the object and prepares its flight to the cell. UpdateFlights does not
// move it while the box shows the object; closing the box lets it go.
void CInventory::StartFlight(qe::CSceneObject* object, int index)
{
    PlayPanelSound("take_to_hand");
    FlightSlot& slot = NextFlightSlot();
    // Set after NextFlightSlot, which may just have cleared the mark on this very cell while
    // ending an older flight to it.
    m_Cells[size_t(index)].arriving = true;
    slot.cell = index;
    slot.progress = 0;
    slot.object = object;
    object->ClearFlag(qe::ObjectHidden);
    SetFoundBoxObject(object);
    // Valid only after SetFoundBoxObject, which has just resolved the picture for this object.
    slot.picture = m_FoundBox.picture;
    slot.start = bf::CVector2(static_cast<float>(m_FoundBox.itemPoint.x + 48),
                              static_cast<float>(m_FoundBox.itemPoint.y + 48));
    object->SetPosition(slot.start.x, slot.start.y);
    slot.current = slot.start;
    const Cell& cell = m_Cells[size_t(index)];
    // No slide offset is added here: closing the found box raises the panel, so the flight aims at
    // the cell's fully shown position.
    slot.target = bf::CVector2(static_cast<float>(m_Origin.x + GetCellCenterX(index)),
                               static_cast<float>(m_Origin.y + cell.y + kCellSize / 2));
    // The cell lies beyond the right edge, so the strip scrolls until the last item is in view.
    // With first visible 0 and two items more than fit, the offset moves two pitches left and the
    // first visible index becomes 2. The flight is then aimed at a fixed place six pitches after
    // the first cell, since the cell's present position is about to change.
    if (index >= m_FirstVisible + kVisibleCells) {
        StartArrowScroll(2, m_ScrollOffset - GetPitch() * (m_Count - m_FirstVisible - kVisibleCells));
        m_FirstVisible = m_Count - kVisibleCells;
        slot.target = bf::CVector2(static_cast<float>(m_Origin.x + kCellsLeft + 6 * GetPitch() + kCellSize / 2),
                                   static_cast<float>(m_Origin.y + kCellsTop + kCellSize / 2));
    }
}

// Starts an eased scroll from the present offset, which may itself lie in the middle of an earlier
// scroll. UpdateArrowScroll tests the kind only against 0, its idle value; clicks pass 1 for left
// and 2 for right.
void CInventory::StartArrowScroll(int kind, int target)
{
    m_ArrowScrollKind = kind;
    m_ArrowScrollStart = Now();
    m_ArrowScrollFrom = m_ScrollOffset;
    m_ArrowScrollTo = target;
}

void CInventory::SetFoundBoxObject(qe::CSceneObject* object)
{
    m_FoundBox.object = object;
    // Asked not to report a group without a picture, so the box may end up with a null picture;
    // the name is then left unchanged.
    qe::CSceneObject* picture = GetPictureObject(object, false);
    m_FoundBox.picture = picture;
    if (picture && ReadItemName(*picture, m_FoundBox.name))
        m_FoundBox.hover = false;
}

// Centres the box horizontally with its top at 200 and places the item and button inside it. Must
// be run again when the design size changes.
void CInventory::LayoutFoundBox()
{
    const bf::CPoint design = DesignSize();
    const bf::CPoint box = TextureSize(m_FoundBox.background);
    const bf::CPoint button = TextureSize(m_FoundBox.buttonTexture);
    m_FoundBox.box = bf::CRect(design.x / 2 - box.x / 2, 200, box.x, box.y);
    m_FoundBox.itemPoint = bf::CPoint(m_FoundBox.box.x + box.x / 2, m_FoundBox.box.y + box.y / 2 - 10);
    // The button texture holds four frames side by side, so one frame is a quarter of its width
    // and half a frame an eighth. A 400 wide texture gives a 100 wide button starting 50 left of
    // the box centre.
    m_FoundBox.button = bf::CRect(m_FoundBox.box.x + box.x / 2 - button.x / 8, m_FoundBox.box.y + 180, button.x / 4,
                                  button.y);
    m_FoundBox.hover = false;
}

// Clearing the object is what releases the waiting flight, as UpdateFlights holds back flights
// whose object is in the box. The panel is raised so that the item has somewhere to land.
void CInventory::CloseFoundBox()
{
    m_FoundBox.object = nullptr;
    Show(false);
    PlayPanelSound("take_item");
}

// Takes an item out and closes the hole by moving later cells one place forward, which keeps used
// cells packed. Returns false, with nothing changed, when the object is not in the strip. The
// object itself is not deleted, but it is released from the hand and the found box first.
bool CInventory::RemoveItem(const qe::CSceneObject* object)
{
    const int index = FindCell(object);
    if (index < 0)
        return false;
    m_Label.Clear();
    if (m_ActiveObject && m_ActiveObject->GetItem() == object)
        m_ActiveObject->Release();
    if (m_FoundBox.object == object)
        m_FoundBox.object = nullptr;
    // Flights follow their cells: the removed cell's stops, later ones move
    // forward with their items.
    for (FlightSlot& slot : m_Flights) {
        if (!slot.object)
            continue;
        if (slot.cell == index)
            slot = FlightSlot();
        else if (slot.cell > index)
            --slot.cell;
    }
    for (int i = index; i + 1 < kCellCount; ++i) {
        Cell& cell = m_Cells[size_t(i)];
        const Cell& next = m_Cells[size_t(i + 1)];
        // Positions belong to the index and not to the item, so x and y are put back after the
        // rest of the cell is copied.
        const int x = cell.x, y = cell.y;
        cell = next;
        cell.x = x;
        cell.y = y;
    }
    Cell& last = m_Cells[kCellCount - 1];
    const int x = last.x, y = last.y;
    last = Cell();
    last.x = x;
    last.y = y;
    --m_Count;
    // Keeps the window full. When everything fits, it returns to the start; otherwise it moves
    // back just enough to leave no empty place on the right. With two items more than fit and
    // first visible 2, removing one brings the first visible index to 1 and the offset to minus
    // one pitch.
    if (m_Count <= kVisibleCells) {
        m_ScrollOffset = 0;
        m_FirstVisible = 0;
    } else if (m_Count - m_FirstVisible < kVisibleCells) {
        m_FirstVisible = m_Count - kVisibleCells;
        m_ScrollOffset = -m_FirstVisible * GetPitch();
    }
    UpdateArrows();
    return true;
}

// Turns a part item into a complex one with its own close-up scene. Counts become 1 of 1 whatever
// had been collected, and a null scene is stored as an empty name. Objects not held as part items
// are ignored.
void CInventory::SetPartComplex(const qe::CSceneObject* object, const char* closeupScene)
{
    for (Cell& cell : m_Cells)
        if (!cell.IsFree() && cell.IsPartItem() && object && cell.item == object) {
            cell.closeupScene.Assign(closeupScene ? closeupScene : "");
            cell.complex = true;
            cell.partsTotal = cell.partsCollected = 1;
            return;
        }
}

// Changes the look of the first item with this path; the item in the cell stays the same. The
// pointer is stored as given, even if null, and a cell without a picture no longer reacts to
// hovering.
void CInventory::ReplacePicture(const char* itemPath, qe::CSceneObject* picture)
{
    const qe::RecordName path(itemPath ? itemPath : "");
    for (int i = 0; i < m_Count; ++i)
        if (m_Cells[size_t(i)].item && m_Cells[size_t(i)].item->GetPath() == path) {
            m_Cells[size_t(i)].picture = picture;
            return;
        }
}

// Switches the strip between items and a caption. A positive id loads its text and raises the
// panel; 0 brings the items back. While the id is not 0, Draw leaves out the cells and the hide
// countdown stands still.
void CInventory::SetCaption(int textId)
{
    m_CaptionId = textId;
    if (textId > 0) {
        m_CaptionText = Text(textId);
        if (m_SlideState == SlideHidden || m_SlideState == SlideHiding)
            m_SlideState = SlideShowing;
    }
}

// Raises the panel and restarts the 3000 ms countdown. With hold set, the countdown may run out
// without hiding the panel, until StartHide or Show(false) drops the hold.
void CInventory::Show(bool hold)
{
    m_Hold = hold;
    m_HideTimer = kHideDelayMs;
    if (m_SlideState != SlideShown)
        m_SlideState = SlideShowing;
}

void CInventory::StartHide()
{
    m_Hold = false;
    // A locked panel stays up, though the hold has already been dropped by then.
    if (m_SlideState != SlideHidden && !m_Locked)
        m_SlideState = SlideHiding;
}

qe::CSceneObject* CInventory::GetItem(int index) const
{
    return index >= 0 && index < m_Count ? m_Cells[size_t(index)].item : nullptr;
}

bool CInventory::IsCellComplete(int index) const
{
    return index >= 0 && index < kCellCount && m_Cells[size_t(index)].IsComplete();
}

bool CInventory::IsComplexPending(int index) const
{
    return index >= 0 && index < m_Count && m_Cells[size_t(index)].complex && !m_Cells[size_t(index)].IsPartItem();
}

bool CInventory::GetComplexScene(int index, qe::RecordName& name) const
{
    if (index < 0 || index >= kCellCount)
        return false;
    const Cell& cell = m_Cells[size_t(index)];
    if (!cell.complex || cell.IsPartItem())
        return false;
    name = cell.closeupScene;
    return true;
}

// Centre of a cell in design coordinates for a fully raised panel, as the slide offset is not
// included. A cell outside the visible window gives (-1, -1), which callers have to check for.
bf::CPoint CInventory::GetCellPoint(int index) const
{
    if (index < m_FirstVisible || index >= m_FirstVisible + kVisibleCells || index >= kCellCount)
        return bf::CPoint(-1, -1);
    return bf::CPoint(m_Origin.x + GetCellCenterX(index), m_Origin.y + m_Cells[size_t(index)].y + kCellSize / 2);
}

// Starts scrolling a cell into view and returns at once with the place it is heading for: the
// first place for a cell hidden on the left, a point near the right end for one hidden on the
// right. A cell already in view gets its present centre and no new target. Out of range indexes
// are clamped.
bf::CPoint CInventory::ScrollToCell(int index)
{
    index = std::clamp(index, 0, kCellCount - 1);
    if (index < m_FirstVisible)
        m_ScrollTarget = index;
    else if (index >= m_FirstVisible + kVisibleCells)
        m_ScrollTarget = index - 6;
    m_ScrollStart = Now();
    const int y = m_Origin.y + m_Cells[size_t(index)].y + kCellSize / 2;
    // m_FirstVisible still has its old value here, since UpdateScrollToCell changes it only when
    // the scroll ends. That is why the same tests can be repeated.
    if (index < m_FirstVisible)
        return bf::CPoint(m_Origin.x + kCellsLeft + kCellSize / 2, y);
    if (index >= m_FirstVisible + kVisibleCells)
        return bf::CPoint(m_Origin.x + kVisibleCells * GetPitch(), y);
    return bf::CPoint(m_Origin.x + GetCellCenterX(index), y);
}

// Flies an item from the last mouse position back to its cell. Free cells and cells that already
// have a flight under way are skipped, so one cell does not get two return flights.
void CInventory::ReturnToCell(int index)
{
    if (index < 0 || index >= kCellCount)
        return;
    Cell& cell = m_Cells[size_t(index)];
    if (cell.IsFree() || cell.arriving || cell.returning || !cell.item)
        return;
    FlightSlot& slot = NextFlightSlot();
    slot.cell = index;
    slot.progress = 0;
    slot.object = cell.item;
    slot.picture = cell.picture;
    slot.start = slot.current = ToVector(m_LastMouse);
    cell.item->SetPosition(slot.start.x, slot.start.y);
    // Unlike StartFlight, the target includes the slide offset, because the panel is not raised
    // first and may be partly down.
    slot.target = bf::CVector2(static_cast<float>(m_Origin.x + GetCellCenterX(index)),
                               static_cast<float>(m_Origin.y + m_SlideOffset + cell.y + kCellSize / 2));
    // Until the flight lands, Draw shows the cell dimmed rather than hiding it.
    cell.returning = true;
}

// Sets the arrows from the window alone: none when everything fits, no left arrow at the start, no
// right arrow once the remaining items fit. Call it after m_Count or m_FirstVisible changes; the
// hover look is added by OnMouseMove.
void CInventory::UpdateArrows()
{
    if (m_Count < kVisibleCells + 1) {
        m_LeftArrow = m_RightArrow = ArrowHidden;
        return;
    }
    m_LeftArrow = m_FirstVisible == 0 ? ArrowHidden : ArrowNormal;
    m_RightArrow = m_Count - m_FirstVisible < kVisibleCells + 1 ? ArrowHidden : ArrowNormal;
}

void CInventory::Update()
{
    const int delta = FrameDelta();
    // The countdown rests while a caption is shown, and a timer at 0 means that none is running.
    if (m_HideTimer > 0 && m_CaptionId == 0) {
        m_HideTimer -= delta;
        if (m_HideTimer < 1 && !m_Hold)
            StartHide();
    }
    // UpdateScrollToCell runs second, so while both scrolls are active its offset is the one that
    // stays.
    UpdateArrowScroll();
    UpdateScrollToCell();
    UpdateSlide();
    // Buttons are moved after UpdateSlide so that they use this frame's offset and stay level with
    // the panel.
    if (m_TaskButton)
        m_TaskButton->SetPosition(m_TaskButton->GetPosition().x, 636 + m_SlideOffset);
    if (m_GuideButton)
        m_GuideButton->SetPosition(m_GuideButton->GetPosition().x, 636 + m_SlideOffset);
    UpdateFlights();
    for (int i = 0; i < m_Count; ++i)
        if (m_Cells[size_t(i)].item)
            m_Cells[size_t(i)].item->Update();
}

void CInventory::UpdateArrowScroll()
{
    if (m_ArrowScrollKind == 0)
        return;
    const int elapsed = Now() - m_ArrowScrollStart;
    if (elapsed >= kArrowScrollMs) {
        m_ArrowScrollKind = 0;
        m_ScrollOffset = m_ArrowScrollTo;
        return;
    }
    // At 75 of 150 ms the sine is about 0.71, so a scroll from 0 to -100 has reached -70.
    const float eased = std::min(std::sin(static_cast<float>(elapsed) * kHalfPi / kArrowScrollMs), 1.0f);
    m_ScrollOffset = m_ArrowScrollFrom + static_cast<int>(static_cast<float>(m_ArrowScrollTo - m_ArrowScrollFrom) * eased);
}

void CInventory::UpdateScrollToCell()
{
    // -1 means that no scroll to a cell is running.
    if (m_ScrollTarget == -1)
        return;
    const int elapsed = Now() - m_ScrollStart;
    if (elapsed >= kScrollToCellMs) {
        // The window index moves only now that the scroll is over, and the arrows depend on it, so
        // they are refreshed last.
        m_FirstVisible = m_ScrollTarget;
        m_ScrollOffset = -GetPitch() * m_ScrollTarget;
        m_ScrollTarget = -1;
        UpdateArrows();
        return;
    }
    // The start is taken from the window index, which holds its old value during the scroll, and
    // not from m_ScrollOffset, which this method overwrites on each step.
    const float from = static_cast<float>(-GetPitch() * m_FirstVisible);
    const float to = static_cast<float>(-GetPitch() * m_ScrollTarget);
    m_ScrollOffset = static_cast<int>(from + (to - from) * std::sin(static_cast<float>(elapsed) * kHalfPi / kScrollToCellMs));
}

// Moves the panel over half a second: a 100 ms frame adds 0.2 to the progress. With a travel of
// 100, progress 0.3 puts it 30 down when hiding and 70 down when showing.
void CInventory::UpdateSlide()
{
    if (m_SlideState != SlideHiding && m_SlideState != SlideShowing)
        return;
    m_SlideProgress = std::min(m_SlideProgress + static_cast<float>(FrameDelta()) * 2 / 1000, 1.0f);
    const float travel = static_cast<float>(TextureSize(m_Back).y - kVisibleStripTop);
    if (m_SlideState == SlideHiding) {
        m_SlideOffset = static_cast<int>(m_SlideProgress * travel);
        if (m_SlideProgress >= 1) {
            m_SlideState = SlideHidden;
            // The next slide counts up from this value, so it has to return to 0 here.
            m_SlideProgress = 0;
        }
    } else {
        m_SlideOffset = static_cast<int>((1 - m_SlideProgress) * travel);
        if (m_SlideProgress >= 1) {
            m_SlideState = SlideShown;
            m_SlideProgress = 0;
        }
    }
}

// Advances flights in a straight line, each taking half a second. One whose object is still in the
// found box waits at its start. On landing, the cell becomes visible at full strength again and
// the slot is emptied for reuse.
void CInventory::UpdateFlights()
{
    const float step = static_cast<float>(FrameDelta()) * 2 / 1000;
    for (FlightSlot& slot : m_Flights) {
        if (!slot.object || slot.object == m_FoundBox.object)
            continue;
        slot.progress = std::min(slot.progress + step, 1.0f);
        if (slot.progress < 1) {
            slot.current = bf::CVector2(slot.start.x + (slot.target.x - slot.start.x) * slot.progress,
                                        slot.start.y + (slot.target.y - slot.start.y) * slot.progress);
            continue;
        }
        if (slot.cell >= 0 && slot.cell < kCellCount)
            m_Cells[size_t(slot.cell)].arriving = m_Cells[size_t(slot.cell)].returning = false;
        slot = FlightSlot();
    }
}

void CInventory::DrawArrow(bf::CRenderer& renderer, bool right) const
{
    const int state = right ? m_RightArrow : m_LeftArrow;
    if (state == ArrowHidden)
        return;
    // Only the hover state uses the highlighted texture; a pressed arrow looks like a normal one.
    // The highlighted picture has its own corner, set in UpdateLayout.
    const bool lit = state == ArrowHover;
    bf::CTexture* texture = right ? (lit ? m_ArrowRightHighlight : m_ArrowRight)
                                  : (lit ? m_ArrowLeftHighlight : m_ArrowLeft);
    const bf::CRect& rect = right ? m_RightArrowRect : m_LeftArrowRect;
    const bf::CPoint at = lit ? (right ? m_RightHighlight : m_LeftHighlight) : bf::CPoint(rect.x, rect.y);
    if (texture)
        renderer.DrawTextureFrameAt(texture, static_cast<float>(at.x), static_cast<float>(at.y + m_SlideOffset), -1,
                                    PanelWhite(255));
}

// Draws the box over a dimmed screen. The fill is black with alpha 0x50, which is 80 of 255 or
// about 31 percent.
void CInventory::DrawFoundBox(bf::CRenderer& renderer) const
{
    const bf::CPoint design = DesignSize();
    renderer.FillQuad(bf::CQuad::FromRect(0, 0, static_cast<float>(design.x), static_cast<float>(design.y)),
                      bf::CColor::FromArgb(0x50000000u));
    const bf::CRect& box = m_FoundBox.box;
    if (m_FoundBox.background)
        renderer.DrawTextureFrameAt(m_FoundBox.background, static_cast<float>(box.x), static_cast<float>(box.y), -1,
                                    PanelWhite(255));
    DrawItemPicture(renderer, m_FoundBox.picture, ToVector(m_FoundBox.itemPoint), 255);
    if (bf::CTexture* button = m_FoundBox.buttonTexture) {
        const bf::CPoint size = TextureSize(button);
        const int frameWidth = size.x / 4;
        const int frame = m_FoundBox.hover ? 1 : 0;
        // Under the mouse the button switches to its second frame and is drawn one unit further
        // left.
        const float x = static_cast<float>(m_FoundBox.button.x - (m_FoundBox.hover ? 1 : 0));
        renderer.DrawTexturePartAt(button, x, static_cast<float>(m_FoundBox.button.y),
                                   bf::CRect16::FromRect(bf::CRect(frame * frameWidth, 0, frameWidth, size.y)),
                                   PanelWhite(255));
        renderer.DrawTextAt(m_ButtonFont, m_FoundBox.caption, static_cast<float>(m_FoundBox.button.x + size.x / 8),
                            static_cast<float>(m_FoundBox.button.y + size.y / 2), 0, 0, 1.0f, PanelWhite(255),
                            bf::CColor::FromArgb(0));
    }
    renderer.DrawTextAt(m_CaptionFont, m_FoundBox.name, static_cast<float>(box.x + box.width / 2),
                        static_cast<float>(box.y + 45), 0, 0, 1.0f, PanelWhite(255), bf::CColor::FromArgb(0));
}

// Paints back to front: panel, lock, side buttons, cells, arrows, found box, flights. Cells and
// titles are placed relative to m_Origin through the pushed transform; the rest uses design
// coordinates.
void CInventory::Draw(bf::CRenderer& renderer)
{
    const bf::CColor none = bf::CColor::FromArgb(0);
    if (m_Back)
        renderer.DrawTextureFrameAt(m_Back, static_cast<float>(m_Origin.x),
                                    static_cast<float>(m_Origin.y + m_SlideOffset), -1, PanelWhite(255));
    if (m_CaptionId == 0)
        if (bf::CTexture* lock = m_Locked ? m_LockClosed : m_LockOpen)
            renderer.DrawTextureFrameAt(lock, static_cast<float>(m_LockRect.x),
                                        static_cast<float>(m_LockRect.y + m_SlideOffset), -1, PanelWhite(255));
    if (m_TaskButton)
        m_TaskButton->Draw(renderer);
    if (m_GuideButton)
        m_GuideButton->Draw(renderer);
    renderer.PushState();
    bf::CMatrix3 place, scale;
    scale.MakeScale(m_Scale, m_Scale);
    place.MakeTranslation(static_cast<float>(m_Origin.x), static_cast<float>(m_Origin.y));
    renderer.MultTransform(scale.Multiply(place));
    // A caption replaces the items. The early return also skips the arrows, found box and flights,
    // and has to pop the state pushed above.
    if (m_CaptionId != 0) {
        renderer.DrawTextAt(m_TitleFont, m_CaptionTitle, 404, static_cast<float>(30 + m_SlideOffset), 0, 0, 1.0f,
                            PanelWhite(255), none);
        renderer.DrawTextBox(m_CaptionFont, m_CaptionText, bf::CRect(50, m_SlideOffset + 33, 694, 96),
                             kCaptionTextFlags, 0, PanelWhite(255), none, none, none, -1, -1);
        renderer.PopState();
        return;
    }
    renderer.DrawTextAt(m_TitleFont, m_Title, 404, static_cast<float>(30 + m_SlideOffset), 0, 0, 1.0f,
                        PanelWhite(255), none);
    // A second state surrounds the clip, so there are two pops after the loop. The clip's last
    // argument grows with the slide offset to keep up with cells that have moved down.
    renderer.PushState();
    renderer.PushClip(bf::CQuad::FromRect(kCellsLeft, 0, 694, static_cast<float>(m_SlideOffset + 136)));
    const bf::CPoint marker = TextureSize(m_ComplexMarker);
    for (int i = 0; i < kCellCount; ++i) {
        const Cell& cell = m_Cells[size_t(i)];
        if (cell.IsFree())
            continue;
        // The item is still on its way, so its cell stays empty. A part item with earlier parts
        // remains visible while a further one flies in.
        if (cell.arriving && (!cell.IsPartItem() || cell.partsCollected == 1))
            continue;
        // While the found box shows this picture, the cell does not show it a second time.
        if (!cell.IsPartItem() && m_FoundBox.object && m_FoundBox.picture == cell.picture)
            continue;
        const bf::CVector2 centre(static_cast<float>(GetCellCenterX(i)),
                                  static_cast<float>(cell.y + kCellSize / 2 + m_SlideOffset));
        const bool held = m_ActiveObject && cell.item && m_ActiveObject->GetItem() == cell.item;
        DrawItemPicture(renderer, cell.picture, centre, held || cell.returning ? kHeldAlpha : 255);
        if (cell.IsPartItem()) {
            // Gives a text such as "2/5", drawn where the complex marker would sit in the cell's
            // upper right corner. It contains just digits and a slash, so widening it character by
            // character is correct.
            const std::string count = std::to_string(cell.partsCollected) + "/" + std::to_string(cell.partsTotal);
            const bf::CRect area(static_cast<int>(centre.x) + 48 - marker.x - 7, static_cast<int>(centre.y) - 48,
                                 marker.x, marker.y);
            renderer.DrawTextAt(m_TitleFont, std::u16string(count.begin(), count.end()),
                                static_cast<float>(area.x + area.width / 2), static_cast<float>(area.y + area.height / 2),
                                0, 0, 1.0f, PanelWhite(255), none);
        } else if (cell.complex && m_ComplexMarker) {
            renderer.DrawTextureFrameAt(m_ComplexMarker, centre.x + 48 - static_cast<float>(marker.x), centre.y - 48, -1,
                                        PanelWhite(255));
        }
    }
    renderer.PopState();
    renderer.PopState();
    DrawArrow(renderer, false);
    DrawArrow(renderer, true);
    if (m_FoundBox.object)
        DrawFoundBox(renderer);
    // Drawn last to pass over everything else, and outside the transform, because flight points
    // already include m_Origin.
    for (const FlightSlot& slot : m_Flights)
        if (slot.object && slot.object != m_FoundBox.object)
            DrawItemPicture(renderer, slot.picture, slot.current, 255);
}

// Tells whether a point counts as being on the panel, which depends on how far it is out. A
// caption claims the bottom 120 units, a hidden panel the bottom 30, and a rising one nothing.
bool CInventory::HitTestStrip(const bf::CPoint& point) const
{
    const bf::CPoint design = DesignSize();
    const bf::CPoint back = TextureSize(m_Back);
    const int halfWidth = design.x / 2;
    if (m_CaptionId != 0)
        return bf::CRect(halfWidth - back.x / 2, design.y - 120, back.x, 120).Contains(point.x, point.y);
    switch (m_SlideState) {
    case SlideShowing:
        return false;
    case SlideHidden:
        return bf::CRect(halfWidth - back.x / 2, design.y - 30, back.x, 30).Contains(point.x, point.y);
    // Shown or hiding: the body below the first 25 units, plus a narrower tab on top. In a 1024 by
    // 768 design the tab starts at (354, 633) and the body at (108, 658).
    default:
        return bf::CRect(halfWidth - kAnchorX, design.y - kAnchorY + 25, back.x, back.y).Contains(point.x, point.y) ||
               bf::CRect(halfWidth - 158, design.y - kAnchorY, 316, 25).Contains(point.x, point.y);
    }
}

// Offers the click to the topmost element first and returns true once it is used up. The order
// matters, since later tests assume that no found box, caption or scroll to a cell is in the way.
bool CInventory::OnClick(const bf::CPoint& point)
{
    // An open found box takes every click. The button or a point outside the box closes it, while
    // a click elsewhere inside does nothing.
    if (m_FoundBox.object) {
        if (m_FoundBox.button.Contains(point.x, point.y) || !m_FoundBox.box.Contains(point.x, point.y))
            CloseFoundBox();
        return true;
    }
    if ((m_TaskButton && m_TaskButton->OnClick(point)) || (m_GuideButton && m_GuideButton->OnClick(point)))
        return true;
    if (m_CaptionId != 0)
        return HitTestStrip(point);
    if (m_ScrollTarget != -1 || m_SlideState == SlideHidden)
        return false;
    if (m_LeftArrowRect.Contains(point.x, point.y)) {
        if (m_FirstVisible < 1) {
            m_FirstVisible = 0;
            return true;
        }
        m_LeftArrow = ArrowPressed;
        if (m_ScrollOffset < 0) {
            // The target is capped at 0 so that the strip cannot move past its first cell.
            StartArrowScroll(1, std::min(m_ScrollOffset + GetPitch(), 0));
            --m_FirstVisible;
        }
        return true;
    }
    if (m_RightArrowRect.Contains(point.x, point.y)) {
        // Nothing is left beyond the right edge, so the click is used up without scrolling.
        if (m_Count - m_FirstVisible <= kVisibleCells)
            return true;
        m_RightArrow = ArrowPressed;
        if (m_ScrollOffset > -18 * GetPitch()) {
            StartArrowScroll(2, m_ScrollOffset - GetPitch());
            ++m_FirstVisible;
        }
        return true;
    }
    // m_LockRect describes the raised position only, so the lock answers just when the panel is
    // fully shown.
    if (m_SlideState == SlideShown && m_LockRect.Contains(point.x, point.y)) {
        PlayPanelSound("switch");
        m_Locked = !m_Locked;
        return true;
    }
    if (m_HoveredCell >= 0) {
        PlayPanelSound("take_to_hand");
        // Copied first, because TakeFromCell resets m_HoveredCell and the index is still needed
        // afterwards.
        const int index = m_HoveredCell;
        if (TakeFromCell(index) && m_ActiveObject)
            m_ActiveObject->SetSourceCell(index);
        return true;
    }
    return HitTestStrip(point);
}

// Handles a click on a cell. An item in hand that belongs to the strip is put back first, and a
// click on its own cell does no more than that. Incomplete part items cannot be taken, and a
// complex item toggles its scene. Returns true only when the active object took the item.
bool CInventory::TakeFromCell(int index)
{
    m_HoveredCell = -1;
    if (index < 0 || index >= kCellCount)
        return false;
    Cell& cell = m_Cells[size_t(index)];
    bool wasHeld = false;
    if (m_ActiveObject && !m_ActiveObject->IsEmpty()) {
        // Compared before Release, which may change what the active object reports.
        wasHeld = m_ActiveObject->GetItem() == cell.item;
        if (FindCell(m_ActiveObject->GetItem()) >= 0)
            m_ActiveObject->Release();
    }
    if (!cell.item || wasHeld || !cell.IsComplete())
        return false;
    if (cell.complex) {
        ToggleComplexScene(cell.closeupScene);
        return false;
    }
    return m_ActiveObject && m_ActiveObject->Take(cell.item, cell.picture, false);
}

// Closes the close-up when its scene is already on top; otherwise closes whatever is open and
// shows it. The game window is told about the change only in the closing case.
void CInventory::ToggleComplexScene(const qe::RecordName& closeupScene)
{
    if (!m_SceneStack)
        return;
    const qe::CScene* top = m_SceneStack->GetTopView().GetScene();
    if (!top || !(top->GetName() == closeupScene)) {
        m_SceneStack->CloseAll();
        m_SceneStack->OpenSceneByName(closeupScene);
        return;
    }
    m_SceneStack->CloseSceneByName(closeupScene);
    if (CSceneStackHost* window = m_SceneStack->GetGameWindow())
        window->OnSceneChanged();
}

void CInventory::SetHover(int index)
{
    if (index < 0 || index >= m_Count) {
        m_Label.Clear();
    } else {
        m_Label.SetObject(m_Cells[size_t(index)].picture);
    }
    // An incomplete part item gets a label but does not become the hovered cell. As OnMouseMove
    // first resets the hover to -1, a click on it finds nothing to take.
    if (index < 0 || index >= kCellCount || !m_Cells[size_t(index)].IsPartItem() ||
        m_Cells[size_t(index)].IsComplete())
        m_HoveredCell = index;
}

// Refreshes hover, hide countdown, cursor and arrow looks for the new position, and returns
// whether the panel claims the point. The hover is cleared first, so each early return leaves no
// cell selected.
bool CInventory::OnMouseMove(const bf::CPoint& point)
{
    SetHover(-1);
    // Kept for ReturnToCell, which starts its flight from here.
    m_LastMouse = point;
    if (m_FoundBox.object) {
        m_FoundBox.hover = m_FoundBox.button.Contains(point.x, point.y);
        return true;
    }
    m_Label.OnMouseMove(point);
    const bool over = HitTestStrip(point);
    // Shows and hides the panel by mouse, unless it is locked. Leaving a shown panel starts the
    // 3000 ms countdown, touching a hidden or hiding one raises it, and staying on it stops the
    // countdown.
    if (!m_Locked) {
        if (m_SlideState == SlideShown && !over && m_HideTimer <= 0) {
            if (!m_Hold)
                m_HideTimer = kHideDelayMs;
            return false;
        }
        if (over && m_SlideState != SlideShown) {
            Show(false);
            return true;
        }
        if (over)
            m_HideTimer = 0;
    }
    if (m_CaptionId != 0) {
        m_Label.Clear();
        const bool button = (m_TaskButton && m_TaskButton->OnMouseMove(point)) ||
                            (m_GuideButton && m_GuideButton->OnMouseMove(point));
        return over || button;
    }
    // Points in the top 49 units belong to the title and tab, so cells are searched only below
    // that.
    if (over && point.y - m_Origin.y > 49) {
        for (int i = m_FirstVisible; i < m_FirstVisible + kVisibleCells && i < kCellCount; ++i) {
            const Cell& cell = m_Cells[size_t(i)];
            const int centre = GetCellCenterX(i);
            const int x = point.x - m_Origin.x;
            if (centre - kCellSize / 2 < x && x <= centre + kCellSize / 2 && cell.picture) {
                m_Label.OnMouseMove(point);
                SetHover(i);
                // The grab cursor appears only if a click could act on the cell; an incomplete
                // part item still shows its label.
                if (cell.IsComplete())
                    bf::CCursorManager::GetInstance().SetCursor(kGrabCursor);
                return true;
            }
        }
    }
    SetHover(-1);
    if (m_SlideState == SlideShown && m_LockRect.Contains(point.x, point.y))
        return true;
    if ((m_TaskButton && m_TaskButton->OnMouseMove(point)) || (m_GuideButton && m_GuideButton->OnMouseMove(point)))
        return true;
    // Follows the same window rules as UpdateArrows and adds the hover look and hand cursor. A
    // hidden arrow is not tested against the mouse.
    if (m_Count < kVisibleCells + 1) {
        m_LeftArrow = m_RightArrow = ArrowHidden;
    } else {
        bf::CCursorManager& cursors = bf::CCursorManager::GetInstance();
        if (m_FirstVisible == 0) {
            m_LeftArrow = ArrowHidden;
        } else if (m_LeftArrowRect.Contains(point.x, point.y)) {
            m_LeftArrow = ArrowHover;
            cursors.SetCursor(kHandCursor);
        } else {
            m_LeftArrow = ArrowNormal;
        }
        if (m_Count - m_FirstVisible == kVisibleCells) {
            m_RightArrow = ArrowHidden;
        } else if (m_RightArrowRect.Contains(point.x, point.y)) {
            m_RightArrow = ArrowHover;
            cursors.SetCursor(kHandCursor);
        } else {
            m_RightArrow = ArrowNormal;
        }
    }
    return over;
}

// Works out the fixed positions from the design size. For 1024 by 768 the origin is (108, 633) and
// the arrows start at x 138 and 856, both with their outer edge 374 from the centre. These are
// raised positions; the slide offset is added when drawing.
void CInventory::UpdateLayout()
{
    const bf::CPoint design = DesignSize();
    const float half = static_cast<float>(design.x) / 2;
    m_Origin = bf::CPoint(static_cast<int>(half - kAnchorX), design.y - kAnchorY);
    m_LeftArrowRect = bf::CRect(static_cast<int>(half - 374), m_Origin.y + 60, 30, 59);
    m_RightArrowRect = bf::CRect(static_cast<int>(half + 344), m_Origin.y + 60, 30, 59);
    m_LeftHighlight = bf::CPoint(m_LeftArrowRect.x - 12, m_LeftArrowRect.y - 11);
    m_RightHighlight = bf::CPoint(m_RightArrowRect.x - 8, m_RightArrowRect.y - 7);
    m_LockRect = bf::CRect(m_Origin.x + 30, m_Origin.y + 40, 33, 38);
    m_Scale = 1.0f;
    LayoutFoundBox();
    if (m_TaskButton)
        m_TaskButton->SetPosition(static_cast<int>(half - 325), 636);
    // The two buttons mirror each other: this one is placed by its right edge, 325 right of the
    // centre, so its texture width is subtracted.
    if (m_GuideButton)
        m_GuideButton->SetPosition(static_cast<int>(half + 325) - m_GuideButton->GetTextureWidth(), 636);
}

// Writes the lock, the count and then the used cells in index order. LoadState reads the same
// fields in the same order, so the two must be changed together. Objects are stored by path, and a
// cell without a picture stores the item's path instead. Flights and scrolling are not saved.
void CInventory::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteBool(m_Locked);
    writer.WriteInt(m_Count);
    for (int i = 0; i < m_Count; ++i) {
        const Cell& cell = m_Cells[size_t(i)];
        const qe::RecordName path = cell.item ? cell.item->GetPath() : qe::RecordName();
        writer.WriteName(path);
        writer.WriteName(cell.picture ? cell.picture->GetPath() : path);
        writer.WriteBool(cell.complex);
        writer.WriteName(cell.closeupScene);
        writer.WriteName(cell.reservedName);
        writer.WriteInt(cell.partsCollected);
        writer.WriteInt(cell.partsTotal);
    }
}

// Restores what SaveState wrote, working on a copy of the cells. Any failure returns false before
// the members are touched, so the present strip stays whole, though the reader has moved on.
bool CInventory::LoadState(qe::CStateReader& reader, const qe::CQuest& quest)
{
    const bool locked = reader.ReadBool();
    const int count = reader.ReadInt();
    // The count is checked before it is used as a limit for indexing the fixed array of cells.
    if (reader.HasFailed() || count < 0 || count > kCellCount)
        return false;
    std::array<Cell, kCellCount> cells = m_Cells;
    // Contents are emptied while x and y are kept, as positions are not part of the saved data.
    for (Cell& cell : cells) {
        const int x = cell.x, y = cell.y;
        cell = Cell();
        cell.x = x;
        cell.y = y;
    }
    for (int i = 0; i < count; ++i) {
        Cell& cell = cells[size_t(i)];
        const qe::CStateReader::Name* itemPath = reader.ReadFixedString();
        const qe::CStateReader::Name* picturePath = reader.ReadFixedString();
        cell.complex = reader.ReadBool();
        const qe::CStateReader::Name* closeup = reader.ReadFixedString();
        const qe::CStateReader::Name* reserved = reader.ReadFixedString();
        cell.partsCollected = reader.ReadInt();
        cell.partsTotal = reader.ReadInt();
        // Checked before the name pointers from the reads above are followed.
        if (reader.HasFailed())
            return false;
        cell.item = quest.FindObjectByPath(itemPath->Chars());
        // An item that the quest no longer finds fails the whole load, since an empty cell in the
        // middle would break the packing. A missing picture is milder and is worked out again from
        // the item.
        if (!cell.item)
            return false;
        cell.picture = quest.FindObjectByPath(picturePath->Chars());
        if (!cell.picture)
            cell.picture = GetPictureObject(cell.item);
        cell.closeupScene = *closeup;
        cell.reservedName = *reserved;
    }
    m_Cells = cells;
    m_Locked = locked;
    m_Count = count;
    // Old flights and the found box refer to the replaced cells, so they are dropped, and the
    // window returns to the start.
    m_Flights.fill(FlightSlot());
    m_FoundBox.object = nullptr;
    m_FirstVisible = 0;
    m_ScrollOffset = 0;
    UpdateArrows();
    return true;
}

} // namespace game
