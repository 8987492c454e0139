#pragma once
// Scene effects: short-lived transformations of how one scene is drawn (a
// zoom towards a point, a shake). They wrap the drawing of the scene stack in
// a clip and a transform and never change the scene's objects. The manager
// keeps the running effects, advances those of the scene on top and holds
// the shake templates. Effects are not saved. Main thread only.
#include <list>
#include <memory>
#include <vector>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "game/profile/DesignSize.h"
#include "game/profile/ShakeParams.h"

namespace bf {
class CRenderer;
}
namespace qe {
class CScene;
}

namespace game {

class CGameWindow;
class CSceneStack;
class CSceneEffectManager;

using EffectLabel = bf::CFixedString<char, 88>;

class CSceneEffectBase {
public:
    explicit CSceneEffectBase(qe::CScene* scene) : m_Scene(scene) {}
    virtual ~CSceneEffectBase() = default;
    CSceneEffectBase(const CSceneEffectBase&) = delete;
    CSceneEffectBase& operator=(const CSceneEffectBase&) = delete;

    // Once, when the effect is added: remembers the manager and prepares the
    // first timer.
    virtual void Attach(CSceneEffectManager* manager) = 0;
    // Around the drawing of the scene stack: pushes, then undoes, the
    // effect's renderer state.
    virtual void BeginDraw(bf::CRenderer& renderer) = 0;
    virtual void EndDraw(bf::CRenderer& renderer) = 0;
    virtual void Update(int ms) = 0;
    virtual void SetScale(float scale) { m_Scale = scale; }

    qe::CScene* GetScene() const { return m_Scene; }
    bool IsDone() const { return m_Done; }
    const EffectLabel& GetLabel() const { return m_Label; }
    void SetLabel(const EffectLabel& label) { m_Label = label; }

protected:
    void Finish() { m_Done = true; }
    // A close-up scene's effect is clipped to the close-up's rectangle on the
    // screen; other scenes push no clip.
    void PushSceneClip(bf::CRenderer& renderer) const;

    CSceneEffectManager* m_Manager = nullptr;
    qe::CScene* m_Scene;
    bool m_Done = false;
    float m_Scale = 1.0f;
    EffectLabel m_Label;
};

using SceneEffectPtr = std::shared_ptr<CSceneEffectBase>;

struct CShakeTemplate {
    EffectLabel m_Id;
    bf::CShakeParams m_Params;
};

class CSceneEffectManager {
public:
    // Stores the window's scene stack and reads the shake templates.
    void Init(CGameWindow* window);
    void Init(CSceneStack* stack);
    // The design size and the screen scale (design height / 768).
    void SetLayout(const bf::CPoint& designSize, float scale);
    void SetScale(float scale) { m_Scale = scale; }
    float GetScale() const { return m_Scale; }
    const bf::CPoint& GetDesignSize() const { return m_DesignSize; }

    // Attaches the effect; it takes part from the next update on.
    void AddEffect(const SceneEffectPtr& effect);
    // Advances the effects of the scene on top and drops the finished ones,
    // then makes the pending effects active.
    void Update(int ms);
    void BeginDraw(bf::CRenderer& renderer, qe::CScene* scene);
    void EndDraw(bf::CRenderer& renderer, qe::CScene* scene);
    // Drops every active effect with the label at once; pending ones stay.
    bool RemoveByLabel(const EffectLabel& label);
    // Drops every effect, active and pending: a new level or a loaded game
    // starts without any, and no effect may outlive its scene.
    void Clear();

    bf::CVector2 SceneToScreen(const bf::CVector2& point) const;
    bf::CVector2 ScaleToScreen(const bf::CVector2& size) const { return size.Multiply(m_Scale); }

    // Reads "properties/shake_scene_templates.xml"; a missing file leaves
    // the list empty.
    void LoadTemplates();
    // Parses the templates from a document's text (the file's reader).
    void ParseTemplates(const char* text, std::size_t length);
    // The first template with exactly that id, or null.
    const bf::CShakeParams* FindTemplate(const char* id) const;
    const std::vector<CShakeTemplate>& GetTemplates() const { return m_Templates; }

    // Whether the effect is still active or pending (a command waiting for
    // its effect ends once the effect is gone).
    bool Holds(const CSceneEffectBase* effect) const;

    const std::list<SceneEffectPtr>& GetActive() const { return m_Active; }
    const std::list<SceneEffectPtr>& GetPending() const { return m_Pending; }

private:
    qe::CScene* TopScene() const;

    std::list<SceneEffectPtr> m_Active;
    std::list<SceneEffectPtr> m_Pending;
    float m_Scale = 1.0f;
    bf::CPoint m_DesignSize{kDesignWidth, kDesignHeight};
    CSceneStack* m_Stack = nullptr;
    std::vector<CShakeTemplate> m_Templates;
};

} // namespace game
