#pragma once
// The hidden-object scene: the player finds the objects whose names are
// listed in a panel at the bottom of the screen. The list holds the scene's
// top-level objects named "hog" + index + "_" (index from the block
// argument "index", default 1), at most twelve, four names a row; an item
// may have a click area named after it with "*" appended. Finding an item
// strikes its name through ("hog_strike") and sends the object (or its
// picture) flying to its name, turning half a turn and fading out, before
// it leaves the scene. When every listed item is found and no flight runs,
// the minigame reports itself solved, once, and gives the panel its mode
// back; a game loaded with every item found does so at its first update.
// A leave area ("leave_area") takes the player back to "prev_scene" at any
// time. Up to two extra items ("item1", "item2": groups with an "__inv"
// picture) are shown once the list is done.
//
// While active the game panel is in its hidden-object mode (3); the hint
// button points at a random item still to find. The saved record holds the
// done flag and the found flag of each entry. Main thread only.
#include <array>
#include <string>

#include "anim/Clip.h"
#include "game/play/Minigame.h"

namespace bf {
class CTexture;
namespace graphics {
class CFont;
}
}

namespace qe {
class CScene;
}

namespace game {

class CHog : public CMinigame {
public:
    static constexpr int kMaxItems = 12;
    static constexpr int kMaxExtras = 2;
    static constexpr int kVersion = 4;
    static constexpr int kFlightMs = 1000;
    static constexpr int kCaptionText = 1775;

    struct Item {
        bool found = false;
        std::u16string name;
        qe::CSceneObject* object = nullptr;
        bf::misc::anim::CClip strike;
        bool strikeLoaded = false;
    };

    struct Extra {
        qe::CSceneObject* object = nullptr;
        bf::CTexture* picture = nullptr;
        int x = 0, y = 0;
    };

    struct Flight {
        int start = -1;
        float progress = 0;
        bf::CPoint from, to;
        int item = -1;
        bf::CTexture* texture = nullptr;
        qe::CSceneObject* object = nullptr;

        bool IsRunning() const { return start != -1; }
    };

    void Init() override;
    void ReportSolved() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Skip() override {}

    void Activate(qe::CSceneView& view) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnMouseDown(const bf::CPoint& point) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseUp(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;
    void UpdateLayout() override;
    void SaveState(qe::CStateWriter& writer) const override;
    bool LoadState(qe::CStateReader& reader) override;

    int GetItemCount() const { return m_ItemCount; }
    const Item& GetItem(int index) const { return m_Items[size_t(index)]; }
    int GetExtraCount() const { return m_ExtraCount; }
    const Extra& GetExtra(int index) const { return m_Extras[size_t(index)]; }
    int GetFoundCount() const { return m_FoundCount; }
    bool IsDone() const { return m_Done; }
    const Flight& GetFlight() const { return m_Flight; }
    // The screen point where entry index's name is written.
    bf::CPoint GetNamePosition(int index) const;
    qe::CSceneObject* GetLeaveArea() const { return m_LeaveArea; }
    qe::CScene* GetPreviousScene() const { return m_PreviousScene; }
    int GetIndex() const { return m_Index; }

private:
    void ReadArguments();
    void BuildItemList();
    void LayoutGrid();
    void LayoutExtras();
    bool OnItemClick(const bf::CPoint& scenePoint);
    void StartFlight(int index);
    void EndFlight();
    void UpdateFlight();
    bool AllFound() const;
    void Leave();
    bf::CPoint ToScene(const bf::CPoint& point) const;
    float LineHeight() const;

    qe::CSceneView* m_View = nullptr;
    std::array<Item, kMaxItems> m_Items;
    int m_ItemCount = 0;
    std::array<Extra, kMaxExtras> m_Extras;
    int m_ExtraCount = 0;
    int m_FoundCount = 0;
    bool m_Done = false;
    bool m_Solved = false;
    Flight m_Flight;
    int m_ColumnX[4] = {0, 0, 0, 0};
    int m_RowY[3] = {0, 0, 0};
    bf::CPoint m_ScreenSize;
    qe::CScene* m_PreviousScene = nullptr;
    qe::CSceneObject* m_LeaveArea = nullptr;
    int m_Index = 1;
    bf::CTexture* m_Panel = nullptr;
    bf::graphics::CFont* m_Font = nullptr;
    bf::graphics::CFont* m_TitleFont = nullptr;
    std::u16string m_Caption;
};

} // namespace game
