/*
 * Holds an ordered list of task clips and slides them, with their paper form, between a closed and
 * an open top edge. OpenList and CloseList only choose the target and the state; Update advances
 * the progress, derives the top edge from it and has LayoutClips place the clips, which happens
 * only during a slide. Saving writes just the clip names, and loading builds each clip again from
 * its name.
 */
#include "game/play/panel/TaskList.h"

#include <algorithm>
#include <cstring>

#include "anim/Clip.h"
#include "core/Log.h"
#include "core/TimeManager.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/DesignSize.h"
#include "graphics/Renderer.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"

namespace game {

using bf::misc::anim::CClip;

namespace {
constexpr int kClosedTop = 670;
constexpr int kRise = 100;
// Progress per millisecond: a slide takes 250 ms.
constexpr float kSlideRate = 4.0f / 1000.0f;

// A clip loaded by name with its transform reset and its size set to its
// declared rectangle's; null when it does not load.
std::unique_ptr<CClip> LoadTaskClip(const char* name)
{
    auto clip = std::make_unique<CClip>();
    if (!clip->Load(name, true))
        return nullptr;
    clip->SetSize(clip->GetSize());
    return clip;
}
} // namespace

CTaskList::CTaskList() : m_Form(PanelTexture("gui_gamepanel_task_task_form"))
{
    UpdateLayout();
    m_Y = m_ClosedY;
}

CTaskList::~CTaskList() = default;

void CTaskList::AddTask(const char* name)
{
    if (std::unique_ptr<CClip> clip = LoadTaskClip(name))
        m_Tasks.push_back(std::move(clip));
    else
        bf::CLog::GetInstance().Print("game", 2, "Task clip '%s' does not load: the task is not added", name);
}

void CTaskList::RemoveTask(const char* name)
{
    const auto found = std::find_if(m_Tasks.begin(), m_Tasks.end(),
                                    [name](const auto& clip) { return std::strcmp(clip->GetName().Chars(), name) == 0; });
    if (found != m_Tasks.end())
        m_Tasks.erase(found);
}

// Expects a closed list: the progress is not reset here but relies on the 0 that the last slide
// left. CTaskButton::Press keeps to this by calling it only when the list is not open.
void CTaskList::OpenList()
{
    m_State = Opening;
    m_OpenY = m_ClosedY;
    // Each task raises the open edge by half its stored height, the same step LayoutClips uses, so
    // the two must change together. Two clips of stored height 80 give 670 - 40 - 40 - 100 = 490.
    for (const auto& clip : m_Tasks)
        m_OpenY = static_cast<int>(static_cast<float>(m_OpenY) - clip->GetStoredSize().y / 2);
    m_OpenY -= kRise;
    PlayPanelSound("take_paper");
}

void CTaskList::CloseList()
{
    if (m_State != Open)
        return;
    m_State = Closing;
    m_Progress = 0;
    m_SlideFrom = m_Y;
    PlayPanelSound("take_paper");
}

void CTaskList::Update()
{
    if (!IsMoving())
        return;
    // The cap makes the last frame land exactly on the target, however long it was. After 100 ms
    // the progress is 0.4, so a slide from 670 to 490 stands at 598.
    m_Progress = std::min(m_Progress + static_cast<float>(bf::CTimeManager::GetInstance().GetFrameDelta()) * kSlideRate,
                          1.0f);
    if (m_State == Opening)
        m_Y = static_cast<int>(static_cast<float>(m_ClosedY) + static_cast<float>(m_OpenY - m_ClosedY) * m_Progress);
    else
        m_Y = static_cast<int>(static_cast<float>(m_SlideFrom) +
                               static_cast<float>(m_ClosedY - m_SlideFrom) * m_Progress);
    // Clips are placed before the state can change, so the final frame of a slide also puts them
    // at its end position.
    LayoutClips();
    if (m_Progress >= 1.0f) {
        m_State = m_State == Opening ? Open : Closed;
        // The next slide starts from this 0, since OpenList does not set it.
        m_Progress = 0;
    }
}

void CTaskList::LayoutClips()
{
    float top = static_cast<float>(m_Y);
    for (const auto& clip : m_Tasks) {
        const bf::CVector2 size = clip->GetStoredSize();
        // The position is the top-left corner plus half the stored size, and the next clip starts
        // half a stored height lower. With the top at 490 and two clips of stored height 80, they
        // go to y 530 and 570.
        clip->SetPosition(bf::CVector2(static_cast<float>(m_X) + size.x / 2, top + size.y / 2));
        top += size.y / 2;
    }
}

void CTaskList::Draw(bf::CRenderer& renderer)
{
    if (m_State == Closed)
        return;
    if (m_Form)
        renderer.DrawTextureFrameAt(m_Form, static_cast<float>(m_X), static_cast<float>(m_Y), -1, PanelWhite(255));
    for (const auto& clip : m_Tasks)
        clip->Draw(renderer);
}

bool CTaskList::OnClick(const bf::CPoint&)
{
    if (m_State == Closed)
        return false;
    // During a slide CloseList does nothing, yet the click is still taken and does not pass
    // through.
    CloseList();
    return true;
}

bool CTaskList::OnMouseMove(const bf::CPoint& point)
{
    if (m_State == Closed)
        return false;
    // A fully open list claims the pointer everywhere; during a slide only the form's current
    // rectangle counts.
    if (m_State == Open)
        return true;
    const bf::CPoint size = TextureSize(m_Form);
    return bf::CRect(m_X, m_Y, size.x, size.y).Contains(point.x, point.y);
}

void CTaskList::UpdateLayout()
{
    m_ClosedY = kClosedTop;
    // Measured from the middle of the design width: a width of 1024 gives 512 - 368 = 144.
    m_X = DesignSize().x / 2 - 368;
}

void CTaskList::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteInt(static_cast<int32_t>(m_Tasks.size()));
    for (const auto& clip : m_Tasks)
        writer.WriteName(clip->GetName());
}

bool CTaskList::LoadState(qe::CStateReader& reader)
{
    // The old tasks go before anything is read, so after a failure the list holds only the entries
    // loaded up to that point.
    m_Tasks.clear();
    const int32_t count = reader.ReadInt();
    // The count must fit the bytes that are left, so a damaged one is refused before any clip is
    // loaded: with 96-byte names and 200 bytes left, at most 2 tasks pass.
    if (reader.HasFailed() || count < 0 ||
        count > (reader.GetSize() - reader.GetPosition()) / qe::CStateWriter::kNameSize) {
        bf::CLog::GetInstance().Print("game", 1, "The saved task list holds a bad count (%d)", count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const qe::CStateReader::Name* name = reader.ReadFixedString();
        if (!name)
            return false;
        std::unique_ptr<CClip> clip = LoadTaskClip(name->Chars());
        if (!clip) {
            bf::CLog::GetInstance().Print("game", 1, "The saved task '%s' no longer loads", name->Chars());
            return false;
        }
        m_Tasks.push_back(std::move(clip));
    }
    return true;
}

} // namespace game
