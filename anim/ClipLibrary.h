#pragma once
// The clip library: every declared animation clip in one contiguous,
// read-only blob with an index sorted by clip id.
//
// Blob layout (little-endian; "properties/clips.bindump" holds exactly this):
//   u32 magic "CLP" 2, u32 count N, N index entries (id, u32 offset of the
//   clip record) sorted by id, then the clip records. A clip record is a
//   ClipDeclaration header, its item records, and a u32 zero. An item record
//   is a ClipItemDeclaration header, its kind's payload, then its key points,
//   sound points and event points.
//
// Clip objects keep pointers into the blob, so it stays where it is until
// the next Load.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "anim/DeclarationParsing.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace bf {

class CVirtualFileSystem;

constexpr uint32_t kClipDumpMagic = 0x02504C43u;  // "CLP" 2
constexpr int kClipDumpVersion = 2;

// Ids and names inside clip records: the 96-byte narrow fixed string.
using ClipId = CFixedString<char, 88>;

enum ClipItemKind : int32_t {
    ClipItemPath = 1,
    ClipItemImage = 2,
    ClipItemParticle = 3,
    ClipItemView = 4,
    ClipItemText = 5,
};

enum ClipLoopMode : int32_t { ClipLoopClamp = 0, ClipLoopRepeat = 1, ClipLoopPingPong = 2 };

// One key of an item's animation; also the interpolated state of an object.
struct ClipKeyPoint {
    int32_t m_Time;          // milliseconds
    CVector2 m_Position;
    float m_PathParameter;   // 0..1 along the bound path
    CQuad m_Corners;         // relative to the position
    float m_Angle;           // radians
    CColor m_Color;
    int32_t m_FlipFlags;
    int32_t m_CommandFlags;
    uint8_t m_Interpolate;   // interpolate towards the next key point
    uint8_t m_Padding[3];
};

// A sound type played, or an event raised, at a key point's time.
struct ClipSoundPoint {
    int32_t m_Time;
    ClipId m_Id;
};
struct ClipEventPoint {
    int32_t m_Time;
    ClipId m_Id;
};

struct PathPoint {
    CVector2 m_Control1;
    CVector2 m_Control2;
    CVector2 m_Anchor;
};

struct ClipPathDeclaration {
    uint8_t m_Closed;
    uint8_t m_PointCount;
    uint8_t m_Padding[2];

    const PathPoint* GetPoints() const {
        return reinterpret_cast<const PathPoint*>(reinterpret_cast<const uint8_t*>(this) + 4);
    }
};

struct ClipImageDeclaration {
    ClipId m_TextureId;
};

struct ClipParticleDeclaration {
    ClipId m_ParticleId;
    int32_t m_AdvanceTime;  // milliseconds
    uint8_t m_FixEmit;
    uint8_t m_Scale;
    uint8_t m_Padding[2];
};

struct ClipViewDeclaration {
    ClipId m_ClipId;
};

struct ClipTextDeclaration {
    ClipId m_FontId;
    int32_t m_TextFlags;
    CRectF m_Bounds;
    ClipId m_BackgroundId;
    CColor m_BackgroundColor;
    float m_Insets[4];  // left, top, right, bottom
    CFixedString<char, 56> m_Text;  // ANSI code page
};

struct ClipItemDeclaration {
    uint32_t m_Size;  // the whole item record; 0 here ends a clip's item list
    int32_t m_Kind;   // ClipItemKind
    ClipId m_Id;
    CVector2 m_Position;
    CQuad m_Corners;
    float m_Angle;
    CColor m_Color;
    int32_t m_FlipFlags;   // bit 0 left-right, bit 1 top-bottom
    int32_t m_UserFlags;
    int32_t m_LoopMode;    // ClipLoopMode
    int32_t m_Direction;   // 0 forward, 1 reverse
    ClipId m_PathId;       // empty = moves along no path
    uint8_t m_Snap;
    uint8_t m_Additive;
    uint8_t m_Visible;
    uint8_t m_KeyPointCount;
    uint8_t m_SoundPointCount;
    uint8_t m_EventPointCount;
    uint8_t m_Padding[2];

    const uint8_t* GetPayload() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(*this); }
    // Bytes of the kind's payload; -1 for an unknown kind.
    int GetPayloadSize() const;
    const ClipKeyPoint* GetKeyPoints() const {
        return reinterpret_cast<const ClipKeyPoint*>(GetPayload() + GetPayloadSize());
    }
    const ClipSoundPoint* GetSoundPoints() const {
        return reinterpret_cast<const ClipSoundPoint*>(GetKeyPoints() + m_KeyPointCount);
    }
    const ClipEventPoint* GetEventPoints() const {
        return reinterpret_cast<const ClipEventPoint*>(GetSoundPoints() + m_SoundPointCount);
    }
    // Payload size for a kind; a path's depends on its point count.
    static int PayloadSizeOf(int32_t kind, unsigned pathPoints);
};

struct ClipDeclaration {
    uint32_t m_Size;   // header, items and the closing zero
    ClipId m_Id;
    uint32_t m_Flags;  // bit 0: absolute transform
    float m_X;
    float m_Y;
    float m_Width;
    float m_Height;

    const ClipItemDeclaration* GetFirstItem() const {
        return reinterpret_cast<const ClipItemDeclaration*>(reinterpret_cast<const uint8_t*>(this) +
                                                            sizeof(*this));
    }
    // The item after this one; an item whose size is 0 ends the list.
    static const ClipItemDeclaration* GetNextItem(const ClipItemDeclaration* item) {
        return reinterpret_cast<const ClipItemDeclaration*>(reinterpret_cast<const uint8_t*>(item) +
                                                            item->m_Size);
    }
};

struct ClipIndexEntry {
    ClipId m_Id;
    uint32_t m_Offset;  // of the clip record from the blob's start
};

// The records hold fixed strings (not standard layout); GCC and Clang give
// the offsets all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(ClipKeyPoint) == 72 && offsetof(ClipKeyPoint, m_Corners) == 16 &&
                  offsetof(ClipKeyPoint, m_Color) == 52 && offsetof(ClipKeyPoint, m_Interpolate) == 68,
              "key point layout");
static_assert(sizeof(ClipSoundPoint) == 100 && sizeof(ClipEventPoint) == 100, "point layout");
static_assert(sizeof(PathPoint) == 24, "path point layout");
static_assert(sizeof(ClipImageDeclaration) == 96 && sizeof(ClipViewDeclaration) == 96, "payload layout");
static_assert(sizeof(ClipParticleDeclaration) == 104 && offsetof(ClipParticleDeclaration, m_FixEmit) == 100,
              "particle payload layout");
static_assert(sizeof(ClipTextDeclaration) == 300 && offsetof(ClipTextDeclaration, m_BackgroundId) == 116 &&
                  offsetof(ClipTextDeclaration, m_BackgroundColor) == 212 &&
                  offsetof(ClipTextDeclaration, m_Insets) == 220 && offsetof(ClipTextDeclaration, m_Text) == 236,
              "text payload layout");
static_assert(sizeof(ClipItemDeclaration) == 276 && offsetof(ClipItemDeclaration, m_Position) == 104 &&
                  offsetof(ClipItemDeclaration, m_Angle) == 144 && offsetof(ClipItemDeclaration, m_Color) == 148 &&
                  offsetof(ClipItemDeclaration, m_PathId) == 172 && offsetof(ClipItemDeclaration, m_Snap) == 268 &&
                  offsetof(ClipItemDeclaration, m_EventPointCount) == 273,
              "item layout");
static_assert(sizeof(ClipDeclaration) == 120 && offsetof(ClipDeclaration, m_Flags) == 100, "clip layout");
static_assert(sizeof(ClipIndexEntry) == 100 && offsetof(ClipIndexEntry, m_Offset) == 96, "index layout");
#pragma GCC diagnostic pop

class CClipDeclarations {
public:
    // Clip records parsed from XML, by clip id; a later clip replaces an
    // earlier one of the same id.
    using ClipMap = std::map<ClipId, std::vector<uint8_t>>;

    // Created empty on first use, never destroyed.
    static CClipDeclarations& GetInstance();

    CClipDeclarations();
    ~CClipDeclarations();
    CClipDeclarations(const CClipDeclarations&) = delete;
    CClipDeclarations& operator=(const CClipDeclarations&) = delete;

    // Releases the loaded blob, then reads "properties/clips.bindump"
    // through the file system or, without it, the XML sources from disk.
    // Always true.
    bool Load();
    bool Load(CVirtualFileSystem& files);
    // The XML half of Load: "properties/clips.xml", else every "clips/*.xml"
    // but the group and state files. Used by the clip compiler.
    void LoadFromXml();

    // The clip whose index entry equals the id, or null.
    const ClipDeclaration* Find(const CFixedStringBase<char>& id) const;

    // Writes a blob built from XML to "properties/clips.bindump"; false for
    // a blob read from a dump, or when the file cannot be written.
    bool SaveDump() const;
    bool SaveDumpTo(const char16_t* path) const;

    // Parses one XML file from disk into the map; false when it cannot be
    // opened.
    static bool LoadXmlFile(const char16_t* path, ClipMap& map);
    // Parses an XML document held in memory into the map.
    static void ParseXml(const char* text, std::size_t size, ClipMap& map);
    // The blob of the parsed clips, index sorted by id.
    static std::vector<uint8_t> BuildBlob(const ClipMap& map);
    // True when the bytes form a well-formed blob: magic, index and every
    // record, item, payload, point array and fixed string inside the size.
    static bool CheckDump(const uint8_t* data, std::size_t size);

    const uint8_t* GetData() const { return m_Blob.Data(); }
    uint32_t GetSize() const { return m_Blob.Size(); }
    uint32_t GetCount() const;
    // Built from XML (only such a blob is saved).
    bool IsOwned() const { return m_Blob.IsBuilt(); }

private:
    CDeclarationImage m_Blob;
};

} // namespace bf
