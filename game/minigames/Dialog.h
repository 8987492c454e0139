#pragma once
// A scripted conversation: the lines of one dialog of "properties/dialogs.xml"
// (found by the level's id and the block's "id"), each started at its own
// time in the lower line of the game panel's text bubble, with an optional
// voice (a sound type), portrait (a texture) and video object of the scene.
// A line's voice and video stop when the next line starts. A click hurries
// the next line on (to kClickLead ms before it, unless it is due within
// kClickWindow ms); a click after the last line has started, the skip
// button (offered by the dialog's "Skip", drawn as the clip "Dialog_scip")
// or the dialog's total time running out ends the conversation: the bubble
// hides, the block is told, and the panel mode the scene pushed is popped
// unless the block says "nopanel".
//
// Every activation starts the conversation from its first line; nothing is
// saved, there is no hint target and no achievement. A dialog that cannot
// be read has no lines and ends in its first update. Main thread only.
#include <array>
#include <string_view>

#include "anim/Clip.h"
#include "core/Geometry.h"
#include "game/play/Minigame.h"
#include "quest/QuestRecords.h"

namespace bf::core {
class CSettingsGroup;
}

namespace game {

class CDialog : public CMinigame {
public:
    static constexpr int kMaxLines = 100;
    static constexpr const char* kFile = "properties/dialogs.xml";
    static constexpr const char* kSkipClip = "Dialog_scip";
    // A click this close to the next line leaves the timeline alone.
    static constexpr int kClickWindow = 350;
    // A click earlier than that brings the next line this close.
    static constexpr int kClickLead = 500;

    struct Line {
        int textId = 0;
        qe::RecordName sound;
        qe::RecordName clip;
        qe::RecordName picture;
        int time = 0;
        bool customFont = false;
    };

    void Init() override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    void Draw(bf::CRenderer& renderer) override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint& point) override;
    void UpdateLayout() override;

    // Reads the dialog id of the level from the loaded file's tree (its
    // first child is the file's top element). A missing level or dialog
    // shows an error box and leaves no lines; false then.
    bool ReadDialog(const bf::core::CSettingsGroup& file, std::string_view level, std::string_view id);
    // The timeline moved on by delta ms: Update's step.
    void Advance(int delta);

    int GetLineCount() const { return m_LineCount; }
    const Line& GetLine(int index) const { return m_Lines[size_t(index)]; }
    int GetTotalTime() const { return m_TotalTime; }
    int GetElapsed() const { return m_Elapsed; }
    // The index of the next line to start.
    int GetCurrent() const { return m_Current; }
    bool IsSkipAllowed() const { return m_SkipAllowed; }
    bool IsNoPanel() const { return m_NoPanel; }
    bool IsDone() const { return m_Done; }
    const bf::CRect& GetSkipRect() const { return m_SkipRect; }

private:
    void StartLine(const Line& line);
    void StopLine(const Line& line);
    // The voice and video of the line that started last, if any.
    void StopCurrentLine();

    std::array<Line, kMaxLines> m_Lines;
    int m_Elapsed = 0;
    int m_Current = 0;
    int m_LineCount = 0;
    int m_TotalTime = 0;
    bool m_SkipAllowed = false;
    bool m_NoPanel = false;
    bf::misc::anim::CClip m_SkipClip;
    bf::CRect m_SkipRect;
    bool m_Done = false;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
