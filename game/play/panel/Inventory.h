#pragma once
// The item strip along the bottom of the play screen: twenty cells, seven of
// them visible at a time behind two scroll arrows, a lock that pins the strip
// open, a found box that presents a newly taken item before it flies into its
// cell, and a caption mode in which the strip shows a minigame's instruction
// instead of the items. Filled cells are always cells 0 .. count - 1 in the
// order the items were taken. The strip slides down out of sight three
// seconds after the mouse left it (keeping its top 42 pixels on screen) and
// comes back when the mouse reaches the bottom of the screen or the game
// needs it.
//
// The cells refer to scene objects owned by their scenes; the commands that
// put items here hide them there. A group item is drawn by its "__inv" child.
// Complex items stand for a close-up scene in which their parts are put
// together; part items count the parts collected of a total. The save
// section holds the lock flag and the filled cells by object path. All
// timing comes from the time manager's frame delta and clock. Main thread
// only.
#include <array>
#include <string>

#include "core/Geometry.h"
#include "game/play/panel/ItemLabel.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
class CTexture;
namespace graphics {
class CFont;
}
}

namespace qe {
class CQuest;
class CSceneObject;
class CStateReader;
class CStateWriter;
}

namespace game {

class CActiveObject;
class CPanelTextureButton;
class CSceneStack;

class CInventory {
public:
    static constexpr int kCellCount = 20;
    static constexpr int kVisibleCells = 7;
    static constexpr int kCellSize = 96;
    static constexpr int kFlightSlots = 4;
    static constexpr int kStateSize = 7865;

    enum SlideState { SlideShown = 0, SlideHidden = 1, SlideHiding = 2, SlideShowing = 3 };
    enum ArrowState { ArrowNormal = 0, ArrowHover = 1, ArrowPressed = 2, ArrowHidden = 3 };

    struct Cell {
        int x = 0, y = 0;
        qe::CSceneObject* item = nullptr;
        qe::CSceneObject* picture = nullptr;
        bool arriving = false;
        bool returning = false;
        bool complex = false;
        qe::RecordName closeupScene;
        qe::RecordName reservedName;
        int partsTotal = 0;
        int partsCollected = 0;

        bool IsFree() const { return !item && !complex; }
        bool IsPartItem() const { return partsTotal > 1; }
        bool IsComplete() const { return partsTotal == partsCollected; }
    };

    struct FlightSlot {
        qe::CSceneObject* object = nullptr;
        qe::CSceneObject* picture = nullptr;
        bf::CVector2 current, start, target;
        float progress = 0;
        int cell = -1;
    };

    // Places the cells and loads the strip's textures, fonts and texts.
    CInventory();

    void Init(CActiveObject* activeObject, CSceneStack* sceneStack);
    void SetTaskButton(CPanelTextureButton* button) { m_TaskButton = button; }
    void SetGuideButton(CPanelTextureButton* button) { m_GuideButton = button; }
    // Level start: every cell and flight emptied, the window back at cell 0;
    // the lock, slide, arrows and caption stay.
    void Reset();

    // The first free cell takes the object; with flight it shows in the
    // found box and then flies there. A full strip is reported and changes
    // nothing. False when nothing was added.
    bool AddItem(qe::CSceneObject* object, bool withFlight);
    bool AddComplexItem(qe::CSceneObject* object, const char* closeupScene, bool withFlight);
    // One more part of an item held already, or a new part item with one
    // part of the total; the render object (the clicked one) is what flies.
    bool AddPartItem(qe::CSceneObject* object, qe::CSceneObject* renderObject, int partsTotal, bool withFlight);
    // Empties the object's cell and moves the later cells forward.
    bool RemoveItem(const qe::CSceneObject* object);
    void SetPartComplex(const qe::CSceneObject* object, const char* closeupScene);
    void ReplacePicture(const char* itemPath, qe::CSceneObject* picture);
    // 0 clears the caption; a string id shows it and brings the strip up.
    void SetCaption(int textId);
    // Brings the strip up (or keeps it up) for three seconds; hold keeps the
    // timer from hiding it.
    void Show(bool hold);

    int GetCount() const { return m_Count; }
    qe::CSceneObject* GetItem(int index) const;
    bool IsCellComplete(int index) const;
    bool IsComplexPending(int index) const;
    bool GetComplexScene(int index, qe::RecordName& name) const;
    bool IsFoundBoxShown() const { return m_FoundBox.object != nullptr; }
    // The found box closes and its item flies to its cell.
    void CloseFoundBox();
    const Cell& GetCell(int index) const { return m_Cells[size_t(index)]; }
    const FlightSlot& GetFlightSlot(int index) const { return m_Flights[size_t(index)]; }
    int GetFirstVisible() const { return m_FirstVisible; }
    int GetScrollOffset() const { return m_ScrollOffset; }
    int GetArrowState(bool right) const { return right ? m_RightArrow : m_LeftArrow; }
    int GetSlideState() const { return m_SlideState; }
    int GetSlideOffset() const { return m_SlideOffset; }
    bool IsLocked() const { return m_Locked; }
    int GetCaption() const { return m_CaptionId; }
    int GetHideTimer() const { return m_HideTimer; }
    int GetHoveredCell() const { return m_HoveredCell; }
    const bf::CPoint& GetOrigin() const { return m_Origin; }
    int GetPitch() const { return kCellSize + m_Gap; }
    CItemLabel& GetLabel() { return m_Label; }
    // The screen point of a visible cell's centre; (-1, -1) outside the window.
    bf::CPoint GetCellPoint(int index) const;
    // Scrolls the window so that the cell shows; answers where it will be.
    bf::CPoint ScrollToCell(int index);
    // The held item flies back from the mouse into its cell.
    void ReturnToCell(int index);
    // The item-name rectangle and the button of the found box, on screen.
    const bf::CRect& GetFoundBoxRect() const { return m_FoundBox.box; }
    const bf::CRect& GetFoundBoxButton() const { return m_FoundBox.button; }
    bf::CRect GetArrowRect(bool right) const { return right ? m_RightArrowRect : m_LeftArrowRect; }
    const bf::CRect& GetLockRect() const { return m_LockRect; }

    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void UpdateLayout();

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // False, changing nothing, for a count outside 0..20, an item path the
    // quest does not know, or a section cut short.
    bool LoadState(qe::CStateReader& reader, const qe::CQuest& quest);

    // The object drawn for an item: a group's "__inv" child (reported when
    // missing, unless silent: null), otherwise the item itself.
    static qe::CSceneObject* GetPictureObject(qe::CSceneObject* item, bool report = true);

private:
    struct FoundBox {
        bf::CTexture* background = nullptr;
        bf::CTexture* buttonTexture = nullptr;
        std::u16string caption;
        std::u16string name;
        qe::CSceneObject* object = nullptr;
        qe::CSceneObject* picture = nullptr;
        bf::CRect box, button;
        bf::CPoint itemPoint;
        bool hover = false;
    };

    int FindFreeCell() const;
    int FindCell(const qe::CSceneObject* object) const;
    void StartFlight(qe::CSceneObject* object, int cell);
    FlightSlot& NextFlightSlot();
    void SetFoundBoxObject(qe::CSceneObject* object);
    void LayoutFoundBox();
    void StartHide();
    void UpdateArrows();
    void UpdateArrowScroll();
    void UpdateScrollToCell();
    void UpdateSlide();
    void UpdateFlights();
    void StartArrowScroll(int kind, int target);
    bool HitTestStrip(const bf::CPoint& point) const;
    void SetHover(int index);
    bool TakeFromCell(int index);
    void ToggleComplexScene(const qe::RecordName& closeupScene);
    int GetCellCenterX(int index) const { return m_Cells[size_t(index)].x + kCellSize / 2 + m_ScrollOffset; }
    void DrawFoundBox(bf::CRenderer& renderer) const;
    void DrawArrow(bf::CRenderer& renderer, bool right) const;

    std::array<Cell, kCellCount> m_Cells;
    std::array<FlightSlot, kFlightSlots> m_Flights;
    int m_NextSlot = 0;
    FoundBox m_FoundBox;
    int m_Gap = 2;
    int m_Count = 0;
    int m_FirstVisible = 0;
    int m_ScrollOffset = 0;
    int m_LeftArrow = ArrowHidden, m_RightArrow = ArrowHidden;
    int m_ArrowScrollKind = 0;
    int m_ArrowScrollStart = 0;
    int m_ArrowScrollFrom = 0, m_ArrowScrollTo = 0;
    int m_ScrollTarget = -1;
    int m_ScrollStart = 0;
    int m_SlideState = SlideShown;
    float m_SlideProgress = 0;
    int m_SlideOffset = 0;
    bool m_Locked = false;
    int m_HideTimer = 0;
    bool m_Hold = false;
    int m_CaptionId = 0;
    std::u16string m_CaptionText;
    int m_HoveredCell = -1;
    bf::CPoint m_LastMouse;
    CItemLabel m_Label;
    CActiveObject* m_ActiveObject = nullptr;
    CSceneStack* m_SceneStack = nullptr;
    CPanelTextureButton* m_TaskButton = nullptr;
    CPanelTextureButton* m_GuideButton = nullptr;
    bf::CTexture* m_Back = nullptr;
    bf::CTexture* m_ArrowLeft = nullptr;
    bf::CTexture* m_ArrowRight = nullptr;
    bf::CTexture* m_ArrowLeftHighlight = nullptr;
    bf::CTexture* m_ArrowRightHighlight = nullptr;
    bf::CTexture* m_LockOpen = nullptr;
    bf::CTexture* m_LockClosed = nullptr;
    bf::CTexture* m_ComplexMarker = nullptr;
    bf::graphics::CFont* m_TitleFont = nullptr;
    bf::graphics::CFont* m_CaptionFont = nullptr;
    bf::graphics::CFont* m_ButtonFont = nullptr;
    std::u16string m_Title;
    std::u16string m_CaptionTitle;
    float m_Scale = 1.0f;
    bf::CPoint m_Origin;
    bf::CRect m_LeftArrowRect, m_RightArrowRect;
    bf::CPoint m_LeftHighlight, m_RightHighlight;
    bf::CRect m_LockRect;
};

} // namespace game
