// The texture declarations: the "TEX" dump used in place, and its builder
// from the XML source.
#include "graphics/TextureDeclarations.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "core/Files.h"
#include "core/Log.h"
#include "core/DataNumbers.h"
#include "core/VirtualFileSystem.h"
#include "core/XmlParse.h"
#include "graphics/ImageDecoding.h"
#include "graphics/Pvr.h"

namespace bf {

namespace {

// The record sizes below double as file layout: the blob is the header, the surface records, the
// group records, the index entries and then the image blocks, with nothing between them.
// BuildBlob, CheckDump and the accessors compute table starts from these same constants.
constexpr const char* kChannel = "texman";
constexpr uint32_t kHeaderSize = sizeof(TextureDumpHeader);
constexpr uint32_t kSurfaceSize = sizeof(TextureSurfaceRecord);
constexpr uint32_t kGroupSize = sizeof(TextureGroupRecord);
constexpr uint32_t kIndexSize = sizeof(TextureIndexEntry);
// The largest blob the builder makes; declarations past it are dropped.
constexpr std::size_t kMaxBlobSize = 0x1000000;

// Matches anywhere in the text, so ".pvr" is also found in a path that ends in ".pvrlzo".
bool Contains(const CFixedStringBase<char>& text, const char* needle) { return text.Find(needle) >= 0; }

// Text up to its first zero byte, so that stored strings and map keys agree.
std::string_view Slice(const char* begin, uint32_t length) {
    const void* zero = std::memchr(begin, 0, length);
    return {begin, zero ? std::size_t(static_cast<const char*>(zero) - begin) : length};
}

// The hash is recomputed together with the text, so a record copied into the blob carries a hash
// that belongs to its characters.
void AssignStored(CFixedStringBase<char>& target, std::string_view text) {
    target.AssignChars(text.data(), text.size());
    target.ComputeHash();
}

// The lengths are compared first, so "surface" does not match "surfaces" and the name needs no
// terminating zero.
bool NameIs(const XmlLevel& level, const char* name) {
    const std::size_t length = std::strlen(name);
    return level.m_NameLength == length && std::memcmp(level.m_Name, name, length) == 0;
}

// Only the first argument is folded, and only for ASCII letters, so b must be given in lower case.
bool EqualsNoCase(std::string_view a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// Out-of-range values stick to the nearest limit instead of wrapping: 40000 becomes 32767.
int16_t SaturateI16(long value) { return int16_t(std::clamp<long>(value, INT16_MIN, INT16_MAX)); }

// Decimal numbers separated by commas or white space, at most max of them;
// the rest are counted in dropped.
std::vector<int> ParseList(std::string_view text, std::size_t max, std::size_t& dropped) {
    // Runs of separators count as one, so "3, 5,,7" gives 3, 5, 7 and an empty field adds no
    // value.
    std::vector<int> values;
    dropped = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto isSeparator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (i < text.size() && isSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        // No characters were taken, which means the text ended in separators.
        if (i == start) break;
        // Scanning goes on past the cap because the caller reports how many values were lost.
        if (values.size() < max)
            values.push_back(ParseDataInt(text.substr(start, i - start)));
        else
            ++dropped;
    }
    return values;
}

// In pixels of the surface; FinishImage divides by the surface size to get texture coordinates.
struct PartRect {
    int m_X = 0, m_Y = 0, m_W = 0, m_H = 0;
};

// An image whose block is finished; the offsets of its group and surface are
// known only when the blob is laid out, so it keeps their indices.
struct FinishedImage {
    // Raw bytes in the final file layout. The group offset, surface offset and flags in it stay
    // zero until BuildBlob fills them in.
    std::vector<uint8_t> m_Block;  // ImageInfo followed by its rectangles
    int m_Group = -1;
    int m_Surface = -1;
};

// State carried between the parser's callbacks. Open elements are remembered as indices, not
// pointers, because the vectors can reallocate while they grow.
struct XmlBuild {
    CVirtualFileSystem* m_Files = nullptr;
    TextureImageSizeReader m_SizeReader = nullptr;

    std::vector<TextureSurfaceRecord> m_Surfaces;
    std::vector<TextureGroupRecord> m_Groups;
    std::vector<int> m_GroupParents;  // index of the enclosing group, -1 at the top level
    // The innermost open group is at the back. It decides the parent of a new group and the group
    // of a new image.
    std::vector<int> m_GroupStack;
    // Not negative while a surface element is open; attributes then go to that surface before
    // anything else is considered.
    int m_CurrentSurface = -1;
    // The group that receives attributes, which is not the same as the enclosing group: it becomes
    // -1 when a group ends, even if an outer one is still open.
    int m_CurrentGroup = -1;

    // The image being built.
    bool m_ImageOpen = false;
    // Lets only direct children count as parts, and lets only the end tag at this depth finish the
    // image.
    int m_ImageDepth = -1;
    CFixedString<char, 88> m_ImageId;
    uint32_t m_AnimType = 0;
    int m_Columns = 0;
    int m_Rows = 0;
    int m_ImageGroup = -1;
    int m_ImageSurface = -1;
    std::vector<int> m_GivenDelays;
    std::vector<int> m_GivenMap;
    std::vector<PartRect> m_Parts;
    bool m_PartsDropped = false;
    // The part that receives attributes: -1 none, -2 one past the cap.
    int m_CurrentPart = -1;

    std::map<std::string, FinishedImage> m_Images;  // byte order of the ids
    std::size_t m_ImageBytes = 0;                   // index entries and blocks of m_Images

    // With extra at 0 this is the exact size of the finished blob. Callers pass the bytes they are
    // about to add and compare the sum with the cap before they change anything.
    std::size_t EstimatedSize(std::size_t extra) const {
        return kHeaderSize + m_Surfaces.size() * kSurfaceSize + m_Groups.size() * kGroupSize + m_ImageBytes + extra;
    }
};

void OnElementStart(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<XmlBuild*>(context);
    const XmlLevel& level = levels[depth];
    // Depth 2 puts the element directly inside "surfaces", which is itself a child of the root;
    // levels[1] is that parent.
    if (depth == 2 && NameIs(level, "surface") && NameIs(levels[1], "surfaces")) {
        if (build->EstimatedSize(kSurfaceSize) > kMaxBlobSize) {
            CLog::GetInstance().Print(kChannel, 3, "Texture declarations exceed %u bytes: surface dropped",
                                      unsigned(kMaxBlobSize));
            // m_CurrentSurface stays -1 here, so the attributes of the dropped surface are not
            // written to another record.
            return;
        }
        TextureSurfaceRecord record{};
        // Format 1 is the default; a PVR file or the size reader can replace it later.
        record.m_Format = 1;
        build->m_Surfaces.push_back(record);
        build->m_CurrentSurface = int(build->m_Surfaces.size()) - 1;
    } else if (NameIs(level, "group")) {
        if (build->EstimatedSize(kGroupSize) > kMaxBlobSize) {
            CLog::GetInstance().Print(kChannel, 3, "Texture declarations exceed %u bytes: group dropped",
                                      unsigned(kMaxBlobSize));
            // Still nested, so that the end tag pops the right entry; its
            // attributes go nowhere.
            build->m_GroupStack.push_back(build->m_GroupStack.empty() ? -1 : build->m_GroupStack.back());
            // The entry pushed above repeats the enclosing group's index, so groups and images
            // inside the dropped group attach to its nearest kept ancestor.
            build->m_CurrentGroup = -1;
            return;
        }
        TextureGroupRecord record{};
        build->m_Groups.push_back(record);
        // The parent must be read before this group is pushed below, or the group would become its
        // own parent. Only the index is kept because group offsets depend on the final number of
        // surfaces.
        build->m_GroupParents.push_back(build->m_GroupStack.empty() ? -1 : build->m_GroupStack.back());
        build->m_CurrentGroup = int(build->m_Groups.size()) - 1;
        build->m_GroupStack.push_back(build->m_CurrentGroup);
    } else if (NameIs(level, "image")) {
        // All per-image state is reset here, so an attribute missing from this image cannot
        // inherit a value from the one before.
        build->m_ImageOpen = true;
        build->m_ImageDepth = depth;
        build->m_ImageId.Clear();
        build->m_AnimType = 0;
        build->m_Columns = 0;
        build->m_Rows = 0;
        build->m_ImageGroup = build->m_GroupStack.empty() ? -1 : build->m_GroupStack.back();
        build->m_ImageSurface = -1;
        build->m_GivenDelays.clear();
        build->m_GivenMap.clear();
        build->m_Parts.clear();
        build->m_PartsDropped = false;
        build->m_CurrentPart = -1;
    } else if (NameIs(level, "part") && build->m_ImageOpen && depth == build->m_ImageDepth + 1) {
        // -2 rather than -1 because -1 sends attributes to the image itself, and the extra part's
        // attributes would then be handled as image attributes.
        if (build->m_Parts.size() >= kTextureMaxParts) {
            build->m_PartsDropped = true;
            build->m_CurrentPart = -2;
            return;
        }
        build->m_Parts.emplace_back();
        build->m_CurrentPart = int(build->m_Parts.size()) - 1;
    }
}

// Needs an open surface: m_CurrentSurface is used as an index without a check, which OnAttribute
// makes before calling.
void ApplySurfaceAttribute(XmlBuild& build, std::string_view name, std::string_view value) {
    TextureSurfaceRecord& surface = build.m_Surfaces[build.m_CurrentSurface];
    if (name == "path") {
        AssignStored(surface.m_Path, value);
    } else if (name == "width") {
        // Clamped before narrowing to 16 bits: 70000 is stored as 65535 and -5 as 0.
        surface.m_Width = uint16_t(std::clamp(ParseDataInt(value), 0, 0xFFFF));
    } else if (name == "height") {
        surface.m_Height = uint16_t(std::clamp(ParseDataInt(value), 0, 0xFFFF));
    }
}

void ApplyImageAttribute(XmlBuild& build, std::string_view name, std::string_view value) {
    if (name == "id") {
        AssignStored(build.m_ImageId, value);
    } else if (name == "path") {
        CFixedString<char, 120> path;
        path.AssignChars(value.data(), value.size());
        // The image refers to its surface by path, so the surface must have been read before the
        // image. An unknown path leaves -1, and with equal paths the first record wins.
        build.m_ImageSurface = -1;
        for (std::size_t i = 0; i < build.m_Surfaces.size(); ++i) {
            if (build.m_Surfaces[i].m_Path.Compare(path) == 0) {
                build.m_ImageSurface = int(i);
                break;
            }
        }
    } else if (name == "anim_type") {
        // The position in this table plus one is the stored animation type, so the order matters:
        // "pingpong" at index 2 becomes 3. Text that matches no entry leaves the type as it was.
        static const char* const kTypes[] = {"once", "loop", "pingpong", "backward loop", "backward pingpong"};
        for (uint32_t i = 0; i < 5; ++i) {
            if (EqualsNoCase(value, kTypes[i])) build.m_AnimType = i + 1;
        }
    } else if (name == "cols") {
        build.m_Columns = ParseDataInt(value);
    } else if (name == "rows") {
        build.m_Rows = ParseDataInt(value);
    } else if (name == "frame_map" || name == "frame_delay") {
        std::size_t dropped = 0;
        // Both attributes share the parser and the cap. A repeated attribute replaces the earlier
        // list instead of extending it.
        std::vector<int>& list = name == "frame_map" ? build.m_GivenMap : build.m_GivenDelays;
        list = ParseList(value, kTextureMaxFrames, dropped);
        if (dropped != 0) {
            CLog::GetInstance().Print(kChannel, 2, "Image \"%s\": %s holds more than %u values, %u dropped",
                                      build.m_ImageId.Chars(), name == "frame_map" ? "frame_map" : "frame_delay",
                                      unsigned(kTextureMaxFrames), unsigned(dropped));
        }
    }
}

// Sends an attribute to the innermost thing being built: an open surface first, then a group when
// no image is open, then the image, then its current part. A part past the cap matches no branch,
// so its attributes are dropped.
void OnAttribute(void* context, XmlLevel*, int, const XmlText& rawName, const XmlText& rawValue, bool) {
    auto* build = static_cast<XmlBuild*>(context);
    const std::string_view name(rawName.m_Begin, rawName.m_Length);
    const std::string_view value = Slice(rawValue.m_Begin, rawValue.m_Length);
    if (build->m_CurrentSurface >= 0) {
        ApplySurfaceAttribute(*build, name, value);
    } else if (!build->m_ImageOpen) {
        if (build->m_CurrentGroup < 0) return;
        TextureGroupRecord& group = build->m_Groups[build->m_CurrentGroup];
        if (name == "id") {
            AssignStored(group.m_Id, value);
        } else if (name == "flags") {
            // The value is searched, not compared, so the word may stand among others. Without it
            // the flags are set to 0.
            group.m_Flags = value.find("load_on_demand") != std::string_view::npos ? kTextureGroupLoadOnDemand : 0;
        }
    } else if (build->m_CurrentPart == -1) {
        ApplyImageAttribute(*build, name, value);
    } else if (build->m_CurrentPart >= 0) {
        PartRect& part = build->m_Parts[build->m_CurrentPart];
        if (name == "rect_x") part.m_X = ParseDataInt(value);
        else if (name == "rect_y") part.m_Y = ParseDataInt(value);
        else if (name == "rect_w") part.m_W = ParseDataInt(value);
        else if (name == "rect_h") part.m_H = ParseDataInt(value);
    }
}

// A zero size gives coordinate 0 instead of a division by zero, as happens for an image whose
// surface is unknown.
float Ratio(double numerator, uint32_t denominator) {
    return denominator == 0 ? 0.0f : float(numerator / denominator);
}

// The frame map a grid plays when none was given.
std::vector<int> DefaultMap(uint32_t type, int total) {
    std::vector<int> map;
    // Four frames give 3, 2, 1, 0.
    if (type == kTextureAnimBackwardLoop) {
        for (int i = total - 1; i >= 0; --i) map.push_back(i);
    } else if (type == kTextureAnimOnce || type == kTextureAnimLoop || total <= 2) {
        // With two frames or fewer a ping-pong has no inner frames to revisit, so both ping-pong
        // types share the forward order here: 0, 1.
        for (int i = 0; i < total; ++i) map.push_back(i);
    } else if (type == kTextureAnimPingPong) {
        // Four frames give 0, 1, 2, 3, 2, 1. The way back leaves out both end frames, so neither
        // is shown twice in a row when the map repeats.
        for (int i = 0; i < total; ++i) map.push_back(i);
        for (int i = total - 2; i >= 1; --i) map.push_back(i);
    } else if (type == kTextureAnimBackwardPingPong) {
        // The mirror image of the ping-pong above: four frames give 3, 2, 1, 0, 1, 2.
        for (int i = total - 1; i >= 0; --i) map.push_back(i);
        for (int i = 1; i <= total - 2; ++i) map.push_back(i);
    }
    // Empty for a type that no branch handles.
    return map;
}

// Turns the collected attributes into a finished block in three steps: frame rectangles, then
// delays and frame map, then the size check and the block itself. Nothing is stored in m_Images
// until the size check has passed.
void FinishImage(XmlBuild& build) {
    const char* id = build.m_ImageId.Chars();
    // The pointer holds for the whole function because no surface is added while it runs.
    TextureSurfaceRecord* surface = build.m_ImageSurface >= 0 ? &build.m_Surfaces[build.m_ImageSurface] : nullptr;
    const bool hasParts = !build.m_Parts.empty();
    if (build.m_PartsDropped) {
        CLog::GetInstance().Print(kChannel, 2, "Image \"%s\": more than %u parts, the rest dropped", id,
                                  unsigned(kTextureMaxParts));
    }
    // A grid without columns or rows is one cell wide or high; a row holds
    // at most 255 cells.
    const int columns = std::clamp(build.m_Columns, 1, 255);
    const int rows = std::clamp(build.m_Rows, 1, 255);

    std::vector<TextureFrameRect> rects;
    uint16_t frameWidth = 0, frameHeight = 0;
    uint32_t W = 0, H = 0;
    if (hasParts) {
        // Parts use the width and height already in the surface record; the image file is not
        // opened for them.
        if (surface) {
            W = surface->m_Width;
            H = surface->m_Height;
        }
        // Corners are stored, not sizes: x 64 and width 32 on a surface 256 wide give u0 = 0.25
        // and u1 = 0.375. The sum is made in double so that large values cannot overflow an int.
        for (const PartRect& part : build.m_Parts) {
            rects.push_back({Ratio(part.m_X, W), Ratio(part.m_Y, H), Ratio(double(part.m_X) + part.m_W, W),
                             Ratio(double(part.m_Y) + part.m_H, H)});
        }
        // The first part stands for the frame size of the whole image, even when later parts
        // differ.
        frameWidth = uint16_t(build.m_Parts[0].m_W);
        frameHeight = uint16_t(build.m_Parts[0].m_H);
    } else {
        // A grid has no rectangles of its own, so it needs the real size of the image file. The
        // format starts from the surface's value, so the built-in reader, which writes its results
        // only on success, leaves it unchanged when it fails.
        uint16_t width = 0, height = 0, format = surface ? surface->m_Format : 1;
        const char* path = surface ? surface->m_Path.Chars() : "";
        if (!surface || !build.m_SizeReader(*build.m_Files, path, &width, &height, &format)) {
            CLog::GetInstance().Print(kChannel, 3, "Cannot load surface dimensions: \"%s\"", path);
            width = height = 0;
        }
        // The measured size overwrites the declared one in the shared record, and becomes 0 by 0
        // when the file could not be read.
        if (surface) {
            surface->m_Width = width;
            surface->m_Height = height;
            surface->m_Format = format;
            surface->m_Flags = Contains(surface->m_Path, "!nearest") ? kTextureSurfaceNearest : 0;
        }
        W = width;
        H = height;
        frameWidth = uint16_t(W / uint32_t(columns));
        frameHeight = uint16_t(H / uint32_t(rows));
    }

    std::vector<int16_t> delays;
    std::vector<int> map;
    const int total = columns * rows;
    // Only a grid of several cells with an animation type gets several frames. Anything else takes
    // the single-frame branch below, whatever delays or map were given.
    if (total > 1 && build.m_AnimType != kTextureAnimNone) {
        // Cells are whole pixels and the remainder stays unused at the right and bottom edges: a
        // width of 100 in 3 columns gives cells 33 wide, and the last one ends at 99, or u1 =
        // 0.99.
        const uint16_t cw = uint16_t(W / uint32_t(columns));
        const uint16_t ch = uint16_t(H / uint32_t(rows));
        for (int j = 0; j < rows; ++j) {
            for (int k = 0; k < columns; ++k) {
                // Cells are numbered row by row: with 4 columns, row 1 and column 2 is cell 6.
                const int c = columns * j + k;
                // Parts already supplied the rectangles; the grid then only sets the number of
                // delays.
                if (!hasParts) {
                    rects.push_back({Ratio(double(k) * cw, W), Ratio(double(j) * ch, H),
                                     Ratio(double(k) * cw + cw, W), Ratio(double(j) * ch + ch, H)});
                }
                // Cells past the frame cap keep their rectangle but get no delay, and the number
                // of delays becomes the frame count.
                if (c >= int(kTextureMaxFrames)) continue;
                const std::vector<int>& given = build.m_GivenDelays;
                // A short list is continued with its last value: delays 100, 50 over four cells
                // give 100, 50, 50, 50. With no list the delay is 0.
                const int delay = c < int(given.size()) ? given[c] : (given.empty() ? 0 : given.back());
                delays.push_back(SaturateI16(delay));
            }
        }
        if (total > int(kTextureMaxFrames)) {
            CLog::GetInstance().Print(kChannel, 2, "Image \"%s\": %d cells, delays kept for the first %u", id, total,
                                      unsigned(kTextureMaxFrames));
        }
        const std::vector<int> wanted = build.m_GivenMap.empty() ? DefaultMap(build.m_AnimType, total)
                                                                 : build.m_GivenMap;
        std::size_t outside = 0;
        for (int frame : wanted) {
            // Checked against the delays actually kept, because the duration loop below indexes
            // them with these values and CheckDump rejects a map entry outside the frame count.
            if (frame >= 0 && frame < int(delays.size()))
                map.push_back(frame);
            else
                ++outside;
        }
        if (outside != 0) {
            CLog::GetInstance().Print(kChannel, 2, "Image \"%s\": %u frame-map entries name no frame, dropped", id,
                                      unsigned(outside));
        }
        // Needed even when the frames fit the cap, since a ping-pong over n frames, n above 2, has
        // 2n - 2 entries. Entries that name no frame were removed first, so they use up no places.
        if (map.size() > kTextureMaxFrames) {
            CLog::GetInstance().Print(kChannel, 2, "Image \"%s\": frame map of %u entries cut to %u", id,
                                      unsigned(map.size()), unsigned(kTextureMaxFrames));
            map.resize(kTextureMaxFrames);
        }
    } else {
        // One frame covering the whole surface, unless parts gave the rectangles. The single delay
        // and map entry keep the frame lookup defined for still images.
        if (!hasParts) rects.push_back({0.0f, 0.0f, 1.0f, 1.0f});
        delays.push_back(0);
        map.push_back(0);
    }
    // The rectangle count is stored in 16 bits.
    if (rects.size() > 0xFFFF) rects.resize(0xFFFF);

    const std::size_t blockSize = ImageInfo::SizeFor(rects.size());
    const std::string key(id, build.m_ImageId.GetLength());
    const auto existing = build.m_Images.find(key);
    // A repeated id replaces the earlier image, so the bytes that image occupies are given back
    // before the comparison with the cap.
    const std::size_t replaced = existing == build.m_Images.end() ? 0 : kIndexSize + existing->second.m_Block.size();
    if (build.EstimatedSize(kIndexSize + blockSize) - replaced > kMaxBlobSize) {
        CLog::GetInstance().Print(kChannel, 3, "Texture declarations exceed %u bytes: image \"%s\" dropped",
                                  unsigned(kMaxBlobSize), id);
        // An earlier image with the same id stays in place in this case.
        return;
    }

    FinishedImage finished;
    // Zero bytes first, so fields not set below have a fixed value in the dump.
    finished.m_Block.assign(blockSize, 0);
    auto* info = reinterpret_cast<ImageInfo*>(finished.m_Block.data());
    // The vector holds plain bytes, so the string object has to be constructed in place before it
    // can be assigned.
    new (&info->m_Name) CFixedString<char, 88>();
    info->m_Name.Assign(build.m_ImageId);
    info->m_Name.ComputeHash();
    info->m_AnimType = build.m_AnimType;
    info->m_FrameWidth = frameWidth;
    info->m_FrameHeight = frameHeight;
    // Unused slots hold -1; the two counts tell how many leading entries are real.
    std::fill(std::begin(info->m_Delays), std::end(info->m_Delays), int16_t(-1));
    std::fill(std::begin(info->m_FrameMap), std::end(info->m_FrameMap), int8_t(-1));
    std::copy(delays.begin(), delays.end(), info->m_Delays);
    long duration = 0;
    // The duration follows the map, not the frames: delays 10, 20, 30 with map 0, 1, 2, 1 last 80.
    // The sum is kept in a long and saturated to 16 bits when stored.
    for (std::size_t i = 0; i < map.size(); ++i) {
        info->m_FrameMap[i] = int8_t(map[i]);
        duration += delays[std::size_t(map[i])];
    }
    info->m_Columns = uint8_t(columns);
    info->m_Rows = uint8_t(rows);
    info->m_FrameCount = uint8_t(delays.size());
    info->m_MapCount = uint8_t(map.size());
    info->m_TotalDuration = SaturateI16(duration);
    info->m_RectCount = uint16_t(rects.size());
    if (!rects.empty()) std::memcpy(info->GetFrameRects(), rects.data(), rects.size() * sizeof(TextureFrameRect));
    // Indices instead of offsets, because SortSurfaces may still move the surface and the table
    // starts are not known yet.
    finished.m_Group = build.m_ImageGroup;
    finished.m_Surface = build.m_ImageSurface;

    // A replacement smaller than the old image makes this difference wrap around, and the unsigned
    // addition still ends at the right total.
    build.m_ImageBytes += kIndexSize + blockSize - replaced;
    build.m_Images[key] = std::move(finished);
}

// Sorts the surface records by path (a stable sort keeps the first of equal
// paths first) and renumbers the images that already refer to them.
void SortSurfaces(XmlBuild& build) {
    // order[new] is the old index and newIndex[old] the new one. Paths c, a, b give order 1, 2, 0
    // and newIndex 2, 0, 1.
    std::vector<int> order(build.m_Surfaces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&build](int a, int b) {
        return build.m_Surfaces[a].m_Path.Compare(build.m_Surfaces[b].m_Path) < 0;
    });
    std::vector<int> newIndex(order.size());
    std::vector<TextureSurfaceRecord> sorted;
    sorted.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newIndex[order[i]] = int(i);
        sorted.push_back(build.m_Surfaces[order[i]]);
    }
    build.m_Surfaces = std::move(sorted);
    for (auto& image : build.m_Images) {
        // Images without a surface keep -1.
        if (image.second.m_Surface >= 0) image.second.m_Surface = newIndex[image.second.m_Surface];
    }
}

void OnElementEnd(void* context, XmlLevel* levels, int depth) {
    auto* build = static_cast<XmlBuild*>(context);
    const XmlLevel& level = levels[depth];
    if (NameIs(level, "surface")) {
        // Stays false for a surface that was dropped or that stood somewhere other than directly
        // inside "surfaces".
        if (build->m_CurrentSurface >= 0) {
            // A PVR file declares its own pixel format.
            TextureSurfaceRecord& surface = build->m_Surfaces[build->m_CurrentSurface];
            uint16_t width = 0, height = 0, format = 1;
            // Only the format is taken from the file; the size just read is discarded and the
            // declared one kept. When the file cannot be read the format stays at its default.
            if (Contains(surface.m_Path, ".pvr") &&
                build->m_SizeReader(*build->m_Files, surface.m_Path.Chars(), &width, &height, &format))
                surface.m_Format = format;
        }
        build->m_CurrentSurface = -1;
    } else if (NameIs(level, "part")) {
        // Hands attributes back to the image, also after a part past the cap.
        build->m_CurrentPart = -1;
    } else if (NameIs(level, "group")) {
        // Dropped groups pushed an entry as well, so one pop for each end tag keeps the stack in
        // step.
        if (!build->m_GroupStack.empty()) build->m_GroupStack.pop_back();
        build->m_CurrentGroup = -1;
    } else if (NameIs(level, "surfaces")) {
        // Images read after this point look up their surface in the sorted table, so their indices
        // need no renumbering.
        SortSurfaces(*build);
    } else if (NameIs(level, "image") && build->m_ImageOpen && depth == build->m_ImageDepth) {
        // Must wait for the end tag, because the parts arrive as child elements.
        FinishImage(*build);
        build->m_ImageOpen = false;
        build->m_CurrentPart = -1;
    }
}

void Append(std::vector<uint8_t>& blob, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    blob.insert(blob.end(), bytes, bytes + size);
}

} // namespace

// The three outputs are written only on success. The file decides by its path how it is read:
// ".pvr" anywhere in it selects the PVR header, otherwise the extension picks PNG or JPEG.
bool ReadTextureImageSize(CVirtualFileSystem& files, const char* path, uint16_t* width, uint16_t* height,
                          uint16_t* format) {
    uint32_t size = 0;
    const char* data = files.ReadFile(path, &size);
    if (!data) return false;
    int w = 0, h = 0;
    // PNG and JPEG images keep format 1; a PVR header supplies its own.
    uint16_t code = 1;
    bool ok = false;
    if (std::strstr(path, ".pvr")) {
        const uint8_t* pvr = reinterpret_cast<const uint8_t*>(data);
        uint32_t pvrSize = size;
        bool heap = false;
        bool unpacked = true;
        // Unpacking redirects pvr and pvrSize to the unpacked bytes, and heap tells whether that
        // buffer has to be deleted here. Without it pvr still points into the file data.
        if (std::strstr(path, ".pvrlzo")) unpacked = UnpackPvrLzo(data, pvrSize, pvr, heap);
        SPvrHeader header;
        if (unpacked && ParsePvrHeader(pvr, pvrSize, header)) {
            w = int(std::min<uint32_t>(header.width, 0xFFFF));
            h = int(std::min<uint32_t>(header.height, 0xFFFF));
            code = header.format;
            ok = true;
        }
        if (heap) delete[] pvr;
    } else {
        misc::imagelib::CPNGDecoder png;
        misc::imagelib::CJPEGDecoder jpeg;
        // The last dot starts the extension, compared without regard to case. A path without a dot
        // or with another extension leaves ok false.
        const char* dot = std::strrchr(path, '.');
        const auto is = [dot](const char* ext) { return dot && EqualsNoCase(dot, ext); };
        if (is(".png")) ok = png.ReadSizeFromMemory(data, size, w, h);
        else if (is(".jpg")) ok = jpeg.ReadSizeFromMemory(data, size, w, h);
        w = std::clamp(w, 0, 0xFFFF);
        h = std::clamp(h, 0, 0xFFFF);
    }
    // Freed only now because pvr may point into this buffer; from here on only copied numbers are
    // used, on success and failure alike.
    files.FreeFile(data);
    if (!ok) return false;
    *width = uint16_t(w);
    *height = uint16_t(h);
    *format = code;
    return true;
}

// The object is never deleted, so it remains usable while other static objects are being
// destroyed.
CTextureDeclarations& CTextureDeclarations::GetInstance() {
    static CTextureDeclarations* instance = new CTextureDeclarations();
    return *instance;
}

CTextureDeclarations::CTextureDeclarations() = default;

// A view of bytes that belong to the caller and must outlive this object. They are not run through
// CheckDump here, and SaveDump refuses them because m_Owned is not set.
CTextureDeclarations::CTextureDeclarations(const void* data, uint32_t size)
    : m_Data(static_cast<const uint8_t*>(data)), m_Size(data ? size : 0) {}

CTextureDeclarations::~CTextureDeclarations() { Unload(); }

// Pointers obtained earlier from the accessors must not be used afterwards when the data was held
// by m_Memory.
void CTextureDeclarations::Unload() {
    m_Memory.Release();
    m_Data = nullptr;
    m_Size = 0;
    m_Owned = false;
}

bool CTextureDeclarations::Load() { return LoadFile(kDumpPath); }
bool CTextureDeclarations::Load(CVirtualFileSystem& files) { return LoadFile(kDumpPath, files); }
bool CTextureDeclarations::LoadFile(const char* path) { return LoadFile(path, CVirtualFileSystem::GetInstance()); }
bool CTextureDeclarations::BuildFromXml(const char* path) {
    return BuildFromXml(path, CVirtualFileSystem::GetInstance());
}

bool CTextureDeclarations::LoadFile(const char* path, CVirtualFileSystem& files) {
    Unload();
    uint32_t size = 0;
    const char* data = files.ReadFile(path, &size);
    // Only a missing dump leads to the XML source. A dump that exists but fails its check is
    // reported and ends in false.
    if (!data) return BuildFromXml(kXmlPath, files);
    uint32_t magic = 0;
    // The buffer is handed to m_Memory together with the file system it came from, so there is no
    // FreeFile here, unlike in BuildFromXml.
    if (!m_Memory.TakeFile(data, size, files, CheckDump, &magic)) {
        CLog::GetInstance().Print(kChannel, 3,
                                  "Textures bindump is corrupted or has another version. Current revision: %u, "
                                  "bindump's revision%u",
                                  unsigned(kTextureDumpRevision), unsigned(magic >> 24));
        return false;
    }
    m_Data = m_Memory.GetData();
    m_Size = m_Memory.GetSize();
    // Data read from a dump is not marked as built here, so SaveDump will not write it back.
    m_Owned = false;
    return true;
}

bool CTextureDeclarations::BuildFromXml(const char* path, CVirtualFileSystem& files) {
    Unload();
    uint32_t size = 0;
    const char* data = files.ReadFile(path, &size);
    if (!data) return false;
    std::vector<uint8_t> blob;
    BuildBlob(data, size, blob, files);
    // The source can go before the blob is used: names and paths were copied into the records, and
    // nothing in the blob points back to the XML.
    files.FreeFile(data);
    m_Memory.TakeCopy(blob.data(), blob.size());
    m_Data = m_Memory.GetData();
    m_Size = m_Memory.GetSize();
    // Marks a blob built from the XML, the one kind that SaveDump writes.
    m_Owned = true;
    return true;
}

// Works in two passes: the parser callbacks collect records and finished images, then the tables
// are laid out and indices become byte offsets. The result tells whether parsing succeeded; the
// blob is filled from what was collected either way.
bool CTextureDeclarations::BuildBlob(const char* xml, std::size_t size, std::vector<uint8_t>& blob,
                                     CVirtualFileSystem& files, TextureImageSizeReader sizeReader) {
    XmlBuild build;
    build.m_Files = &files;
    build.m_SizeReader = sizeReader ? sizeReader : ReadTextureImageSize;
    const bool parsed = XmlParse(xml, size, &build, OnElementStart, OnAttribute, nullptr, OnElementEnd, nullptr);

    const uint32_t surfaceCount = uint32_t(build.m_Surfaces.size());
    const uint32_t groupCount = uint32_t(build.m_Groups.size());
    const uint32_t imageCount = uint32_t(build.m_Images.size());
    const uint32_t groupsStart = kHeaderSize + surfaceCount * kSurfaceSize;
    const uint32_t indexStart = groupsStart + groupCount * kGroupSize;
    // Offset 0 means "none". That is unambiguous because the header occupies the start of the
    // blob, so no record can be there.
    const auto surfaceOffset = [](int i) { return i < 0 ? 0u : kHeaderSize + uint32_t(i) * kSurfaceSize; };
    const auto groupOffset = [groupsStart](int i) { return i < 0 ? 0u : groupsStart + uint32_t(i) * kGroupSize; };

    blob.clear();
    blob.reserve(build.EstimatedSize(0));
    const TextureDumpHeader header{kTextureDumpMagic, surfaceCount, groupCount, imageCount};
    Append(blob, &header, sizeof(header));
    Append(blob, build.m_Surfaces.data(), surfaceCount * kSurfaceSize);
    for (uint32_t g = 0; g < groupCount; ++g) {
        // Groups are stored in the order their start tags appear, so a parent's offset is lower
        // than its children's, as CheckDump requires.
        build.m_Groups[g].m_ParentOffset = groupOffset(build.m_GroupParents[g]);
        Append(blob, &build.m_Groups[g], kGroupSize);
    }
    // The first block follows the index directly. Each entry receives the running offset, which
    // then advances by that block's size: after a block of 400 bytes the next offset is 400
    // higher.
    uint32_t blockOffset = indexStart + imageCount * kIndexSize;
    for (auto& entry : build.m_Images) {
        auto* info = reinterpret_cast<ImageInfo*>(entry.second.m_Block.data());
        info->m_GroupOffset = groupOffset(entry.second.m_Group);
        info->m_SurfaceOffset = surfaceOffset(entry.second.m_Surface);
        // The image carries a copy of the flags of its direct group; flags of groups further out
        // are not merged in.
        info->m_Flags = entry.second.m_Group < 0 ? 0 : build.m_Groups[entry.second.m_Group].m_Flags;
        TextureIndexEntry index{};
        index.m_Id.Assign(info->m_Name);
        index.m_Id.ComputeHash();
        index.m_BlockOffset = blockOffset;
        index.m_GroupOffset = info->m_GroupOffset;
        Append(blob, &index, kIndexSize);
        blockOffset += uint32_t(entry.second.m_Block.size());
    }
    // Must walk the map in the same order as the loop above, or the offsets in the index would
    // lead to the wrong blocks. The blocks are appended only now because that loop also fills in
    // their offsets and flags.
    for (const auto& entry : build.m_Images) Append(blob, entry.second.m_Block.data(), entry.second.m_Block.size());
    return parsed;
}

bool CTextureDeclarations::SaveDump() const {
    if (!m_Data || !m_Owned) return false;
    // The size is passed explicitly because the blob contains zero bytes.
    return WriteFileSafely(kDumpPath, std::string(reinterpret_cast<const char*>(m_Data), m_Size));
}

// Checks a dump before it is used in place, since the accessors cast its bytes to records
// directly. The checks build on each other: the header, then the table bounds, then the records,
// then the blocks they lead to.
bool CTextureDeclarations::CheckDump(const uint8_t* data, std::size_t size) {
    if (!data || size < kHeaderSize || size > UINT32_MAX) return false;
    std::vector<uint32_t> copy;
    // The records hold 32-bit fields and are read through typed pointers, so misaligned input is
    // checked in an aligned copy. The word count is rounded up: 10 bytes take 3 words.
    if (reinterpret_cast<std::uintptr_t>(data) % alignof(uint32_t) != 0) {
        copy.assign((size + 3) / 4, 0);
        std::memcpy(copy.data(), data, size);
        data = reinterpret_cast<const uint8_t*>(copy.data());
    }
    const auto& header = *reinterpret_cast<const TextureDumpHeader*>(data);
    if (header.m_Magic != kTextureDumpMagic) return false;
    // Computed in 64 bits so that huge counts in a damaged header cannot wrap around and pass the
    // size test.
    const uint64_t groupsStart = kHeaderSize + uint64_t(header.m_SurfaceCount) * kSurfaceSize;
    const uint64_t indexStart = groupsStart + uint64_t(header.m_GroupCount) * kGroupSize;
    const uint64_t blocksStart = indexStart + uint64_t(header.m_ImageCount) * kIndexSize;
    // Has to come before the loops below, which read the tables up to the counts in the header.
    if (blocksStart > size) return false;

    // Offset 0 or the offset of a record of the table at start; below limit
    // records when given.
    const auto isRecord = [](uint32_t offset, uint64_t start, uint32_t recordSize, uint32_t count) {
        if (offset == 0) return true;
        if (offset < start) return false;
        const uint64_t relative = offset - start;
        // For a table at 1000 with records of 100 bytes, offset 1200 is record 2 and passes if
        // count is at least 3; 1250 falls inside a record and fails.
        return relative % recordSize == 0 && relative / recordSize < count;
    };

    const auto* surfaces = reinterpret_cast<const TextureSurfaceRecord*>(data + kHeaderSize);
    for (uint32_t i = 0; i < header.m_SurfaceCount; ++i) {
        if (!IsValidStoredString(surfaces[i].m_Path, 120)) return false;
    }
    // Passing the group's own number as the limit means a parent is always an earlier record, so
    // following parents ends at the top level and cannot loop.
    const auto* groups = reinterpret_cast<const TextureGroupRecord*>(data + groupsStart);
    for (uint32_t i = 0; i < header.m_GroupCount; ++i) {
        // An enclosing group comes before the groups inside it.
        if (!IsValidStoredString(groups[i].m_Id, 88) ||
            !isRecord(groups[i].m_ParentOffset, groupsStart, kGroupSize, i))
            return false;
    }
    const auto* index = reinterpret_cast<const TextureIndexEntry*>(data + indexStart);
    for (uint32_t i = 0; i < header.m_ImageCount; ++i) {
        // Entries must be in ascending order of id; equal neighbours pass.
        const TextureIndexEntry& entry = index[i];
        if (!IsValidStoredString(entry.m_Id, 88) || (i > 0 && index[i - 1].m_Id.Compare(entry.m_Id) > 0) ||
            !isRecord(entry.m_GroupOffset, groupsStart, kGroupSize, header.m_GroupCount))
            return false;
        const uint64_t offset = entry.m_BlockOffset;
        // The fixed part must fit before the rectangle count can be read from it; the whole block,
        // rectangles included, is tested afterwards. The offset is a multiple of 4 so that the
        // block's fields are aligned.
        if (offset < blocksStart || offset % 4 != 0 || offset + ImageInfo::kFixedSize > size) return false;
        const auto& block = *reinterpret_cast<const ImageInfo*>(data + offset);
        if (offset + ImageInfo::SizeFor(block.m_RectCount) > size || !IsValidStoredString(block.m_Name, 88) ||
            !isRecord(block.m_GroupOffset, groupsStart, kGroupSize, header.m_GroupCount) ||
            !isRecord(block.m_SurfaceOffset, kHeaderSize, kSurfaceSize, header.m_SurfaceCount) ||
            block.m_FrameCount > kTextureMaxFrames || block.m_MapCount > kTextureMaxFrames)
            return false;
        // The map count was limited above, so this loop stays inside the array. An image with no
        // frames passes only with an empty map.
        for (uint32_t m = 0; m < block.m_MapCount; ++m) {
            if (block.m_FrameMap[m] < 0 || block.m_FrameMap[m] >= block.m_FrameCount) return false;
        }
    }
    return true;
}

uint32_t CTextureDeclarations::GetSurfaceCount() const {
    return m_Data ? reinterpret_cast<const TextureDumpHeader*>(m_Data)->m_SurfaceCount : 0;
}
uint32_t CTextureDeclarations::GetGroupCount() const {
    return m_Data ? reinterpret_cast<const TextureDumpHeader*>(m_Data)->m_GroupCount : 0;
}
uint32_t CTextureDeclarations::GetImageCount() const {
    return m_Data ? reinterpret_cast<const TextureDumpHeader*>(m_Data)->m_ImageCount : 0;
}

// Not null for loaded data even when the table is empty, so loops have to be bounded by the
// matching count. The same holds for the group and index tables below.
const TextureSurfaceRecord* CTextureDeclarations::GetFirstSurface() const {
    return m_Data ? reinterpret_cast<const TextureSurfaceRecord*>(m_Data + kHeaderSize) : nullptr;
}
const TextureGroupRecord* CTextureDeclarations::GetFirstGroup() const {
    return m_Data ? reinterpret_cast<const TextureGroupRecord*>(m_Data + kHeaderSize + GetSurfaceCount() * kSurfaceSize)
                  : nullptr;
}
const TextureIndexEntry* CTextureDeclarations::GetFirstIndexEntry() const {
    return m_Data ? reinterpret_cast<const TextureIndexEntry*>(m_Data + kHeaderSize + GetSurfaceCount() * kSurfaceSize +
                                                               GetGroupCount() * kGroupSize)
                  : nullptr;
}

// Tests only that the offset lies inside the data, not that a whole record fits there; that part
// rests on CheckDump.
const void* CTextureDeclarations::GetPointer(uint32_t offset) const {
    return m_Data && offset < m_Size ? m_Data + offset : nullptr;
}

const ImageInfo* CTextureDeclarations::GetImage(const TextureIndexEntry& entry) const {
    return static_cast<const ImageInfo*>(GetPointer(entry.m_BlockOffset));
}

const TextureSurfaceRecord* CTextureDeclarations::GetSurface(const ImageInfo& image) const {
    // Offset 0 has to be caught here, since GetPointer would return the header for it.
    return image.m_SurfaceOffset == 0 ? nullptr
                                      : static_cast<const TextureSurfaceRecord*>(GetPointer(image.m_SurfaceOffset));
}

const TextureGroupRecord* CTextureDeclarations::GetGroup(uint32_t offset) const {
    return offset == 0 ? nullptr : static_cast<const TextureGroupRecord*>(GetPointer(offset));
}

const TextureIndexEntry* CTextureDeclarations::FindImage(const CFixedStringBase<char>& id) const {
    return FindEntryById(GetFirstIndexEntry(), GetImageCount(), id);
}

// Builds the key as stored ids are built, hash included, before searching. A null id finds
// nothing.
const TextureIndexEntry* CTextureDeclarations::FindImage(const char* id) const {
    if (!id) return nullptr;
    CFixedString<char, 88> key;
    key.AssignCString(id);
    key.ComputeHash();
    return FindImage(key);
}

} // namespace bf
