#pragma once
// The tutorial that leads a new player through the first scenes: a speech
// bubble with a short text, an animated arrow at the thing to click and a
// skip label that ends the tutorial for good. The script enters a state
// ("set_tutorial_state"); a click on the state's target moves it on (and
// still reaches the scene), some states wait for the game (the found box
// closed, an item at the cursor). Each state's scene, texts, target, arrow
// and bubble are the rows of the step table in TutorialSteps.cpp.
//
// A state bound to a scene shows only while that scene is on top, half a
// second after every scene change, then fades in; while a visible state
// waits every other click is swallowed. State 1 asks whether the player
// wants the tutorial; the game stands still while that question is open.
// Only the state and its pages are saved; the profile keeps the done flag.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace bf::graphics {
class CFont;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CSceneObject;
class CSceneView;
class CStateReader;
class CStateWriter;
}

namespace game {

class CGamePanel;
class CGenericDialog;
class CSceneStack;

class CTutorial {
public:
    static constexpr int kStateSize = 12;
    static constexpr int kFinished = 101;
    static constexpr int kMaxPages = 5;
    static constexpr int kAppearanceDelayMs = 500;
    static constexpr int kSkipTextId = 29;

    CTutorial();
    ~CTutorial();
    CTutorial(const CTutorial&) = delete;
    CTutorial& operator=(const CTutorial&) = delete;

    void Init(CGamePanel* panel, CSceneStack* sceneStack);
    // The screen point of a cell of the hidden-object item panel.
    void SetHogCellQuery(std::function<bf::CVector2(int)> query) { m_HogCell = std::move(query); }

    void SetState(int state, bool showSkip);
    void SetupState(bool again);
    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    void OnSceneChanged(qe::CSceneView* topView);
    void OnLevelStart();
    void OnQuestionYes();
    void OnQuestionNo();

    int GetState() const { return m_State; }
    bool IsActive() const { return m_State >= 1 && m_State <= 100; }
    // The opening question is on screen: the game stands still.
    bool IsQuestionOpen() const;

    int GetStateSize() const { return kStateSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // False, the tutorial unchanged, for a page count outside 0..5 or a page
    // outside 0..4.
    bool LoadState(qe::CStateReader& reader);

    int GetPage() const { return m_Page; }
    int GetPageCount() const { return m_PageCount; }
    bool IsVisible() const { return m_Visible; }
    bool IsSkipShown() const { return m_SkipShown; }
    int GetDelay() const { return m_Delay; }
    int GetFade() const { return m_Fade; }
    const qe::RecordName& GetSceneName() const { return m_SceneName; }
    const bf::CRect& GetTargetRect() const { return m_TargetRect; }
    qe::CSceneObject* GetTargetObject() const { return m_TargetObject; }
    const bf::CPoint& GetBubblePosition() const { return m_Bubble; }
    const bf::CRect& GetSkipRect() const { return m_SkipRect; }
    bf::CVector2 GetArrowPosition() const;
    float GetArrowAngle() const;
    bf::CVector2 GetArrowSize() const;
    const std::u16string& GetPageText(int page) const { return m_Texts[page]; }

    // The step table's side (TutorialSteps.cpp).
    struct Step;

private:
    friend struct TutorialSteps;

    const Step* FindStep() const;
    bool HitTarget(const bf::CPoint& point) const;
    void OnTargetClicked();
    void UpdateWaits();
    bool IsHiddenPage() const;
    void DrawBubble(bf::CRenderer& renderer);
    void OpenQuestion();
    qe::CSceneView* TopView() const;

    int m_State = 0;
    bool m_SkipShown = false;
    bool m_Visible = false;
    std::u16string m_Texts[kMaxPages];
    int m_PageCount = 0;
    int m_Page = 0;
    int m_Delay = 0;
    int m_Fade = 0;
    bf::graphics::CFont* m_Font = nullptr;
    bf::CRect m_TargetRect;
    qe::CSceneObject* m_TargetObject = nullptr;
    qe::RecordName m_SceneName;
    bf::CPoint m_Bubble;
    bf::CTexture* m_BubbleTexture = nullptr;
    bf::CRect m_SkipRect;
    std::u16string m_SkipText;
    std::unique_ptr<bf::misc::anim::CClip> m_Arrow;
    boost::intrusive_ptr<CGenericDialog> m_Question;

    CGamePanel* m_Panel = nullptr;
    CSceneStack* m_SceneStack = nullptr;
    std::function<bf::CVector2(int)> m_HogCell;
};

} // namespace game
