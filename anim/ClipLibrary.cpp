/*
 * Builds and searches the library of clip declarations, held as one block of bytes: an 8-byte head
 * with magic and count, an index sorted by id, then the clip records. Load takes the block from a
 * binary dump after checking its structure, or, when there is no dump, parses XML. During parsing,
 * callbacks drive a ClipBuild that assembles one record at a time in a fixed buffer and stores
 * each finished one in a map, from which BuildBlob lays out the block. Find does a binary search
 * in the index and returns pointers into the block, so they are valid only as long as the block
 * is.
 */
#include "anim/ClipLibrary.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "anim/DeclarationParsing.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/DataNumbers.h"
#include "core/TextConversion.h"
#include "core/VirtualFileSystem.h"
#include "core/XmlParse.h"

namespace bf {

namespace {

const char kChannel[] = "anim";
const char kDumpPath[] = "properties/clips.bindump";
constexpr std::size_t kBuildBufferSize = 262144;  // the largest clip record
constexpr std::size_t kAttributeCapacity = 1024;
// Marks an offset as not open; 0 cannot serve, as it is the offset of the clip header.
constexpr std::size_t kNone = SIZE_MAX;
constexpr std::size_t kIndexEntrySize = sizeof(ClipIndexEntry);

// A fixed-string image at p, read without assuming alignment.
template <std::size_t Capacity>
bool IsValidStringAt(const uint8_t* p) {
    // The bytes are copied into a real string object first, because p may sit at any address.
    // Capacity must be the one the field was declared with, as it sets both the number of bytes
    // read and the limit checked.
    CFixedString<char, Capacity> image;
    std::memcpy(static_cast<void*>(&image), p, sizeof(image));
    return IsValidFixedStringImage(image, uint16_t(Capacity));
}

// The state of one XML parse: the clip being built in a buffer of the
// largest record size, and offsets into it of the open item and point.
struct ClipBuild {
    // Not owned. Finished records are copied into it, so it outlives the build.
    CClipDeclarations::ClipMap* m_Map;
    std::vector<uint8_t> m_Buffer = std::vector<uint8_t>(kBuildBufferSize);
    bool m_InClip = false;
    bool m_Dropped = false;  // the clip was refused; it is not stored at its end
    // Offsets from the start of the buffer. At most one of the four point offsets is set at a
    // time, since each start method closes the others first; OnAttribute relies on this to know
    // where an attribute belongs.
    std::size_t m_Item = kNone;
    std::size_t m_KeyPoint = kNone;
    std::size_t m_SoundPoint = kNone;
    std::size_t m_EventPoint = kNone;
    std::size_t m_PathPoint = kNone;
    char m_Value[kAttributeCapacity];

    // False from a refusal until the clip's end, so the rest of a dropped clip is parsed but
    // ignored.
    bool Active() const { return m_InClip && !m_Dropped; }
    template <class T>
    T* At(std::size_t offset) { return reinterpret_cast<T*>(m_Buffer.data() + offset); }
    ClipDeclaration* Header() { return At<ClipDeclaration>(0); }
    ClipItemDeclaration* Item() { return At<ClipItemDeclaration>(m_Item); }

    void ClosePoints() { m_KeyPoint = m_SoundPoint = m_EventPoint = m_PathPoint = kNone; }

    // m_InClip stays set, so that EndClip still sees the end of this clip and skips storing it.
    // The open offsets are cleared because nothing more may be written to the record.
    void Drop(const char* reason) {
        CLog::GetInstance().Print(kChannel, 3, "clip '%s' %s, not loaded", Header()->m_Id.Chars(), reason);
        m_Dropped = true;
        m_Item = kNone;
        ClosePoints();
    }

    void StartClip() {
        // Wipes what the previous clip left behind, so attributes missing in the XML read as 0.
        std::memset(m_Buffer.data(), 0, m_Buffer.size());
        ClipDeclaration* header = Header();
        // The strings are constructed in place over the zeros, here and in StartItem, before
        // anything is assigned to them.
        new (&header->m_Id) ClipId();
        // m_Size counts the header and the finished items; an open item is added by EndItem.
        header->m_Size = sizeof(ClipDeclaration);
        m_InClip = true;
        m_Dropped = false;
        m_Item = kNone;
        ClosePoints();
    }

    void StartItem(int32_t kind) {
        if (!Active()) return;
        // Also runs for an item nested in another, so that no point offset of the outer item
        // survives into the new one.
        ClosePoints();
        // A new item starts where the record ends so far (an item opened
        // inside another one takes its place).
        const std::size_t offset = Header()->m_Size;
        const std::size_t size = sizeof(ClipItemDeclaration) + ClipItemDeclaration::PayloadSizeOf(kind, 0);
        // The extra 4 bytes are kept free for the closing zero that EndClip writes. A record whose
        // items end at byte 262140 still fits; one byte more is refused.
        if (offset + size + 4 > kBuildBufferSize) {
            Drop("is larger than 262144 bytes");
            return;
        }
        std::memset(m_Buffer.data() + offset, 0, size);
        m_Item = offset;
        ClipItemDeclaration* item = Item();
        item->m_Size = uint32_t(size);
        item->m_Kind = kind;
        new (&item->m_Id) ClipId();
        item->m_Color = CColor();
        new (&item->m_PathId) ClipId();
        uint8_t* payload = m_Buffer.data() + offset + sizeof(ClipItemDeclaration);
        // Images, particles and clip views begin their payload with an id, so one case covers the
        // three. A path payload needs no more than the zeros: no points and not closed.
        switch (kind) {
        case ClipItemImage:
        case ClipItemParticle:
        case ClipItemView:
            new (payload) ClipId();
            break;
        case ClipItemText: {
            auto* text = reinterpret_cast<ClipTextDeclaration*>(payload);
            new (&text->m_FontId) ClipId();
            new (&text->m_BackgroundId) ClipId();
            text->m_BackgroundColor = CColor();
            new (&text->m_Text) CFixedString<char, 56>();
            break;
        }
        default:
            break;
        }
    }

    // Opens bytes of zeros at offset inside the open item, moving the rest of
    // the item behind them, so that points land in their own array whatever
    // order the children come in. False (the clip dropped) when the record
    // would outgrow the buffer.
    bool InsertSlot(std::size_t offset, std::size_t bytes) {
        // The open item is the last thing in the record, so its end is also the end of the used
        // bytes. Offsets behind the slot become stale, which is why callers close the open point
        // before they get here.
        const std::size_t end = m_Item + Item()->m_Size;
        if (end + bytes + 4 > kBuildBufferSize) {
            Drop("is larger than 262144 bytes");
            return false;
        }
        uint8_t* p = m_Buffer.data();
        // The ranges overlap whenever the tail is longer than the slot, hence memmove and not
        // memcpy.
        std::memmove(p + offset + bytes, p + offset, end - offset);
        std::memset(p + offset, 0, bytes);
        Item()->m_Size += uint32_t(bytes);
        return true;
    }

    // The payload of a path grows with its points, so this offset is computed anew each time and
    // must not be kept across an insertion.
    std::size_t KeyPointsOffset() {
        const ClipItemDeclaration* item = Item();
        return m_Item + sizeof(ClipItemDeclaration) + std::size_t(item->GetPayloadSize());
    }

    // A new point at the end of its array; the array's count is at countField.
    std::size_t StartPoint(uint8_t ClipItemDeclaration::*countField, std::size_t arrayOffset,
                           std::size_t recordSize, const char* tooMany) {
        ClipItemDeclaration* item = Item();
        const uint8_t count = item->*countField;
        // The counts are single bytes; a 256th point would wrap the count to 0 and orphan the
        // array.
        if (count == 255) {
            ShowMessageBox("Message", tooMany);
            Drop("has too many points");
            return kNone;
        }
        // For an item with 2 key points and 1 sound point, a third key point goes to the array
        // start plus 2 records, and the sound point moves one record back.
        const std::size_t offset = arrayOffset + recordSize * count;
        if (!InsertSlot(offset, recordSize)) return kNone;
        // Counted after the slot exists, so a failed insertion leaves the count in step with the
        // data.
        Item()->*countField = uint8_t(count + 1);
        return offset;
    }

    void StartKeyPoint() {
        if (!Active() || m_Item == kNone) return;
        ClosePoints();
        m_KeyPoint = StartPoint(&ClipItemDeclaration::m_KeyPointCount, KeyPointsOffset(), sizeof(ClipKeyPoint),
                                "ClipsLoader - clip can't have more than 255 keypoints, aborting");
    }

    void StartSoundPoint() {
        if (!Active() || m_Item == kNone) return;
        ClosePoints();
        // The arrays follow the payload in a fixed order, key points, sound points, event points,
        // without stored offsets. Each start is found from the counts before it, and CheckItem
        // expects the same order.
        const std::size_t array = KeyPointsOffset() + sizeof(ClipKeyPoint) * Item()->m_KeyPointCount;
        m_SoundPoint = StartPoint(&ClipItemDeclaration::m_SoundPointCount, array, sizeof(ClipSoundPoint),
                                  "ClipsLoader - clip can't have more than 255 soundpoints, aborting");
        if (m_SoundPoint != kNone) new (&At<ClipSoundPoint>(m_SoundPoint)->m_Id) ClipId();
    }

    void StartEventPoint() {
        if (!Active() || m_Item == kNone) return;
        ClosePoints();
        const ClipItemDeclaration* item = Item();
        const std::size_t array = KeyPointsOffset() + sizeof(ClipKeyPoint) * item->m_KeyPointCount +
                                  sizeof(ClipSoundPoint) * item->m_SoundPointCount;
        m_EventPoint = StartPoint(&ClipItemDeclaration::m_EventPointCount, array, sizeof(ClipEventPoint),
                                  "ClipsLoader - clip can't have more than 255 eventpoints, aborting");
        if (m_EventPoint != kNone) new (&At<ClipEventPoint>(m_EventPoint)->m_Id) ClipId();
    }

    void StartPathPoint() {
        // In items of other kinds a "p" element is ignored; their payload has no point count to
        // read.
        if (!Active() || m_Item == kNone || Item()->m_Kind != ClipItemPath) return;
        ClosePoints();
        const std::size_t payload = m_Item + sizeof(ClipItemDeclaration);
        auto* path = At<ClipPathDeclaration>(payload);
        if (path->m_PointCount == 255) {
            ShowMessageBox("Message", "ClipsLoader - path can't have more than 255 points, aborting");
            Drop("has too many path points");
            return;
        }
        // The points start 4 bytes into the payload, behind the count and the closed mark, which
        // matches PayloadSizeOf. With 2 points present, the next goes to payload + 4 + 2 *
        // sizeof(PathPoint), ahead of any key points.
        const std::size_t offset = payload + 4 + sizeof(PathPoint) * path->m_PointCount;
        if (!InsertSlot(offset, sizeof(PathPoint))) return;
        // Raised after the insertion, since the item's payload size is derived from this count.
        ++At<ClipPathDeclaration>(payload)->m_PointCount;
        m_PathPoint = offset;
    }

    void EndItem() {
        if (!Active() || m_Item == kNone) return;
        // This makes the item part of the record. Until then its bytes lie beyond m_Size, and
        // another StartItem would reuse them.
        Header()->m_Size += Item()->m_Size;
        m_Item = kNone;
        ClosePoints();
    }

    void EndClip() {
        if (!m_InClip) return;
        m_InClip = false;
        if (m_Dropped) return;
        ClipDeclaration* header = Header();
        // The closing zero reads as an item of size 0, which is what ends every walk over the
        // items. The space for it was kept free by the size tests.
        PutDataU32(m_Buffer.data() + header->m_Size, 0);
        header->m_Size += 4;
        // The id is the map key, so a later clip with the same id replaces the earlier record.
        const ClipId id(header->m_Id);
        (*m_Map)[id].assign(m_Buffer.data(), m_Buffer.data() + header->m_Size);
    }
};

bool NameIs(const XmlText& name, const char* keyword) {
    return XmlNameIs(name.m_Begin, name.m_Length, keyword);
}

bool ElementIs(const XmlLevel& level, const char* keyword) {
    return XmlNameIs(level.m_Name, level.m_NameLength, keyword);
}

// The item kind an element starts, 0 for none. "path" is an item only as a
// child of a root element.
int32_t ItemKindOf(const XmlLevel& level, int depth) {
    if (ElementIs(level, "image")) return ClipItemImage;
    if (ElementIs(level, "particle")) return ClipItemParticle;
    if (ElementIs(level, "clip")) return ClipItemView;
    if (ElementIs(level, "text")) return ClipItemText;
    if (depth == 1 && ElementIs(level, "path")) return ClipItemPath;
    return 0;
}

// An exact match: "1" or "TRUE" counts as false.
bool IsTrue(const char* value) {
    return std::strcmp(value, "true") == 0;
}

int ReadInt(const char* value) {
    return ParseDataInt(value);
}

CColor ReadColor(const char* value) {
    // The signed result is reinterpreted as 32 bits of ARGB: -1 becomes 0xFFFFFFFF, all four
    // channels full.
    return CColor::FromArgb(uint32_t(ParseDataInt(value)));
}

void ReadVector(const char* value, CVector2& out) {
    // Preloaded with the current values, so a component that ParseDataFloats does not write keeps
    // what it had. ReadQuad and ReadRect work the same way.
    float v[2] = {out.x, out.y};
    ParseDataFloats(value, v, 2);
    out.Set(v[0], v[1]);
}

void ReadQuad(const char* value, CQuad& out) {
    float v[8];
    // The corners are flattened to x, y pairs: corner 2 uses slots 4 and 5.
    for (int i = 0; i < 4; ++i) {
        v[2 * i] = out.corners[i].x;
        v[2 * i + 1] = out.corners[i].y;
    }
    ParseDataFloats(value, v, 8);
    for (int i = 0; i < 4; ++i) out.corners[i].Set(v[2 * i], v[2 * i + 1]);
}

void ReadRect(const char* value, CRectF& out) {
    float v[4] = {out.x, out.y, out.width, out.height};
    ParseDataFloats(value, v, 4);
    out = CRectF(v[0], v[1], v[2], v[3]);
}

// The text converted to the ANSI code page and cut, at a character
// boundary, to what the 56-slot string holds.
void AssignClipText(CFixedString<char, 56>& target, const char* value) {
    const std::string ansi = Utf8ToAnsi(value);
    std::size_t length = ansi.size();
    if (length > 55) {
        length = 55;
        while (length > 0 && (static_cast<unsigned char>(ansi[length]) & 0xC0) == 0x80) --length;
        CLog::GetInstance().Print(kChannel, 2, "text '%s' is longer than 55 characters, cut", ansi.c_str());
    }
    target.AssignChars(ansi.data(), length);
    // Done after the characters are set, because the hash is computed from them.
    target.ComputeHash();
}

void ReadKeyPoint(ClipKeyPoint& point, const XmlText& name, const char* value) {
    // Attribute names depend on the element: "k" is the parameter along the path here but the time
    // of a sound or event point, where a key point uses "t".
    if (NameIs(name, "t")) point.m_Time = ReadInt(value);
    else if (NameIs(name, "itpl")) point.m_Interpolate = IsTrue(value);
    else if (NameIs(name, "p")) ReadVector(value, point.m_Position);
    else if (NameIs(name, "k")) point.m_PathParameter = ParseDataFloat(value);
    else if (NameIs(name, "py")) ReadQuad(value, point.m_Corners);
    else if (NameIs(name, "a")) point.m_Angle = ParseDataFloat(value);
    else if (NameIs(name, "c")) point.m_Color = ReadColor(value);
    else if (NameIs(name, "fl")) point.m_FlipFlags = ReadInt(value);
    else if (NameIs(name, "cf")) point.m_CommandFlags = ReadInt(value);
}

template <class Point>
void ReadTimedPoint(Point& point, const XmlText& name, const char* value) {
    // Serves sound and event points alike, since both have a time and an id under the same member
    // names.
    if (NameIs(name, "k")) point.m_Time = ReadInt(value);
    else if (NameIs(name, "id")) AssignDataString(point.m_Id, value, kChannel);
}

void ReadPathPoint(PathPoint& point, const XmlText& name, const char* value) {
    // "a" is an anchor here, while on items and key points it is an angle.
    if (NameIs(name, "a")) ReadVector(value, point.m_Anchor);
    else if (NameIs(name, "p1")) ReadVector(value, point.m_Control1);
    else if (NameIs(name, "p2")) ReadVector(value, point.m_Control2);
}

void ReadItem(ClipItemDeclaration& item, const XmlText& name, const char* value) {
    // Names shared by all kinds are tested first, so a kind's own attribute must not reuse one of
    // them or it would never reach the payload below.
    if (NameIs(name, "id")) AssignDataString(item.m_Id, value, kChannel);
    else if (NameIs(name, "snap")) item.m_Snap = IsTrue(value);
    else if (NameIs(name, "p")) ReadVector(value, item.m_Position);
    else if (NameIs(name, "py")) ReadQuad(value, item.m_Corners);
    else if (NameIs(name, "a")) item.m_Angle = ParseDataFloat(value);
    else if (NameIs(name, "c")) item.m_Color = ReadColor(value);
    else if (NameIs(name, "add_b")) item.m_Additive = IsTrue(value);
    else if (NameIs(name, "flip")) item.m_FlipFlags = ReadInt(value);
    else if (NameIs(name, "uflags")) item.m_UserFlags = ReadInt(value);
    else if (NameIs(name, "vis")) item.m_Visible = IsTrue(value);
    else if (NameIs(name, "at")) item.m_LoopMode = ReadInt(value);
    else if (NameIs(name, "ad")) item.m_Direction = ReadInt(value);
    else if (NameIs(name, "path")) AssignDataString(item.m_PathId, value, kChannel);
    else {
        // GetPayload gives a const view, but the item lies in the build's own writable buffer.
        auto* payload = const_cast<uint8_t*>(item.GetPayload());
        // The kind was set in StartItem, so the cast matches the payload laid out there. An
        // attribute that belongs to another kind is ignored.
        switch (item.m_Kind) {
        case ClipItemImage:
            if (NameIs(name, "i_id"))
                AssignDataString(reinterpret_cast<ClipImageDeclaration*>(payload)->m_TextureId, value, kChannel);
            break;
        case ClipItemParticle: {
            auto* particle = reinterpret_cast<ClipParticleDeclaration*>(payload);
            if (NameIs(name, "p_id")) AssignDataString(particle->m_ParticleId, value, kChannel);
            else if (NameIs(name, "adv_time")) particle->m_AdvanceTime = ReadInt(value);
            else if (NameIs(name, "fix_emit")) particle->m_FixEmit = IsTrue(value);
            else if (NameIs(name, "scale")) particle->m_Scale = IsTrue(value);
            break;
        }
        case ClipItemView:
            if (NameIs(name, "clip_id"))
                AssignDataString(reinterpret_cast<ClipViewDeclaration*>(payload)->m_ClipId, value, kChannel);
            break;
        case ClipItemText: {
            auto* text = reinterpret_cast<ClipTextDeclaration*>(payload);
            if (NameIs(name, "ft")) AssignDataString(text->m_FontId, value, kChannel);
            else if (NameIs(name, "tx_fl")) text->m_TextFlags = ReadInt(value);
            else if (NameIs(name, "bnd")) ReadRect(value, text->m_Bounds);
            else if (NameIs(name, "bk")) AssignDataString(text->m_BackgroundId, value, kChannel);
            else if (NameIs(name, "bk_c")) text->m_BackgroundColor = ReadColor(value);
            else if (NameIs(name, "ins")) ParseDataFloats(value, text->m_Insets, 4);
            else if (NameIs(name, "tx")) AssignClipText(text->m_Text, value);
            break;
        }
        case ClipItemPath:
            // Unlike the other switches this one takes a number, and any value but 0 closes the
            // path.
            if (NameIs(name, "closed"))
                reinterpret_cast<ClipPathDeclaration*>(payload)->m_Closed = ReadInt(value) != 0;
            break;
        default:
            break;
        }
    }
}

// Passes elements on without tracking the context: the item and point methods ignore calls outside
// an active clip, and the point methods also need an open item. Each start runs before the
// element's attributes, so these find their target already laid out.
void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<ClipBuild*>(context);
    const XmlLevel& level = levels[depth];
    if (ElementIs(level, "Clip")) build->StartClip();
    else if (const int32_t kind = ItemKindOf(level, depth)) build->StartItem(kind);
    else if (ElementIs(level, "kp")) build->StartKeyPoint();
    else if (ElementIs(level, "sd")) build->StartSoundPoint();
    else if (ElementIs(level, "kpid")) build->StartEventPoint();
    else if (ElementIs(level, "p")) build->StartPathPoint();
}

void OnAttribute(void* context, XmlLevel* levels, int depth, const XmlText& name, const XmlText& value, bool) {
    auto* build = static_cast<ClipBuild*>(context);
    if (!build->Active()) return;
    // XmlText is a pointer and a length, while the readers want a terminated string, so the value
    // goes through the build's own buffer. The next attribute overwrites it.
    CopyAttributeValue(name, value, build->m_Value, sizeof(build->m_Value), kChannel);
    const char* text = build->m_Value;
    // The element itself decides for the clip header. Everything else is routed by the open
    // offset, points before the item, because the item stays open while one of its points is read.
    if (ElementIs(levels[depth], "Clip")) {
        ClipDeclaration* header = build->Header();
        if (NameIs(name, "id")) AssignDataString(header->m_Id, text, kChannel);
        else if (NameIs(name, "absolute_transform")) {
            // StartClip has cleared the flags, so other values leave the bit off.
            if (IsTrue(text)) header->m_Flags |= 1u;
        } else if (NameIs(name, "x")) header->m_X = ParseDataFloat(text);
        else if (NameIs(name, "y")) header->m_Y = ParseDataFloat(text);
        else if (NameIs(name, "w")) header->m_Width = ParseDataFloat(text);
        else if (NameIs(name, "h")) header->m_Height = ParseDataFloat(text);
    } else if (build->m_KeyPoint != kNone) {
        ReadKeyPoint(*build->At<ClipKeyPoint>(build->m_KeyPoint), name, text);
    } else if (build->m_SoundPoint != kNone) {
        ReadTimedPoint(*build->At<ClipSoundPoint>(build->m_SoundPoint), name, text);
    } else if (build->m_EventPoint != kNone) {
        ReadTimedPoint(*build->At<ClipEventPoint>(build->m_EventPoint), name, text);
    } else if (build->m_PathPoint != kNone) {
        ReadPathPoint(*build->At<PathPoint>(build->m_PathPoint), name, text);
    } else if (build->m_Item != kNone) {
        ReadItem(*build->Item(), name, text);
    }
}

// Ending a point merely forgets its offset, as its bytes are already counted in the item. Ending
// an item adds its size to the record, and ending the clip stores that record.
void OnElementEnd(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<ClipBuild*>(context);
    const XmlLevel& level = levels[depth];
    if (ElementIs(level, "kp")) build->m_KeyPoint = kNone;
    else if (ElementIs(level, "sd")) build->m_SoundPoint = kNone;
    else if (ElementIs(level, "kpid")) build->m_EventPoint = kNone;
    else if (ElementIs(level, "p")) build->m_PathPoint = kNone;
    else if (ElementIs(level, "Clip")) build->EndClip();
    else if (ItemKindOf(level, depth) != 0) {
        if (ElementIs(level, "path") && ElementIs(levels[0], "path")) return;
        build->EndItem();
    }
}

} // namespace

// The single source of payload sizes for building, reading and checking, so a change here alters
// the dump format. A path with 3 points takes 4 + 3 * sizeof(PathPoint) bytes; an unknown kind
// gives -1, which CheckItem uses to refuse the record.
int ClipItemDeclaration::PayloadSizeOf(int32_t kind, unsigned pathPoints) {
    switch (kind) {
    case ClipItemPath: return int(4 + sizeof(PathPoint) * pathPoints);
    case ClipItemImage: return int(sizeof(ClipImageDeclaration));
    case ClipItemParticle: return int(sizeof(ClipParticleDeclaration));
    case ClipItemView: return int(sizeof(ClipViewDeclaration));
    case ClipItemText: return int(sizeof(ClipTextDeclaration));
    default: return -1;
    }
}

int ClipItemDeclaration::GetPayloadSize() const {
    // The point count lies in the payload itself and is read for paths alone; in other kinds that
    // byte belongs to something else.
    const unsigned points = m_Kind == ClipItemPath ? reinterpret_cast<const ClipPathDeclaration*>(GetPayload())->m_PointCount : 0;
    return PayloadSizeOf(m_Kind, points);
}

CClipDeclarations& CClipDeclarations::GetInstance() {
    static CClipDeclarations* instance = new CClipDeclarations;  // never destroyed
    return *instance;
}

CClipDeclarations::CClipDeclarations() = default;

CClipDeclarations::~CClipDeclarations() = default;

bool CClipDeclarations::Load() {
    return Load(CVirtualFileSystem::GetInstance());
}

bool CClipDeclarations::Load(CVirtualFileSystem& files) {
    // Pointers handed out by Find lead into this block, and a loaded CClip keeps one as its name,
    // so they must not be used across a reload.
    m_Blob.Release();
    uint32_t size = 0;
    const char* data = files.ReadFile(kDumpPath, &size);
    if (data) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data);
        // A file shorter than 4 bytes counts as magic 0, which keeps the read inside the data. The
        // top byte of the magic is what the message below shows as the format.
        const uint32_t magic = size >= 4 ? ReadDataU32(bytes) : 0;
        if (magic == kClipDumpMagic && CheckDump(bytes, size)) {
            // On success the block takes over the file data, so FreeFile is called here only for a
            // refused dump.
            m_Blob.AdoptFile(files, data, size, alignof(ClipDeclaration));
        } else {
            ShowMessageFormat("Error",
                              "'properties/clips.bindump' has wrong format version or is corrupted.\n"
                              "Supported format: %i, format in bindump: %i",
                              kClipDumpVersion, int(magic >> 24));
            files.FreeFile(data);
        }
    } else {
        // Reached when the dump is missing. A dump that is present but refused does not lead here
        // and leaves the library without clips.
        LoadFromXml();
    }
    CLog::GetInstance().Print(kChannel, 1, "Clips loaded");
    return true;
}

void CClipDeclarations::LoadFromXml() {
    m_Blob.Release();
    ClipMap map;
    // One combined file takes precedence, and the separate files are searched for when it cannot
    // be read. They all feed one map, so among clips with the same id the one parsed last stays.
    if (!LoadXmlFile(u"properties/clips.xml", map)) {
        std::vector<std::u16string> list;
        FindFilesW(list, u"clips/*.xml");
        CLog::GetInstance().Print(kChannel, 0, "Found %i clips", int(list.size()));
        for (const std::u16string& path : list) {
            // Compared with both separators, since the paths found may be written either way.
            if (path == u"clips/groups.xml" || path == u"clips\\groups.xml" || path == u"clips/state.xml" ||
                path == u"clips\\state.xml")
                continue;
            LoadXmlFile(path.c_str(), map);
        }
    }
    // An empty map still gives a valid block: 8 bytes with a count of 0.
    m_Blob.AdoptBuilt(BuildBlob(map));
}

bool CClipDeclarations::LoadXmlFile(const char16_t* path, ClipMap& map) {
    uint32_t size = 0;
    const void* data = MapFileReadOnly(path, &size);
    if (!data) {
        CLog::GetInstance().Print(kChannel, 3, "Can't load clip: '%s'", WideToAnsi(path).c_str());
        return false;
    }
    ParseXml(static_cast<const char*>(data), size, map);
    // The map holds its own copies of the records, so the text can be unmapped as soon as parsing
    // ends.
    UnmapFile(data);
    CLog::GetInstance().Print(kChannel, 0, "Loaded clip: '%s'", WideToAnsi(path).c_str());
    return true;
}

void CClipDeclarations::ParseXml(const char* text, std::size_t size, ClipMap& map) {
    // A fresh build for each text, so a clip left open at the end of one file is discarded and
    // cannot leak into the next.
    ClipBuild build;
    build.m_Map = &map;
    XmlParse(text, size, &build, OnElementStart, OnAttribute, nullptr, OnElementEnd, nullptr);
}

std::vector<uint8_t> CClipDeclarations::BuildBlob(const ClipMap& map) {
    // Every record is at most the build buffer's size, so the total only
    // passes 4 GiB with more clips than any data holds; stop short of it.
    uint64_t total = 8;
    std::size_t count = 0;
    for (const auto& entry : map) {
        const uint64_t next = total + kIndexEntrySize + entry.second.size();
        if (next > UINT32_MAX) {
            CLog::GetInstance().Print(kChannel, 3, "clip library passes 4 GiB; clips from '%s' on dropped",
                                      entry.first.Chars());
            break;
        }
        total = next;
        ++count;
    }
    // The size is exact: head, index and records fill it without a gap. The loop below must stop
    // at the same count, or it would write past the end.
    std::vector<uint8_t> blob(total);
    PutDataU32(blob.data(), kClipDumpMagic);
    PutDataU32(blob.data() + 4, uint32_t(count));
    auto* index = reinterpret_cast<ClipIndexEntry*>(blob.data() + 8);
    // Records start directly behind the index. With 3 clips the first lies at 8 + 3 *
    // kIndexEntrySize, the second at that plus the first record's size.
    std::size_t offset = 8 + kIndexEntrySize * count;
    std::size_t i = 0;
    for (auto it = map.begin(); i < count; ++it, ++i) {
        // The entry is constructed in the raw bytes before its string is assigned.
        ClipIndexEntry* entry = new (index + i) ClipIndexEntry;
        entry->m_Id.Assign(it->first);
        entry->m_Id.ComputeHash();
        entry->m_Offset = uint32_t(offset);
        std::memcpy(blob.data() + offset, it->second.data(), it->second.size());
        offset += it->second.size();
    }
    // Find depends on this order, so both must use the same Compare. The entries carry their
    // record's offset with them, so the records stay where they are.
    std::sort(index, index + count,
              [](const ClipIndexEntry& a, const ClipIndexEntry& b) { return a.m_Id.Compare(b.m_Id) < 0; });
    return blob;
}

// The checks read fields by their offsets in the records, which hold fixed
// strings (not standard layout); GCC and Clang give the offsets all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// One item record of size bytes at p (size already within the record).
bool CheckItem(const uint8_t* p, std::size_t size) {
    int32_t kind;
    // Fields are copied out bytewise and not read through a struct pointer, so the check makes no
    // demand on the alignment of the data.
    std::memcpy(&kind, p + offsetof(ClipItemDeclaration, m_Kind), sizeof(kind));
    if (!IsValidStringAt<88>(p + offsetof(ClipItemDeclaration, m_Id)) ||
        !IsValidStringAt<88>(p + offsetof(ClipItemDeclaration, m_PathId)))
        return false;
    const uint8_t* payload = p + sizeof(ClipItemDeclaration);
    unsigned pathPoints = 0;
    if (kind == ClipItemPath) {
        // The point count is needed to work out the expected size, so the 4 bytes holding it must
        // be proven present before it is read.
        if (size < sizeof(ClipItemDeclaration) + 4) return false;
        pathPoints = payload[offsetof(ClipPathDeclaration, m_PointCount)];
    }
    const int payloadSize = ClipItemDeclaration::PayloadSizeOf(kind, pathPoints);
    if (payloadSize < 0) return false;
    const std::size_t keyPoints = p[offsetof(ClipItemDeclaration, m_KeyPointCount)];
    const std::size_t soundPoints = p[offsetof(ClipItemDeclaration, m_SoundPointCount)];
    const std::size_t eventPoints = p[offsetof(ClipItemDeclaration, m_EventPointCount)];
    // An exact match, not a minimum: the arrays are located from the counts alone, so any other
    // size would mean the counts and the data disagree. Once it holds, the payload and point reads
    // below stay inside the item.
    if (size != sizeof(ClipItemDeclaration) + std::size_t(payloadSize) + sizeof(ClipKeyPoint) * keyPoints +
                    sizeof(ClipSoundPoint) * (soundPoints + eventPoints))
        return false;
    switch (kind) {
    case ClipItemImage:
    case ClipItemParticle:
    case ClipItemView:
        if (!IsValidStringAt<88>(payload)) return false;
        break;
    case ClipItemText:
        if (!IsValidStringAt<88>(payload + offsetof(ClipTextDeclaration, m_FontId)) ||
            !IsValidStringAt<88>(payload + offsetof(ClipTextDeclaration, m_BackgroundId)) ||
            !IsValidStringAt<56>(payload + offsetof(ClipTextDeclaration, m_Text)))
            return false;
        break;
    default:
        break;
    }
    // Key points hold no strings and are skipped. Event points follow the sound points and are
    // walked with them as one run of equally sized records.
    const uint8_t* points = payload + payloadSize + sizeof(ClipKeyPoint) * keyPoints;
    for (std::size_t i = 0; i < soundPoints + eventPoints; ++i) {
        if (!IsValidStringAt<88>(points + sizeof(ClipSoundPoint) * i + offsetof(ClipSoundPoint, m_Id)))
            return false;
    }
    return true;
}

// The clip record at offset: header, items inside the record's size, and the
// closing zero as its last four bytes.
bool CheckRecord(const uint8_t* data, std::size_t size, std::size_t offset) {
    // The tests depend on their order: offset > size is ruled out before size - offset is
    // computed, as the unsigned difference would wrap.
    if (offset % alignof(ClipDeclaration) != 0 || offset > size || size - offset < sizeof(ClipDeclaration))
        return false;
    const std::size_t recordSize = ReadDataU32(data + offset);
    // At least a header and the closing zero, so the first size field of the loop can be read.
    if (recordSize < sizeof(ClipDeclaration) + 4 || recordSize % 4 != 0 || recordSize > size - offset) return false;
    if (!IsValidStringAt<88>(data + offset + offsetof(ClipDeclaration, m_Id))) return false;
    const std::size_t end = offset + recordSize;
    std::size_t at = offset + sizeof(ClipDeclaration);
    for (;;) {
        if (end - at < 4) return false;
        const std::size_t itemSize = ReadDataU32(data + at);
        // The zero must be exactly the last four bytes. In a record of 1000 bytes a zero at 900
        // leaves 100 bytes unexplained and is refused.
        if (itemSize == 0) return end - at == 4;
        // The item must leave 4 bytes behind it for the next size field or the closing zero, which
        // keeps the next step's read within the record. The minimum size also guarantees that the
        // walk moves on.
        if (itemSize < sizeof(ClipItemDeclaration) || itemSize % 4 != 0 || itemSize > end - at - 4) return false;
        if (!CheckItem(data + at, itemSize)) return false;
        at += itemSize;
    }
}

} // namespace

bool CClipDeclarations::CheckDump(const uint8_t* data, std::size_t size) {
    if (!data || size < 8 || size > UINT32_MAX || ReadDataU32(data) != kClipDumpMagic) return false;
    const uint64_t count = ReadDataU32(data + 4);
    // Computed in 64 bits, where a 32-bit count times the entry size cannot overflow. It is
    // compared with the file size before the count is used to allocate or to read entries.
    const uint64_t recordsStart = 8 + kIndexEntrySize * count;
    if (recordsStart > size) return false;
    // Several entries may name the same record: check each record once.
    std::vector<uint32_t> offsets(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + 8 + kIndexEntrySize * i;
        if (!IsValidStringAt<88>(entry + offsetof(ClipIndexEntry, m_Id))) return false;
        offsets[i] = ReadDataU32(entry + offsetof(ClipIndexEntry, m_Offset));
        // A record may not begin inside the head or the index.
        if (offsets[i] < recordsStart) return false;
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (uint32_t offset : offsets) {
        if (!CheckRecord(data, size, offset)) return false;
    }
    return true;
}

#pragma GCC diagnostic pop

uint32_t CClipDeclarations::GetCount() const {
    // The count sits right behind the 4-byte magic. Without a block there are no clips.
    return m_Blob.Data() ? ReadDataU32(m_Blob.Data() + 4) : 0;
}

const ClipDeclaration* CClipDeclarations::Find(const CFixedStringBase<char>& id) const {
    const uint8_t* blob = m_Blob.Data();
    if (!blob) return nullptr;
    const auto* index = reinterpret_cast<const ClipIndexEntry*>(blob + 8);
    int64_t low = 0;
    // Signed and 64 bits wide: an empty library gives -1 and the loop does not run. With 5 entries
    // the first probe is index 2, then index 0 or 3.
    int64_t high = int64_t(GetCount()) - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const ClipIndexEntry& entry = index[middle];
        // Offsets count from the start of the block, not from the end of the index. The result
        // points into the block and is not the caller's to free.
        if (entry.m_Id.Equals(id)) return reinterpret_cast<const ClipDeclaration*>(blob + entry.m_Offset);
        if (entry.m_Id.Compare(id) > 0) high = middle - 1;
        else low = middle + 1;
    }
    return nullptr;
}

bool CClipDeclarations::SaveDump() const {
    return SaveDumpTo(u"properties/clips.bindump");
}

bool CClipDeclarations::SaveDumpTo(const char16_t* path) const {
    // The block goes out in the layout it has in memory, which is the one CheckDump expects when
    // the dump is read back.
    return m_Blob.SaveBuilt(path);
}

} // namespace bf
