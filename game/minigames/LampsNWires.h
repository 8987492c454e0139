#pragma once
// Nine lamps in a three by three grid, each with a digit, and twenty wires
// between neighbouring lamps (across, down and diagonally). The wire nearest
// the pointer shows faintly; a click lays it or takes it away. The beacon
// button checks that every lamp has as many wires as its digit: passed, the
// lights come up (and, before the last stage, fade out again) and the next
// stage's digits follow; failed, the lights come up and the wrong lamps
// burst, and the next completed click of either button clears the board for
// another try at the same stage. The reset button clears every wire. A
// small progress lamp lights for each stage passed; the third solves the
// puzzle.
//
// Everything shown is an image of the scene, which draws it; the minigame
// only hides, shows, fades and resizes them. The animations count frames,
// not milliseconds. Nothing is saved: a loaded game starts at the first
// stage. The win goes to the quest through the base's once-only report, so
// the last stage ending in the frame after a hint's skip cannot report it a
// second time. Main thread only.
#include <array>
#include <utility>

#include "core/Geometry.h"
#include "game/minigames/kit/ClickPuzzle.h"
#include "game/play/Minigame.h"

namespace qe {
class CGroupObject;
}

namespace game {

class CLampsNWires : public CMinigame {
public:
    static constexpr int kLamps = 9;
    static constexpr int kWires = 20;
    static constexpr int kStages = 3;
    // A light's size before it bursts.
    static constexpr float kLightWidth = 111;
    static constexpr float kLightHeight = 115;

    enum State { Playing, Passed, Failed, Bursting, ShowingFailure, Solved };

    // The wires laid at one lamp: the lamps at their other ends, -1 in a
    // free entry. A lamp has at most eight neighbours.
    struct Lamp {
        std::array<int, 8> links{-1, -1, -1, -1, -1, -1, -1, -1};
        int CountLinks() const;
        bool HasLink(int lamp) const;
        void AddLink(int lamp);
        void RemoveLink(int lamp);
        void ClearLinks() { links.fill(-1); }
    };

    // A button of scene images with a normal, a hover and a pressed look;
    // the normal image's hit test decides whether the pointer is on it.
    class Button {
    public:
        enum Look { Normal, Hover, Pressed };
        void Init(qe::CGroupObject& group, const char* normal, const char* hover, const char* pressed);
        void SetView(qe::CSceneView* view) { m_View = view; }
        // A press on the button: the pressed look.
        bool OnPress(const bf::CPoint& point);
        // A release on the pressed button: true, a click is complete.
        bool OnRelease(const bf::CPoint& point);
        void OnMove(const bf::CPoint& point);
        int GetLook() const { return m_Look; }

    private:
        bool IsOver(const bf::CPoint& point) const;
        void SetLook(int look);

        qe::CSceneView* m_View = nullptr;
        CImageSet m_Looks;
        int m_Look = Normal;
    };

    // The wire (a, b), a < b, whose zone holds the scene point, for a grid
    // whose first lamp is at origin and last at origin + span; (-1, -1)
    // outside every zone.
    static std::pair<int, int> WireAt(const bf::CPoint& origin, const bf::CPoint& span, const bf::CPoint& point);

    void Init() override;
    void ReportSolved() override;
    qe::CSceneObject* GetHintObject(const qe::RecordName& item) override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseUp(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;

    int GetState() const { return m_State; }
    int GetStage() const { return m_Stage; }
    float GetProgress() const { return m_Progress; }
    const Lamp& GetLamp(int lamp) const { return m_Lamps[size_t(lamp)]; }
    std::pair<int, int> GetHoveredWire() const { return {m_HoverA, m_HoverB}; }
    const Button& GetBeacon() const { return m_Beacon; }
    const Button& GetReset() const { return m_Reset; }
    qe::CSceneObject* GetWireImage(int a, int b) const { return m_WireImages[size_t(a)][size_t(b)]; }
    qe::CSceneObject* GetLight(int lamp) const { return m_Lights[size_t(lamp)]; }
    qe::CSceneObject* GetBurnt(int lamp) const { return m_Burnt[size_t(lamp)]; }
    qe::CSceneObject* GetProgressLamp(int stage) const { return m_ProgressLamps[size_t(stage)]; }

private:
    void StartNextStage();
    bool CheckLamps() const;
    void ResetBoard();
    bool IsWrong(int lamp) const;
    bool IsHoverLaid() const;
    void SetLightsAlpha(float alpha);

    qe::CSceneView* m_View = nullptr;
    std::array<Lamp, kLamps> m_Lamps;
    std::array<int, kLamps> m_Required{};
    // The digit images 0 to 8 of each lamp, the one of its demand shown.
    std::array<CImageSet, kLamps> m_Digits;
    std::array<qe::CSceneObject*, kLamps> m_Lights{};
    std::array<qe::CSceneObject*, kLamps> m_Burnt{};
    // [a][b]: the image of the wire between lamps a and b, both ways; null
    // where no wire runs.
    std::array<std::array<qe::CSceneObject*, kLamps>, kLamps> m_WireImages{};
    std::array<qe::CSceneObject*, kStages> m_ProgressLamps{};
    qe::RecordName m_SoundOk;
    qe::RecordName m_SoundFail;
    int m_HoverA = -1;
    int m_HoverB = -1;
    int m_State = Playing;
    int m_Stage = -1;
    float m_Progress = 0;
    bf::CPoint m_Origin;
    bf::CPoint m_Span;
    Button m_Beacon;
    Button m_Reset;
};

} // namespace game
