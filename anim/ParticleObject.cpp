#include "anim/ParticleObject.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/TimeManager.h"
#include "graphics/Renderer.h"

namespace bf::misc::anim {

const CVector2 g_MinParticleObjectSize(50.0f, 50.0f);

namespace {

// Systems run ahead in slices of this many milliseconds, by at most a
// minute: a longer advance time from the data would only cost seconds of
// stepping at every start, for a system that reached its steady look long
// before.
constexpr uint32_t kRunAheadStep = 20;
constexpr int kMaxRunAheadMs = 60000;

} // namespace

CParticleObject::CParticleObject() : CParticleObject(ParticleId()) {}

CParticleObject::CParticleObject(const CFixedStringBase<char>& name)
    : CClipObject(nullptr), m_System(CTimeManager::GetInstance().CreateTimer(nullptr)) {
    SetFixEmit(true);
    LoadParticle(name);
}

// --- the particle system ---------------------------------------------------------

void CParticleObject::RunAhead() {
    m_System.Advance(static_cast<uint32_t>(std::clamp(m_AdvanceTime, 0, kMaxRunAheadMs)), kRunAheadStep);
}

void CParticleObject::PauseSystem(bool pause) {
    if (m_System.IsPaused() != pause) m_System.Pause(pause);
}

void CParticleObject::LoadParticle(const CFixedStringBase<char>& name) {
    m_System.Restart();
    if (!name.IsEmpty()) m_System.Load(name);
    RunAhead();
    m_BaseEmission = m_System.GetEmission();
    m_BaseEmitterSize = m_System.GetEmitterSize();
}

void CParticleObject::AssignSystem(const CParticleSystem& system) {
    m_System = system;
    SetTime(GetCyclePosition(), true, CClipTransform::Identity());
}

ClipId CParticleObject::GetResourceName() const { return m_System.GetDeclaration().m_Id; }

void CParticleObject::RefreshResources() {
    // A copy: the system assigns the name into the field it is read from.
    const ParticleId name = m_System.GetTextureName();
    m_System.SetTexture(name);
}

// --- modes -----------------------------------------------------------------------

void CParticleObject::SetFixEmit(bool fixEmit) {
    m_FixEmit = fixEmit;
    SetPosition(GetPosition());
    m_System.ResetPositionTracking();
    SetAngle(GetAngle());
    SetCorners(GetCorners());
}

void CParticleObject::SetScaleMode(bool scaleMode) {
    m_ScaleMode = scaleMode;
    SetCorners(GetCorners());
}

// --- pose ------------------------------------------------------------------------

void CParticleObject::SetPosition(const CVector2& point) {
    m_Position = point;
    if (m_FixEmit) m_System.SetPosition(point);
}

void CParticleObject::SetAngle(float radians) {
    m_Angle = radians;
    m_System.SetExtraAngle(m_FixEmit ? radians : 0.0f);
}

CVector2 CParticleObject::EmitterDivisor() const {
    return CVector2(std::max(m_BaseEmitterSize.x, 0.0f), std::max(m_BaseEmitterSize.y, 0.0f));
}

void CParticleObject::SetCorners(const CQuad& quad) {
    const CVector2& first = quad.corners[CQuad::TopLeft];
    const CVector2& third = quad.corners[CQuad::BottomRight];
    const CVector2 size(std::fabs(third.x - first.x), std::fabs(third.y - first.y));
    const CVector2 divisor = EmitterDivisor();
    // A point emitter (no extent on an axis) has nothing to scale there.
    m_Scale.x = divisor.x > 0 ? size.x / divisor.x : 1.0f;
    m_Scale.y = divisor.y > 0 ? size.y / divisor.y : 1.0f;

    if (!m_ScaleMode) {
        // The emission area grows with the object and the rate with its
        // area, so the density of particles stays the same.
        m_System.SetEmission(m_BaseEmission * m_Scale.x * m_Scale.y);
        m_System.SetScale(CVector2(1, 1));
    } else if (m_FixEmit) {
        m_System.SetScale(m_Scale);
    } else {
        // The system keeps its declared form; Draw scales it as a whole.
        m_System.SetEmission(m_BaseEmission);
        m_System.SetScale(CVector2(1, 1));
        m_System.SetEmitterSize(m_BaseEmitterSize);
    }
    if (m_FixEmit || !m_ScaleMode)
        m_System.SetEmitterSize(m_BaseEmitterSize.x * m_Scale.x, m_BaseEmitterSize.y * m_Scale.y);
}

CQuad CParticleObject::GetCorners() const {
    const CVector2 base = EmitterDivisor();
    const float w = base.x * m_Scale.x;
    const float h = base.y * m_Scale.y;
    return CQuad::FromRect(-w / 2, -h / 2, w, h);
}

void CParticleObject::ResetCorners() {
    m_Scale.Set(1, 1);
    SetCorners(GetCorners());
}

void CParticleObject::SetAdditive(bool additive) {
    const int32_t flags = m_System.GetFlags();
    m_System.SetFlags(additive ? flags | ParticleAdditive : flags & ~ParticleAdditive);
}

bool CParticleObject::IsAdditive() const { return (m_System.GetFlags() & ParticleAdditive) != 0; }

// --- commands and playback ---------------------------------------------------------

void CParticleObject::SetCommandFlags(int flags) {
    if (GetState() != StatePlaying) {
        PauseSystem(false);
    } else {
        // Each test sees the state the one before it left.
        if (m_System.IsPaused() && (flags & CommandStart)) {
            PauseSystem(false);
            RunAhead();
        }
        if (!m_System.IsPaused() && (flags & CommandRestart)) {
            m_System.Restart();
            RunAhead();
        }
        if (!m_System.IsPaused() && (flags & CommandStop)) {
            m_System.Restart();
            PauseSystem(true);
        }
    }
    m_CommandFlags = flags;
}

void CParticleObject::Play() {
    if (GetState() == StateStopped) {
        bool waitForStart = false;
        const ClipKeyPoint* keys = GetKeyPoints();
        for (int i = 0; keys && i < GetKeyCount() && !waitForStart; ++i)
            waitForStart = (keys[i].m_CommandFlags & CommandStart) != 0;
        m_System.Restart();
        if (waitForStart) {
            PauseSystem(true);
        } else {
            PauseSystem(false);
            RunAhead();
        }
    }
    CClipObject::Play();
}

void CParticleObject::LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) {
    const auto& payload = *reinterpret_cast<const ClipParticleDeclaration*>(item.GetPayload());
    // Runs ahead by the advance time the object had before this item's.
    LoadParticle(payload.m_ParticleId);
    m_AdvanceTime = payload.m_AdvanceTime;
    if (m_AdvanceTime > kMaxRunAheadMs)
        CLog::GetInstance().Print("anim", 2, "particle '%s': adv_time %d ms is more than %d; it runs ahead %d ms",
                                  payload.m_ParticleId.Chars(), m_AdvanceTime, kMaxRunAheadMs, kMaxRunAheadMs);
    SetFixEmit(payload.m_FixEmit != 0);
    SetScaleMode(payload.m_Scale != 0);
    CClipObject::LoadFromDeclaration(item, paths);
}

// --- drawing ---------------------------------------------------------------------

void CParticleObject::Draw(CRenderer& renderer) {
    if (!IsVisible() || m_Color.alpha == 0) return;
    const bool tinted = !m_Color.IsOpaqueWhite();
    if (tinted) {
        renderer.PushColor();
        renderer.SetColor(renderer.GetColor().Modulated(m_Color));
    }
    const bool flipX = (m_FlipFlags & 1) != 0;
    const bool flipY = (m_FlipFlags & 2) != 0;
    const bool transformed = !m_FixEmit || flipX || flipY;
    if (transformed) {
        // Acting on a point in this order: the emitter to the origin, the
        // object's size (scale mode) and mirroring, its angle (without fix
        // emit, where the system does not turn itself), its position.
        const CVector2& emitter = m_System.GetEmitterPosition();
        CMatrix3 matrix;
        matrix.MakeTranslation(-emitter.x, -emitter.y);
        CVector2 scale(1, 1);
        if (!m_FixEmit && m_ScaleMode) scale = m_Scale;
        CMatrix3 scaling;
        scaling.MakeScale(flipX ? -scale.x : scale.x, flipY ? -scale.y : scale.y);
        matrix.MultiplyInPlace(scaling);
        if (!m_FixEmit) matrix.MultiplyInPlace(CMatrix3::Rotation(m_Angle));
        CMatrix3 placement;
        placement.MakeTranslation(m_Position.x, m_Position.y);
        matrix.MultiplyInPlace(placement);
        renderer.PushTransform();
        renderer.MultTransform(matrix);
    }
    m_System.Draw(renderer);
    if (tinted) renderer.PopColor();
    if (transformed) renderer.PopTransform();
}

} // namespace bf::misc::anim
