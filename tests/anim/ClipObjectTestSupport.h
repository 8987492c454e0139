/*
 * Lays out clip item records by hand in one block of memory and plays them on an object that
 * writes down what reaches it. CItemStorage sizes and zeroes the block and fills the header;
 * CItemRecord then puts the image payload, key points, sound points and event points behind it. A
 * test hands Item() to LoadFromDeclaration, moves the object with AdvanceTo or SetTime and
 * compares m_Log and m_Events as strings. The tests declare the record before the object, so that
 * the record is destroyed last.
 */
#pragma once
// A minimal clip-object kind that records what the playback base sets, and
// item records built in memory.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "anim/ClipObject.h"

namespace bf::test {

using misc::anim::CClipObject;

// Records every position set, as "%g" of x, and every event id.
class CRecordingObject : public CClipObject, public misc::anim::CClipEventListener {
public:
    // The object is its own listener, so events land in m_Events until a test sets another
    // listener or null.
    explicit CRecordingObject(CClock* clock = nullptr) : CClipObject(clock) { SetEventListener(this); }

    void Draw(graphics::CRenderer&) override {}
    CVector2 GetPosition() const override { return m_Position; }
    void SetCorners(const CQuad& quad) override { m_Corners = quad; }
    CQuad GetCorners() const override { return m_Corners; }
    void ResetCorners() override { m_Corners = CQuad(); }
    void SetAngle(float radians) override { m_Angle = radians; }
    float GetAngle() const override { return m_Angle; }
    void SetColor(const CColor& color) override { m_Color = color; }
    CColor GetColor() const override { return m_Color; }
    void SetAdditive(bool additive) override { m_Additive = additive; }
    bool IsAdditive() const override { return m_Additive; }
    int GetFlags() const override { return m_Flags; }
    void SetFlags(int flags) override { m_Flags = flags; }
    int GetCommandFlags() const override { return m_CommandFlags; }
    void SetCommandFlags(int flags) override { m_CommandFlags = flags; }
    const char* GetTypeName() const override { return "image"; }
    CClipObject* Clone() const override { return new CRecordingObject(*this); }
    // Logs x alone; "%g" drops trailing zeros, so 10.0f reads "10" and 2.5f reads "2.5". The space
    // goes in front of later entries, which leaves no stray blank for the string comparisons.
    void SetPosition(const CVector2& point) override {
        m_Position = point;
        char text[32];
        std::snprintf(text, sizeof text, "%g", point.x);
        m_Log += (m_Log.empty() ? "" : " ") + std::string(text);
    }
    void OnClipEvent(const ClipId& id) override {
        m_Events += (m_Events.empty() ? "" : " ") + std::string(id.Chars());
    }
    void ClearLogs() {
        m_Log.clear();
        m_Events.clear();
    }

    CVector2 m_Position;
    CQuad m_Corners;
    float m_Angle = 0;
    CColor m_Color;
    bool m_Additive = false;
    int m_Flags = 0;
    int m_CommandFlags = 0;
    std::string m_Log;
    std::string m_Events;
};

// With interpolate set, the pose blends towards the next key; without it, the key's pose holds
// until the next key is reached.
struct TestKey {
    int time;
    bool interpolate;
};

// The zeroed, 8-byte aligned bytes of one item record: a visible item of a
// kind and an id with its key-point count, the kind's payload (a path's
// for that many points), the key points, then trailing bytes.
class CItemStorage {
public:
    CItemStorage(int32_t kind, const char* id, std::size_t keyCount, std::size_t trailing = 0,
                 unsigned pathPoints = 0) {
        // This sum must match the order in which the parts are written, or the last points would
        // run past the block. Rounding up to whole 8-byte words then gives 41 bytes six words,
        // while m_Size keeps the exact 41.
        const std::size_t size = sizeof(ClipItemDeclaration) +
                                 static_cast<std::size_t>(ClipItemDeclaration::PayloadSizeOf(kind, pathPoints)) +
                                 keyCount * sizeof(ClipKeyPoint) + trailing;
        m_Storage.assign((size + 7) / 8, 0);
        m_Item = new (m_Storage.data()) ClipItemDeclaration();
        m_Item->m_Size = static_cast<uint32_t>(size);
        m_Item->m_Kind = kind;
        m_Item->m_Id.Assign(id);
        m_Item->m_Visible = 1;
        // The count is stored in one byte, so a record can hold at most 255 keys.
        m_Item->m_KeyPointCount = static_cast<uint8_t>(keyCount);
    }
    // m_Item points into m_Storage, so a copied pointer would still refer to the source's block.
    CItemStorage(const CItemStorage&) = delete;
    CItemStorage& operator=(const CItemStorage&) = delete;

    ClipItemDeclaration& Item() { return *m_Item; }
    const ClipItemDeclaration& Item() const { return *m_Item; }
    ClipKeyPoint* Keys() { return const_cast<ClipKeyPoint*>(m_Item->GetKeyPoints()); }
    const ClipKeyPoint* Keys() const { return m_Item->GetKeyPoints(); }

protected:
    uint8_t* Payload() { return reinterpret_cast<uint8_t*>(m_Item) + sizeof(ClipItemDeclaration); }
    void SetKey(std::size_t i, const ClipKeyPoint& key) { std::memcpy(Keys() + i, &key, sizeof key); }

private:
    std::vector<uint64_t> m_Storage;
    ClipItemDeclaration* m_Item = nullptr;
};

// An image item record with its key points (key i at x = 10 i), sound
// points and event points.
class CItemRecord : public CItemStorage {
public:
    CItemRecord(const std::vector<TestKey>& keys, int loopMode, int direction,
                const std::vector<std::pair<int, std::string>>& sounds = {},
                const std::vector<std::pair<int, std::string>>& events = {})
        : CItemStorage(ClipItemImage, "item", keys.size(), (sounds.size() + events.size()) * sizeof(ClipSoundPoint)) {
        Item().m_LoopMode = loopMode;
        Item().m_Direction = direction;
        Item().m_SoundPointCount = static_cast<uint8_t>(sounds.size());
        Item().m_EventPointCount = static_cast<uint8_t>(events.size());
        new (Payload()) ClipImageDeclaration();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ClipKeyPoint k{};
            k.m_Time = keys[i].time;
            // The x value names the key in the log: "10" is key 1, and "2.5" is a quarter of the
            // way from key 0 to key 1.
            k.m_Position = CVector2(10.0f * static_cast<float>(i), 0);
            k.m_Interpolate = keys[i].interpolate ? 1 : 0;
            SetKey(i, k);
        }
        // Sound points start right behind the last key and event points right behind the last
        // sound, in the order given and without sorting.
        auto* point = reinterpret_cast<uint8_t*>(Keys() + keys.size());
        for (const auto& entry : sounds) {
            auto* sound = new (point) ClipSoundPoint();
            sound->m_Time = entry.first;
            sound->m_Id.Assign(entry.second.c_str());
            point += sizeof(ClipSoundPoint);
        }
        for (const auto& entry : events) {
            auto* event = new (point) ClipEventPoint();
            event->m_Time = entry.first;
            event->m_Id.Assign(entry.second.c_str());
            point += sizeof(ClipEventPoint);
        }
    }
};

} // namespace bf::test
