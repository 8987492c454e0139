/*
 * Runs a timed game of hitting animals that rise in ten lanes. Update drives it: m_Remaining tells
 * whether a countdown runs, SendWave fills lanes when m_NextWaveDelay runs out, and AnimateLanes
 * moves each animal by its life and hit timers. OnClick starts the countdown or marks animals as
 * hit and changes m_Score, which Update judges once, as the time crosses zero. A win then waits
 * out m_FinishDelay, while a loss lets the last animals sink before BackToStart offers another
 * try.
 */
#include "game/minigames/SharksAndDolphins.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Scene.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kPi = kTwoPi / 2;
// Indexed by the enum ScoreTens, ScoreUnits, ClockTens, ClockUnits, so both must keep the same
// order.
constexpr const char* kDigitGroups[4] = {"Cifra1", "Cifra2", "3", "4"};
// The part of a hit animation after which a hit animal sinks.
constexpr float kSinkPart = 333;
// A hit shark shakes while its hit time runs from 1000 down to 333; divided by this, that stretch
// becomes roughly 1 to 0.
constexpr float kShakePart = 666;

void ReadLights(qe::CScene& scene, const char* group, int count, std::vector<qe::CSceneObject*>& lights)
{
    qe::CGroupObject* lamps = scene.GetGroupObject(group);
    // Clearing first keeps a repeated Init from listing the lamps twice.
    lights.clear();
    for (int i = 1; i <= count; ++i)
        lights.push_back(lamps->GetImageObject(NumberedName("", i)));
}

void SetAlphas(const std::vector<qe::CSceneObject*>& lights, float alpha)
{
    for (qe::CSceneObject* light : lights)
        light->SetAlpha(alpha);
}

// The image put back at its resting place, upright and hidden.
void PutAway(qe::CSceneObject* image, float x, float base)
{
    image->SetFlag(qe::ObjectHidden);
    image->SetPosition(x, base);
    image->SetAngle(0);
}

} // namespace

void CSharksAndDolphins::CDigit::Show(int shown)
{
    value = shown;
    images.Show(shown >= 0 && shown <= 9 ? shown : -1);
}

void CSharksAndDolphins::Init()
{
    m_OutSound = qe::RecordName();
    m_OkSound = qe::RecordName();
    m_FailSound = qe::RecordName();
    ForEachArgument(*this, [this](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "sound_out"))
            m_OutSound = value;
        else if (ArgumentKeyMatches(key, "sound_ok"))
            m_OkSound = value;
        else if (ArgumentKeyMatches(key, "sound_fail"))
            m_FailSound = value;
    });
    m_Score = 0;

    qe::CScene& scene = *GetScene();
    for (size_t d = 0; d < m_Digits.size(); ++d) {
        qe::CGroupObject* group = scene.GetGroupObject(kDigitGroups[d]);
        m_Digits[d].images.Clear();
        for (int n = 0; n < 10; ++n)
            m_Digits[d].images.Add(group->GetImageObject(NumberedName("", n)));
        m_Digits[d].value = 0;
    }
    qe::CGroupObject* animals = scene.GetGroupObject("zveri");
    for (int k = 0; k < kLanes; ++k) {
        CLane& lane = m_Lanes[size_t(k)];
        lane = CLane();
        lane.dolphinImage = animals->GetImageObject(NumberedName("delfin", k + 1));
        lane.sharkImage = animals->GetImageObject(NumberedName("akula", k + 1));
        lane.mask = animals->GetImageObject(NumberedName("m", k + 1));
        // The images must stand at their resting height when Init gets here, because every later
        // rise, fall and PutAway is measured from these values.
        lane.dolphinBase = lane.dolphinImage->GetPosition().y;
        lane.sharkBase = lane.sharkImage->GetPosition().y;
    }
    qe::CGroupObject* buttons = scene.GetGroupObject("buttons");
    m_ButtonReady = buttons->GetImageObject("button_ready");
    m_ButtonInGame = buttons->GetImageObject("button_ingame");
    m_Remaining = kNoCountdown;
    m_Separator = scene.GetImageObject("tochki");
    m_Label = scene.GetImageObject("1");
    qe::CGroupObject* minutes = scene.GetGroupObject("2");
    m_LeadingZero = minutes->GetImageObject("0");
    m_LeadingOne = minutes->GetImageObject("1");
    m_Minus = scene.GetImageObject("minus");
    m_Finishing = false;
    m_FinishDelay = 0;
    ReadLights(scene, "krusnie", 15, m_RedLights);
    ReadLights(scene, "zelenie", 13, m_GreenLights);
    ReadLights(scene, "zheltye", 10, m_YellowLights);
    // The scene's flags may be those of a game saved mid-countdown.
    ShowWaitingLooks();
}

void CSharksAndDolphins::RestartTransientState()
{
    // A running countdown (or its time out and finish) goes on where it
    // stood; otherwise the scene shows the waiting game, whatever the
    // restored flags say.
    if (!IsCountingDown())
        ShowWaitingLooks();
}

void CSharksAndDolphins::ShowWaitingLooks()
{
    for (CDigit& digit : m_Digits)
        digit.Show(-1);
    for (CLane& lane : m_Lanes) {
        // The image a lane is using stays where it is if its animal is up; the lane's other image
        // is put away in any case. The current x is passed back in, so only height, angle and
        // visibility change.
        if (!lane.dolphin || !lane.IsUp())
            PutAway(lane.dolphinImage, lane.dolphinImage->GetPosition().x, lane.dolphinBase);
        if (lane.dolphin || !lane.IsUp())
            PutAway(lane.sharkImage, lane.sharkImage->GetPosition().x, lane.sharkBase);
    }
    ShowIf(m_ButtonReady, true);
    ShowIf(m_ButtonInGame, false);
    for (qe::CSceneObject* off : {m_Separator, m_Label, m_LeadingZero, m_LeadingOne, m_Minus})
        ShowIf(off, false);
    SetLightsAlpha(0, 0, 0);
}

void CSharksAndDolphins::StartCountdown()
{
    m_Finishing = false;
    m_Score = 0;
    m_Remaining = kCountdown;
    ShowIf(m_ButtonReady, false);
    ShowIf(m_ButtonInGame, true);
    // ShowClock(60000) would put a 6 in the tens, so the display starts directly at 59.
    m_Digits[ClockTens].Show(5);
    m_Digits[ClockUnits].Show(9);
    ShowScore();
    ShowIf(m_Label, true);
    ShowIf(m_LeadingZero, true);
    m_NextWaveDelay = 1000 + bf::Random() % 1000;
    for (CLane& lane : m_Lanes) {
        if (lane.IsUp())
            PutAway(lane.animal, lane.x, lane.Base());
        lane.life = -1;
        lane.hit = -1;
    }
}

void CSharksAndDolphins::BackToStart()
{
    // This value lies above kCountdown, so IsCountingDown turns false and OnClick listens to the
    // start button again. The final score stays on display until the next start.
    m_Remaining = kNoCountdown;
    ShowIf(m_ButtonInGame, false);
    ShowIf(m_ButtonReady, true);
}

void CSharksAndDolphins::Update()
{
    // A long frame counts as 300 ms at most, so a stall cannot use up much of the countdown or of
    // an animal's life.
    const int dt = std::min(bf::CTimeManager::GetInstance().GetFrameDelta(), kMaxFrame);
    // Blinks in half seconds: 59400 / 500 = 118 is even and shows it, 59900 / 500 = 119 is odd and
    // hides it. The range test keeps it hidden while no countdown runs and after time is up.
    ShowIf(m_Separator, m_Remaining > 0 && m_Remaining <= kCountdown && (m_Remaining / 500) % 2 == 0);
    if (m_Finishing) {
        // The win is reported once, however long the scene stays.
        m_FinishDelay -= dt;
        AnimateLanes(float(dt));
        if (m_FinishDelay <= 0)
            ReportSolved();
        return;
    }
    if (!IsCountingDown()) {
        AnimateLanes(float(dt));
        return;
    }
    // True only in the update that crosses zero, so hits made while the last animals sink no
    // longer affect the result. On a win the function returns before the subtraction: m_Remaining
    // stays just above 0 and IsCountingDown stays true through the finish delay.
    if (m_Remaining > 0 && m_Remaining - dt <= 0) {
        SetLightsAlpha(0, 0, 0);
        if (m_Score >= kWinningScore) {
            m_Finishing = true;
            m_FinishDelay = kFinishDelay;
            return;
        }
    }
    m_Remaining -= dt;
    if (m_Remaining <= 0) {
        // AnimateLanes still returns true in the update that puts the last animal away, so the
        // start button comes back one update later. Until then m_Remaining goes on below zero, and
        // the clock is held at 00.
        if (!AnimateLanes(float(dt)))
            BackToStart();
        ShowClock(0);
        return;
    }
    const float remaining = float(m_Remaining);
    // The three colours pulse with periods of 1, 1.5 and 2 seconds and come back into step every 6
    // seconds.
    SetLightsAlpha(0.5f - std::cos(kTwoPi * remaining / 1000), 0.5f - std::cos(kTwoPi * remaining / 1500),
                   0.5f - std::cos(kTwoPi * remaining / 2000));
    ShowClock(m_Remaining);
    m_NextWaveDelay -= dt;
    if (m_NextWaveDelay <= 0)
        SendWave();
    AnimateLanes(float(dt));
}

void CSharksAndDolphins::SendWave()
{
    // 2 animals at the start of the countdown, up to 9 near its end.
    const int count = (kCountdown - m_Remaining) * (8 + bf::Random() % 5) / 100000 + 2;
    int from = bf::Random() % kLanes;
    for (int a = 0; a < count; ++a) {
        // The first lane from here on whose animal is not in its hit
        // animation; an animal up and not hit starts over as the new one.
        int found = -1;
        for (int i = 0; i < kLanes && found < 0; ++i) {
            const int k = (from + i) % kLanes;
            if (m_Lanes[size_t(k)].hit < 0 || m_Lanes[size_t(k)].life < 0)
                found = k;
        }
        if (found < 0)
            break;
        CLane& lane = m_Lanes[size_t(found)];
        // The kind has to be chosen before Base() is called, since it decides which resting height
        // applies.
        lane.dolphin = bf::Random() % 2 > 0;
        lane.life = kLife;
        lane.hit = -1;
        lane.animal = lane.dolphin ? lane.dolphinImage : lane.sharkImage;
        ShowIf(lane.animal, true);
        ShowIf(lane.dolphin ? lane.sharkImage : lane.dolphinImage, false);
        // Animals only ever move vertically, so the x read here is right even when the lane is
        // taken over from an animal still up.
        lane.x = lane.animal->GetPosition().x;
        lane.y = lane.Base();
        lane.animal->SetPosition(lane.x, lane.y + kDepth);
        // Going on from the next lane keeps a wave from reusing a lane it has just filled as long
        // as another one can be taken.
        from = (found + 1) % kLanes;
    }
    m_NextWaveDelay = 2000 + bf::Random() % 1000;
    PlayClickSound(m_OutSound);
    // With 4000 ms left, a delay of 2400 is within 4000 - 1500 and stands, while 2600 is not. The
    // value put in its place is longer than a whole countdown, so no further wave comes due.
    if (m_NextWaveDelay > m_Remaining - kLastWaveMargin)
        m_NextWaveDelay = kNoCountdown;
}

// Both timers count down in milliseconds. An animal that has not been hit takes its height
// directly from its life; a hit one moves on from wherever it was when clicked. The result tells
// whether an animal was up before this step, not after it.
bool CSharksAndDolphins::AnimateLanes(float dt)
{
    bool anyUp = false;
    for (CLane& lane : m_Lanes) {
        if (!lane.IsUp())
            continue;
        anyUp = true;
        qe::CSceneObject* image = lane.animal;
        const float base = lane.Base();
        lane.life -= dt;
        if (lane.hit < 0) {
            // Up in the first third of its life, still in the second,
            // down in the last.
            float y = base;
            // Larger y is lower on the screen. At life 1500 the offset is 500 * 95 * 3 / 1500 =
            // 95, at 1250 it is 47.5 and at 1000 it is 0; the sinking branch mirrors this from 500
            // down to 0.
            if (lane.life > 1000)
                y = base + (lane.life - 1000) * kDepth * 3 / kLife;
            else if (lane.life < 500)
                y = base + (500 - lane.life) * kDepth * 3 / kLife;
            image->SetPosition(lane.x, y);
        } else {
            lane.hit -= dt;
            // Holding life at 1 keeps the lane up for as long as the hit animation lasts, so the
            // hit timer alone decides when it ends.
            lane.life = 1;
            if (lane.hit <= 0) {
                lane.hit = -1;
                lane.life = -1;
            } else {
                const float y = image->GetPosition().y;
                const float lowest = base + kDepth;
                if (lane.dolphin) {
                    // The tilt grows to 0.3 radians halfway through the hit and is back at 0 when
                    // it ends. The sinking speed below climbs from 0 to half a unit per
                    // millisecond, about 83 units in all.
                    image->SetAngle(0.3f * std::sin(lane.hit / 1000 * kPi));
                    if (lane.hit < kSinkPart)
                        image->SetPosition(lane.x, std::min(lowest, y + dt * (1 - lane.hit / kSinkPart) / 2));
                } else if (lane.hit >= kSinkPart) {
                    image->SetPosition(lane.x, y + std::cos((lane.hit - kSinkPart) / kShakePart * 30) * dt / 8);
                } else {
                    image->SetPosition(lane.x,
                                       std::min(lowest, y + dt * (1 - (lane.hit - 1500) / kSinkPart) / 2));
                }
            }
        }
        if (lane.life <= 0) {
            PutAway(image, lane.x, base);
            // A hidden animal is free, never alive at exactly 0.
            lane.life = -1;
        }
    }
    return anyUp;
}

bool CSharksAndDolphins::OnClick(const bf::CPoint& point)
{
    if (IsSolved())
        return false;
    const bf::CPoint p = ScenePoint(GetView(), point);
    if (!IsCountingDown()) {
        if (!m_Finishing && m_ButtonReady->HitTest(p))
            StartCountdown();
        return false;
    }
    // One click may hit several animals.
    for (CLane& lane : m_Lanes) {
        // A lane already hit is skipped, so an animal counts once however often it is clicked
        // during its animation.
        if (!lane.IsUp() || lane.hit >= 0 || lane.mask->HitTest(p) || !lane.animal->HitTest(p))
            continue;
        if (lane.dolphin) {
            PlayClickSound(m_OkSound);
            ++m_Score;
        } else {
            PlayClickSound(m_FailSound);
            // From 2 points a shark leads to 0, not -1, which the digits could not show.
            m_Score = std::max(0, m_Score - 3);
        }
        ShowScore();
        lane.hit = kHitTime;
    }
    return false;
}

void CSharksAndDolphins::ShowScore()
{
    m_Digits[ScoreTens].Show(m_Score / 10 % 10);
    m_Digits[ScoreUnits].Show(m_Score % 10);
}

void CSharksAndDolphins::ShowClock(int remaining)
{
    // 47300 ms gives 4 and 7. Fractions of a second are dropped, so the clock reads 00 during the
    // last second.
    m_Digits[ClockTens].Show(remaining / 10000);
    m_Digits[ClockUnits].Show(remaining / 1000 % 10);
}

void CSharksAndDolphins::SetLightsAlpha(float red, float green, float yellow)
{
    SetAlphas(m_RedLights, red);
    SetAlphas(m_GreenLights, green);
    SetAlphas(m_YellowLights, yellow);
}

qe::CSceneObject* CSharksAndDolphins::FindHintObject(const qe::RecordName&)
{
    return m_Finishing ? nullptr : m_Separator;
}

} // namespace game
