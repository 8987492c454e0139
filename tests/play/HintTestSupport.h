#pragma once
// The hint suites' kit, over the play suites': a started play window on a
// quest of the scenes the hint names ("Back_1" with its helper "pacan",
// "Back_2", "Hall", the close-ups "Box" and "b49r1"), the panel's clips
// declared, "properties/navigation_arrows.xml" for the level,
// and a scene script that answers the hint's questions from a table, which
// a test installs on a scene in place of its real one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "anim/ClipLibrary.h"
#include "game/play/overlays/Hint.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/NavigationArrows.h"
#include "PlayTestSupport.h"
#include "quest/SceneScriptInterface.h"
#include "tests/anim/ClipTestSupport.h"

namespace game::test {

// Answers from tables keyed by the item's path ("" for a plain click). A
// not-direct question hears the direct answer first, as the scripts give it.
class TableScript : public qe::CSceneScriptInterface {
public:
    void OnSceneEvent(bool) override {}
    bool OnUse(qe::CSceneObject&, const qe::RecordName&) override { return false; }
    void ForEachRequiredItem(const qe::CSceneObject&,
                             const std::function<void(const qe::RecordName&)>&) const override
    {
    }
    bool ClickCheatMarkerAt(const bf::CPoint&) override { return false; }
    bool UpdateCursorAt(const bf::CPoint&, const qe::RecordName&) override { return false; }
    int GetCursorTarget(qe::CSceneObject*& object) override
    {
        object = nullptr;
        return cursorState;
    }
    qe::CScene* GetCursorTargetScene() override { return cursorScene; }
    void SetCheatOverlayVisible(bool) override {}
    void RenderCheatOverlay(bf::CRenderer&) override {}
    qe::CSceneObject* GetHintObject(const qe::RecordName& item, bool directOnly) override
    {
        const auto found = direct.find(item.Chars());
        if (found != direct.end())
            return found->second;
        if (directOnly)
            return nullptr;
        const auto way = indirect.find(item.Chars());
        return way == indirect.end() ? nullptr : way->second;
    }
    qe::CScene* FindNearestHintScene(const qe::RecordName& item, int& distance) override
    {
        const auto found = nearest.find(item.Chars());
        if (found == nearest.end())
            return nullptr;
        distance = 1;
        return found->second;
    }
    int GetLinkedScenes(qe::CScene** scenes, int maximum) override { return Fill(linked, scenes, maximum); }
    int GetLinkObjects(qe::CSceneObject**, int) override { return 0; }
    int GetLinkedCloseups(qe::CScene** scenes, int maximum) override { return Fill(closeups, scenes, maximum); }
    int GetCloseupLinkObjects(qe::CSceneObject**, int) override { return 0; }
    int GetActiveActionBlockCount() override { return 0; }
    qe::scripts::CBlockBase* GetFirstActiveMinigameBlock() override { return nullptr; }
    int GetActiveMinigameBlockCount() override { return minigames; }
    qe::scripts::CBlockBase* const* GetScriptBlocks() override { return nullptr; }
    int GetScriptBlockCount() override { return 0; }

    std::map<std::string, qe::CSceneObject*> direct, indirect;
    std::map<std::string, qe::CScene*> nearest;
    std::vector<qe::CScene*> linked, closeups;
    int minigames = 0;
    int cursorState = 0;
    qe::CScene* cursorScene = nullptr;

private:
    static int Fill(const std::vector<qe::CScene*>& from, qe::CScene** to, int maximum)
    {
        const int count = std::min(maximum, static_cast<int>(from.size()));
        for (int i = 0; i < count; ++i)
            to[i] = from[size_t(i)];
        return count;
    }
};

// Back_1 (start): areas "lever" with its "lever_hint", "tp_vase", "shelf",
// "door", "key" (taken into the inventory by the tests), "pacan", "mg_hint",
// "mg_hint1", the hidden "show_hint_here_b1", and the group "chest"; its
// "door" opens Back_2. Back_2 and Hall are ordinary scenes; Box and b49r1
// are close-ups holding an area "lid".
inline std::string HintQuestXml()
{
    std::string objects;
    const char* const areas[] = {"lever", "lever_hint", "tp_vase", "shelf", "door", "key", "pacan", "mg_hint",
                                 "mg_hint1"};
    int x = 0;
    for (const char* name : areas) {
        objects += Area(name, std::string("B1") + name, x, 200, 50, 50);
        x += 60;
    }
    objects += "<area id=\"show_hint_here_b1\" guid=\"B1m\" object_flags=\"2\" offset=\"700 300\" size=\"10 10\">"
               "<point offset=\"695 295\"/><point offset=\"705 295\"/><point offset=\"705 305\"/>"
               "<point offset=\"695 305\"/></area>";
    objects += "<group id=\"chest\" guid=\"B1c\">" + Area("body", "B1cb", 800, 200, 50, 50) + "</group>";
    const auto scene = [](const char* id, int flags) {
        return std::string("<scene id=\"") + id + "\" guid=\"" + id + "\" flags=\"" + std::to_string(flags) +
               "\" size=\"1366 768\" work_area=\"0 0 1366 768\"/>";
    };
    return "<quest><Structure><level id=\"L1\">" + scene("Back_1", 1) + scene("Back_2", 0) + scene("Hall", 0) +
           scene("Box", 2) + scene("b49r1", 2) + "</level></Structure>" +
           "<scene_content guid=\"Back_1\"><objects>" + objects +
           "</objects><scripts><scene_block guid=\"B1D\" id=\"B1D\" object=\"door\" scene=\"Back_2\"/></scripts>"
           "</scene_content>" +
           "<scene_content guid=\"Box\"><objects>" + Area("lid", "Boxl", 600, 300, 50, 50) +
           "</objects></scene_content>" +
           "<scene_content guid=\"b49r1\"><objects>" + Area("lid", "b49l", 600, 300, 50, 50) +
           "</objects></scene_content></quest>";
}

// Arrows of Back_1: to Back_2 (dir 3) and Hall (dir 9, shown with clip 0);
// a "note" child is not an arrow; Hall's record has none.
inline std::string HintArrowsXml()
{
    return "<?xml version=\"1.0\"?>\n<navigation><level id=\"other\"/><level id=\"L1\">"
           "<scene id=\"Back_1\"><arrow crossscene_id=\"Back_2\" pos=\"1200 400\" dir=\"3\"/>"
           "<note crossscene_id=\"Hall\" pos=\"5 5\" dir=\"1\"/>"
           "<arrow crossscene_id=\"Hall\" pos=\"100 500\" dir=\"9\"/></scene>"
           "<scene id=\"Hall\"/></level></navigation>\n";
}

class HintFixture : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        bf::test::LoadClipDeclarations(PanelClipsXml());
        ASSERT_TRUE(bf::test::WriteFileBytes(gameDir + "/" + CNavigationArrows::kFile, ArrowsXml()));
        LoadQuest(HintQuestXml());
        Make().StartGame(false);
        Frame();
        ASSERT_EQ(TopScene(), "Back_1");
        platform::ClearRecordedMessageBoxes();
    }
    void TearDown() override
    {
        for (auto& restore : m_Scripts)
            restore.first->SetScript(restore.second);
        m_Scripts.clear();
        PlayFixture::TearDown();
        bf::test::LoadClipDeclarations("<clips/>");
    }
    virtual std::string ArrowsXml() const { return HintArrowsXml(); }

public:
    // Also for the table cases' arrange steps.
    CGamePanel& Panel() { return window->GetGamePanel(); }
    CHint& Hint() { return Panel().GetHint(); }
    CNavigationArrows& Arrows() { return Panel().GetNavigationArrows(); }
    qe::CScene* SceneNamed(const char* name) { return window->GetQuest()->FindScene(qe::RecordName(name)); }
    qe::CSceneObject* Object(const char* name, const char* scene = "Back_1")
    {
        qe::CSceneObject* object = SceneNamed(scene)->FindObject(qe::RecordName(name));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    // The scene answers from the table from now on.
    TableScript& Answers(const char* scene = "Back_1")
    {
        qe::CScene* target = SceneNamed(scene);
        auto& table = m_Tables[scene];
        if (!table) {
            m_Scripts.emplace_back(target, target->GetScript());
            table = std::make_unique<TableScript>();
            target->SetScript(table.get());
        }
        return *table;
    }
    static std::string NameOf(const qe::CSceneObject* object) { return object ? object->GetName().Chars() : ""; }
    // Frames of 10 ms until ms have passed.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 10)
            Frame(10);
    }

private:
    std::map<std::string, std::unique_ptr<TableScript>> m_Tables;
    std::vector<std::pair<qe::CScene*, qe::CSceneScriptInterface*>> m_Scripts;
};

} // namespace game::test
