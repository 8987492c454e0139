#pragma once
// The records of the compiled quest description, read in place.
//
// The image is the header "QST" 2 followed by quest records, each followed by
// its scene records, each followed by its top-level object records, laid out
// depth-first; parents carry their byte size so that a reader can skip them.
// An object record is followed by its hint text (a multiple of 4 bytes, at
// least one NUL after the text) and then by its kind's record; a group's
// record is followed by its child objects. All values are little-endian and
// 4-byte aligned; GUIDs are 64-bit at 4-byte offsets, so the records are
// packed to 4.
//
// The accessors trust the image: CQuestData checks every record once at
// load, and only a checked image is ever handed out.
#include <cstddef>
#include <cstdint>

#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace qe {

// Names inside the quest records: the 96-byte image of a capacity-88 narrow
// fixed string with its hash stored.
using RecordName = bf::CFixedString<char, 88>;

constexpr uint32_t kQuestDataMagic = 0x02545351u;  // "QST" 2
constexpr int kQuestDataVersion = 2;

// Object record kinds.
enum ObjectKind : int32_t {
    ObjectGroup = 1,
    ObjectArea = 2,
    ObjectImage = 3,
    ObjectClip = 4,
    ObjectVideo = 5,
};

// Scene record flags.
enum SceneFlags : int32_t {
    SceneStart = 1,
    SceneCloseup = 2,
    // A close-up shown over the whole screen, without a frame.
    SceneFullScreen = 4,
};

struct CSceneRecord;
struct CObjectRecord;

#pragma pack(push, 4)

struct CQuestRecord {
    RecordName m_Id;
    int32_t m_SceneCount;
    int32_t m_ByteSize;  // with all its scene records

    const CSceneRecord* GetFirstScene() const;
};

struct CSceneRecord {
    RecordName m_Id;
    int64_t m_Guid;
    int32_t m_Flags;  // SceneFlags
    bf::CPoint m_Size;
    bf::CRect m_WorkArea;
    int32_t m_ObjectCount;  // top-level objects
    int32_t m_ByteSize;     // with all its object records

    const CObjectRecord* GetFirstObject() const;
    const CSceneRecord* GetNext() const {
        return reinterpret_cast<const CSceneRecord*>(reinterpret_cast<const uint8_t*>(this) + m_ByteSize);
    }
};

struct CImageRecord {
    RecordName m_ImageId;  // texture name
    bf::CColor m_Color;
    bf::CVector2 m_Offset;  // the image's centre
    bf::CVector2 m_Size;
    float m_Angle;  // radians
    int32_t m_FlipH;
    int32_t m_FlipV;
};

struct CClipRecord {
    RecordName m_ClipId;  // clip declaration name
    bf::CColor m_Color;
    bf::CVector2 m_Offset;
    bf::CVector2 m_Size;
    float m_Angle;
    int32_t m_UseAlpha;
    int32_t m_Play;
    int32_t m_FlipH;
    int32_t m_FlipV;
};

struct CVideoRecord {
    RecordName m_VideoId;       // video file
    RecordName m_AlphaVideoId;  // alpha video file, empty for an opaque video
    bf::CColor m_Color;
    bf::CVector2 m_Offset;
    bf::CVector2 m_Size;
    int32_t m_Play;
    int32_t m_Loop;
    float m_Angle;
    int32_t m_FlipH;
    int32_t m_FlipV;
};

struct CAreaRecord {
    bf::CVector2 m_Offset;
    bf::CVector2 m_Size;
    float m_Angle;
    int32_t m_PointCount;

    // The polygon, in scene coordinates.
    const bf::CVector2* GetPoints() const {
        return reinterpret_cast<const bf::CVector2*>(reinterpret_cast<const uint8_t*>(this) + sizeof(*this));
    }
};

struct CGroupRecord {
    int32_t m_ByteSize;  // 8 plus all child object records
    int32_t m_ChildCount;

    const CObjectRecord* GetFirstChild() const {
        return reinterpret_cast<const CObjectRecord*>(reinterpret_cast<const uint8_t*>(this) + sizeof(*this));
    }
};

struct CObjectRecord {
    RecordName m_Id;
    RecordName m_CType;  // custom object class, empty for the built-in kinds
    int32_t m_Flags;     // the low 16 bits are the object's flags
    int64_t m_Guid;
    int32_t m_HintSize;  // bytes of hint text after the record, 0 without hint
    int32_t m_Kind;      // ObjectKind

    // The hint text (narrow, ANSI code page); empty without hint.
    const char* GetHint() const {
        return m_HintSize > 0 ? reinterpret_cast<const char*>(this) + sizeof(*this) : "";
    }
    const uint8_t* GetKindRecord() const {
        return reinterpret_cast<const uint8_t*>(this) + sizeof(*this) + m_HintSize;
    }
    // The kind record, or null when the object is of another kind.
    const CImageRecord* GetImage() const { return As<CImageRecord>(ObjectImage); }
    const CClipRecord* GetClip() const { return As<CClipRecord>(ObjectClip); }
    const CVideoRecord* GetVideo() const { return As<CVideoRecord>(ObjectVideo); }
    const CAreaRecord* GetArea() const { return As<CAreaRecord>(ObjectArea); }
    const CGroupRecord* GetGroup() const { return As<CGroupRecord>(ObjectGroup); }
    // The next object record of the same parent.
    const CObjectRecord* GetNext() const {
        return reinterpret_cast<const CObjectRecord*>(GetKindRecord() + GetKindRecordSize());
    }
    // Bytes of the kind record (a group's with its children; 0 for an
    // unknown kind).
    uint32_t GetKindRecordSize() const;

private:
    template <class Record>
    const Record* As(int32_t kind) const {
        return m_Kind == kind ? reinterpret_cast<const Record*>(GetKindRecord()) : nullptr;
    }
};

#pragma pack(pop)

inline const CSceneRecord* CQuestRecord::GetFirstScene() const {
    return reinterpret_cast<const CSceneRecord*>(reinterpret_cast<const uint8_t*>(this) + sizeof(*this));
}
inline const CObjectRecord* CSceneRecord::GetFirstObject() const {
    return reinterpret_cast<const CObjectRecord*>(reinterpret_cast<const uint8_t*>(this) + sizeof(*this));
}

// The records hold fixed strings (not standard layout); GCC and Clang give
// the offsets all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(CQuestRecord) == 104 && offsetof(CQuestRecord, m_ByteSize) == 100, "quest record layout");
static_assert(sizeof(CSceneRecord) == 140 && offsetof(CSceneRecord, m_Guid) == 96 &&
                  offsetof(CSceneRecord, m_WorkArea) == 116 && offsetof(CSceneRecord, m_ByteSize) == 136,
              "scene record layout");
static_assert(sizeof(CObjectRecord) == 212 && offsetof(CObjectRecord, m_Guid) == 196 &&
                  offsetof(CObjectRecord, m_Kind) == 208,
              "object record layout");
static_assert(sizeof(CImageRecord) == 132 && offsetof(CImageRecord, m_Angle) == 120, "image record layout");
static_assert(sizeof(CClipRecord) == 140 && offsetof(CClipRecord, m_Play) == 128, "clip record layout");
static_assert(sizeof(CVideoRecord) == 236 && offsetof(CVideoRecord, m_Play) == 216 &&
                  offsetof(CVideoRecord, m_Angle) == 224,
              "video record layout");
static_assert(sizeof(CAreaRecord) == 24 && sizeof(CGroupRecord) == 8, "area and group record layout");
#pragma GCC diagnostic pop

} // namespace qe
