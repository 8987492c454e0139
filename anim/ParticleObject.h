#pragma once
// The clip-object kind that runs a particle system inside a clip. Key
// points drive its pose like any clip object's, and their command flags
// start, restart and stop the emission.
//
// With fix emit the emitter itself moves and turns with the object while
// particles already emitted keep their own world motion; without it the
// whole system is drawn through the object's transform. Scale mode decides
// whether the object's size scales the particles or only the emission area.
// Main thread only.
#include <cstdint>

#include "anim/ClipObject.h"
#include "anim/ParticleSystem.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace bf::misc::anim {

// The process-wide minimum size of a particle object, per component.
extern const CVector2 g_MinParticleObjectSize;

class CParticleObject : public CClipObject {
public:
    // Command flag bits of a key point.
    enum CommandFlags : int {
        CommandStart = 1,    // a paused system resumes, run ahead by the advance time
        CommandRestart = 2,  // a running system is cleared and run ahead
        CommandStop = 4,     // a running system is cleared and paused
    };

    // Without a clock and without a particle system loaded.
    CParticleObject();
    // Without a clock; loads the named particle system (empty: none).
    explicit CParticleObject(const CFixedStringBase<char>& name);
    CParticleObject(const CParticleObject& other) = default;
    CParticleObject& operator=(const CParticleObject&) = delete;
    ~CParticleObject() override = default;

    void Draw(CRenderer& renderer) override;
    void Update() override { m_System.Update(); }
    ClipId GetResourceName() const override;
    CVector2 GetPosition() const override { return m_Position; }
    void SetCorners(const CQuad& quad) override;
    CQuad GetCorners() const override;
    void ResetCorners() override;
    void SetAngle(float radians) override;
    float GetAngle() const override { return m_Angle; }
    void SetColor(const CColor& color) override { m_Color = color; }
    CColor GetColor() const override { return m_Color; }
    void SetAdditive(bool additive) override;
    bool IsAdditive() const override;
    int GetFlags() const override { return m_FlipFlags; }
    void SetFlags(int flags) override { m_FlipFlags = flags; }
    int GetCommandFlags() const override { return m_CommandFlags; }
    void SetCommandFlags(int flags) override;
    // Re-binds the system's texture after the texture manager rebuilt its
    // textures.
    void RefreshResources() override;
    void LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) override;
    const char* GetTypeName() const override { return "particle"; }
    CClipObject* Clone() const override { return new CParticleObject(*this); }
    void Play() override;
    void SetPosition(const CVector2& point) override;

    // Restarts the system, loads the named declaration (empty: keeps the
    // current one), runs it ahead by the advance time and takes the loaded
    // emission and emitter size as the base the object's size scales.
    void LoadParticle(const CFixedStringBase<char>& name);
    // Each re-applies the pose under the new mode.
    void SetFixEmit(bool fixEmit);
    void SetScaleMode(bool scaleMode);
    bool IsFixEmit() const { return m_FixEmit; }
    bool IsScaleMode() const { return m_ScaleMode; }
    void SetAdvanceTime(int ms) { m_AdvanceTime = ms; }
    int GetAdvanceTime() const { return m_AdvanceTime; }
    CParticleSystem& GetSystem() { return m_System; }
    const CParticleSystem& GetSystem() const { return m_System; }
    // Copies the system in, then re-applies the track at the clock's place
    // in the current pass.
    void AssignSystem(const CParticleSystem& system);

    // The ratio of the object's size to the base emitter size.
    const CVector2& GetScale() const { return m_Scale; }
    const CVector2& GetBaseEmitterSize() const { return m_BaseEmitterSize; }
    float GetBaseEmission() const { return m_BaseEmission; }

private:
    // Runs the system ahead by the advance time (a negative one counts as 0).
    void RunAhead();
    // Pauses or resumes the system; repeated requests do not nest.
    void PauseSystem(bool pause);
    // The base emitter size with negative components as 0.
    CVector2 EmitterDivisor() const;

    CParticleSystem m_System;
    float m_Angle = 0;
    CColor m_Color;
    int32_t m_AdvanceTime = 0;
    CVector2 m_Scale{1, 1};
    CVector2 m_BaseEmitterSize;
    float m_BaseEmission = 0;
    int32_t m_FlipFlags = 0;
    int32_t m_CommandFlags = 0;
    CVector2 m_Position;
    bool m_ScaleMode = false;
    bool m_FixEmit = false;
};

} // namespace bf::misc::anim
