#pragma once
// The minigame suites' kit: the play suites' window and clock, a probe
// minigame registered as "probe" that records what the manager calls on
// it, fixture quests whose scenes hold probe minigame blocks, and a host
// that records what a minigame on its own asks of the play screen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/minigames/kit/MinigameArguments.h"
#include "game/minigames/kit/StandardMinigame.h"
#include "game/play/MinigameHost.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "platform/NullDevice.h"
#include "quest/SceneView.h"
#include "quest/scripts/MinigameRegistry.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "tests/graphics/TextureBlob.h"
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

// A play screen stand-in: each request a minigame makes of its host, as
// "<operation>[ <argument>...]".
class RecordingHost : public CMinigameHost {
public:
    void OnMinigameOpened() override { calls.push_back("opened"); }
    void OnMinigameClosed() override { calls.push_back("closed"); }
    void PushPanelMode(int mode) override { calls.push_back("push " + std::to_string(mode)); }
    void PopPanelMode() override { calls.push_back("pop"); }
    void SetPanelHidden(bool hidden) override { calls.push_back(hidden ? "hide panel" : "show panel"); }
    CBubbleHelp* GetBubbleHelp() override { return nullptr; }
    void ShowCollectPopup(int collection, int item, bool complete) override
    {
        calls.push_back("collect " + std::to_string(collection) + " " + std::to_string(item) + (complete ? " complete" : ""));
    }
    void LeaveToScene(const qe::RecordName& name) override { calls.push_back(std::string("leave ") + name.Chars()); }
    void UnlockAchievement(int index) override { calls.push_back("achievement " + std::to_string(index)); }
    void FinishMainGame() override { calls.push_back("finish main"); }
    void FinishBonusChapter() override { calls.push_back("finish bonus"); }

    std::vector<std::string> calls;
};

// Minigames on their own, with a recording host and the hand-moved root
// clock; no play window, quest or renderer.
class HostedMinigameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bf::CTimeManager::GetInstance().SetTimeSource(bf::test::TestClock());
        Advance(1000);
    }
    void Advance(int ms)
    {
        bf::test::TestClock().Advance(ms);
        bf::CTimeManager::GetInstance().Update();
    }
    // The minigame with the host, activated on the view.
    template <class Minigame>
    Minigame& Hosted(Minigame& minigame)
    {
        minigame.SetHost(&host);
        minigame.Activate(view);
        return minigame;
    }

    RecordingHost host;
    qe::CSceneView view;
};

inline std::unique_ptr<qe::CMinigameBase> MakeProbe(const char*)
{
    return std::make_unique<CProbeMinigame>();
}

// A minigame block of the probe type, started when the level starts, with
// its own command tree when commands is not empty.
inline std::string ProbeBlock(const std::string& guid, const std::string& arguments,
                              const std::string& commands = "")
{
    return "<minigame_block guid=\"" + guid + "\" id=\"" + guid + "\" minigame=\"probe\"><arguments>" + arguments +
           "</arguments>" + (commands.empty() ? "" : "<commands>" + commands + "</commands>") + "</minigame_block>";
}

inline std::string Argument(const std::string& key, const std::string& value)
{
    return "<a key=\"" + key + "\" value=\"" + value + "\"/>";
}

// Level "L1": the start scene "S1" holds the given blocks and objects, with
// the square "door" at x = 1200 that opens "T1" and "box" at x = 1100 that
// opens the close-up "C1", which holds closeupBlocks and closeupObjects.
inline std::string ProbeQuestXml(const std::string& blocks, const std::string& objects = "",
                                 const std::string& closeupBlocks = "", const std::string& closeupObjects = "")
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
           "<scene_content guid=\"C1\"><objects>" + closeupObjects + "</objects><scripts>" +
           closeupBlocks + "</scripts></scene_content></quest>";
}

// A minigame block of the type, started with the level.
inline std::string MinigameBlock(const std::string& guid, const std::string& type, const std::string& arguments)
{
    return "<minigame_block guid=\"" + guid + "\" id=\"" + guid + "\" minigame=\"" + type + "\"><arguments>" +
           arguments + "</arguments></minigame_block>";
}

// The block that logs "mark won" once the minigame block "mg" is done.
inline const std::string kWon = "<auto_action_block guid=\"won\" id=\"won\"><commands><mark v=\"won\"/></commands>"
                                "<unblock_inputs><i guid=\"mg\"/></unblock_inputs></auto_action_block>";

// prefix, n in decimal, suffix: the numbered names of fixture objects.
inline std::string Numbered(const std::string& prefix, int n, const std::string& suffix = "")
{
    return prefix + std::to_string(n) + suffix;
}

// An image object of a fixture scene, x and y its top-left corner.
inline std::string Image(const std::string& id, const std::string& guid, int x, int y, int w, int h)
{
    return "<image id=\"" + id + "\" guid=\"" + guid + "\" image_id=\"plain\" offset=\"" + std::to_string(x + w / 2) +
           " " + std::to_string(y + h / 2) + "\" size=\"" + std::to_string(w) + " " + std::to_string(h) + "\"/>";
}

inline std::string Group(const std::string& id, const std::string& guid, const std::string& children)
{
    return "<group id=\"" + id + "\" guid=\"" + guid + "\">" + children + "</group>";
}

// A view that shows the scene scale times its size from the scene point
// origin (by default twice the size, from (100, 50)).
class ScaledView : public qe::CSceneView {
public:
    explicit ScaledView(float scale = 2, const bf::CVector2& origin = bf::CVector2(100, 50))
        : m_Scale(scale), m_Origin(origin)
    {
    }
    bf::CVector2 ScreenToScene(const bf::CVector2& p) const override
    {
        return bf::CVector2(p.x / m_Scale + m_Origin.x, p.y / m_Scale + m_Origin.y);
    }
    bf::CVector2 SceneToScreen(const bf::CVector2& p) const override
    {
        return bf::CVector2((p.x - m_Origin.x) * m_Scale, (p.y - m_Origin.y) * m_Scale);
    }
    // The screen pixel nearest to the scene point.
    bf::CPoint Screen(float x, float y) const
    {
        const bf::CVector2 screen = SceneToScreen(bf::CVector2(x, y));
        return bf::CPoint(int(std::lround(screen.x)), int(std::lround(screen.y)));
    }

private:
    float m_Scale;
    bf::CVector2 m_Origin;
};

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
    // The texture "plain" of the fixture images, 10 x 10 and opaque
    // everywhere, so that the images' hit tests take every point on them.
    void UsePlainTexture()
    {
        // The journal's book too: the play window's panel asks for it.
        m_Blob = bf::test::MakeBlob({{"img/plain.png", 10, 10}, {"img/book.png", 1366, 768}},
                                    {{"gui_journal_back_se", 1}, {"plain", 0}});
        m_Textures = std::make_unique<bf::CTextureDeclarations>(m_Blob.data(), uint32_t(m_Blob.size()));
        bf::CTextureManager::GetInstance().BuildTextures(*m_Textures);
        bf::CTexture* plain = bf::CTextureManager::GetInstance().GetTexture("plain");
        ASSERT_NE(plain, nullptr);
        plain->AllocSystemCopy();
        for (int y = 0; y < plain->GetHeight(); ++y)
            for (int x = 0; x < plain->GetWidth(); ++x)
                *plain->GetPixelAddress(x, y, 0) = 0xFFFFFFFFu;
    }
    // The level's start scene holds the objects, the block "mg" of the type
    // and the block that logs its win.
    void StartPuzzle(const std::string& type, const std::string& arguments, const std::string& objects)
    {
        StartQuest(ProbeQuestXml(MinigameBlock("mg", type, arguments) + kWon, objects));
        ASSERT_EQ(Manager().GetHeldCount(), 1);
        ASSERT_EQ(Manager().GetActiveCount(), 1);
    }
    // Frames until the block completes; whether it logged its win and the
    // scripts are idle again.
    bool Won()
    {
        for (int i = 0; i < 3; ++i)
            Frame();
        const std::vector<std::string> log = TakeLog();
        return std::find(log.begin(), log.end(), "mark won") != log.end() && Manager().GetHeldCount() == 0 &&
               !window->GetQuest()->IsBusy();
    }
    // The hint's skip of the top scene's minigames.
    void Skip() { Manager().SkipActive(window->GetTopView().GetScene()); }
    // The top view changes to itself: every minigame of it is deactivated
    // and activated again.
    void Reactivate() { window->OnSceneChanged(); }
    CMinigameManager& Manager() { return window->GetMinigameManager(); }
    CProbeMinigame& Held(int index) { return *static_cast<CProbeMinigame*>(Manager().GetHeld(index)); }
    // The first held minigame as its class.
    template <class Minigame>
    Minigame& First()
    {
        return *static_cast<Minigame*>(Manager().GetHeld(0));
    }
    // A click at the point of the top scene, mapped to the screen by its
    // view.
    bool ClickScene(int x, int y)
    {
        const bf::CVector2 screen = window->GetTopView().SceneToScreen(bf::CVector2(float(x), float(y)));
        return Click(int(screen.x + 0.5f), int(screen.y + 0.5f));
    }
    void HoverScene(int x, int y)
    {
        const bf::CVector2 screen = window->GetTopView().SceneToScreen(bf::CVector2(float(x), float(y)));
        Hover(int(screen.x + 0.5f), int(screen.y + 0.5f));
    }
    // The draws of the active minigames alone.
    std::vector<platform::NullDraw> DrawMinigames()
    {
        EXPECT_TRUE(m_Renderer->BeginFrame());
        platform::NullDevice().ClearRecord();
        Manager().Draw(*m_Renderer);
        m_Renderer->Flush();
        std::vector<platform::NullDraw> draws = platform::NullDevice().Draws();
        m_Renderer->EndFrame();
        return draws;
    }
    std::vector<std::string> TakeProbeLog()
    {
        std::vector<std::string> log;
        log.swap(ProbeLog());
        return log;
    }

private:
    std::vector<uint8_t> m_Blob;
    std::unique_ptr<bf::CTextureDeclarations> m_Textures;
};

} // namespace game::test
