// Builds every quest of an accepted quest description (quest_image.h) as a
// level start does: every scene with its objects, its state saved and
// loaded back, each scene entered, updated, drawn on the null device and
// hit-tested, and left again.
#include <cstdint>
#include <cstdlib>

#include "graphics/Renderer.h"
#include "quest/Quest.h"
#include "quest/QuestData.h"
#include "quest/SceneObject.h"
#include "quest/StateWriter.h"
#include "quest_image.h"
#include "support/FuzzSupport.h"

namespace {

volatile uint32_t g_Sink;

void Play(qe::CQuest& quest, bf::CRenderer& renderer) {
    qe::CStateWriter writer;
    writer.Allocate(quest.GetStateSize());
    quest.SaveState(writer);
    if (writer.HasFailed() || writer.GetLength() != quest.GetStateSize()) std::abort();
    if (!quest.LoadState(writer.GetData(), writer.GetLength())) std::abort();
    for (int s = 0; s < quest.GetSceneCount(); ++s) {
        qe::CScene& scene = *quest.GetScene(s);
        scene.Enter();
        scene.Update();
        if (renderer.BeginFrame()) {
            scene.Render(renderer);
            renderer.EndFrame();
        }
        uint32_t hits = 0;
        for (const auto& object : scene.GetObjects())
            for (const bf::CPoint& p : {bf::CPoint(0, 0), bf::CPoint(5, 5), bf::CPoint(683, 384)})
                hits += object->HitTest(p) ? 1 : 0;
        g_Sink = hits;
        scene.Leave(true);
    }
}

void Walk(const qe::CQuestData& data) {
    bf::CRenderer& renderer = bf::fuzz::UseNullDevice();
    for (int q = 0; q < data.GetQuestCount(); ++q)
        if (auto quest = data.CreateQuest(data.GetQuestRecord(q)->m_Id, nullptr)) Play(*quest, renderer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzQuestImage<qe::CQuestData>(data, size, "properties/quest.bindump", Walk);
}
