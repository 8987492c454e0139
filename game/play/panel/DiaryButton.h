#pragma once
// The panel's clip buttons. The diary button opens the journal: one clip per
// state (1 normal, 2 hover, 3 opening, 4 new note), the opening played by
// hand at triple speed and not cut short by hover, a new note shown for at
// least 2500 ms. The map button (a compass) opens the map: normal, hover or
// disabled; the disabled state holds through hover and loads until the map
// is enabled again, and the state is saved with the panel. Missing clips
// draw nothing; the rectangles still take clicks. Main thread only.
#include <memory>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CStateReader;
class CStateWriter;
}

namespace game {

class CGamePanel;
class CGameMap;
class CJournal;

// A rectangle, a state and the clip of that state, loaded anew for each
// state: reset, sized to its declared rectangle, centred on a point, played
// from the start.
class CPanelClipButton {
public:
    CPanelClipButton();
    ~CPanelClipButton();
    CPanelClipButton(const CPanelClipButton&) = delete;
    CPanelClipButton& operator=(const CPanelClipButton&) = delete;

    int GetState() const { return m_State; }
    const bf::CRect& GetRect() const { return m_Rect; }
    void Draw(bf::CRenderer& renderer);
    // The clip's name.
    const char* GetClipName() const;

protected:
    void LoadClip(const char* name, const bf::CPoint& centre);
    // Re-sizes, re-centres and replays the clip already loaded.
    void ReplayClip(const bf::CPoint& centre);
    bool Contains(const bf::CPoint& point) const { return m_Rect.Contains(point.x, point.y); }

    bf::CRect m_Rect;
    int m_State = 0;
    std::unique_ptr<bf::misc::anim::CClip> m_Clip;
};

class CDiaryButton : public CPanelClipButton {
public:
    enum State { Normal = 1, Hover = 2, Opening = 3, NewNote = 4 };
    static constexpr int kNewNoteHoldMs = 2500;

    CDiaryButton();
    void Init(CGamePanel* panel, CJournal* journal);

    // Refused for the current state, during the opening, and within the
    // new note's hold.
    void SetState(int state);
    void OnNoteAdded(bool added);
    bool HasNewNote() const { return m_NewNote; }
    int GetProgress() const { return m_Progress; }

    void Update();
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void ClearHover();
    void UpdateLayout();

private:
    bool m_NewNote = false;
    int m_Progress = 0;
    int m_NewNoteStart = 0;
    CGamePanel* m_Panel = nullptr;
    CJournal* m_Journal = nullptr;
};

class CMapButton : public CPanelClipButton {
public:
    enum State { Normal = 1, Hover = 2, Disabled = 3 };
    static constexpr int kStateSize = 4;

    CMapButton();
    void Init(CGameMap* map) { m_Map = map; }

    // Refused while disabled and for the current state.
    void SetState(int state);
    void SetEnabled(bool enabled);

    void Update();
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void ClearHover() { SetState(Normal); }
    void UpdateLayout();

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // States 1 to 3 apply through SetState; others are ignored.
    bool LoadState(qe::CStateReader& reader);
    // Puts back a state this button saved (the panel's rollback of a
    // refused load): states 1 to 3 are set as they are, also over a
    // disabled button; others are ignored.
    bool RestoreState(qe::CStateReader& reader);

private:
    void Apply(int state);
    bf::CPoint Centre() const;

    CGameMap* m_Map = nullptr;
};

} // namespace game
