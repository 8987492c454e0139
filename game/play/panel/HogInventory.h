#pragma once
// The item panel of the hidden-object scenes listed in
// "properties/hogs.xml", shown by the game panel in place of the inventory
// strip: a row of square cells, each showing the shadow of an object still
// to be found in the scene; a found object taken by the script flies into
// its cell and shows its inventory picture from then on. The player may
// pick a found item into the hand and use it like an inventory item; the
// script empties a cell with "remove", and the first queued item of the
// list (a list may hold more items than cells) moves into the freed cell.
//
// The panel keeps one record per list of the level, in a map by hog id
// (the scene's name), which survives scene changes and is saved with the
// game. A group item shows its "__shdw" child as the shadow and its "__inv"
// child as the picture; any other object is both itself. The cells refer
// to scene objects owned by their scenes.
//
// Removal moves whole cells (object, picture, shadow, path, flight) up the
// queue, so a queued item that was taken already keeps what it holds, and
// a flight aimed at a moved cell follows it. At most 20 lists of at most 20
// items are read, as a saved game takes them back; the cells shown are kept
// within 1 .. 20. Main thread only.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "game/play/panel/ItemLabel.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
class CTexture;
namespace core {
class CSettings;
}
namespace graphics {
class CFont;
}
}

namespace qe {
class CQuest;
class CScene;
class CSceneObject;
class CStateReader;
class CStateWriter;
}

namespace game {

class CActiveObject;
class CSceneStack;

class CHogInventory {
public:
    static constexpr int kCellCount = 20;
    static constexpr int kCellSize = 96;
    static constexpr int kFlightCount = 4;
    static constexpr int kStateSize = 20484;
    static constexpr int kDefaultShown = 6;
    static constexpr int kMaxLists = 20;
    static constexpr const char* kFile = "properties/hogs.xml";

    struct Cell {
        bf::CRectF box;
        bf::CPoint centre;
        qe::CSceneObject* taken = nullptr;
        qe::RecordName path;
        qe::CSceneObject* picture = nullptr;
        qe::CSceneObject* shadow = nullptr;
        bool flying = false;

        bool IsEmpty() const { return !taken && !shadow; }
    };

    struct Record {
        std::array<Cell, kCellCount> cells;
        int itemCount = 0;
        int shown = 0;
        int hintsUsed = 0;
    };

    struct Flight {
        bf::CVector2 current, start, end;
        qe::CSceneObject* object = nullptr;
        float progress = 0;
        int cell = -1;
    };

    // Loads the panel's texture, caption and font.
    CHogInventory();

    void Init(CActiveObject* hand, CSceneStack* sceneStack);
    // Reads the level's lists from "properties/hogs.xml".
    void LoadLevel(const qe::CQuest& quest);
    // The same from a document held in memory (the fuzz target reads this way).
    void ParseLevel(const char* text, std::size_t length, const qe::CQuest& quest);
    // No hog selected and every flight free.
    void OnLevelStart();

    // A list of that id with items still in it.
    bool HasHog(const char* sceneName) const;
    bool HasHog(const qe::RecordName& sceneName) const { return HasHog(sceneName.Chars()); }
    // Makes the scene's list current (an empty one with six cells when the
    // file did not list it).
    void SelectHog(const qe::CScene& scene);

    void UpdateLayout();
    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void ClearHover() {}

    // The first cell of the current list waiting for the object's shadow
    // takes it; animated, it flies there. "take_item" plays either way. No
    // such cell is reported and changes nothing. False when nothing was
    // taken.
    bool Take(qe::CSceneObject* object, bool animated);
    // Empties the shown cell holding the object and moves the queue up;
    // false when no shown cell holds it.
    bool Remove(const qe::CSceneObject* object);
    // The queued item of that path fills the next freed cell.
    void SetNextObject(const char* path);

    // For the hint, the map, the scene transitions and the tutorial.
    void AddHintUse();
    int GetHintUses() const;
    int GetShownCount() const { return m_Shown; }
    qe::CSceneObject* GetTakenObject(int cell) const;
    bf::CVector2 GetCellScreenPosition(int cell) const;
    std::vector<qe::RecordName> GetTakenPaths() const;
    bool IsNearlyComplete() const;

    const std::string& GetCurrentHog() const { return m_CurrentId; }
    const Record* GetCurrentRecord() const { return m_Current; }
    const Record* FindRecord(const std::string& id) const;
    const std::map<std::string, Record>& GetRecords() const { return m_Records; }
    const Flight& GetFlight(int index) const { return m_Flights[size_t(index)]; }
    int GetNextQueued() const { return m_NextQueued; }
    int GetGap() const { return m_Gap; }
    int GetHoveredCell() const { return m_Hovered; }
    const bf::CPoint& GetOrigin() const { return m_Origin; }
    CItemLabel& GetLabel() { return m_Label; }

    int GetStateSize() const { return kStateSize; }
    // The bytes SaveState writes now; more than the reserve for many lists.
    int GetSavedSize() const;
    void SaveState(qe::CStateWriter& writer) const;
    // Replaces the lists with the saved ones; false, changing nothing, for a
    // list or item count outside 0 .. 20, a path the quest does not know or
    // a section cut short.
    bool LoadState(qe::CStateReader& reader, const qe::CQuest& quest);

    // A group's "__shdw" child (reported when missing: null); any other
    // object itself.
    static qe::CSceneObject* GetShadowObject(qe::CSceneObject* object);

private:
    void ReadLevel(const bf::core::CSettings& document, const qe::CQuest& quest);
    void PlaceCells();
    void StartFlight(qe::CSceneObject* object, int cell);
    void SetHoveredCell(int cell);
    void PickUp(int cell);
    bool HitArea(const bf::CPoint& point) const;
    bf::CVector2 CellEnd(int cell) const;

    std::string m_CurrentId;
    Record* m_Current = nullptr;
    std::array<Flight, kFlightCount> m_Flights;
    int m_NextFlight = 0;
    bf::CPoint m_Origin;
    std::map<std::string, Record> m_Records;
    int m_NextQueued = 0;
    int m_Shown = 0;
    int m_Gap = 20;
    bf::CTexture* m_Back = nullptr;
    std::u16string m_Caption;
    bf::graphics::CFont* m_CaptionFont = nullptr;
    CItemLabel m_Label;
    int m_Hovered = -1;
    CActiveObject* m_Hand = nullptr;
    CSceneStack* m_SceneStack = nullptr;
};

} // namespace game
