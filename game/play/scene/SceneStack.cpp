/*
 * Keeps one main scene and a stack of close-up views, and routes updates, drawing and input to
 * them. The first m_Count slots are open and the last of these is the top view, which takes clicks
 * and hover and is the one close-up that gets updated. A click on the close button only starts an
 * animation; the finished view's scene is recorded as pending and its slot is closed at the start
 * of the next Update. The darkening value follows whether close-ups are open and controls both the
 * enlargement and the black layer over the main scene.
 */
#include "game/play/scene/SceneStack.h"

#include <algorithm>

#include "core/Color.h"
#include "core/Matrix3.h"
#include "core/MessageBox.h"
#include "core/TimeManager.h"
#include "game/profile/DesignSize.h"
#include "graphics/Renderer.h"
#include "gui/CursorManager.h"
#include "quest/Quest.h"
#include "quest/Scene.h"

namespace game {

namespace {

// Darkening gained or lost per millisecond of frame time.
constexpr float kDarkeningPerMs = 3.0f / 1000;
// How much larger the main scene is drawn at full darkening.
constexpr float kEnlargement = 0.05f;
// The black over the main scene at full darkening.
constexpr int kDarkeningAlpha = 128;

bf::CPoint ToPoint(const bf::CVector2& vector)
{
    bf::CPoint point;
    point.SetFromVector2(vector);
    return point;
}

} // namespace

CSceneStack::CSceneStack()
{
    m_MainView.SetFitMode(qe::CSceneView::FitOneAxis);
    // Every slot gets its view here and keeps it: opening and closing only set scenes and move
    // pointers, so slots from m_Count on hold unused views, not null.
    for (std::unique_ptr<CMinisceneView>& view : m_Closeups)
        view = std::make_unique<CMinisceneView>(this);
}

void CSceneStack::Init(qe::CQuest* quest, CSceneStackHost* window)
{
    m_Quest = quest;
    m_Window = window;
    // A pending scene pointer from the old level must not be matched against the new level's
    // views. Slots, count and darkening are left as they are.
    m_PendingClose = nullptr;
    m_LastCloseupClosing = false;
}

void CSceneStack::Notify()
{
    if (m_Window)
        m_Window->OnSceneChanged();
}

qe::CSceneView& CSceneStack::GetTopView()
{
    if (m_Count > 0)
        return *m_Closeups[m_Count - 1];
    return m_MainView;
}

void CSceneStack::OpenScene(qe::CScene* scene)
{
    if (!scene)
        return;
    if (scene->HasFlag(qe::SceneCloseup)) {
        if (m_Count >= kMaxCloseups)
            return;
        CMinisceneView& view = *m_Closeups[m_Count];
        view.SetScene(scene);
        view.BeginOpen();
        view.SetOpenPoint(bf::CCursorManager::GetInstance().GetMousePosition());
        // Raised before Notify, so a host that asks for the top view already gets the new
        // close-up.
        ++m_Count;
        Notify();
        return;
    }
    m_MainView.SetScene(scene);
    // All slots are emptied before the single Notify, so the host is not called for each close-up
    // in between.
    for (unsigned i = 0; i < m_Count; ++i)
        m_Closeups[i]->SetScene(nullptr);
    m_Count = 0;
    Notify();
}

void CSceneStack::OpenSceneByName(const qe::RecordName& name)
{
    qe::CScene* scene = m_Quest ? m_Quest->FindScene(name) : nullptr;
    if (!scene) {
        bf::ShowMessageFormat("Error", "Scene not found: '%s'.", name.Chars());
        return;
    }
    OpenScene(scene);
}

void CSceneStack::CloseSceneByName(const qe::RecordName& name)
{
    qe::CScene* scene = m_Quest ? m_Quest->FindScene(name) : nullptr;
    if (!scene) {
        bf::ShowMessageFormat("Error", "Scene not found: '%s'.", name.Chars());
        return;
    }
    CloseScene(scene);
}

void CSceneStack::CloseScene(qe::CScene* scene)
{
    if (!scene)
        return;
    if (!scene->HasFlag(qe::SceneCloseup)) {
        bf::ShowMessageFormat("Error", "Can't close main scene: '%s'.", scene->GetName().Chars());
        return;
    }
    for (unsigned i = 0; i < m_Count; ++i) {
        if (m_Closeups[i]->GetScene() != scene)
            continue;
        if (m_Window)
            m_Window->ClearCloseupScene();
        CloseView(i);
        // CloseView has already lowered m_Count. With three open, closing slot 1 leaves two and 1
        // + 1 == 2 notifies; closing slot 2 or slot 0 does not.
        if (i + 1 == m_Count)
            Notify();
        return;
    }
}

void CSceneStack::CloseView(unsigned index)
{
    if (index >= m_Count)
        return;
    m_Closeups[index]->SetScene(nullptr);
    // The closed view goes to the first unused place; the ones above it keep
    // their order.
    std::rotate(m_Closeups.begin() + index, m_Closeups.begin() + index + 1, m_Closeups.begin() + m_Count);
    --m_Count;
}

void CSceneStack::CloseAll()
{
    // Slot 0 is closed each time and the rest move down, so with three open the host is called
    // with 2, 1 and then 0 left.
    while (m_Count > 0) {
        CloseView(0);
        Notify();
    }
}

void CSceneStack::Update()
{
    // Done before anything else, so the darkening and the top view's update below already work
    // with the new stack. If no slot shows the scene any more, only the marks are reset.
    if (m_PendingClose) {
        // The slot of the scene that finished closing: another close-up may
        // have opened above it since. Only the top view animates, so the
        // highest slot showing the scene is the one.
        for (unsigned i = m_Count; i-- > 0;) {
            if (m_Closeups[i]->GetScene() == m_PendingClose) {
                CloseView(i);
                Notify();
                break;
            }
        }
        m_PendingClose = nullptr;
        m_LastCloseupClosing = false;
    }

    const float step = float(bf::CTimeManager::GetInstance().GetFrameDelta()) * kDarkeningPerMs;
    // While the last close-up plays its closing animation m_Count is still 1, so the flag is what
    // lets the darkening fade during the animation. At 16 ms a frame changes it by 0.048.
    if (m_Count > 0 && !m_LastCloseupClosing) {
        // With close-ups open the main view is not the top view, so it needs its own update here;
        // without any, the call at the end covers it.
        m_MainView.Update();
        if (m_Darkening < 1)
            m_Darkening = std::min(m_Darkening + step, 1.0f);
    } else if (m_Darkening > 0) {
        m_Darkening = std::max(m_Darkening - step, 0.0f);
    }

    GetTopView().Update();
}

void CSceneStack::Draw(bf::CRenderer& renderer)
{
    // Tests the darkening and not the count, because the effect is still fading after the last
    // close-up has gone.
    if (m_Darkening > 0) {
        // The scope limits the scaling to the main view; otherwise the black layer and the
        // close-ups would be enlarged too. At a darkening of 0.5 the factor is 1.025 and the alpha
        // below 64.
        bf::CRenderStateScope state(renderer);
        bf::CMatrix3 scale;
        scale.MakeScale(1 + kEnlargement * m_Darkening, 1 + kEnlargement * m_Darkening);
        renderer.MultTransform(scale);
        m_MainView.Render(renderer);
    } else {
        m_MainView.Render(renderer);
    }

    if (m_Darkening > 0) {
        const bf::CPoint source = renderer.GetSourceSize();
        bf::CColor black;
        black.Set(int(m_Darkening * kDarkeningAlpha), 0, 0, 0);
        renderer.FillQuad(bf::CQuad::FromRect(0, 0, float(source.x), float(source.y)), black);
    }

    if (m_Count == 0)
        return;
    // A full-screen close-up covers everything below it: drawing starts at
    // the highest framed one.
    unsigned first = m_Count - 1;
    for (unsigned i = m_Count; i-- > 0;) {
        if (!m_Closeups[i]->IsFullScreen()) {
            first = i;
            break;
        }
    }
    for (unsigned i = first; i < m_Count; ++i) {
        CMinisceneView& view = *m_Closeups[i];
        view.Render(renderer);
        if (!view.IsFullScreen())
            view.DrawFrame(renderer);
    }
}

void CSceneStack::UpdateLayout()
{
    const bf::CPoint design = DesignSize();
    m_MainView.SetViewSize(design.x, design.y);
    // Unused views are reset as well, since OpenScene does not set the layout when it takes one.
    for (std::unique_ptr<CMinisceneView>& view : m_Closeups)
        view->ResetLayout();
}

bool CSceneStack::TopScenePoint(const bf::CPoint& point, qe::CScene*& scene, bf::CPoint& scenePoint)
{
    qe::CSceneView& top = GetTopView();
    scene = top.GetScene();
    if (!scene)
        return false;
    scenePoint = ToPoint(top.ScreenToScene(bf::CVector2::FromPoint(point)));
    return true;
}

// The order decides who gets the click: a busy quest refuses it, then come cheat markers, the
// close-up's own handling and last the scene's objects. Markers are tested before the animation
// check, so they respond even while a close-up is moving.
bool CSceneStack::OnClick(const bf::CPoint& point, const qe::RecordName& item)
{
    if (m_Quest && m_Quest->IsBusy())
        return false;
    qe::CScene* scene = nullptr;
    bf::CPoint scenePoint;
    if (!TopScenePoint(point, scene, scenePoint))
        return false;
    if (scene->ClickCheatMarkerAt(scenePoint))
        return true;
    if (m_Count > 0) {
        CMinisceneView& top = *m_Closeups[m_Count - 1];
        // Reported as taken, so a click during the animation does not reach the scene's objects.
        if (top.IsAnimating())
            return true;
        // The close button is tested with the view point, the scene's objects with the converted
        // scene point.
        if (top.HitTestClose(point)) {
            top.BeginClose();
            if (m_Count == 1)
                m_LastCloseupClosing = true;
            bf::CCursorManager::GetInstance().SetCursor(bf::kCursorPointer);
            return true;
        }
    }
    return scene->UseActiveObjectAt(scenePoint, item);
}

bool CSceneStack::OnMouseMove(const bf::CPoint& point, const qe::RecordName& item)
{
    if (m_Quest && m_Quest->IsBusy())
        return false;
    // The close-up sees the hover first; if it takes it, the scene below the pointer does not
    // update the cursor.
    if (m_Count > 0 && m_Closeups[m_Count - 1]->OnHover(point))
        return true;
    qe::CScene* scene = nullptr;
    bf::CPoint scenePoint;
    if (!TopScenePoint(point, scene, scenePoint))
        return false;
    return scene->UpdateCursorAt(scenePoint, item);
}

} // namespace game
