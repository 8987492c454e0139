#pragma once
// The two scene effects: a zoom towards a point of a scene (attention) and a
// shake of the whole picture with an accompanying zoom. Main thread only.
#include "game/play/scene/SceneEffectManager.h"

namespace game {

struct CAttentionParams {
    // Scene coordinates.
    bf::CPoint m_Centre;
    // Milliseconds of zooming in, holding and zooming out.
    int m_Durations[3] = {400, 1000, 600};
    // The zoom reached at the end of zooming in.
    float m_Enlarge = 1.6f;
};

// Zooms the scene in about a screen point, holds, zooms out and finishes.
class CDrawAttentionEffect : public CSceneEffectBase {
public:
    // The centre defaults to the middle of the scene.
    explicit CDrawAttentionEffect(qe::CScene* scene);

    void Attach(CSceneEffectManager* manager) override;
    void BeginDraw(bf::CRenderer& renderer) override;
    void EndDraw(bf::CRenderer& renderer) override;
    void Update(int ms) override;

    CAttentionParams& Params() { return m_Params; }
    // 0 zooming in, 1 holding, 2 zooming out, 3 over.
    int GetPhase() const { return m_Phase; }
    float GetZoom() const { return m_Zoom; }

private:
    int m_Phase = 0;
    CAttentionParams m_Params;
    float m_Zoom = 1.0f;
    int m_Remaining = 0;
};

// Moves the scene back and forth on both axes with random, fading
// amplitudes; then finishes (one-shot) or waits and shakes again.
class CShakeSceneEffect : public CSceneEffectBase {
public:
    explicit CShakeSceneEffect(qe::CScene* scene);

    void Attach(CSceneEffectManager* manager) override;
    void BeginDraw(bf::CRenderer& renderer) override;
    void EndDraw(bf::CRenderer& renderer) override;
    void Update(int ms) override;

    // Copies the parameters of the manager's template with that id; false
    // (parameters kept) when there is none. Called after the effect has been
    // added: a shake still waiting for its first start takes the template's
    // initial delay.
    bool SetTemplate(const char* id);
    const bf::CShakeParams& Params() const { return m_Params; }
    bool IsShaking() const { return m_State == 1; }
    int GetWait() const { return m_Wait; }
    bf::CVector2 GetOffset() const { return bf::CVector2(m_Axes[0].offset, m_Axes[1].offset); }
    float FadeFactor() const;

private:
    struct Axis {
        int base = 0;
        float amplitude = 0;
        int direction = 1;
        bool ended = false;
        float offset = 0;
    };

    void Start();
    void DrawAmplitude(int axis);
    void StepAxis(int axis, int ms);
    bool AxisEnded(int axis);
    void FinishOrRepeat();
    void StartZoom();

    int m_State = 0;
    int m_Wait = 0;
    bf::CShakeParams m_Params;
    int m_Remaining = 0;
    int m_Fade = 0;
    Axis m_Axes[2];
    bool m_FirstFrame = false;
    bool m_Started = false;
    EffectLabel m_TemplateId;
};

} // namespace game
