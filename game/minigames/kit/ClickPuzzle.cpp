/*
 * Small stateless helpers for clicks, cursor, sound and names stand beside a few state holders
 * that a puzzle drives from its own handlers. The timed ones, CPressLook and CQuarterTurn, are
 * started by a click and advanced by the frame time; both use zero for "not running", which is why
 * they start from a small positive value.
 */
#include "game/minigames/kit/ClickPuzzle.h"

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "game/play/Minigame.h"
#include "game/play/scene/MinisceneView.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/SceneObject.h"
#include "quest/SceneView.h"
#include "sound/AudioManager.h"

namespace game {

bf::CVector2 SceneVector(const qe::CSceneView* view, const bf::CPoint& screen)
{
    const bf::CVector2 point(float(screen.x), float(screen.y));
    return view ? view->ScreenToScene(point) : point;
}

bf::CPoint ScenePoint(const qe::CSceneView* view, const bf::CPoint& screen)
{
    const bf::CVector2 scene = SceneVector(view, screen);
    // The cast cuts towards zero, so -0.5 becomes 0, not -1.
    return bf::CPoint(int(scene.x), int(scene.y));
}

bool IsStrictlyInside(const qe::CSceneObject& object, const bf::CPoint& point)
{
    const bf::CVector2 at = object.GetPosition();
    const bf::CVector2 half = object.GetSize().Multiply(0.5f);
    const float x = float(point.x), y = float(point.y);
    // An object 40 wide at x = 100 takes the whole coordinates 81 to 119; 80 and 120 miss.
    return at.x - half.x < x && x < at.x + half.x && at.y - half.y < y && y < at.y + half.y;
}

bool ShowHandIf(bool over)
{
    if (over)
        bf::CCursorManager::GetInstance().SetCursor(bf::kCursorHand);
    return over;
}

void ShowIf(qe::CSceneObject* object, bool shown)
{
    if (shown)
        object->ClearFlag(qe::ObjectHidden);
    else
        object->SetFlag(qe::ObjectHidden);
}

void PlayClickSound(const qe::RecordName& name)
{
    if (name.IsEmpty())
        return;
    if (bf::sound::CAudioManager* audio = bf::sound::CAudioManager::GetInstance())
        audio->PlaySound(bf::sound::CAudioManager::Name(name.Chars()));
}

int ClampCount(const CMinigame& minigame, const char* word, int value, int low, int high)
{
    // std::clamp requires low to be no greater than high.
    const int kept = std::clamp(value, low, high);
    if (kept != value)
        bf::CLog::GetInstance().Print("game", 2, "Minigame '%s': \"%s\" %d is outside %d to %d; %d is used",
                                      minigame.GetMinigameName().Chars(), word, value, low, high, kept);
    return kept;
}

qe::RecordName NumberedName(const char* prefix, int number, const char* suffix)
{
    // prefix and suffix must not be null, as both are joined to a std::string.
    return qe::RecordName((prefix + std::to_string(number) + suffix).c_str());
}

int DigitAt(const qe::RecordName& text, int index)
{
    if (index < 0 || index >= int(text.GetLength()))
        return -1;
    const char c = text.GetChar(size_t(index));
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

int64_t DecimalValue(const int* digits, int count)
{
    int64_t value = 0;
    // The digits 4, 0, 7 build up as 4, 40, 407; a count of 0 gives 0.
    for (int i = 0; i < count; ++i)
        value = value * 10 + digits[i];
    return value;
}

void CImageSet::Add(qe::CSceneObject* image)
{
    // Images beyond the capacity are dropped without notice, and GetCount does not include them.
    if (m_Count < kCapacity)
        m_Images[size_t(m_Count++)] = image;
}

qe::CSceneObject* CImageSet::Get(int index) const
{
    return index >= 0 && index < m_Count ? m_Images[size_t(index)] : nullptr;
}

void CImageSet::Show(int index) const
{
    // An index outside the set matches no image, so all of them end up hidden.
    for (int i = 0; i < m_Count; ++i) {
        if (i == index)
            m_Images[size_t(i)]->ClearFlag(qe::ObjectHidden);
        else
            m_Images[size_t(i)]->SetFlag(qe::ObjectHidden);
    }
}

bool CPressLook::Step(int delta, int length)
{
    if (m_Time <= 0)
        return false;
    // With frames of 17 ms and the default length, the press ends at the 15th step, at 1 + 15 * 17
    // = 256. Going back to 0 makes the true answer come once per press.
    m_Time += delta;
    if (m_Time < length)
        return false;
    m_Time = 0;
    return true;
}

int CPressOrder::Due(bool repeatLast) const
{
    const int length = GetKeyLength();
    if (length == 0)
        return -1;
    // For the key "407" with all three presses made, repeatLast keeps index 2 and the 7 stays due;
    // without it index 3 is past the end and DigitAt gives -1.
    const int index = repeatLast ? std::min(m_Progress, length - 1) : m_Progress;
    return DigitAt(m_Key, index);
}

bool CPressOrder::Press(int number, bool repeatLast)
{
    const int due = Due(repeatLast);
    // The test for a negative due keeps a number of -1 from matching when no button is due.
    if (due < 0 || due != number)
        return false;
    ++m_Progress;
    return true;
}

void CQuarterTurn::Start(float angle)
{
    // Just above zero, so IsTurning is true from the click on, before the first step.
    m_Progress = 0.001f;
    m_Start = angle;
}

float CQuarterTurn::Step(int delta)
{
    if (m_Progress <= 0)
        return m_Start;
    // A 17 ms frame of a 250 ms turn adds 0.068. The cap at 1 lets a long frame finish the turn
    // without turning too far.
    m_Progress = std::min(m_Progress + float(delta) / m_TurnTime, 1.0f);
    const float angle = m_Start + m_Progress * kQuarter;
    if (m_Progress < 1.0f)
        return angle;
    m_Progress = 0;
    // The finished angle becomes the new start, so Step on a still piece goes on answering it.
    m_Start += kQuarter;
    if (m_Wrap == Wraps && m_Start >= kFullTurn)
        m_Start = 0;
    return m_Start;
}

void CTurnWatch::ShowAngle(qe::CSceneObject* image, float angle)
{
    // Kept out of the header's template, where qe::CSceneObject is only forward declared.
    image->SetAngle(angle);
}

CViewDrawScope::CViewDrawScope(bf::CRenderer& renderer, const qe::CSceneView& view) : m_Renderer(renderer)
{
    // Saves the transform that the destructor restores, so scopes must end in the reverse order of
    // their creation.
    m_Renderer.PushState();
    // A close-up draws its scene inside its rectangle on the screen; any
    // other view from the screen's corner.
    if (const auto* closeup = dynamic_cast<const CMinisceneView*>(&view)) {
        bf::CMatrix3 place;
        place.MakeTranslation(float(closeup->GetViewRect().x), float(closeup->GetViewRect().y));
        m_Renderer.MultTransform(place);
    }
    bf::CMatrix3 move, scale;
    // Negated, so that the scene point at the view's offset moves to the origin.
    move.MakeTranslation(-float(view.GetOffset().x), -float(view.GetOffset().y));
    scale.MakeScale(view.GetScale().x, view.GetScale().y);
    m_Renderer.MultTransform(move.Multiply(scale));
}

CViewDrawScope::~CViewDrawScope()
{
    m_Renderer.PopState();
}

} // namespace game
