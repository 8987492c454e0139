/*
 * Flattens the XML tree into one run of bytes, depth first, in the layout that
 * CQuestData::CheckImage reads back. Quests, scenes and groups append their record before their
 * contents, then go back and fill in the count and byte size, which are not known until the
 * contents are written. Every object goes through CompileObject, which writes the common record,
 * the hint and the record of its kind; a group leads back into CompileChildObjects. Positions are
 * kept as offsets into the image.
 */
#include "quest/QuestDataCompiler.h"

#include <cstring>
#include <string>

#include "core/DataNumbers.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "core/TextConversion.h"
#include "quest/ImageBuilder.h"
#include "quest/QuestGuid.h"
#include "quest/QuestRecords.h"
#include "quest/QuestSource.h"

namespace qe {

using bf::core::CSettingsGroup;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// Returns 0 for an unknown element, which CompileObject takes as its sign to skip it, so no object
// kind may have the value 0.
int32_t KindOf(const CSettingsGroup& element) {
    static const struct {
        const char* name;
        int32_t kind;
    } kinds[] = {{"group", ObjectGroup}, {"area", ObjectArea}, {"image", ObjectImage},
                 {"clip", ObjectClip}, {"video", ObjectVideo}};
    for (const auto& k : kinds) {
        if (bf::core::SettingsName(k.name).Equals(element.GetName())) return k.kind;
    }
    return 0;
}

bool NameIs(const CSettingsGroup& element, const char* name) {
    return bf::core::SettingsName(name).Equals(element.GetName());
}

// "x y" floats; values not given stay 0.
bf::CVector2 VectorOf(const CSettingsGroup& element, const char* key) {
    float xy[2] = {0, 0};
    bf::ParseDataFloats(element.GetValue(key).c_str(), xy, 2);
    return bf::CVector2(xy[0], xy[1]);
}

// The records hold flags as 32-bit integers, so the value is reduced to exactly 1 or 0.
int32_t BoolOf(const CSettingsGroup& element, const char* key) { return element.GetBool(key) ? 1 : 0; }

// A video path from the source: refused (and stored empty) when absolute or
// climbing out of the game's folders.
void SetVideoPath(RecordName& target, const CSettingsGroup& object, const char* key) {
    // A refused path does not drop the object: its record is still written, and the counts around
    // it stay right. An empty path passes without a message.
    const std::string& path = object.GetValue(key);
    if (!path.empty() && !bf::IsSafeRelativePath(path.c_str())) {
        bf::ShowMessageFormat("Error", "%s: the %s '%s' of the object '%s' leaves the game's folders; it is not used.",
                              kQuestSourcePath, key, path.c_str(), object.GetValue("id").c_str());
        SetRecordName(target, std::string());
        return;
    }
    SetRecordName(target, path);
}

template <class Element>
void ForEachChild(const CSettingsGroup& parent, Element&& visit) {
    for (const CSettingsGroup* child = parent.FindFirstChild(); child; child = child->FindNextSibling()) visit(*child);
}

} // namespace

std::vector<uint8_t> CQuestDataCompiler::Compile(const CSettingsGroup& settings) {
    CImageBuilder image;
    // The header takes the first 4 bytes, which is why the readers start at offset 4.
    image.PutInt(image.Append(4), int32_t(kQuestDataMagic));
    const CSettingsGroup& document = settings.GetFirstChild();
    if (const CSettingsGroup* structure = document.FindChild("Structure")) {
        CQuestDataCompiler compiler(document, image);
        ForEachChild(*structure, [&](const CSettingsGroup& quest) { compiler.CompileQuest(quest); });
    }
    return image.Take();
}

void CQuestDataCompiler::CompileQuest(const CSettingsGroup& quest) {
    CQuestRecord record{};
    SetRecordName(record.m_Id, quest.GetValue("id"));
    const size_t at = m_Image.AppendRecord(record);
    int32_t scenes = 0;
    // Groups of scenes leave no trace in the image: one scene followed by a group of three gives a
    // scene count of 4. Inside a group every child is compiled as a scene, whatever its element
    // name; other children of the quest are passed over.
    ForEachChild(quest, [&](const CSettingsGroup& child) {
        if (NameIs(child, "scene")) {
            CompileScene(child);
            ++scenes;
        } else if (NameIs(child, "group")) {
            ForEachChild(child, [&](const CSettingsGroup& scene) {
                CompileScene(scene);
                ++scenes;
            });
        }
    });
    // Filled in once the scenes are written. The size counts from the quest's own record, as
    // CheckImage expects, and leads the reader to the next quest.
    m_Image.PutInt(at + offsetof(CQuestRecord, m_SceneCount), scenes);
    m_Image.PutSizeSince(at + offsetof(CQuestRecord, m_ByteSize), at);
}

void CQuestDataCompiler::CompileScene(const CSettingsGroup& scene) {
    // Kept as text to find the scene's content, while the record gets the parsed number; two
    // spellings of one GUID would not match.
    const std::string& guid = scene.GetValue("guid");
    CSceneRecord record{};
    SetRecordName(record.m_Id, scene.GetValue("id"));
    record.m_Guid = ParseQuestGuid(guid);
    record.m_Flags = scene.GetInt("flags");
    record.m_Size = scene.GetPoint("size");
    record.m_WorkArea = scene.GetRect("work_area");
    const size_t at = m_Image.AppendRecord(record);
    // Stays 0 for a scene without content or without objects, which is still a valid scene.
    int32_t count = 0;
    if (const CSettingsGroup* content = m_Document.FindChildByValue("scene_content", "guid", guid)) {
        if (const CSettingsGroup* objects = content->FindChild("objects")) count = CompileChildObjects(*objects);
    }
    m_Image.PutInt(at + offsetof(CSceneRecord, m_ObjectCount), count);
    m_Image.PutSizeSince(at + offsetof(CSceneRecord, m_ByteSize), at);
}

int32_t CQuestDataCompiler::CompileChildObjects(const CSettingsGroup& parent) {
    int32_t count = 0;
    ForEachChild(parent, [&](const CSettingsGroup& object) {
        // Skipped elements must not count, since the check of the image expects exactly this many
        // records.
        if (CompileObject(object)) ++count;
    });
    return count;
}

bool CQuestDataCompiler::CompileObject(const CSettingsGroup& object) {
    const int32_t kind = KindOf(object);
    if (kind == 0) {
        bf::CLog::GetInstance().Print("quest", 2, "%s: '%s' (id '%s') is not a kind of scene object, skipped",
                                      kQuestSourcePath, object.GetName().GetText(), object.GetValue("id").c_str());
        return false;
    }
    // Converted before it is measured, because the text can have a different length in the ANSI
    // code page.
    const std::string hint = bf::Utf8ToAnsi(object.GetValue("hint"));
    CObjectRecord record{};
    SetRecordName(record.m_Id, object.GetValue("id"));
    SetRecordName(record.m_CType, object.GetValue("ctype"));
    record.m_Flags = object.GetInt("object_flags");
    record.m_Guid = ParseQuestGuid(object.GetValue("guid"));
    // Whole 32-bit words with at least one NUL after the text.
    record.m_HintSize = hint.empty() ? 0 : int32_t(hint.size() / 4 * 4 + 4);
    record.m_Kind = kind;
    m_Image.AppendRecord(record);
    // Reserves the padded size but copies just the text; the bytes left over must be zero, as the
    // image check tests the last one. An empty hint takes no space.
    m_Image.PutBytes(m_Image.Append(size_t(record.m_HintSize)), hint.data(), hint.size());
    // The kind's record has to follow the hint directly, since readers find it by adding the hint
    // size to the end of the common record.
    CompileKindRecord(kind, object);
    return true;
}

// Appends the record that belongs to the kind. The field values come from the element's
// attributes, and areas and groups add their points or children behind the record.
void CQuestDataCompiler::CompileKindRecord(int32_t kind, const CSettingsGroup& object) {
    switch (kind) {
    case ObjectImage: {
        CImageRecord record{};
        SetRecordName(record.m_ImageId, object.GetValue("image_id"));
        record.m_Color = object.GetColor("color");
        record.m_Offset = VectorOf(object, "offset");
        record.m_Angle = object.GetFloat("angle");
        record.m_Size = VectorOf(object, "size");
        record.m_FlipH = BoolOf(object, "flip_h");
        record.m_FlipV = BoolOf(object, "flip_v");
        m_Image.AppendRecord(record);
        break;
    }
    case ObjectClip: {
        CClipRecord record{};
        SetRecordName(record.m_ClipId, object.GetValue("clip_id"));
        record.m_Color = object.GetColor("color");
        record.m_UseAlpha = BoolOf(object, "use_alpha");
        record.m_Offset = VectorOf(object, "offset");
        record.m_Angle = object.GetFloat("angle");
        record.m_Size = VectorOf(object, "size");
        record.m_FlipH = BoolOf(object, "flip_h");
        record.m_FlipV = BoolOf(object, "flip_v");
        // A clip without the attribute plays. Otherwise bit 0 decides: 3 gives 1, and 2 gives 0.
        record.m_Play = object.HasValue("animation_flags") ? object.GetInt("animation_flags") & 1 : 1;
        m_Image.AppendRecord(record);
        break;
    }
    case ObjectVideo: {
        CVideoRecord record{};
        SetVideoPath(record.m_VideoId, object, "video_id");
        SetVideoPath(record.m_AlphaVideoId, object, "alpha_video_id");
        record.m_Color = object.GetColor("color");
        record.m_Offset = VectorOf(object, "offset");
        record.m_Angle = object.GetFloat("angle");
        record.m_Size = VectorOf(object, "size");
        record.m_FlipH = BoolOf(object, "flip_h");
        record.m_FlipV = BoolOf(object, "flip_v");
        // Bit 0 is play and bit 1 is loop, so 2 means loop without play, and 3 means both.
        const int32_t flags = object.GetInt("animation_flags");
        record.m_Play = flags & 1;
        record.m_Loop = (flags >> 1) & 1;
        m_Image.AppendRecord(record);
        break;
    }
    case ObjectArea: {
        CAreaRecord record{};
        record.m_Offset = VectorOf(object, "offset");
        record.m_Angle = object.GetFloat("angle");
        record.m_Size = VectorOf(object, "size");
        // The count is written ahead of the points, so it and the loop below must select the same
        // children; the reader finds the area's end from this count.
        record.m_PointCount = object.CountChildren("point");
        m_Image.AppendRecord(record);
        ForEachChild(object, [&](const CSettingsGroup& point) {
            if (NameIs(point, "point")) m_Image.AppendRecord(VectorOf(point, "offset"));
        });
        break;
    }
    case ObjectGroup: {
        // Appended blank to hold its place. The children are compiled next, then counted, and the
        // size is taken last: children of 200 and 300 bytes make it the record's own size plus
        // 500.
        const size_t at = m_Image.AppendRecord(CGroupRecord{});
        m_Image.PutInt(at + offsetof(CGroupRecord, m_ChildCount), CompileChildObjects(object));
        m_Image.PutSizeSince(at + offsetof(CGroupRecord, m_ByteSize), at);
        break;
    }
    }
}

#pragma GCC diagnostic pop

} // namespace qe
