#pragma once
// The pieces that the click puzzles share, kept once: the scene point of a
// click (the view's mapping, truncated to whole pixels), the hand over a
// clickable area, the click sound, block counts kept inside their tables,
// names built from numbers, a set of alternative images of which one shows,
// a timed press look, decimal code entry (digits against a key, presses in a
// set order), a quarter turn in 32-bit floats and the transform that draws
// scene objects where the view shows them. Main thread only.
#include <array>
#include <cstdint>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}
namespace qe {
class CSceneObject;
class CSceneView;
} // namespace qe

namespace game {

class CMinigame;

// The screen point in scene coordinates of the view; the point itself
// without a view. ScenePoint truncates it to whole units.
bf::CVector2 SceneVector(const qe::CSceneView* view, const bf::CPoint& screen);
bf::CPoint ScenePoint(const qe::CSceneView* view, const bf::CPoint& screen);
// Whether the point lies strictly inside the object's rectangle (its
// position the centre; points on the edge miss), whatever its pixels.
bool IsStrictlyInside(const qe::CSceneObject& object, const bf::CPoint& point);
// Clears the object's hidden flag when shown is true, else sets it.
void ShowIf(qe::CSceneObject* object, bool shown);
// Sets the hand cursor when over is true; answers over, so a mouse move
// handler can return it.
bool ShowHandIf(bool over);
// Plays the sound type at its declared settings; nothing for an empty name.
void PlayClickSound(const qe::RecordName& name);
// The value kept inside [low, high]; a value outside is logged with the
// minigame's type and the argument's word.
int ClampCount(const CMinigame& minigame, const char* word, int value, int low, int high);
// prefix, the number in decimal, suffix.
qe::RecordName NumberedName(const char* prefix, int number, const char* suffix = "");
// The character at index of text as a decimal digit; -1 past the end or
// for any other character.
int DigitAt(const qe::RecordName& text, int index);
// The digits (first is the most significant) as a decimal number; the
// 64-bit sum cannot overflow for the ten digits a puzzle has at most.
int64_t DecimalValue(const int* digits, int count);

// Alternative images of one thing, at most kCapacity; Show keeps exactly one
// of them drawn.
class CImageSet {
public:
    static constexpr int kCapacity = 20;

    void Clear() { m_Count = 0; }
    void Add(qe::CSceneObject* image);
    int GetCount() const { return m_Count; }
    qe::CSceneObject* Get(int index) const;
    // Shows image index and hides the others; -1 hides all.
    void Show(int index) const;

private:
    std::array<qe::CSceneObject*, kCapacity> m_Images{};
    int m_Count = 0;
};

// The look of a pressed key or a rolling wheel for a fixed time: started at
// 1 ms, counted on by the frame's milliseconds, ended once it reaches its
// length.
class CPressLook {
public:
    static constexpr int kPressTime = 250;

    void Start() { m_Time = 1; }
    void Stop() { m_Time = 0; }
    bool IsRunning() const { return m_Time > 0; }
    // Adds delta to a running press; true at the step that ends it.
    bool Step(int delta, int length = kPressTime);

private:
    int m_Time = 0;
};

// Presses in the order a key of digit characters gives, each character the
// number of the button due. An empty key never has a button due, so it can
// never be entered.
class CPressOrder {
public:
    void SetKey(const qe::RecordName& key) { m_Key = key; m_Progress = 0; }
    const qe::RecordName& GetKey() const { return m_Key; }
    int GetKeyLength() const { return m_Key.GetLength(); }
    void Restart() { m_Progress = 0; }
    int GetProgress() const { return m_Progress; }
    // The number of the button due next, -1 for none; with repeatLast the
    // last character stays due once the key has been entered.
    int Due(bool repeatLast) const;
    // The press counts when number was due; a wrong press leaves the
    // progress to the caller.
    bool Press(int number, bool repeatLast);

private:
    qe::RecordName m_Key;
    int m_Progress = 0;
};

// A quarter turn over kTurnTime ms (or the time given) in 32-bit floats:
// each step's angle is start + progress x kQuarter. Wrapping (the default),
// the start angle goes back to exactly 0 after the fourth quarter, so a
// piece that starts a quarter off stands at 0.0f after three turns; without
// it the angle keeps growing by a quarter per turn.
class CQuarterTurn {
public:
    static constexpr float kQuarter = 1.57075f;
    static constexpr float kFullTurn = 6.283f;
    static constexpr float kTurnTime = 250;
    enum Wrap { Wraps, Unwrapped };

    explicit CQuarterTurn(float turnTime = kTurnTime, Wrap wrap = Wraps) : m_TurnTime(turnTime), m_Wrap(wrap) {}

    bool IsTurning() const { return m_Progress > 0; }
    void Start(float angle);
    void Stop() { m_Progress = 0; }
    // Advances a running turn; the angle to show (the start angle when still).
    float Step(int delta);

private:
    float m_TurnTime;
    Wrap m_Wrap;
    float m_Progress = 0;
    float m_Start = 0;
};

// The quarter turns of a puzzle's pieces, watched for the update in which
// the last running one ends. A turn counts as running from its start on, so
// one that ends within the next update (a long frame) is still seen to end.
class CTurnWatch {
public:
    void Reset() { m_Turning = false; }
    void Started() { m_Turning = true; }
    // Steps the turn of every piece (its turn and image) and shows its
    // angle; true when the last running turn ended in this step.
    template <class Pieces>
    bool Step(Pieces& pieces, int delta);

private:
    static void ShowAngle(qe::CSceneObject* image, float angle);

    bool m_Turning = false;
};

template <class Pieces>
bool CTurnWatch::Step(Pieces& pieces, int delta)
{
    const bool wasTurning = m_Turning;
    m_Turning = false;
    for (auto& piece : pieces) {
        if (!piece.turn.IsTurning())
            continue;
        ShowAngle(piece.image, piece.turn.Step(delta));
        m_Turning = m_Turning || piece.turn.IsTurning();
    }
    return wasTurning && !m_Turning;
}

// While it lives, the renderer draws scene coordinates where the view shows
// them: a close-up's place on the screen, then the view's offset and scale.
class CViewDrawScope {
public:
    CViewDrawScope(bf::CRenderer& renderer, const qe::CSceneView& view);
    ~CViewDrawScope();
    CViewDrawScope(const CViewDrawScope&) = delete;
    CViewDrawScope& operator=(const CViewDrawScope&) = delete;

private:
    bf::CRenderer& m_Renderer;
};

} // namespace game
