/*
 * Implements a zoom about a point and a shake that brings its own zoom. The manager drives both:
 * Attach sets the first timer, Update moves the state on by the frame's milliseconds, and
 * BeginDraw and EndDraw wrap the drawing in a pushed renderer state. A shake waits, starts a
 * round, swings each axis between random extremes that shrink during the fade, and ends the round
 * once its time is out and both axes have come to rest. Starting a round also queues a separate
 * zoom effect, which then runs by itself.
 */
#include "game/play/scene/SceneEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Matrix3.h"
#include "game/profile/DesignSize.h"
#include "game/profile/GameConstants.h"
#include "graphics/Renderer.h"
#include "quest/Scene.h"

namespace game {

// --- attention --------------------------------------------------------------------

CDrawAttentionEffect::CDrawAttentionEffect(qe::CScene* scene) : CSceneEffectBase(scene)
{
    if (scene)
        m_Params.m_Centre = bf::CPoint(scene->GetSize().x / 2, scene->GetSize().y / 2);
    m_Label = bf::g_DrawAttentionEffectName;
}

void CDrawAttentionEffect::Attach(CSceneEffectManager* manager)
{
    m_Manager = manager;
    // The first duration is read here, so Params() has to be filled in before AddEffect; the later
    // two are read when their phase begins.
    m_Remaining = m_Params.m_Durations[0];
}

void CDrawAttentionEffect::Update(int ms)
{
    // Phase 3 has no entry in m_Durations, so this check also guards the index below.
    if (m_Phase > 2)
        return;
    const float enlarge = m_Params.m_Enlarge;
    const unsigned duration = static_cast<unsigned>(m_Params.m_Durations[m_Phase]);
    if (m_Phase != 1) {
        // A phase of no length takes its end value at once.
        const float step = duration == 0
                               ? enlarge - 1.0f
                               : static_cast<float>(double(enlarge - 1.0f) * double(unsigned(ms)) / double(duration));
        m_Zoom += m_Phase == 0 ? step : -step;
        if (duration == 0)
            m_Zoom = m_Phase == 0 ? enlarge : 1.0f;
        if (m_Zoom < 1.0f)
            m_Zoom = 1.0f;
        if (m_Zoom > enlarge)
            m_Zoom = enlarge;
    }
    // Time left over is not carried on: with 10 ms remaining, a 16 ms frame ends the phase and the
    // next one still gets its full duration. At most one phase ends per call, so a phase of no
    // length also takes one update.
    m_Remaining -= ms;
    if (m_Remaining > 0)
        return;
    if (m_Phase == 2) {
        m_Phase = 3;
        Finish();
        return;
    }
    ++m_Phase;
    m_Remaining = m_Params.m_Durations[m_Phase];
}

void CDrawAttentionEffect::BeginDraw(bf::CRenderer& renderer)
{
    const bf::CVector2 centre = m_Manager ? m_Manager->SceneToScreen(bf::CVector2::FromPoint(m_Params.m_Centre))
                                          : bf::CVector2::FromPoint(m_Params.m_Centre);
    // The same whole-pixel point is used for both translations, which keeps it fixed while
    // everything else moves away from it. With px 500 and a factor of 1.6, x = 600 goes to (600 -
    // 500) * 1.6 + 500 = 660.
    const float px = std::trunc(centre.x), py = std::trunc(centre.y);
    renderer.PushState();
    PushSceneClip(renderer);
    const float s = m_Zoom * m_Scale;
    bf::CMatrix3 to, scale, back;
    to.MakeTranslation(-px, -py);
    scale.MakeScale(s, s);
    back.MakeTranslation(px, py);
    renderer.MultTransform(to.Multiply(scale).Multiply(back));
}

void CDrawAttentionEffect::EndDraw(bf::CRenderer& renderer)
{
    renderer.PopState();
}

// --- shake ----------------------------------------------------------------------------

CShakeSceneEffect::CShakeSceneEffect(qe::CScene* scene) : CSceneEffectBase(scene) {}

void CShakeSceneEffect::Attach(CSceneEffectManager* manager)
{
    m_Manager = manager;
    m_Wait = m_Params.m_InitialDelay.Next();
}

bool CShakeSceneEffect::SetTemplate(const char* id)
{
    // The id is stored even when no template matches. The lookup needs the manager, which Attach
    // sets.
    m_TemplateId.Assign(id);
    const bf::CShakeParams* found = m_Manager ? m_Manager->FindTemplate(id) : nullptr;
    if (!found)
        return false;
    // For a round already running, the new frequency and random additions apply from the next
    // step, while its remaining time, fade and base amplitudes stay as drawn.
    m_Params = *found;
    // The first wait was drawn from the built-in delay when the effect was
    // added; a shake that has not started yet waits the template's delay.
    if (!m_Started)
        m_Wait = m_Params.m_InitialDelay.Next();
    return true;
}

void CShakeSceneEffect::Update(int ms)
{
    if (m_State == 0) {
        m_Wait -= ms;
        if (m_Wait <= 0) {
            m_Wait = 0;
            Start();
        }
    }
    // Start sets this flag within the same call, so the update that ends the wait moves nothing.
    // The zoom queued by Start becomes active at the end of that manager update, and both begin to
    // move on the next one.
    if (m_FirstFrame) {
        m_FirstFrame = false;
        return;
    }
    if (m_State != 1)
        return;
    StepAxis(0, ms);
    // The horizontal axis may have ended the shake.
    if (m_State != 1 || m_Done)
        return;
    StepAxis(1, ms);
    if (m_State != 1 || m_Done)
        return;
    m_Remaining -= ms;
    // Held at zero so that FadeFactor does not run past the end of its curve. The round goes on
    // until AxisEnded has seen both axes stop.
    if (m_Remaining <= 0)
        m_Remaining = 0;
}

void CShakeSceneEffect::Start()
{
    m_State = 1;
    m_Started = true;
    m_Remaining = m_Params.m_MainDuration.Next();
    m_Fade = m_Params.m_FadeTime.Next();
    // The fade is added to the main time: 1000 ms and a fade of 300 ms give 1300. This has to come
    // before DrawAmplitude and StartZoom, which both depend on m_Remaining.
    m_Remaining += m_Fade;
    const bf::CRandomRange* amplitudes[2] = {&m_Params.m_AmplitudeX, &m_Params.m_AmplitudeY};
    for (int axis = 0; axis < 2; ++axis) {
        // The base is drawn once per round; DrawAmplitude adds a fresh random part for each swing.
        m_Axes[axis].base = amplitudes[axis]->Next();
        m_Axes[axis].offset = 0;
        m_Axes[axis].direction = 1;
        DrawAmplitude(axis);
    }
    StartZoom();
    m_FirstFrame = true;
}

float CShakeSceneEffect::FadeFactor() const
{
    if (m_Remaining > m_Fade)
        return 1.0f;
    // Without a fade the amplitude drops to nothing once the time is out.
    if (m_Fade <= 0)
        return 0.0f;
    // t runs from 1 to 2 over the fade, so the sine falls from 1 to 0. With a fade of 400 ms and
    // 200 ms left, t is 1.5 and the factor about 0.71.
    const float t = 1.0f + static_cast<float>(m_Fade - m_Remaining) / static_cast<float>(m_Fade);
    return std::sin(t * 1.5707964f);
}

void CShakeSceneEffect::DrawAmplitude(int axis)
{
    const bf::CRandomRange& add = axis == 0 ? m_Params.m_RandomAddX : m_Params.m_RandomAddY;
    m_Axes[axis].amplitude = static_cast<float>(m_Axes[axis].base + add.Next()) * FadeFactor();
}

void CShakeSceneEffect::StepAxis(int axis, int ms)
{
    Axis& a = m_Axes[axis];
    const float frequency = axis == 0 ? m_Params.m_Frequency.x : m_Params.m_Frequency.y;
    if (frequency <= 0.0f) {
        // An axis that does not move never reaches an extreme: it counts as
        // at rest once the time has run out, so the shake still ends.
        if (m_Remaining <= 0)
            AxisEnded(axis);
        return;
    }
    // The period is the time from rest to the extreme, in milliseconds. Frequency 10 gives 100 ms;
    // with an amplitude of 8 the rate is 0.08 per ms, so a 16 ms frame moves the axis by 1.28.
    const float period = (1.0f / frequency) * 1000.0f;
    const float rate = a.amplitude / period;
    a.offset += static_cast<float>(a.direction) * (static_cast<float>(ms) * rate);
    if (std::fabs(a.offset) < a.amplitude)
        return;
    a.offset = static_cast<float>(a.direction) * a.amplitude;
    if (!AxisEnded(axis)) {
        DrawAmplitude(axis);
        a.direction = -a.direction;
    }
}

// Returns true when the axis should stay where it is instead of starting another swing. With both
// flags clear and two motionless axes, the first update after the time runs out marks axis 0 and
// then axis 1; on the next one axis 0 finds both marked and ends the round.
bool CShakeSceneEffect::AxisEnded(int axis)
{
    if (m_Remaining > 0 || m_Done)
        return false;
    Axis& a = m_Axes[axis];
    if (!a.ended) {
        a.ended = true;
        return true;
    }
    if (m_Axes[1 - axis].ended)
        FinishOrRepeat();
    return true;
}

void CShakeSceneEffect::FinishOrRepeat()
{
    if (m_Params.m_OneShot) {
        Finish();
        return;
    }
    // Back in the waiting state BeginDraw pushes nothing, so the scene is drawn unshifted until
    // the next Start.
    m_State = 0;
    m_Wait = m_Params.m_RepeatDelay.Next();
    m_Axes[0].offset = m_Axes[1].offset = 0;
}

void CShakeSceneEffect::StartZoom()
{
    if (!m_Manager)
        return;
    const bf::CPoint design = m_Manager->GetDesignSize();
    const float k = static_cast<float>(design.y) / 768.0f;
    const float w = k > 0 ? static_cast<float>(design.x) / k : static_cast<float>(kDesignWidth);
    const float ax = static_cast<float>(m_Params.m_AmplitudeX.GetMax() + m_Params.m_RandomAddX.GetMax());
    const float ay = static_cast<float>(m_Params.m_AmplitudeY.GetMax() + m_Params.m_RandomAddY.GetMax());
    // The picture has to grow by the largest shift on both sides to keep its edges out of view. A
    // vertical maximum of 12 gives 2 * 12 / 768 + 1 = 1.03125. The width is measured in the same
    // units of a picture 768 high: 1920 by 1080 gives k = 1.40625 and w of about 1365.
    const float zx = 2.0f * ax / w + 1.0f;
    const float zy = 2.0f * ay / 768.0f + 1.0f;
    auto zoom = std::make_shared<CDrawAttentionEffect>(m_Scene);
    CAttentionParams& p = zoom->Params();
    p.m_Durations[0] = m_Params.m_ZoomInTime;
    // The hold covers the main time and the fade, since m_Remaining already contains both.
    p.m_Durations[1] = m_Remaining;
    p.m_Durations[2] = m_Params.m_ZoomOutTime;
    p.m_Enlarge = std::fabs(1024.0f - w) < 0.01f ? std::max(zx, zy) : zy;
    m_Manager->AddEffect(zoom);
}

void CShakeSceneEffect::BeginDraw(bf::CRenderer& renderer)
{
    if (m_State != 1)
        return;
    renderer.PushState();
    PushSceneClip(renderer);
    const float s = m_Manager ? m_Manager->GetScale() : 1.0f;
    bf::CMatrix3 shift;
    // Offsets are in units of a picture 768 high: 8 at a scale of 1.5 shifts the screen by 12.
    shift.MakeTranslation(m_Axes[0].offset * s, m_Axes[1].offset * s);
    renderer.MultTransform(shift);
}

void CShakeSceneEffect::EndDraw(bf::CRenderer& renderer)
{
    // Tests the same state as BeginDraw, so Update must not run between the two or pushes and pops
    // would no longer match.
    if (m_State == 1)
        renderer.PopState();
}

} // namespace game
