#pragma once
// The minigame suites' kit: the play suites' window and clock, a probe
// minigame registered as "probe" that records what the manager calls on
// it, and fixture quests whose scenes hold probe minigame blocks.
#include <string>
#include <vector>

#include "game/minigames/MinigameArguments.h"
#include "game/minigames/StandardMinigame.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/scripts/MinigameRegistry.h"
#include "tests/play/PlayTestSupport.h"

namespace game::test {

// What the probes did, as "<tag> <operation>".
inline std::vector<std::string>& ProbeLog()
{
    static std::vector<std::string> log;
    return log;
}

// A minigame of the common shape that counts the clicks offered to it and
// saves the count. Its arguments: "tag" names it in the log, "takes" (0 or
// 1, default 1) whether it takes mouse events, "wins" solves it at a click
// it takes, "extra" adds that many bytes to its saved state.
class CProbeMinigame : public CStandardMinigame {
public:
    void Init() override
    {
        ForEachArgument(*this, [this](const qe::RecordName& key, const qe::RecordName& value) {
            if (ArgumentKeyMatches(key, "tag"))
                m_Tag = value.Chars();
            else if (ArgumentKeyMatches(key, "takes"))
                m_Takes = ArgumentInt(value) != 0;
            else if (ArgumentKeyMatches(key, "wins"))
                m_Wins = ArgumentInt(value) != 0;
            else if (ArgumentKeyMatches(key, "extra"))
                m_Extra = ArgumentInt(value);
        });
        Note("init");
    }
    ~CProbeMinigame() override { Note("deleted"); }
    void Deactivate() override { Note("deactivate"); }
    void UpdateLayout() override { Note("layout"); }
    void Update() override { Note("update"); }
    void Draw(bf::CRenderer&) override { Note("draw"); }
    bool OnClick(const bf::CPoint&) override
    {
        Note("click");
        ++m_Clicks;
        if (m_Takes && m_Wins)
            ReportSolved();
        return m_Takes;
    }
    bool OnMouseMove(const bf::CPoint&) override
    {
        Note("move");
        return m_Takes;
    }
    void SaveState(qe::CStateWriter& writer) const override
    {
        writer.WriteInt(m_Clicks);
        for (int i = 0; i < m_Extra; ++i)
            writer.WriteByte(uint8_t(i));
    }
    bool LoadState(qe::CStateReader& reader) override
    {
        m_Clicks = reader.ReadInt();
        for (int i = 0; i < m_Extra; ++i)
            reader.ReadByte();
        return !reader.HasFailed() && m_Clicks >= 0;
    }

    int GetClicks() const { return m_Clicks; }
    const std::string& GetTag() const { return m_Tag; }

protected:
    void RestartTransientState() override { Note("activate"); }
    void ArrangeSolved() override { Note("arranged"); }

private:
    void Note(const char* operation) { ProbeLog().push_back(m_Tag + " " + operation); }

    std::string m_Tag = "probe";
    bool m_Takes = true;
    bool m_Wins = false;
    int m_Extra = 0;
    int m_Clicks = 0;
};

inline std::unique_ptr<qe::CMinigameBase> MakeProbe(const char*)
{
    return std::make_unique<CProbeMinigame>();
}

// A minigame block of the probe type, started when the level starts.
inline std::string ProbeBlock(const std::string& guid, const std::string& arguments)
{
    return "<minigame_block guid=\"" + guid + "\" id=\"" + guid + "\" minigame=\"probe\"><arguments>" + arguments +
           "</arguments></minigame_block>";
}

inline std::string Argument(const std::string& key, const std::string& value)
{
    return "<a key=\"" + key + "\" value=\"" + value + "\"/>";
}

// Level "L1": the start scene "S1" holds the given blocks and objects, with
// the square "door" at x = 1200 that opens "T1" and "box" at x = 1100 that
// opens the close-up "C1", which holds closeupBlocks.
inline std::string ProbeQuestXml(const std::string& blocks, const std::string& objects = "",
                                 const std::string& closeupBlocks = "")
{
    return "<quest><Structure><level id=\"L1\">"
           "<scene id=\"S1\" guid=\"S1\" flags=\"1\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
           "<scene id=\"T1\" guid=\"T1\" flags=\"0\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>"
           "<scene id=\"C1\" guid=\"C1\" flags=\"2\" size=\"600 400\" work_area=\"0 0 600 400\"/>"
           "</level></Structure>"
           "<scene_content guid=\"S1\"><objects>" +
           Area("door", "S1d", 1200, 0, 100, 100) + Area("box", "S1b", 1100, 0, 100, 100) + objects +
           "</objects><scripts>" + blocks +
           "<scene_block guid=\"S1D\" id=\"S1D\" object=\"door\" scene=\"T1\"/>"
           "<scene_block guid=\"S1B\" id=\"S1B\" object=\"box\" scene=\"C1\"/>"
           "</scripts></scene_content>"
           "<scene_content guid=\"C1\"><objects/><scripts>" +
           closeupBlocks + "</scripts></scene_content></quest>";
}

class MinigameFixture : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        qe::scripts::RegisterGameMinigames();
        qe::CMinigameRegistry::GetInstance().Register("probe", &MakeProbe);
        ProbeLog().clear();
    }
    void TearDown() override
    {
        PlayFixture::TearDown();
        ProbeLog().clear();
    }
    // A play window on the quest, its first level started.
    CGameWindow& StartQuest(const std::string& xml)
    {
        LoadQuest(xml);
        Make().StartGame(false);
        Frame();
        return *window;
    }
    CMinigameManager& Manager() { return window->GetMinigameManager(); }
    CProbeMinigame& Held(int index) { return *static_cast<CProbeMinigame*>(Manager().GetHeld(index)); }
    std::vector<std::string> TakeProbeLog()
    {
        std::vector<std::string> log;
        log.swap(ProbeLog());
        return log;
    }
};

} // namespace game::test
