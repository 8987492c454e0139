/*
 * Gathers counters and log lines about texture binds, blend changes and vertex submissions in one
 * file-wide record, then turns them into a text report. BeginRenderSnapshot creates the record and
 * the Snapshot functions return at once without it, so its existence is the on/off switch. A
 * texture change selects the current surface and later draws are charged to it, so a bind must be
 * reported before the draws that use it. Formatting only reads the record, while writing also ends
 * the recording.
 */
#include "graphics/RenderSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "core/Application.h"
#include "core/Files.h"
#include "core/TextConversion.h"
#include "graphics/D3DDevice.h"
#include "graphics/RendererTextures.h"
#include "graphics/RenderStateStack.h"

namespace bf {

namespace {

// Statistics for one distinct surface pointer, null included. Size, vmem and name are read once,
// when the surface first appears; tc, vp, pr and tf grow afterwards.
struct CSnapshotSurface {
    CSurface* surface = nullptr;
    int width = 0;
    int height = 0;
    int vmem = 0;
    int tc = 0;
    float pr = 0;
    float tf = 0;
    uint32_t vp = 0;
    std::string name;
};

struct CRenderSnapshotRecord {
    // Kept in order of first appearance; position plus one is the # shown in both the log and the
    // table.
    std::vector<CSnapshotSurface> surfaces;
    int totalVideoMemory = 0;
    int textureChanges = 0;
    int blendChanges = 0;
    int triangles = 0;
    int subOptimalChanges = 0;
    float totalPixels = 0;
    float totalTexels = 0;
    // Index into surfaces, or -1 before the first texture change. An index stays valid when
    // push_back moves the elements; a pointer would not.
    int current = -1;
    std::vector<std::string> log;
};

std::unique_ptr<CRenderSnapshotRecord> g_Record;

void AppendFormatV(std::string& out, const char* format, va_list args) {
    char buffer[512];
    int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // vsnprintf returns the length the full text needs, or a negative value on error. The min
    // keeps the append inside the buffer: a 600-character line is cut to its first 511, and an
    // error appends nothing.
    if (length > 0)
        out.append(buffer, std::min(static_cast<size_t>(length), sizeof(buffer) - 1));
}

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it after the declarator of a definition.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
    return out;
}

// Truncation of a non-negative float total into the integer range.
template <typename T>
T Truncated(double value) {
    // Negated so that NaN also ends up as 0.
    if (!(value > 0))
        return 0;
    // Converting a double outside the target range is undefined behaviour, so large totals stick
    // at the maximum: 3e9 as int gives 2147483647.
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Twice-signed area's magnitude halved: the area of a triangle.
double TriangleArea(double ax, double ay, double bx, double by, double cx, double cy) {
    // Cross product of two edge vectors; fabs makes the winding irrelevant. (0,0), (10,0), (0,10)
    // gives |10 * 10 - 0 * 0| * 0.5 = 50.
    return std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) * 0.5;
}

} // namespace

void BeginRenderSnapshot() {
    g_Record = std::make_unique<CRenderSnapshotRecord>();
}

bool IsRenderSnapshotRecording() {
    return g_Record != nullptr;
}

void SnapshotTextureChange(CSurface* surface) {
    if (!g_Record)
        return;
    CRenderSnapshotRecord& record = *g_Record;
    CRendererTextures& textures = GetRendererTextures();
    int index = -1;
    for (size_t i = 0; i < record.surfaces.size(); ++i) {
        if (record.surfaces[i].surface == surface) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        CSnapshotSurface entry;
        entry.surface = surface;
        if (surface) {
            entry.width = textures.GetSurfaceWidth(surface);
            entry.height = textures.GetSurfaceHeight(surface);
            entry.vmem = textures.GetVideoMemory(surface);
            const char* name = textures.GetFileName(surface);
            // A std::string must not be built from a null pointer, hence the fallback.
            entry.name = name ? name : "";
        } else {
            entry.name = "zero texture";
        }
        record.totalVideoMemory += entry.vmem;
        record.surfaces.push_back(entry);
        index = static_cast<int>(record.surfaces.size()) - 1;
    }
    CSnapshotSurface& entry = record.surfaces[static_cast<size_t>(index)];
    record.current = index;
    entry.tc += 1;
    // The first bind of a surface is needed anyway; each later one counts as a bind that batching
    // might have saved. The sequence A, B, A gives three changes, one of them sub-optimal.
    if (entry.tc > 1)
        record.subOptimalChanges += 1;
    record.log.push_back(Format("texture change: #%d(%dx%d): %s", index + 1, entry.width, entry.height,
                                entry.name.c_str()));
    record.textureChanges += 1;
}

void SnapshotBlendChange(int mode) {
    if (!g_Record)
        return;
    static const char* const names[] = {nullptr, "BlendNone", "BlendNormal", "BlendAdditive"};
    // A mode outside the range gets no log line but still counts as a change below. The test also
    // guards the table lookup.
    if (mode >= BlendNone && mode <= BlendAdditive)
        g_Record->log.push_back(Format("blend mode change: %s", names[mode]));
    g_Record->blendChanges += 1;
}

void SnapshotDraw(int type, const void* vertices, uint32_t count) {
    if (!g_Record)
        return;
    CRenderSnapshotRecord& record = *g_Record;
    static const char* const names[] = {nullptr,       "PointList",     "LineList",         "LineStrip",
                                        "TriangleList", "TriangleStrip", "RenderTriangleFan"};
    if (type >= 1 && type <= 6)
        record.log.push_back(Format("push a %s with %u vertices:", names[type], count));

    CSnapshotSurface* current =
        record.current >= 0 ? &record.surfaces[static_cast<size_t>(record.current)] : nullptr;
    // Vertices of every primitive type count here, while the triangle, pixel and texel totals come
    // from triangle lists only.
    if (current)
        current->vp += count;

    const CVertex* v = static_cast<const CVertex*>(vertices);
    if (type == platform::D3DPT_TRIANGLELIST) {
        // Seven vertices make two triangles; the leftover one is logged further down but adds no
        // area.
        record.triangles += static_cast<int>(count / 3);
        for (uint32_t t = 0; t + 3 <= count; t += 3) {
            const CVertex &a = v[t], &b = v[t + 1], &c = v[t + 2];
            double pixels = TriangleArea(a.x, a.y, b.x, b.y, c.x, c.y);
            record.totalPixels += static_cast<float>(pixels);
            if (current)
                current->pr += static_cast<float>(pixels);
            // Scaling u and v by the texture size gives the area in texels: for a 64x64 texture,
            // (0,0), (1,0), (0,1) yields 64 * 64 / 2 = 2048. The null surface has no size, so it
            // gathers pixels but no texels.
            if (current && current->surface) {
                double w = current->width, h = current->height;
                double texels = TriangleArea(a.u * w, a.v * h, b.u * w, b.v * h, c.u * w, c.v * h);
                record.totalTexels += static_cast<float>(texels);
                current->tf += static_cast<float>(texels);
            }
        }
    }

    // Vertices per primitive, used to mark the first vertex of each triangle or line in the log.
    // Other types use 0, which has to be ruled out before the modulo.
    uint32_t group = type == platform::D3DPT_TRIANGLELIST ? 3 : type == platform::D3DPT_LINELIST ? 2 : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const CVertex& p = v[i];
        const char* prefix = group != 0 && i % group == 0 ? "    >" : "     ";
        // diffuse is unpacked from the top byte down as alpha, red, green, blue: 0x80FF0040 prints
        // a=128 r=255 g=0 b=64.
        record.log.push_back(Format("%sx=%6.1f y=%6.1f u=%2.2f v=%2.2f a=%3d r=%3d g=%3d b=%3d", prefix, p.x, p.y,
                                    p.u, p.v, static_cast<int>(p.diffuse >> 24 & 0xFF),
                                    static_cast<int>(p.diffuse >> 16 & 0xFF), static_cast<int>(p.diffuse >> 8 & 0xFF),
                                    static_cast<int>(p.diffuse & 0xFF)));
    }
}

std::string FormatRenderSnapshot() {
    std::string out;
    if (!g_Record)
        return out;
    const CRenderSnapshotRecord& r = *g_Record;
    out += "General statistics:\n";
    AppendFormat(out, "Total video memory used to draw this frame: %d bytes\n", r.totalVideoMemory);
    AppendFormat(out, "Total texture state changes occurs: %d\n", r.textureChanges);
    AppendFormat(out, "Total texture blend state changes occurs: %d\n", r.blendChanges);
    AppendFormat(out, "Total triangles drawn: %d\n", r.triangles);
    AppendFormat(out, "Total sub-optimal texture changes (non-batching): %d\n", r.subOptimalChanges);
    AppendFormat(out, "Total pixels rasterized: %d\n", Truncated<int>(r.totalPixels));
    AppendFormat(out, "Total texels fetched: %d\n", Truncated<int>(r.totalTexels));
    out += "\n";
    out += "Used surfaces list:\n"
           "# - order of appearance\n"
           "sx - texture dimension, width\n"
           "sy - texture dimension, height\n"
           "vmem - texture size in video memory\n"
           "tc - amount of texture state changes to this texture\n"
           "vp - amount of vertices pushed with this texture\n"
           "pr - total pixels rendered with this texture\n"
           "tf - total texels fetched from this texture\n"
           "bf - total bytes fetched from this texture\n"
           "  #,   sx,   sy,    vmem, tc,     vp,     pr,     tf,      bf, bf/vmem, filename\n";
    for (size_t i = 0; i < r.surfaces.size(); ++i) {
        const CSnapshotSurface& s = r.surfaces[i];
        double area = static_cast<double>(s.width) * s.height;
        // Bytes fetched are texels fetched times the average bytes per texel, vmem / area. With a
        // 64x64 surface, vmem 16384 and 2048 texels this is 16384 * 2048 / 4096 = 8192, and the
        // ratio is 0.50. An entry without area gets 0 instead of a division by zero.
        uint32_t bf = area > 0 ? Truncated<uint32_t>(static_cast<double>(s.vmem) * s.tf / area) : 0;
        double ratio = s.vmem > 0 ? static_cast<double>(bf) / s.vmem : 0.0;
        AppendFormat(out, "%3d, %4d, %4d, %7d, %2d, %6u, %6u, %6u, %7u, %7.2f, %s\n", static_cast<int>(i + 1),
                     s.width, s.height, s.vmem, s.tc, s.vp, Truncated<uint32_t>(s.pr), Truncated<uint32_t>(s.tf), bf,
                     ratio, s.name.c_str());
    }
    out += "\nRender log:\n";
    for (const std::string& line : r.log) {
        out += line;
        out += '\n';
    }
    out += "End of render log.\n";
    return out;
}

bool WriteRenderSnapshotTo(const std::u16string& path) {
    if (!g_Record)
        return false;
    std::string text = FormatRenderSnapshot();
    // The text is complete by now, so the record can go before the file is opened; every return
    // below leaves recording off.
    g_Record.reset();
    FILE* file = OpenFileW(path.c_str(), "w");
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that it runs even after a short write. Its result counts too, because
    // buffered data may fail only when it is flushed.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

std::string RenderSnapshotFileName(const std::tm& t) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The double modulo keeps both indexes in range even for negative fields: a weekday of -1
    // becomes 6. %2d pads a one-digit day with a blank, which ends up as two underscores in a row,
    // as in Dec__5.
    std::string name = Format("render_snapshot_at_%s %s %2d %02d:%02d:%02d %d", days[(t.tm_wday % 7 + 7) % 7],
                              months[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                              t.tm_year + 1900);
    std::replace(name.begin(), name.end(), ':', '_');
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void WriteRenderSnapshot() {
    core::CApplication* app = core::CApplication::GetInstance();
    if (!g_Record)
        return;
    // Without a folder to write to, the record is dropped, which also switches recording off.
    if (!app || app->GetAppDataFolder().empty()) {
        g_Record.reset();
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    WriteRenderSnapshotTo(CombinePaths(app->GetAppDataFolder(), AnsiToWide(RenderSnapshotFileName(local))));
}

} // namespace bf
