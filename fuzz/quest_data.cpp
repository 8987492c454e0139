// Loads arbitrary bytes as the quest description (quest_image.h): a dump
// through a pack, or the XML source compiled; every scene and object of an
// accepted image is then walked by the records' own accessors.
#include "quest/QuestData.h"

#include <cstdint>

#include "quest_image.h"

namespace {

volatile uint32_t g_Sink;

void WalkObjects(const qe::CObjectRecord* object, int count) {
    for (int i = 0; i < count; ++i, object = object->GetNext()) {
        uint32_t sum = object->m_Id.GetLength() + uint32_t(object->GetHint()[0]);
        if (const qe::CAreaRecord* area = object->GetArea()) {
            for (int p = 0; p < area->m_PointCount; ++p) sum += uint32_t(area->GetPoints()[p].x);
        } else if (const qe::CVideoRecord* video = object->GetVideo()) {
            sum += video->m_AlphaVideoId.GetLength();
        } else if (const qe::CGroupRecord* group = object->GetGroup()) {
            WalkObjects(group->GetFirstChild(), group->m_ChildCount);
        }
        g_Sink = sum;
    }
}

void Walk(const qe::CQuestData& data) {
    for (int q = 0; q < data.GetQuestCount(); ++q) {
        const qe::CQuestRecord* quest = data.GetQuestRecord(q);
        if (data.FindQuestIndex(quest->m_Id) > q) std::abort();
        const qe::CSceneRecord* scene = quest->GetFirstScene();
        for (int s = 0; s < quest->m_SceneCount; ++s, scene = scene->GetNext())
            WalkObjects(scene->GetFirstObject(), scene->m_ObjectCount);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzQuestImage<qe::CQuestData>(data, size, "properties/quest.bindump", Walk);
}
