/*
 * Holds the parts of a Direct3D 9 style device that need no graphics API calls: size arithmetic
 * for pixel formats, shader text assembly, DXT decoding in software, and argument checks. The row
 * functions at the top feed LevelBytes and LockOffset, so uncompressed and block formats share one
 * way of measuring a level. Shader source is wrapped by BuildPixelShaderText, and PackShaderCode
 * and UnpackShaderCode carry text through a marked buffer. CDeviceState keeps the current states:
 * its Store methods validate before writing, and CheckDraw depends on the scene flag and vertex
 * format that earlier calls left there.
 */
#include "platform/DeviceCommon.h"

#include <cstring>

namespace platform {

// For DXT formats a row is a row of 4x4 blocks, and a partly covered block counts in full: DXT1 at
// width 5 gives (5 + 3) / 4 = 2 blocks, 16 bytes. An unknown format gives 0.
uint32_t GetRowPitch(Format format, uint32_t width) {
    switch (format) {
    case D3DFMT_DXT1:
        return (width + 3) / 4 * 8;
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return (width + 3) / 4 * 16;
    default:
        return width * device::BytesPerPixel(format);
    }
}

// Counts rows of the kind GetRowPitch measures, so a DXT level of height 5 has 2 rows. Copy loops
// must step by this count, not by the pixel height.
uint32_t GetRowCount(Format format, uint32_t height) {
    return device::IsDxt(format) ? (height + 3) / 4 : height;
}

} // namespace platform

namespace platform::device {

// The zero byte is part of the buffer's size, so "abc" reports 4 bytes. The buffer starts with one
// reference, which the caller owns and gives up with Release.
IBuffer* MakeTextBuffer(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return new CBuffer(std::move(bytes));
}

namespace {

// Eight characters with no terminating zero, so sizeof is exactly the length of the mark, in
// packing and unpacking alike.
constexpr char kCodeMark[8] = {'G', 'L', 'S', 'L', 'F', 'R', 'A', 'G'};

// The name is pasted into GLSL text, so it must be letters, digits and underscores, not starting
// with a digit. Null and empty names fail.
bool IsIdentifier(const char* name) {
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p) {
        bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_';
        bool digit = *p >= '0' && *p <= '9';
        if (!letter && !(digit && p != name))
            return false;
    }
    // GLSL reserves the gl_ prefix, and main would collide with the main that BuildPixelShaderText
    // appends.
    return std::strncmp(name, "gl_", 3) != 0 && std::strcmp(name, "main") != 0;
}

} // namespace

// These inputs are matched by name and type with the outputs of kVertexShaderText when a program
// is linked, so a change to one needs the same change in the other.
const char* const kFragmentPrelude = "#version 330 core\n"
                                     "in vec4 vDiffuse;\n"
                                     "in vec4 vSpecular;\n"
                                     "in vec2 vTexCoord;\n"
                                     "uniform sampler2D sTexture0;\n"
                                     "uniform sampler2D sTexture1;\n"
                                     "out vec4 pixelColour_;\n";

// The fourth position component is a reciprocal w. The shader multiplies x, y and z by w, so the
// later perspective division restores them while the other outputs are interpolated with
// perspective. A component of 0 or less falls back to w = 1. With uTarget.x = 2 / 640 and
// uTarget.z = -1, x = 319.5 becomes 320 * 2 / 640 - 1 = 0, the middle of the target.
const char* const kVertexShaderText = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aTexCoord;
// (2 / width, +-2 / height, -1, +-1): pixel centres sit on whole coordinates,
// y grows downwards on the back buffer and stays upwards in texture targets,
// whose row 0 is then the top row.
uniform vec4 uTarget;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTexCoord;
void main() {
    float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 p = (aPosition.xy + 0.5) * uTarget.xy + uTarget.zw;
    gl_Position = vec4(p * w, aPosition.z * w, w);
    vDiffuse = aDiffuse;
    vSpecular = aSpecular;
    vTexCoord = aTexCoord;
}
)";

// The source must define the entry point without parameters, returning something assignable to a
// vec4, and must bring neither its own #version nor its own main. On failure the output string is
// left untouched.
bool BuildPixelShaderText(const char* source, size_t length, const char* entryPoint, std::string* text) {
    if (!source || !IsIdentifier(entryPoint))
        return false;
    text->assign(kFragmentPrelude);
    // Restarts the numbering after the prelude, so compiler messages refer to lines of the
    // caller's source.
    text->append("#line 1\n");
    text->append(source, length);
    // The leading newline keeps the generated main off the source's last line, which may be a //
    // comment or lack a line end.
    text->append("\nvoid main() { pixelColour_ = ");
    text->append(entryPoint);
    text->append("(); }\n");
    return true;
}

// Layout is the 8-byte mark, the text, then a zero: "ab" takes 11 bytes. The terminator matters
// because UnpackShaderCode is given no length.
IBuffer* PackShaderCode(const std::string& text) {
    std::vector<uint8_t> bytes(sizeof kCodeMark);
    std::memcpy(bytes.data(), kCodeMark, sizeof kCodeMark);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return new CBuffer(std::move(bytes));
}

// The caller must pass at least 8 readable bytes, with a zero-terminated text after a matching
// mark. The text ends at the first zero byte, and a failed check leaves the output as it was.
bool UnpackShaderCode(const void* code, std::string* text) {
    if (!code || std::memcmp(code, kCodeMark, sizeof kCodeMark) != 0)
        return false;
    text->assign(static_cast<const char*>(code) + sizeof kCodeMark);
    return true;
}

// ---- formats -----------------------------------------------------------------

bool IsKnownFormat(Format format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

bool IsDxt(Format format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

// The 0 for DXT formats is deliberate: they have no whole-byte pixel size, so they go through the
// block branches in GetRowPitch and LockOffset instead.
uint32_t BytesPerPixel(Format format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

// One factor is widened to size_t first, so the product is not limited to 32 bits where size_t is
// wider. A 5 x 5 DXT1 level is 16 * 2 = 32 bytes.
size_t LevelBytes(Format format, uint32_t width, uint32_t height) {
    return size_t(GetRowPitch(format, width)) * GetRowCount(format, height);
}

// Right and bottom are exclusive. The signed tests come first: once left >= 0 and right > left
// hold, right is positive and its cast to unsigned keeps its value.
bool IsAreaInside(const PixelRect& a, uint32_t width, uint32_t height) {
    return a.left >= 0 && a.top >= 0 && a.right > a.left && a.bottom > a.top && uint32_t(a.right) <= width &&
           uint32_t(a.bottom) <= height;
}

// The offset is 0 for a null rectangle and also after a failure, so the return value must be
// tested.
bool LockOffset(Format format, uint32_t width, uint32_t height, uint32_t pitch, const PixelRect* rect,
                size_t* offset) {
    *offset = 0;
    if (!rect)
        return true;
    const PixelRect& r = *rect;
    if (!IsAreaInside(r, width, height))
        return false;
    if (!IsDxt(format)) {
        *offset = size_t(r.top) * pitch + size_t(r.left) * BytesPerPixel(format);
        return true;
    }
    // An edge may also lie on the level's own border, since the last block can be partial: at
    // width 6, right = 6 passes but right = 5 does not.
    auto onGrid = [](int v, uint32_t edge) { return v % 4 == 0 || uint32_t(v) == edge; };
    // From here coordinates count blocks, and GetRowPitch at width 4 gives the bytes of one block.
    // DXT1 with left 4, top 8 and pitch 16 starts at 2 * 16 + 1 * 8 = 40.
    if (!onGrid(r.left, width) || !onGrid(r.top, height) || !onGrid(r.right, width) || !onGrid(r.bottom, height))
        return false;
    *offset = size_t(r.top / 4) * pitch + size_t(r.left / 4) * GetRowPitch(format, 4);
    return true;
}

namespace {

// Repeats each channel's high bits in the low ones so the full range is reached: red 31 becomes
// 248 | 7 = 255, where a plain shift would stop at 248.
uint32_t Expand565(uint16_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Blends the three 8-bit channels separately so no carry crosses between them, leaving the top
// byte 0 for alpha. Division truncates: 255 and 0 with weights 2 and 1 over 3 give 170.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / d) << shift;
    }
    return out;
}

// Assembles the value low byte first, independent of the machine's byte order and the pointer's
// alignment.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The four colours of a colour block as 0x00RRGGBB, and whether index 3 is
// transparent black (DXT1's three-colour blocks).
void BlockColours(const uint8_t* block, bool dxt1, uint32_t colours[4], bool& transparent3) {
    uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    colours[0] = Expand565(c0);
    colours[1] = Expand565(c1);
    transparent3 = false;
    // In DXT1 the order of the raw 16-bit endpoints selects the mode, so they are compared before
    // expansion. Equal endpoints select the three-colour mode. DXT3 and DXT5 use four colours
    // whatever the order.
    if (!dxt1 || c0 > c1) {
        colours[2] = Mix(colours[0], colours[1], 2, 1, 3);
        colours[3] = Mix(colours[0], colours[1], 1, 2, 3);
    } else {
        colours[2] = Mix(colours[0], colours[1], 1, 1, 2);
        colours[3] = 0;
        transparent3 = true;
    }
}

} // namespace

// The format must be one of the three DXT formats. Output rows are packed at exactly width words,
// whatever the pitch, so pixels needs width * height entries.
void DecodeDxt(Format format, const uint8_t* blocks, uint32_t pitch, uint32_t width, uint32_t height,
               uint32_t* pixels) {
    const uint32_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    const uint32_t columns = (width + 3) / 4, rows = (height + 3) / 4;
    for (uint32_t by = 0; by < rows; ++by) {
        for (uint32_t bx = 0; bx < columns; ++bx) {
            const uint8_t* block = blocks + size_t(by) * pitch + size_t(bx) * blockBytes;
            // DXT3 and DXT5 blocks put 8 bytes of alpha before the colour part; a DXT1 block is
            // the colour part alone.
            const uint8_t* colourBlock = format == D3DFMT_DXT1 ? block : block + 8;
            uint32_t colours[4];
            bool transparent3;
            BlockColours(colourBlock, format == D3DFMT_DXT1, colours, transparent3);
            uint32_t indices = uint32_t(colourBlock[4]) | uint32_t(colourBlock[5]) << 8 |
                               uint32_t(colourBlock[6]) << 16 | uint32_t(colourBlock[7]) << 24;
            uint64_t alphaBits = 0;
            uint32_t alphas[8] = {};
            if (format != D3DFMT_DXT1) {
                // Reading from byte 7 down leaves byte 0 in the lowest bits, so texel 0 has the
                // lowest alpha bits.
                for (int i = 7; i >= 0; --i)
                    alphaBits = alphaBits << 8 | block[i];
            }
            if (format == D3DFMT_DXT5) {
                uint32_t a0 = block[0], a1 = block[1];
                alphas[0] = a0;
                alphas[1] = a1;
                // The endpoint order picks the ramp. With a0 = 255 and a1 = 0 there are six steps
                // between, the first being 6 * 255 / 7 = 218. Otherwise there are four, and
                // entries 6 and 7 are fixed at 0 and 255.
                if (a0 > a1) {
                    for (uint32_t i = 2; i < 8; ++i)
                        alphas[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
                } else {
                    for (uint32_t i = 2; i < 6; ++i)
                        alphas[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
                alphaBits >>= 16; // the 48 index bits
            }
            // Texels run row by row from the lowest index bits: k = 6 is column 2, row 1 of the
            // block.
            for (uint32_t k = 0; k < 16; ++k) {
                uint32_t x = bx * 4 + k % 4, y = by * 4 + k / 4;
                // Blocks on the right and bottom border can reach past the level. At width 5 the
                // second block contributes only its first column; writing the rest would spill
                // into the next row or beyond the array.
                if (x >= width || y >= height)
                    continue;
                uint32_t index = (indices >> (2 * k)) & 3;
                uint32_t alpha;
                if (format == D3DFMT_DXT1)
                    alpha = transparent3 && index == 3 ? 0 : 255;
                else if (format == D3DFMT_DXT3)
                    alpha = uint32_t((alphaBits >> (4 * k)) & 15) * 17;
                else
                    alpha = alphas[(alphaBits >> (3 * k)) & 7];
                pixels[size_t(y) * width + x] = alpha << 24 | colours[index];
            }
        }
    }
}

// ---- device state ----------------------------------------------------------------

CDeviceState::CDeviceState() {
    // The values are positional and must follow the member order of RenderStates. They enable
    // depth testing, depth writes, clipping and lighting, and leave dithering, blending and
    // specular off.
    render = RenderStates{1, 1, D3DBLEND_ONE, D3DBLEND_ZERO, D3DCULL_CCW, 0, 0, 0, 1, 1};
    // Stage 0 starts by modulating texture with current colour and taking alpha from its first
    // argument; the later stage starts disabled.
    for (uint32_t s = 0; s < kStageCount; ++s) {
        bool first = s == 0;
        stages[s] = StageStates{first ? uint32_t(D3DTOP_MODULATE) : uint32_t(D3DTOP_DISABLE),
                                D3DTA_TEXTURE,
                                D3DTA_CURRENT,
                                first ? uint32_t(D3DTOP_SELECTARG1) : uint32_t(D3DTOP_DISABLE),
                                D3DTA_TEXTURE,
                                D3DTA_CURRENT,
                                0};
        samplers[s] = SamplerStates{D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE};
    }
}

namespace {

bool InRange(uint32_t value, uint32_t low, uint32_t high) { return value >= low && value <= high; }

// Shared by the state setters: a rejected value leaves the slot alone and reports no change. The
// comparison must precede the write, or changed would never become true.
HRESULT Store(uint32_t& slot, uint32_t value, bool valid, bool& changed) {
    changed = false;
    if (!valid)
        return D3DERR_INVALIDCALL;
    changed = slot != value;
    slot = value;
    return D3D_OK;
}

} // namespace

// The range checks rely on the enum values between the named ends being consecutive. Depth enable
// takes 0 to 2, unlike the plain on/off flags.
HRESULT CDeviceState::StoreRenderState(uint32_t state, uint32_t value, bool& changed) {
    bool flag = value <= 1;
    switch (state) {
    case D3DRS_ZENABLE:
        return Store(render.zEnable, value, value <= 2, changed);
    case D3DRS_ZWRITEENABLE:
        return Store(render.zWriteEnable, value, flag, changed);
    case D3DRS_SRCBLEND:
        return Store(render.srcBlend, value, InRange(value, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA), changed);
    case D3DRS_DESTBLEND:
        return Store(render.destBlend, value, InRange(value, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA), changed);
    case D3DRS_CULLMODE:
        return Store(render.cullMode, value, InRange(value, D3DCULL_NONE, D3DCULL_CCW), changed);
    case D3DRS_DITHERENABLE:
        return Store(render.ditherEnable, value, flag, changed);
    case D3DRS_ALPHABLENDENABLE:
        return Store(render.alphaBlendEnable, value, flag, changed);
    case D3DRS_SPECULARENABLE:
        return Store(render.specularEnable, value, flag, changed);
    case D3DRS_CLIPPING:
        return Store(render.clipping, value, flag, changed);
    case D3DRS_LIGHTING:
        return Store(render.lighting, value, flag, changed);
    default:
        changed = false;
        return D3DERR_INVALIDCALL;
    }
}

// The stage is checked before it indexes the array. Both value tests are computed up front, and
// the state type decides which one applies.
HRESULT CDeviceState::StoreTextureStageState(uint32_t stage, uint32_t type, uint32_t value, bool& changed) {
    changed = false;
    if (stage >= kStageCount)
        return D3DERR_INVALIDCALL;
    StageStates& s = stages[stage];
    bool op = InRange(value, D3DTOP_DISABLE, D3DTOP_MODULATE);
    bool arg = value <= D3DTA_TEXTURE;
    switch (type) {
    case D3DTSS_COLOROP:
        return Store(s.colorOp, value, op, changed);
    case D3DTSS_COLORARG1:
        return Store(s.colorArg1, value, arg, changed);
    case D3DTSS_COLORARG2:
        return Store(s.colorArg2, value, arg, changed);
    case D3DTSS_ALPHAOP:
        return Store(s.alphaOp, value, op, changed);
    case D3DTSS_ALPHAARG1:
        return Store(s.alphaArg1, value, arg, changed);
    case D3DTSS_ALPHAARG2:
        return Store(s.alphaArg2, value, arg, changed);
    case D3DTSS_TEXCOORDINDEX: // one set of texture coordinates
        return Store(s.texCoordIndex, value, value == 0, changed);
    default:
        return D3DERR_INVALIDCALL;
    }
}

// All three filter states accept the same range up to linear, including none, so a backend must
// cope with none for magnification and minification too.
HRESULT CDeviceState::StoreSamplerState(uint32_t sampler, uint32_t type, uint32_t value, bool& changed) {
    changed = false;
    if (sampler >= kStageCount)
        return D3DERR_INVALIDCALL;
    SamplerStates& s = samplers[sampler];
    bool address = InRange(value, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
    bool filter = value <= D3DTEXF_LINEAR;
    switch (type) {
    case D3DSAMP_ADDRESSU:
        return Store(s.addressU, value, address, changed);
    case D3DSAMP_ADDRESSV:
        return Store(s.addressV, value, address, changed);
    case D3DSAMP_MAGFILTER:
        return Store(s.magFilter, value, filter, changed);
    case D3DSAMP_MINFILTER:
        return Store(s.minFilter, value, filter, changed);
    case D3DSAMP_MIPFILTER:
        return Store(s.mipFilter, value, filter, changed);
    default:
        return D3DERR_INVALIDCALL;
    }
}

// A single vertex layout is accepted, and a refused format leaves the previous one in force.
HRESULT CDeviceState::StoreFVF(uint32_t format) {
    if (format != kVertexFvf)
        return D3DERR_INVALIDCALL;
    fvf = format;
    return D3D_OK;
}

// Scenes do not nest: a second begin fails and the first scene stays open. EndSceneCheck is the
// counterpart that clears the flag.
HRESULT CDeviceState::BeginSceneCheck() {
    if (inScene)
        return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT CDeviceState::EndSceneCheck() {
    if (!inScene)
        return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

// Lists share no vertices, strips and fans do: 4 triangles need 12 vertices as a list but 6 as a
// strip. A count of 0 still gives 2 for a strip, so callers must reject it first, as CheckDraw
// does.
uint32_t VertexCount(uint32_t type, uint32_t primitiveCount) {
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    default:
        return 0;
    }
}

HRESULT CDeviceState::CheckDraw(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride,
                                uint32_t& vertexCount) const {
    vertexCount = 0;
    // Bounds the arithmetic in VertexCount: the largest result, 3 * 2^24 = 50331648, fits in 32
    // bits.
    constexpr uint32_t kMaxPrimitives = 1u << 24;
    if (!inScene || fvf != kVertexFvf || stride != sizeof(Vertex) || !vertices || primitiveCount == 0 ||
        primitiveCount > kMaxPrimitives)
        return D3DERR_INVALIDCALL;
    vertexCount = VertexCount(type, primitiveCount);
    // An unknown primitive type shows up here as a count of 0.
    return vertexCount ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CheckCreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                           Pool pool, uint32_t maxSize, ITexture** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Levels of 0 and 1 both pass, and both mean the single level offered here.
    if (width == 0 || height == 0 || width > maxSize || height > maxSize || levels > 1 || !IsKnownFormat(format))
        return D3DERR_INVALIDCALL;
    // Managed textures may have any known format, while system memory ones must be uncompressed.
    if (usage == 0)
        return pool == D3DPOOL_MANAGED || (pool == D3DPOOL_SYSTEMMEM && !IsDxt(format)) ? D3D_OK
                                                                                         : D3DERR_INVALIDCALL;
    // The usage must equal the render target flag exactly, so combining it with another flag is
    // refused.
    if (usage == D3DUSAGE_RENDERTARGET)
        return pool == D3DPOOL_DEFAULT && (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
                   ? D3D_OK
                   : D3DERR_INVALIDCALL;
    return D3DERR_INVALIDCALL;
}

// A back buffer count of 0 passes as well as 1. A windowed device may leave its size at 0 and its
// format unknown, while full screen needs both stated.
bool IsValidPresent(const PresentParameters* p) {
    if (!p || p->multiSampleType != 0 || p->enableAutoDepthStencil || p->backBufferCount > 1)
        return false;
    if (p->backBufferFormat != D3DFMT_X8R8G8B8 && !(p->windowed && p->backBufferFormat == D3DFMT_UNKNOWN))
        return false;
    return p->windowed || (p->backBufferWidth > 0 && p->backBufferHeight > 0);
}

} // namespace platform::device
