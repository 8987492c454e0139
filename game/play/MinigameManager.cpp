/*
 * Owns the running level's minigames and passes frames, drawing and mouse events to those whose
 * scene is on top. The registry's callback hands new ones over to the held list; the active list
 * only borrows pointers from it and is rebuilt at a scene change. A minigame whose block is done
 * stays listed until RemoveFinished, run after updates and mouse events, deletes it. Saved states
 * are matched to held minigames by block guid, so these must exist before LoadState.
 */
#include "game/play/MinigameManager.h"

#include <algorithm>

#include "core/Log.h"
#include "game/play/GameWindow.h"
#include "quest/SceneView.h"
#include "quest/scripts/MinigameRegistry.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

namespace {

// Removes the entry at index from the first count slots, keeping the order
// of the others and clearing the freed slot.
template <size_t N>
void RemoveAt(std::array<CMinigame*, N>& slots, int& count, int index)
{
    // The index must be below count. With count 4 and index 1, slots 2 and 3 move to 1 and 2, then
    // slot 3 is cleared and count becomes 3.
    std::copy(slots.begin() + index + 1, slots.begin() + count, slots.begin() + index);
    slots[size_t(--count)] = nullptr;
}

} // namespace

// The window builds this manager as one of its own members, before its panel, so the reference may
// only be stored here and not used.
CMinigameManager::CMinigameManager(CGameWindow& window) : m_Window(window)
{
    qe::CMinigameRegistry::GetInstance().SetCreateCallback(&CreateCallback, this);
}

CMinigameManager::~CMinigameManager()
{
    // The registry must not offer minigames to a manager that is gone.
    qe::CMinigameRegistry::GetInstance().ClearCreateCallback(this);
    for (int i = 0; i < m_HeldCount; ++i)
        delete m_Held[size_t(i)];
}

void CMinigameManager::Clear()
{
    for (int i = 0; i < m_HeldCount; ++i)
        delete m_Held[size_t(i)];
    m_Held.fill(nullptr);
    m_Active.fill(nullptr);
    m_HeldCount = 0;
    m_ActiveCount = 0;
    qe::CMinigameRegistry::GetInstance().SetCreateCallback(&CreateCallback, this);
}

void CMinigameManager::CreateCallback(const char*, std::unique_ptr<qe::CMinigameBase>& minigame, void* user)
{
    static_cast<CMinigameManager*>(user)->OnMinigameCreated(minigame);
}

void CMinigameManager::OnMinigameCreated(std::unique_ptr<qe::CMinigameBase>& minigame)
{
    auto* created = dynamic_cast<CMinigame*>(minigame.get());
    // Checked before the release below: a refused minigame stays in the caller's pointer, which
    // goes on owning it.
    if (!created || m_HeldCount == kMaxHeld)
        return;
    minigame.release();
    m_Held[size_t(m_HeldCount++)] = created;
    created->SetHost(&m_Window);
    qe::CSceneView& top = m_Window.GetTopView();
    // A minigame created for the scene already on top has missed that scene's OnSceneChanged, so
    // it is activated here.
    if (top.GetScene() && created->GetScene() == top.GetScene())
        Activate(*created, top);
}

void CMinigameManager::Activate(CMinigame& minigame, qe::CSceneView& view)
{
    // With the active list full, the minigame stays held but gets no frames or input; a later
    // scene change can activate it.
    if (m_ActiveCount == kMaxActive)
        return;
    minigame.Activate(view);
    minigame.UpdateLayout();
    m_Active[size_t(m_ActiveCount++)] = &minigame;
}

void CMinigameManager::Update()
{
    for (int i = 0; i < m_ActiveCount; ++i)
        m_Active[size_t(i)]->Update();
    // Removal waits until the loop has ended, because it shifts the entries of the list being
    // walked.
    RemoveFinished();
}

void CMinigameManager::Draw(bf::CRenderer& renderer)
{
    for (int i = 0; i < m_ActiveCount; ++i)
        m_Active[size_t(i)]->Draw(renderer);
}

template <class Handler>
bool CMinigameManager::Offer(Handler&& handler)
{
    // Activation order decides who is asked first, and the first to answer true ends the walk.
    for (int i = 0; i < m_ActiveCount; ++i)
        if (handler(*m_Active[size_t(i)]))
            return true;
    return false;
}

bool CMinigameManager::OnClick(const bf::CPoint& point)
{
    if (!Offer([&point](CMinigame& minigame) { return minigame.OnClick(point); }))
        return false;
    RemoveFinished();
    return true;
}

bool CMinigameManager::OnMouseDown(const bf::CPoint& point, int)
{
    if (!Offer([&point](CMinigame& minigame) { return minigame.OnMouseDown(point); }))
        return false;
    RemoveFinished();
    return true;
}

bool CMinigameManager::OnMouseUp(const bf::CPoint& point, int)
{
    const bool taken = Offer([&point](CMinigame& minigame) { return minigame.OnMouseUp(point); });
    // Runs even when the event was not taken, unlike after a click or a press.
    RemoveFinished();
    return taken;
}

bool CMinigameManager::OnMouseMove(const bf::CPoint& point)
{
    const bool taken = Offer([&point](CMinigame& minigame) { return minigame.OnMouseMove(point); });
    RemoveFinished();
    return taken;
}

void CMinigameManager::OnSceneChanged(qe::CSceneView* topView)
{
    // Minigames of a scene that stays on top are deactivated too, then activated again below in
    // held order.
    for (int i = 0; i < m_ActiveCount; ++i)
        m_Active[size_t(i)]->Deactivate();
    m_Active.fill(nullptr);
    m_ActiveCount = 0;
    qe::CScene* scene = topView ? topView->GetScene() : nullptr;
    if (!scene)
        return;
    for (int i = 0; i < m_HeldCount; ++i)
        if (m_Held[size_t(i)]->GetScene() == scene)
            Activate(*m_Held[size_t(i)], *topView);
}

void CMinigameManager::UpdateLayout()
{
    for (int i = 0; i < m_ActiveCount; ++i)
        m_Active[size_t(i)]->UpdateLayout();
}

void CMinigameManager::SkipActive(const qe::CScene* scene)
{
    // A skip may finish the minigame; the list is walked as it was.
    const std::array<CMinigame*, kMaxActive> active = m_Active;
    const int count = m_ActiveCount;
    for (int i = 0; i < count; ++i) {
        CMinigame* minigame = active[size_t(i)];
        if (minigame->GetScene() != scene)
            continue;
        // Nothing is deleted in this loop; a minigame finished by its skip goes at the next
        // RemoveFinished.
        minigame->Skip();
        minigame->ReportSolved();
    }
}

void CMinigameManager::RemoveFinished()
{
    for (int i = 0; i < m_HeldCount;) {
        CMinigame* minigame = m_Held[size_t(i)];
        if (!minigame->IsBlockDone()) {
            ++i;
            continue;
        }
        const auto active = std::find(m_Active.begin(), m_Active.begin() + m_ActiveCount, minigame);
        if (active != m_Active.begin() + m_ActiveCount) {
            // The panel is told only about an active minigame; one finished while its scene is not
            // on top goes silently.
            m_Window.GetGamePanel().OnMinigameClosed();
            // The borrowed pointer has to leave the active list before the delete, or the next
            // frame would call a deleted object.
            RemoveAt(m_Active, m_ActiveCount, int(active - m_Active.begin()));
        }
        delete minigame;
        // The index stays put because the next entry slides into this slot: if the second of three
        // is done, the third moves to index 1 and is checked next.
        RemoveAt(m_Held, m_HeldCount, i);
    }
}

void CMinigameManager::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(m_HeldCount);
    for (int i = 0; i < m_HeldCount; ++i) {
        const CMinigame& minigame = *m_Held[size_t(i)];
        writer.WriteInt64(minigame.GetBlockGuid());
        // No length is stored with a state, so its LoadState has to read exactly what was written
        // or the next guid is read from the wrong place. An oversized state is logged but stays in
        // the save.
        const int start = writer.GetLength();
        minigame.SaveState(writer);
        if (writer.GetLength() - start > CMinigame::kMaxStateSize)
            bf::CLog::GetInstance().Print("game", 2, "The minigame of block %lld saves %d bytes, more than %d",
                                          static_cast<long long>(minigame.GetBlockGuid()),
                                          writer.GetLength() - start, CMinigame::kMaxStateSize);
    }
}

// Fails on a different count, an unknown guid or a short read. Minigames restored before the
// failure keep their loaded state.
bool CMinigameManager::LoadState(qe::CStateReader& reader)
{
    const int32_t count = reader.ReadInt();
    if (reader.HasFailed() || count != m_HeldCount)
        return false;
    for (int32_t n = 0; n < count; ++n) {
        const int64_t guid = reader.ReadInt64();
        if (reader.HasFailed())
            return false;
        bool found = false;
        for (int i = 0; i < m_HeldCount; ++i) {
            CMinigame& minigame = *m_Held[size_t(i)];
            if (minigame.GetBlockGuid() != guid)
                continue;
            found = true;
            if (!minigame.LoadState(reader) || reader.HasFailed())
                return false;
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace game
