/*
 * Runs the tutorial as a state machine whose rows come from FindTutorialStep. SetState enters a
 * state and resets its pages, and SetupState prepares the texts, target and bubble from the row.
 * Update counts the delay and the fade and turns pages that wait for the game. OnClick and
 * OnMouseMove return true to keep an event from the rest of the game; a click on the target may
 * turn the page or enter the next state. Init must supply the scene stack before scene-bound
 * states can show.
 */
#include "game/play/overlays/Tutorial.h"

#include "anim/Clip.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/play/GameWindow.h"
#include "game/play/overlays/TutorialSteps.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/play/scene/SceneStack.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/GenericDialog.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/Scene.h"
#include "quest/SceneObject.h"
#include "quest/SceneView.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {

constexpr int kQuestionTextId = 700;
constexpr int kTextBoxFlags = 584;
constexpr float kSkipScale = 0.8f;
// m_Fade counts up from 1 by the frame time; past this value it drops to 0, which means no fade is
// running.
constexpr int kFadeEnd = 254;

CProfile* CurrentProfile()
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles ? profiles->GetCurrentProfile() : nullptr;
}

bool IsTutorialDone()
{
    const CProfile* profile = CurrentProfile();
    return profile && profile->GetTutorial() != 0;
}

bool IsCollectorsEdition()
{
    const CProfileManager* profiles = CProfileManager::GetInstance();
    return profiles && profiles->IsCeMode();
}

int LineHeight(const bf::graphics::CFont* font)
{
    return font ? font->GetPixelHeight() + font->GetLineGap() : 0;
}

} // namespace

CTutorial::CTutorial() : m_Arrow(std::make_unique<bf::misc::anim::CClip>())
{
    m_Font = bf::core::CFontManager::GetInstance().FindFont("font_interface");
    m_BubbleTexture = PanelTexture("ach_bkg");
    const char16_t* skip = bf::CStringTable::GetInstance().GetText(kSkipTextId);
    m_SkipText = skip ? skip : u"";
    m_Arrow->Clear();
    m_Arrow->Load("Strelka_up", true);
    SetupState(false);
}

CTutorial::~CTutorial() = default;

void CTutorial::Init(CGamePanel* panel, CSceneStack* sceneStack)
{
    m_Panel = panel;
    m_SceneStack = sceneStack;
}

qe::CSceneView* CTutorial::TopView() const
{
    return m_SceneStack ? &m_SceneStack->GetTopView() : nullptr;
}

const CTutorial::Step* CTutorial::FindStep() const
{
    return FindTutorialStep(m_State);
}

bf::CVector2 CTutorial::GetArrowPosition() const
{
    return m_Arrow->GetPosition();
}

float CTutorial::GetArrowAngle() const
{
    return m_Arrow->GetAngle();
}

bf::CVector2 CTutorial::GetArrowSize() const
{
    return m_Arrow->GetStoredSize();
}

void CTutorial::SetState(int state, bool showSkip)
{
    // A finished profile forces the state to 101 even when the request is then refused.
    // SetState(5) stays at 101, while 30, 31 and 50 pass the later test; 30 and 31 also need the
    // collector's edition.
    if (IsTutorialDone())
        m_State = kFinished;
    if ((state == 30 || state == 31) && !IsCollectorsEdition())
        return;
    if (m_State == kFinished && state != 30 && state != 31 && state != 50)
        return;
    bf::CLog::GetInstance().Print("game", 1, "tutorial: state %d", state);
    m_SkipShown = showSkip;
    m_State = state;
    m_Page = 0;
    m_TargetObject = nullptr;
    m_PageCount = 1;
    switch (state) {
    case 0: m_Visible = false; break;
    case 2:
    case 5:
    case 7:
    case 21: m_PageCount = 2; break;
    case 6: m_PageCount = 3; break;
    case 30:
    case 31:
    case 50:
    case 51:
        m_SkipShown = false;
        m_PageCount = 2;
        break;
    // Returns before SetupState and SaveState. 101 lies outside the 1..100 that IsActive accepts,
    // which stops drawing and input.
    case kFinished:
        if (CProfile* profile = CurrentProfile())
            profile->SetTutorial(1);
        return;
    default: break;
    }
    SetupState(false);
    if (CGameWindow* window = CGameWindow::GetInstance())
        window->SaveState();
}

// Prepares the step for the current m_State and m_Page. With again true the appearance delay is
// not restarted: Update passes true when the delay ends, because false would start a delayed
// step's wait anew each time.
void CTutorial::SetupState(bool again)
{
    m_Delay = 0;
    m_Fade = 1;
    m_SceneName = qe::RecordName();
    m_Arrow->SetSize(m_Arrow->GetSize());
    m_TargetObject = nullptr;
    m_TargetRect = bf::CRect();
    if (const Step* step = FindStep()) {
        for (int i = 0; i < kMaxPages; ++i)
            m_Texts[i].clear();
        // The row gives texts for two pages only; later pages stay empty unless the step's set-up
        // fills them.
        for (int i = 0; i < 2; ++i)
            if (step->texts[i] != 0)
                m_Texts[i] = bf::CStringTable::GetInstance().GetText(step->texts[i]);
        // A row without a scene passes on any scene, and m_SceneName stays empty, which
        // OnSceneChanged takes as no restriction.
        bool onScene = true;
        if (step->scene) {
            m_SceneName = qe::RecordName(step->scene);
            qe::CSceneView* view = TopView();
            const qe::CScene* top = view ? view->GetScene() : nullptr;
            onScene = top && top->GetName() == m_SceneName;
        }
        if (!onScene) {
            m_Visible = false;
        } else {
            if (step->visibility == Step::Visibility::Show)
                m_Visible = true;
            step->setup(*this);
            // After the set-up, which may have sent the page back.
            const bool delayed =
                step->delay == Step::Delay::Always || (step->delay == Step::Delay::PageOne && m_Page == 1);
            if (delayed && !again) {
                m_Delay = kAppearanceDelayMs;
                m_Fade = 0;
            }
        }
    }
    const int lineHeight = LineHeight(m_Font);
    const bf::CPoint bubble = TextureSize(m_BubbleTexture);
    // Worked out after the set-up, which can move the bubble. With the bubble at y 100, a texture
    // 200 high and a line of 20, the label's top is 100 + 200 - 25 - 20 = 255.
    m_SkipRect = bf::CRect(m_Bubble.x + 30, m_Bubble.y + bubble.y - 25 - lineHeight,
                           m_Font ? static_cast<int>(m_Font->GetTextWidth(m_SkipText)) : 0, lineHeight);
}

void CTutorial::Update()
{
    if (!IsActive())
        return;
    m_Arrow->Update();
    const int delta = bf::CTimeManager::GetInstance().GetFrameDelta();
    // The step is set up again when the wait ends, so its target is current as it appears, and the
    // fade starts in the same frame. At 16 ms a frame the 500 ms take 32 frames; the fade then
    // takes 16, from 1 to 257.
    if (m_Delay > 0) {
        m_Delay -= delta;
        if (m_Delay > 0)
            return;
        m_Delay = 0;
        SetupState(true);
    }
    if (m_Fade != 0) {
        m_Fade += delta;
        if (m_Fade > kFadeEnd)
            m_Fade = 0;
    }
    UpdateWaits();
}

void CTutorial::UpdateWaits()
{
    if (!m_Panel)
        return;
    const char* wanted = nullptr;
    switch (m_State) {
    case 2:
        if (m_Page == 0)
            m_TargetRect = m_Panel->GetTaskButton().GetRect();
        return;
    case 5:
        if (m_Page == 0 && !m_Panel->GetInventory().IsFoundBoxShown()) {
            m_Page = 1;
            // False lets a row with Delay::PageOne start its wait, as m_Page is now 1.
            SetupState(false);
        }
        return;
    case 7: wanted = "KP_provolka/provoloka"; break;
    case 21: wanted = "back_5_HOG/pilka"; break;
    default: return;
    }
    // With the item in hand page 1 shows at once: no delay, and the fade that SetupState started
    // is cancelled. When the item is gone only the page number changes; the step is not set up
    // again.
    const bool held = m_Panel->GetActiveObject().GetItemPath() == qe::RecordName(wanted);
    if (m_Page == 0 && held) {
        m_Page = 1;
        SetupState(true);
        m_Fade = 0;
    } else if (m_Page == 1 && !held) {
        m_Page = 0;
    }
}

// One bit a page: hiddenPages of 2 hides page 1 and shows page 0. The bound of 31 keeps the shift
// inside a positive int.
bool CTutorial::IsHiddenPage() const
{
    const Step* step = FindStep();
    return step && m_Page >= 0 && m_Page < 31 && (step->hiddenPages & (1 << m_Page)) != 0;
}

void CTutorial::Draw(bf::CRenderer& renderer)
{
    // State 1 has a dialog instead of a bubble. A hidden page is skipped only in drawing; its
    // clicks are still handled.
    if (!IsActive() || !m_Visible || m_Delay > 0 || m_State == 1 || IsHiddenPage())
        return;
    DrawBubble(renderer);
}

void CTutorial::DrawBubble(bf::CRenderer& renderer)
{
    bf::CRenderStateScope scope(renderer);
    if (m_Fade != 0)
        renderer.SetColor(PanelWhite(m_Fade));
    const bf::CColor white = PanelWhite(255);
    const bf::CColor none = bf::CColor::FromArgb(0);
    const bf::CPoint size = TextureSize(m_BubbleTexture);
    if (m_BubbleTexture)
        renderer.DrawTextureFrameAt(m_BubbleTexture, static_cast<float>(m_Bubble.x), static_cast<float>(m_Bubble.y),
                                    -1, white);
    if (m_Font) {
        const std::u16string& text = m_Texts[m_Page >= 0 && m_Page < kMaxPages ? m_Page : 0];
        renderer.DrawTextBox(m_Font, text, bf::CRect(m_Bubble.x + 40, m_Bubble.y + 10, size.x - 80, size.y - 20),
                             kTextBoxFlags, 0, white, none, none, none, -1, -1);
        if (m_SkipShown)
            renderer.DrawTextAt(m_Font, m_SkipText, static_cast<float>(m_SkipRect.x),
                                static_cast<float>(m_SkipRect.y), -1, -1, kSkipScale, white, none);
    }
    m_Arrow->Draw(renderer);
}

// An object target wins over the rectangle and is tested in scene coordinates, the rectangle in
// screen coordinates.
bool CTutorial::HitTarget(const bf::CPoint& point) const
{
    if (m_TargetObject) {
        qe::CSceneView* view = TopView();
        if (!view)
            return false;
        const bf::CVector2 scene =
            view->ScreenToScene(bf::CVector2(static_cast<float>(point.x), static_cast<float>(point.y)));
        bf::CPoint at;
        at.SetFromVector2(scene);
        return m_TargetObject->HitTest(at);
    }
    return m_TargetRect.Contains(point.x, point.y);
}

void CTutorial::OnTargetClicked()
{
    const Step* step = FindStep();
    if (!step)
        return;
    // Pages count from 0: with m_PageCount 2, page 0 gives 1 >= 2, not the last, and page 1 gives
    // 2 >= 2, the last.
    const bool lastPage = m_Page + 1 >= m_PageCount;
    switch (step->click) {
    case Step::Click::Next: SetState(step->next, true); break;
    case Step::Click::PagesThenNext:
        if (lastPage) {
            SetState(step->next, true);
        } else {
            ++m_Page;
            SetupState(false);
        }
        break;
    // Only the page number moves between pages; target, bubble and delay stay as they are.
    case Step::Click::CountPagesThenNext:
        if (lastPage)
            SetState(step->next, true);
        else
            ++m_Page;
        break;
    // A click on an earlier page changes nothing; the page has to be turned elsewhere, as
    // UpdateWaits does.
    case Step::Click::LastPageThenNext:
        if (lastPage)
            SetState(step->next, true);
        break;
    case Step::Click::PagesThenDirect:
        if (lastPage) {
            // Bypasses SetState, so the pages are not reset and nothing is set up or saved.
            m_State = step->next;
        } else {
            ++m_Page;
            SetupState(false);
        }
        break;
    }
}

bool CTutorial::OnClick(const bf::CPoint& point)
{
    // A state the table does not know shows nothing and has no target: it
    // must not hold the player's clicks.
    if (!IsActive() || !m_Visible || !FindStep())
        return false;
    // Swallowed while the bubble is still waiting, so a click cannot advance a step before it is
    // drawn.
    if (m_Delay > 0)
        return true;
    if (m_SkipShown && m_SkipRect.Contains(point.x, point.y)) {
        SetState(kFinished, true);
        return true;
    }
    if (HitTarget(point)) {
        OnTargetClicked();
        return false;
    }
    return true;
}

bool CTutorial::OnMouseMove(const bf::CPoint& point)
{
    if (!IsActive() || !m_Visible || !FindStep())
        return false;
    if (m_Delay > 0)
        return true;
    // On its second page state 2 lets every mouse move through; clicks are still filtered by
    // OnClick.
    if (m_State == 2 && m_Page == 1)
        return false;
    if (m_SkipShown && m_SkipRect.Contains(point.x, point.y)) {
        bf::CCursorManager::GetInstance().SetCursor(bf::kCursorHand);
        return true;
    }
    return !HitTarget(point);
}

// Sets only visibility and timing; texts and target come from the SetupState call that Update
// makes when the delay ends. A state restored by LoadState, which sets up nothing itself, can get
// them the same way.
void CTutorial::OnSceneChanged(qe::CSceneView* topView)
{
    if (!IsActive())
        return;
    m_Visible = true;
    if (!m_SceneName.IsEmpty()) {
        const qe::CScene* scene = topView ? topView->GetScene() : nullptr;
        m_Visible = scene && scene->GetName() == m_SceneName;
    }
    m_Delay = kAppearanceDelayMs;
    m_Fade = 0;
}

void CTutorial::OnLevelStart()
{
    // Assigned without SetState, so nothing is set up or saved.
    m_State = IsTutorialDone() ? kFinished : 0;
    m_Visible = false;
}

void CTutorial::OpenQuestion()
{
    CGameWindow* window = CGameWindow::GetInstance();
    if (!window || IsQuestionOpen())
        return;
    m_Question = CGenericDialog::Create(CGenericDialog::kYesNo);
    // The callbacks capture this, so they must not run after the tutorial is destroyed.
    m_Question->SetMessage(kQuestionTextId)
        .SetYesCallback([this](CGenericDialog&, void*) { OnQuestionYes(); })
        .SetNoCallback([this](CGenericDialog&, void*) { OnQuestionNo(); });
    window->OpenChildWindow(m_Question);
}

bool CTutorial::IsQuestionOpen() const
{
    const CGameWindow* window = CGameWindow::GetInstance();
    // m_Question is not cleared after the answer, so a set pointer is not enough: the state must
    // still be 1 and the dialog must still be the window's child and not marked removed.
    return m_State == 1 && m_Question && window && window->GetChildWindow() == m_Question &&
           (m_Question->GetFlags() & bf::gui::kWidgetRemoved) == 0;
}

void CTutorial::OnQuestionYes()
{
    SetState(0, true);
    if (m_Panel)
        m_Panel->GetInventory().Show(true);
}

void CTutorial::OnQuestionNo()
{
    // Takes the kFinished case of SetState, which marks the profile, so later levels start at 101.
    SetState(kFinished, true);
}

void CTutorial::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(m_State);
    writer.WriteInt(m_Page);
    writer.WriteInt(m_PageCount);
}

bool CTutorial::LoadState(qe::CStateReader& reader)
{
    const int32_t state = reader.ReadInt();
    const int32_t page = reader.ReadInt();
    const int32_t pageCount = reader.ReadInt();
    // Checked after all three reads and before any member changes. The state number is not
    // checked; one without a row is let through by the FindStep tests in OnClick and OnMouseMove.
    if (reader.HasFailed() || pageCount < 0 || pageCount > kMaxPages || page < 0 || page >= kMaxPages)
        return false;
    m_State = state;
    m_Page = page;
    m_PageCount = pageCount;
    return true;
}

} // namespace game
