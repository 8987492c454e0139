/*
 * Implements the Direct3D-style device interface on OpenGL, in a window of SDL. CreateGlGraphics
 * starts video and returns the graphics object, whose CreateDevice makes the context and the
 * device. State setters record values in m_State and either pass a change to the GL or mark it for
 * later; DrawPrimitiveUP settles what is still open and then streams vertices through a ring
 * buffer. Textures, shaders and queries hold a reference on the device, so it outlives them. GL
 * bindings are cached without locks, so calls belong on the drawing thread; texture copies may run
 * on an upload thread, tracked by tickets and fence serials.
 */
#include "platform/GlDevice.h"

#include "platform/DeviceCommon.h"
#include "platform/GlFunctions.h"
#include "platform/GlUploadThread.h"
#include "platform/SdlWindow.h"
#include "platform/TestHooks.h"
#include "platform/WindowLog.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The GL driver keeps allocations of its own until the process ends. It is
// kept loaded to the end (below), so that its frames have names and the
// test programs' leak check can leave them out by name.

namespace platform {

namespace {

using device::CRefCounted;
using gl::f;

// Keeps every library loaded now, the GL driver among them, mapped until the
// process ends.
void KeepLibrariesLoaded() {
    static bool done = false;
    // The flag holds for the whole process: a second device repeats nothing, and libraries loaded
    // after the first call are not pinned.
    if (done)
        return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD makes dlopen touch just what is already mapped, and RTLD_NODELETE marks
            // it to stay after its last dlclose. The main program reports an empty name and is
            // skipped.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on to the next library; another value would stop it.
            return 0;
        },
        nullptr);
}

// Errors left by earlier calls (not read outside debug builds) would be taken
// for the next check's.
void DrainGlErrors() {
    // The GL can hold more than one error, so a single read may not be enough. The limit of 16
    // ends the loop when GetError keeps on reporting, as it can without a usable context.
    for (int i = 0; i < 16 && f.GetError() != GL_NO_ERROR; ++i) {
    }
}
using gl::f;

// Consulted when a texture is created. A texture made before a change keeps the layout stored in
// its own m_Gl.
bool g_ForceDxtDecoding = false;
// Uploads looks at this on each call, so it may change while the thread runs: new copies then stay
// on the drawing thread, while UploadThread still reaches the running one for waits.
bool g_UploadsOnDrawingThread = false;
GLint g_MaxTextureSize = 0; // from the last context made; 0 before

class CGlDevice;
// MakeCurrent compares against this to skip needless switches. Code that changes the context by
// other means has to clear it, as CreateDevice and the device's destructor do.
CGlDevice* g_Current = nullptr; // the device whose context is current

#ifndef NDEBUG
// Debug builds check every call for errors of the GL.
HRESULT CheckGl() { return f.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR; }
#else
// With NDEBUG no error is read and success is reported. Places that need a real answer, such as
// MakeName, Create and Init, therefore call GetError themselves.
HRESULT CheckGl() { return D3D_OK; }
#endif

// How a format is stored and uploaded.
struct GlFormat {
    // internal is the GL's own storage; format and type describe the memory given to it. MakeName
    // may rewrite the last two for a texture, so uploads and readbacks must take them from the
    // texture's m_Gl and not from GetGlFormat.
    GLenum internal, format, type;
    bool compressed;
};

// Without nativeDxt the DXT formats become plain 32-bit storage with compressed unset. IsDxt
// together with an unset compressed is how Upload and LockRect then know that blocks are decoded
// and kept aside. An unlisted format yields internal 0, which the GL refuses when the texture is
// made.
GlFormat GetGlFormat(Format format, bool nativeDxt) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // The _REV type reads a texel as one machine word with alpha in the top bits, matching
        // A8R8G8B8: 0xFF102030 is alpha FF, red 10, green 20, blue 30.
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    case D3DFMT_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
    case D3DFMT_R5G6B5:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
        if (!nativeDxt) // decoded to A8R8G8B8 words
            return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
        return {format == D3DFMT_DXT1   ? GLenum(0x83F1) // COMPRESSED_RGBA_S3TC_DXT1
                : format == D3DFMT_DXT3 ? GLenum(0x83F2)
                                        : GLenum(0x83F3),
                0, 0, true};
    default:
        return {0, 0, 0, false};
    }
}

GLenum GlBlend(uint32_t blend) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

// Quads one index list of 16-bit indices covers.
constexpr uint32_t kIndexedQuads = 16384;

// Whether a triangle list is all quads drawn as A B C, C B D.
bool IsQuadList(const Vertex* v, uint32_t count) {
    // An empty list is no quad list, and a count that six does not divide cannot be one.
    if (count == 0 || count % 6 != 0)
        return false;
    // Whole vertices are compared byte for byte, so shared corners must agree in colours and
    // texture coordinates too. Of vertices 0 to 5, number 3 must equal 2 and number 4 must equal
    // 1. A single quad that differs sends the whole list down the plain path.
    for (uint32_t i = 0; i < count; i += 6)
        if (std::memcmp(&v[i + 3], &v[i + 2], sizeof(Vertex)) != 0 ||
            std::memcmp(&v[i + 4], &v[i + 1], sizeof(Vertex)) != 0)
            return false;
    return true;
}

GLenum GlPrimitive(uint32_t type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// A linked program and the target transform it was last given.
struct Program {
    GLuint name = 0;
    GLint target = -1;
    // Version 0 matches no device version, since m_TargetVersion starts at 1 and counts up. A new
    // program thus gets its transform at its first draw.
    uint32_t targetVersion = 0;
};

// Returns 0 on failure with the shader already deleted, so the caller has nothing to free.
GLuint CompileShader(GLenum kind, const std::string& text, std::string* log) {
    GLuint shader = f.CreateShader(kind);
    const char* source = text.c_str();
    f.ShaderSource(shader, 1, &source, nullptr);
    f.CompileShader(shader);
    GLint ok = 0;
    f.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (log) {
            GLint length = 0;
            f.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
            // The reported length may be 0; at least one byte keeps &text[0] and the size passed
            // on valid. Assigning through c_str then drops the terminating zero.
            std::string text(size_t(length > 0 ? length : 1), '\0');
            f.GetShaderInfoLog(shader, GLsizei(text.size()), nullptr, &text[0]);
            log->assign(text.c_str());
        }
        f.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles and links the fragment text with the vertex shader; the
// compiler's or linker's messages in `log` on failure.
bool LinkProgram(const std::string& fragmentText, Program* program, std::string* log) {
    // Each failure below deletes what was made so far and leaves *program unwritten, so the caller
    // needs no clean-up.
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, device::kVertexShaderText, log);
    if (!vertex)
        return false;
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentText, log);
    if (!fragment) {
        f.DeleteShader(vertex);
        return false;
    }
    GLuint name = f.CreateProgram();
    f.AttachShader(name, vertex);
    f.AttachShader(name, fragment);
    // An output location takes effect at the next link, so this has to come before LinkProgram.
    f.BindFragDataLocation(name, 0, "pixelColour_");
    f.LinkProgram(name);
    // Attached shaders are merely marked for deletion here; the GL frees them once the program
    // that holds them goes.
    f.DeleteShader(vertex);
    f.DeleteShader(fragment);
    GLint ok = 0;
    f.GetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (log) {
            GLint length = 0;
            f.GetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
            std::string text(size_t(length > 0 ? length : 1), '\0');
            f.GetProgramInfoLog(name, GLsizei(text.size()), nullptr, &text[0]);
            log->assign(text.c_str());
        }
        f.DeleteProgram(name);
        return false;
    }
    program->name = name;
    program->target = f.GetUniformLocation(name, "uTarget");
    program->targetVersion = 0;
    // Uniform1i writes to the program in use, hence UseProgram. That changes the GL's program
    // without m_UsedProgram knowing, so callers pair this function with ForgetProgram; otherwise a
    // draw could skip a switch it needs. A sampler the text does not use has location -1, which
    // the GL ignores.
    f.UseProgram(name);
    f.Uniform1i(f.GetUniformLocation(name, "sTexture0"), 0);
    f.Uniform1i(f.GetUniformLocation(name, "sTexture1"), 1);
    return true;
}

// The fixed-function stages as GLSL, for one combination of stage states.
std::string FixedFunctionText(const device::StageStates* stages, bool specular) {
    auto arg = [](uint32_t a) {
        return a == D3DTA_TEXTURE ? std::string("tex") : a == D3DTA_DIFFUSE ? std::string("vDiffuse")
                                                                             : std::string("current");
    };
    // Operations other than the two selects come out as a product. A stage that multiplies texture
    // and diffuse in both colour and alpha becomes "current = vec4(tex.rgb * vDiffuse.rgb, tex.a *
    // vDiffuse.a)".
    auto op = [&](uint32_t o, uint32_t a1, uint32_t a2, const char* part) {
        std::string x = arg(a1) + part, y = arg(a2) + part;
        return o == D3DTOP_SELECTARG1 ? x : o == D3DTOP_SELECTARG2 ? y : x + " * " + y;
    };
    std::string text = std::string(device::kFragmentPrelude) +
                       "void main() {\n"
                       "    vec4 current = vDiffuse;\n"
                       "    vec4 tex;\n";
    for (uint32_t s = 0; s < device::kStageCount; ++s) {
        const device::StageStates& st = stages[s];
        // The first disabled stage ends the chain, and later ones are ignored even when set. With
        // stage 0 disabled the result is the diffuse colour itself.
        if (st.colorOp == D3DTOP_DISABLE)
            break;
        text += "    tex = texture(sTexture" + std::to_string(s) + ", vTexCoord);\n";
        // A disabled alpha operation hands on the alpha so far, while the colour of the stage
        // still applies.
        std::string alpha = st.alphaOp == D3DTOP_DISABLE ? std::string("current.a")
                                                         : op(st.alphaOp, st.alphaArg1, st.alphaArg2, ".a");
        text += "    current = vec4(" + op(st.colorOp, st.colorArg1, st.colorArg2, ".rgb") + ", " + alpha + ");\n";
    }
    // Specular is added after the last stage and capped at 1 per channel; alpha stays as it was.
    if (specular)
        text += "    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
    text += "    pixelColour_ = current;\n}\n";
    return text;
}

// Packs the states FixedFunctionText reads into a map key. A stage takes 14 bits: three for each
// of the two operations and two for each of the four arguments. A value too wide for its field
// would spill into its neighbour, and two different state sets could then share one program.
// Stages after a disabled one still count, so equal texts may be stored under several keys.
uint32_t FixedFunctionKey(const device::StageStates* stages, bool specular) {
    uint32_t key = specular ? 1 : 0;
    for (uint32_t s = 0; s < device::kStageCount; ++s) {
        const device::StageStates& st = stages[s];
        key = key << 14 | st.colorOp << 11 | st.colorArg1 << 9 | st.colorArg2 << 7 | st.alphaOp << 4 |
              st.alphaArg1 << 2 | st.alphaArg2;
    }
    return key;
}

class CGlTexture;

// The back buffer, or level 0 of a render-target texture. References count
// on the owner.
class CGlSurface final : public ISurface {
public:
    // A null texture marks the back buffer, and the methods branch on that.
    CGlSurface(CGlDevice* device, CGlTexture* texture) : m_Device(device), m_Texture(texture) {}
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetDesc(SurfaceDesc* desc) override;
    HRESULT ReadPixels(const PixelRect& area, uint32_t* pixels) override;

    CGlTexture* Texture() const { return m_Texture; }

private:
    CGlDevice* m_Device;
    CGlTexture* m_Texture;
};

// A texture with one level, in one of three forms: a GL texture filled through m_Staging, a pixel
// buffer, or plain host memory. The last two serve the system-memory pool. Create chooses the
// form, and later calls recognise host memory by a non-empty m_Host[0].
class CGlTexture final : public CRefCounted<ITexture> {
public:
    CGlTexture(CGlDevice* device, uint32_t width, uint32_t height, uint32_t usage, Format format, Pool pool);
    ~CGlTexture() override;
    // Makes the GL texture; D3D_OK or an allocation failure.
    HRESULT Create();

    uint32_t GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(uint32_t level, SurfaceDesc* desc) override;
    HRESULT GetSurfaceLevel(uint32_t level, ISurface** surface) override;
    HRESULT LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;

    GLuint Name() const { return m_Name; }
    // The framebuffer that draws into the texture (made on first use).
    GLuint Framebuffer();
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    bool IsRenderTarget() const { return m_Usage == D3DUSAGE_RENDERTARGET; }
    Pool GetPool() const { return m_Pool; }
    Format GetFormat() const { return m_Format; }
    bool IsLocked() const { return m_Locked; }
    const GlFormat& Gl() const { return m_Gl; }
    // A system-memory texture's pixel buffer.
    GLuint PixelBuffer() const { return m_PixelBuffer; }
    // A system-memory texture the upload thread copies from: plain memory.
    bool HostMemory() const { return !m_Host[0].empty(); }
    // The half locked last, which is the one UpdateTexture copies from.
    const uint8_t* HostBits() const { return m_Host[m_HostIndex].data(); }
    // A copy of a managed texture on the upload thread not yet shown.
    bool UploadPending() const { return m_UploadTicket != 0; }

private:
    friend class CGlDevice;
    // Makes a GL texture for this size and format; D3D_OK or a failure.
    HRESULT MakeName(GLuint* name);
    void Upload();

    CGlDevice* m_Device;
    uint32_t m_Width, m_Height, m_Usage;
    Format m_Format;
    Pool m_Pool;
    GlFormat m_Gl{};
    GLuint m_Name = 0;
    GLuint m_Framebuffer = 0;
    CGlSurface m_Surface;
    bool m_Locked = false;
    // Kept from LockRect so that UnlockRect can leave out the upload after a read-only lock.
    uint32_t m_LockFlags = 0;
    // Counts the locks that go through m_Staging; UnlockRect uses it to decide whether to keep
    // that memory.
    uint32_t m_LockCount = 0;
    std::vector<uint8_t> m_Staging;
    // DXT levels decoded on upload keep their blocks here, for later locks.
    std::vector<uint8_t> m_Blocks;
    // A system-memory texture is a pixel buffer, mapped while locked; when
    // the upload thread copies from it, plain memory instead, in two halves
    // so that a discarding lock need not wait for a copy still reading one.
    GLuint m_PixelBuffer = 0;
    std::vector<uint8_t> m_Host[2];
    int m_HostIndex = 0;
    uint64_t m_HostTicket[2] = {}; // the last copy reading each half
    // A managed texture the upload thread fills has a second GL texture: the
    // thread writes it while draws go on reading the first, and the two
    // swap when the drawing thread next needs the texture.
    GLuint m_Spare = 0;
    uint64_t m_SpareFreeAfter = 0; // the fence after the spare's last reads
    uint64_t m_UploadTicket = 0;   // the copy into the spare, until shown
    uint64_t m_UploadFence = 0;    // the fence that copy waited for
    // Its address goes to the upload thread with the job. The drawing thread clears it before
    // queueing and reads it only after waiting for the ticket, and the texture must not be
    // destroyed before that wait.
    bool m_UploadFailed = false;
};

class CGlPixelShader final : public CRefCounted<IPixelShader> {
public:
    CGlPixelShader(CGlDevice* device, const Program& program);
    ~CGlPixelShader() override;
    Program program;

private:
    CGlDevice* m_Device;
};

class CGlQuery final : public CRefCounted<IQuery> {
public:
    explicit CGlQuery(CGlDevice* device);
    ~CGlQuery() override;
    HRESULT Issue(uint32_t flags) override;
    HRESULT GetData(void* data, uint32_t size, uint32_t flags) override;
    HRESULT Wait(uint32_t timeoutMs) override;

private:
    // The fence's state after waiting for it at most `timeoutNs`.
    HRESULT WaitSync(GLbitfield flags, GLuint64 timeoutNs);

    CGlDevice* m_Device;
    GLsync m_Sync = nullptr;
    uint64_t m_Serial = 0; // the device's count of fences when it was made
};

class CGlDevice final : public CRefCounted<IDevice> {
public:
    CGlDevice(SDL_Window* window, SDL_GLContext context) : m_Window(window), m_Context(context), m_Back(this, nullptr) {
        m_Target = &m_Back;
    }
    ~CGlDevice() override;

    HRESULT Init(const PresentParameters* parameters);
    void MakeCurrent() {
        if (g_Current != this) {
            SDL_GL_MakeCurrent(m_Window, m_Context);
            g_Current = this;
        }
    }
    // Binds a texture on the unit kept for uploads, away from the stages.
    void BindForUpload(GLuint texture);
    // The device keeps plain, uncounted pointers to bound textures and shaders. Their destructors
    // call Unbind so that none is left pointing at a destroyed object.
    void Unbind(CGlTexture* texture);
    void Unbind(CGlPixelShader* shader);
    bool NativeDxt() const { return m_NativeDxt && !g_ForceDxtDecoding; }
    // The upload thread, started at the first call; null while uploads stay
    // on this thread.
    gl::CUploadThread* Uploads();
    // The upload thread if it runs, whatever the setting says now.
    gl::CUploadThread* UploadThread() const { return m_Uploads.get(); }
    // Waits for a texture's copy on the upload thread and shows it.
    void ShowUpload(CGlTexture* texture);
    // Waits for a texture's copies on the upload thread before it goes.
    void ForgetUploads(CGlTexture* texture);
    // Fences of the drawing context count up; all commands before fence n
    // are done once a wait on it (or a later one) came back.
    uint64_t NextFenceSerial() { return ++m_FenceSerial; }
    // The maximum keeps the serial from going back when fences are waited for out of order: after
    // 8, a late wait on 6 leaves 8.
    void FenceDone(uint64_t serial) { m_DoneSerial = std::max(m_DoneSerial, serial); }
    uint32_t BackWidth() const { return m_BackWidth; }
    uint32_t BackHeight() const { return m_BackHeight; }
    int DrawableHeight() const { return m_DrawableHeight; }
    // ~0u stands for no known program, so that the next draw calls UseProgram whichever program it
    // needs.
    void ForgetProgram() { m_UsedProgram = ~0u; }

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT Reset(PresentParameters* parameters) override;
    HRESULT GetRenderTarget(uint32_t index, ISurface** surface) override;
    HRESULT SetRenderTarget(uint32_t index, ISurface* surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present() override;
    HRESULT Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    HRESULT SetRenderState(uint32_t state, uint32_t value) override;
    HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    HRESULT SetTexture(uint32_t stage, ITexture* texture) override;
    HRESULT SetFVF(uint32_t fvf) override { return m_State.StoreFVF(fvf); }
    HRESULT SetPixelShader(IPixelShader* shader) override;
    HRESULT DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    HRESULT UpdateTexture(ITexture* source, ITexture* destination) override;
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                          ITexture** texture) override;
    HRESULT CreateQuery(uint32_t type, IQuery** query) override;
    HRESULT CreatePixelShader(const void* code, IPixelShader** shader) override;
    HRESULT CompilePixelShader(const char* source, size_t length, const char* entryPoint, const char* profile,
                               uint32_t flags, IBuffer** code, IBuffer** errors, IConstantTable** constants) override;

private:
    HRESULT ApplyPresent(const PresentParameters* parameters);
    // Queues the copy on the upload thread; a failure leaves it to the caller.
    HRESULT UpdateOnUploadThread(CGlTexture* from, CGlTexture* to);
    // Waits for the texture's copy on the upload thread; false without one.
    bool FinishUpload(CGlTexture* texture);
    void ResetStates();
    void BindTarget();
    void ApplyCull();
    void ApplySampler(uint32_t sampler);
    void BindStageTexture(uint32_t stage);
    bool SelectProgram();

    SDL_Window* m_Window;
    SDL_GLContext m_Context;
    device::CDeviceState m_State;
    bool m_NativeDxt = false;

    CGlSurface m_Back;
    // Uncounted and not null from the constructor on; BindTarget and Unbind use it without a
    // check.
    CGlSurface* m_Target;
    uint32_t m_BackWidth = 0, m_BackHeight = 0;
    int m_DrawableHeight = 0;
    uint32_t m_TargetVersion = 1;
    // Scale x, scale y, offset x and offset y from pixels to clip space, sent to programs as
    // uTarget.
    float m_TargetTransform[4] = {};

    CGlTexture* m_Textures[device::kStageCount] = {};
    GLuint m_WhiteTexture = 0;
    GLuint m_Samplers[device::kStageCount] = {};
    // 0 is not the enum of a texture unit, so the first bind selects its unit for real.
    GLenum m_ActiveUnit = 0;

    CGlPixelShader* m_PixelShader = nullptr;
    // A std::map leaves its entries in place as it grows; m_Program relies on this, since it
    // points into them.
    std::map<uint32_t, Program> m_FixedPrograms;
    Program* m_Program = nullptr; // what draws use; null when states changed
    GLuint m_UsedProgram = ~0u;
    bool m_BlendDirty = true;

    GLuint m_VertexArray = 0;
    GLuint m_VertexBuffer = 0;
    GLuint m_QuadIndices = 0; // 0 1 2 2 1 3 for each of kIndexedQuads quads
    // Starts at 4 MiB; DrawPrimitiveUP doubles it when a single draw would not fit.
    size_t m_RingSize = 4u << 20;
    size_t m_RingOffset = 0;

    std::unique_ptr<gl::CUploadThread> m_Uploads;
    // Set before the attempt, so a thread that failed to start is not tried again and copies stay
    // on the drawing thread.
    bool m_UploadsTried = false;
    uint32_t m_PendingUploads = 0; // textures with a copy not yet shown
    uint64_t m_FenceSerial = 0, m_DoneSerial = 0;
};

// ---- surface ----

uint32_t CGlSurface::AddRef() { return m_Texture ? m_Texture->AddRef() : m_Device->AddRef(); }
// Passing the count on means that a held surface keeps its owner alive. Since the surface is a
// member of that owner, the last Release may destroy the surface as well.
uint32_t CGlSurface::Release() { return m_Texture ? m_Texture->Release() : m_Device->Release(); }

HRESULT CGlSurface::GetDesc(SurfaceDesc* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    if (m_Texture)
        return m_Texture->GetLevelDesc(0, desc);
    *desc = SurfaceDesc{D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, m_Device->BackWidth(),
                        m_Device->BackHeight()};
    return D3D_OK;
}

// Returns tightly packed rows from the top down, with alpha forced to opaque whatever the target
// holds. It binds the read framebuffer alone, so the drawing target chosen by BindTarget stays in
// force.
HRESULT CGlSurface::ReadPixels(const PixelRect& area, uint32_t* pixels) {
    uint32_t width = m_Texture ? m_Texture->Width() : m_Device->BackWidth();
    uint32_t height = m_Texture ? m_Texture->Height() : m_Device->BackHeight();
    if (!pixels || !device::IsAreaInside(area, width, height))
        return D3DERR_INVALIDCALL;
    m_Device->MakeCurrent();
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (m_Texture) {
        f.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Texture->Framebuffer());
        f.ReadPixels(area.left, area.top, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    } else {
        // Rows of the window count from the bottom.
        f.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        f.ReadBuffer(GL_BACK);
        // With a drawable 768 rows high and an area from 100 to 300, reading starts at GL row 768
        // - 300 = 468 and ends before 668, which is 100 rows below the top.
        f.ReadPixels(area.left, m_Device->DrawableHeight() - area.bottom, w, h, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        std::vector<uint32_t> row(static_cast<size_t>(w));
        // The GL delivered the lowest row first, so rows trade places from the outside inwards. Of
        // five rows, 0 and 4 swap, then 1 and 3, and row 2 stays.
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), pixels + size_t(top) * w, size_t(w) * 4);
            std::memcpy(pixels + size_t(top) * w, pixels + size_t(bottom) * w, size_t(w) * 4);
            std::memcpy(pixels + size_t(bottom) * w, row.data(), size_t(w) * 4);
        }
    }
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i)
        pixels[i] |= 0xFF000000u;
    return CheckGl();
}

// ---- texture ----

CGlTexture::CGlTexture(CGlDevice* device, uint32_t width, uint32_t height, uint32_t usage, Format format, Pool pool)
    : m_Device(device), m_Width(width), m_Height(height), m_Usage(usage), m_Format(format), m_Pool(pool),
      m_Surface(device, this) {
    // Keeps the device, and with it the GL context, alive until the last line of the destructor.
    // That Release may destroy the device, so nothing may use m_Device after it.
    m_Device->AddRef();
}

CGlTexture::~CGlTexture() {
    // The order matters. The context must be current before GL names are deleted, copies must end
    // before the memory and textures they use go, and Unbind must put stages and target back on
    // something that remains.
    m_Device->MakeCurrent();
    m_Device->ForgetUploads(this);
    m_Device->Unbind(this);
    if (m_Framebuffer)
        f.DeleteFramebuffers(1, &m_Framebuffer);
    if (m_Name)
        f.DeleteTextures(1, &m_Name);
    if (m_Spare)
        f.DeleteTextures(1, &m_Spare);
    if (m_PixelBuffer) {
        if (m_Locked) {
            f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, m_PixelBuffer);
            f.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
            f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        }
        f.DeleteBuffers(1, &m_PixelBuffer);
    }
    m_Device->Release();
}

// For the system-memory pool, asking for Uploads here may start the upload thread. The answer
// fixes the texture's form for its whole life, even if the setting changes later.
HRESULT CGlTexture::Create() {
    m_Device->MakeCurrent();
    m_Gl = GetGlFormat(m_Format, m_Device->NativeDxt());
    if (m_Pool == D3DPOOL_SYSTEMMEM && m_Device->Uploads()) {
        try {
            // Just the first half; LockRect allocates the other when a discarding lock finds this
            // one still being read.
            m_Host[0].resize(device::LevelBytes(m_Format, m_Width, m_Height));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return D3D_OK;
    }
    if (m_Pool == D3DPOOL_SYSTEMMEM) {
        // Older errors are cleared so that the GetError below speaks for this buffer, in builds
        // where CheckGl reads nothing too.
        DrainGlErrors();
        f.GenBuffers(1, &m_PixelBuffer);
        f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, m_PixelBuffer);
        f.BufferData(GL_PIXEL_UNPACK_BUFFER, GLsizeiptr(device::LevelBytes(m_Format, m_Width, m_Height)), nullptr,
                     GL_STREAM_DRAW);
        f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        const GLenum error = f.GetError();
        if (error == GL_OUT_OF_MEMORY)
            return E_OUTOFMEMORY;
        return error == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
    }
    return MakeName(&m_Name);
}

// Allocates level 0 without contents and reports the GL's own error. The spare texture is made
// here as well, because its settings must equal those of the first: the two swap roles. After a
// failure the name stays in *name, and deleting it is left to the caller or the texture's
// destructor.
HRESULT CGlTexture::MakeName(GLuint* name) {
    f.GenTextures(1, name);
    m_Device->BindForUpload(*name);
    DrainGlErrors();
    f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // These formats carry no alpha, so sampling gives 1 whatever the stored bits are.
    if (m_Format == D3DFMT_X8R8G8B8 || m_Format == D3DFMT_R5G6B5)
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if ((m_Format == D3DFMT_A8R8G8B8 || m_Format == D3DFMT_X8R8G8B8) && !IsRenderTarget()) {
        // Stored byte for byte as given (blue first) and swizzled when
        // sampled: uploads then copy without a conversion per texel.
        m_Gl.format = GL_RGBA;
        // In little-endian memory the word 0xFF102030 lies as 30 20 10 FF and is stored as red 30,
        // green 20, blue 10. The swizzles then sample red from stored blue, 10, and blue from
        // stored red, 30. Because m_Gl changes along with the storage, LockRect reads back the
        // same bytes that went in. Render targets are left out, since a swizzle affects sampling
        // but not drawing.
        m_Gl.type = GL_UNSIGNED_BYTE;
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
        f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
    }
    // Compressed levels start undefined, like every new level.
    f.TexImage2D(GL_TEXTURE_2D, 0, GLint(m_Gl.internal), GLsizei(m_Width), GLsizei(m_Height), 0,
                 m_Gl.compressed ? GL_RGBA : m_Gl.format, m_Gl.compressed ? GL_UNSIGNED_BYTE : m_Gl.type, nullptr);
    GLenum error = f.GetError();
    if (error == GL_OUT_OF_MEMORY)
        return D3DERR_OUTOFVIDEOMEMORY;
    return error == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
}

// Needs the device's context current. Only the first call binds anything, so callers bind the
// returned name themselves.
GLuint CGlTexture::Framebuffer() {
    if (!m_Framebuffer) {
        f.GenFramebuffers(1, &m_Framebuffer);
        // Made on the read binding, which leaves the drawing target alone.
        f.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
        f.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Name, 0);
    }
    return m_Framebuffer;
}

HRESULT CGlTexture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) {
    if (level != 0 || !desc)
        return D3DERR_INVALIDCALL;
    *desc = SurfaceDesc{m_Format, m_Usage, m_Pool, m_Width, m_Height};
    return D3D_OK;
}

HRESULT CGlTexture::GetSurfaceLevel(uint32_t level, ISurface** surface) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level != 0 || !IsRenderTarget())
        return D3DERR_INVALIDCALL;
    // The surface has no count of its own: this reference is on the texture, and Release on the
    // surface gives it back.
    AddRef();
    *surface = &m_Surface;
    return D3D_OK;
}

// Hands out the level's memory in one of three ways: a host half, the mapped pixel buffer, or
// m_Staging, which UnlockRect uploads. Levels other than 0, a second lock before the unlock, and
// pools other than managed and system memory are refused. The texture counts as locked only once
// there is memory to return.
HRESULT CGlTexture::LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t flags) {
    if (!locked || level != 0 || m_Locked || (m_Pool != D3DPOOL_MANAGED && m_Pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    const bool dxt = device::IsDxt(m_Format);
    const uint32_t pitch = GetRowPitch(m_Format, m_Width);
    size_t offset;
    // The area merely moves the start pointer; the pitch stays that of a full row, so callers step
    // through the whole level's layout.
    if (!device::LockOffset(m_Format, m_Width, m_Height, pitch, rect, &offset))
        return D3DERR_INVALIDCALL;
    if (m_Pool == D3DPOOL_SYSTEMMEM && HostMemory()) {
        // Memory no copy reads any more: with a discarding lock the other
        // half when a copy still reads this one.
        gl::CUploadThread* uploads = m_Device->UploadThread();
        // Suppose half 0 is still being copied. A discarding lock moves to half 1, allocates it on
        // first use, and waits below for half 1's own last copy. If memory runs out it returns to
        // half 0 and waits for that instead. Without the discard flag the old contents must stay
        // visible, so the half is kept and its copy waited for.
        if (uploads && (flags & D3DLOCK_DISCARD) && !uploads->IsDone(m_HostTicket[m_HostIndex])) {
            m_HostIndex ^= 1;
            try {
                m_Host[m_HostIndex].resize(m_Host[m_HostIndex ^ 1].size());
            } catch (const std::bad_alloc&) {
                m_HostIndex ^= 1;
            }
        }
        if (uploads)
            uploads->Wait(m_HostTicket[m_HostIndex]);
        m_Locked = true;
        m_LockFlags = flags;
        locked->pitch = int(pitch);
        locked->bits = m_Host[m_HostIndex].data() + offset;
        return D3D_OK;
    }
    if (m_Pool == D3DPOOL_SYSTEMMEM) {
        // The buffer's memory itself; a discarding lock lets the driver hand
        // out fresh memory while an upload may still read the old.
        m_Device->MakeCurrent();
        const size_t bytes = device::LevelBytes(m_Format, m_Width, m_Height);
        f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, m_PixelBuffer);
        // No unsynchronised access is asked for, so without the discard flag the driver waits for
        // uploads that still read the buffer before it returns the pointer.
        void* bits = f.MapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, GLsizeiptr(bytes),
                                      GL_MAP_WRITE_BIT | ((flags & D3DLOCK_DISCARD) ? GL_MAP_INVALIDATE_BUFFER_BIT
                                                                                    : GL_MAP_READ_BIT));
        // Other uploads read client memory: the buffer is bound only while used.
        f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        if (!bits) {
            DrainGlErrors();
            return D3DERR_DRIVERINTERNALERROR;
        }
        m_Locked = true;
        m_LockFlags = flags;
        locked->pitch = int(pitch);
        locked->bits = static_cast<uint8_t*>(bits) + offset;
        return D3D_OK;
    }
    if (UploadPending()) {
        // The lock reads, and its unlock writes, what that copy leaves.
        m_Device->MakeCurrent();
        m_Device->ShowUpload(this);
    }
    m_Staging.resize(device::LevelBytes(m_Format, m_Width, m_Height));
    // Upload sends the whole level even when a small area was locked, so the rest of m_Staging
    // must first hold the current picture. A discarding lock skips this and leaves it to the
    // caller to write the whole level.
    if (!(flags & D3DLOCK_DISCARD)) {
        if (dxt && !m_Gl.compressed) {
            // The GL holds decoded texels here and cannot give the blocks back, so they come from
            // the copy Upload kept. Before the first upload m_Blocks is empty and the sizes
            // differ.
            if (m_Blocks.size() == m_Staging.size())
                m_Staging = m_Blocks;
        } else {
            m_Device->MakeCurrent();
            m_Device->BindForUpload(m_Name);
            if (m_Gl.compressed)
                f.GetCompressedTexImage(GL_TEXTURE_2D, 0, m_Staging.data());
            else
                f.GetTexImage(GL_TEXTURE_2D, 0, m_Gl.format, m_Gl.type, m_Staging.data());
        }
    }
    m_Locked = true;
    m_LockFlags = flags;
    ++m_LockCount;
    locked->pitch = int(pitch);
    locked->bits = m_Staging.data() + offset;
    return D3D_OK;
}

// Sends all of m_Staging to m_Name, the texture draws read now. A pending copy must have been
// shown before, which LockRect sees to; otherwise its swap would later hide this picture.
void CGlTexture::Upload() {
    m_Device->MakeCurrent();
    m_Device->BindForUpload(m_Name);
    const GLsizei w = GLsizei(m_Width), h = GLsizei(m_Height);
    if (m_Gl.compressed) {
        f.CompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, m_Gl.internal, GLsizei(m_Staging.size()),
                                  m_Staging.data());
    } else if (device::IsDxt(m_Format)) {
        m_Blocks = m_Staging;
        std::vector<uint32_t> pixels(size_t(m_Width) * m_Height);
        device::DecodeDxt(m_Format, m_Blocks.data(), GetRowPitch(m_Format, m_Width), m_Width, m_Height,
                          pixels.data());
        f.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, m_Gl.format, m_Gl.type, pixels.data());
    } else {
        f.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, m_Gl.format, m_Gl.type, m_Staging.data());
    }
}

HRESULT CGlTexture::UnlockRect(uint32_t level) {
    if (level != 0 || !m_Locked)
        return D3DERR_INVALIDCALL;
    // Cleared before the steps that can fail, so the lock is over even when the unlock reports an
    // error.
    m_Locked = false;
    // Host memory needs no GL call; its contents stay here until UpdateTexture copies them.
    if (m_Pool == D3DPOOL_SYSTEMMEM && HostMemory())
        return D3D_OK;
    if (m_Pool == D3DPOOL_SYSTEMMEM) {
        m_Device->MakeCurrent();
        f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, m_PixelBuffer);
        // False when the system lost the buffer's contents meanwhile.
        const bool kept = f.UnmapBuffer(GL_PIXEL_UNPACK_BUFFER) == GL_TRUE;
        f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        const HRESULT result = CheckGl();
        return kept ? result : D3DERR_DRIVERINTERNALERROR;
    }
    if (!(m_LockFlags & D3DLOCK_READONLY))
        Upload();
    // Textures filled once (images) give their memory back; ones filled
    // again and again (videos) keep it for the next frame.
    if (m_LockCount < 2)
        std::vector<uint8_t>().swap(m_Staging);
    return CheckGl();
}

// ---- shader, query ----

CGlPixelShader::CGlPixelShader(CGlDevice* device, const Program& linked) : program(linked), m_Device(device) {
    m_Device->AddRef();
}

CGlPixelShader::~CGlPixelShader() {
    m_Device->MakeCurrent();
    m_Device->Unbind(this);
    f.DeleteProgram(program.name);
    m_Device->Release();
}

CGlQuery::CGlQuery(CGlDevice* device) : m_Device(device) { m_Device->AddRef(); }

CGlQuery::~CGlQuery() {
    if (m_Sync) {
        m_Device->MakeCurrent();
        f.DeleteSync(m_Sync);
    }
    m_Device->Release();
}

// A new fence replaces the last, reached or not. The serial is taken right after the fence enters
// the command stream, so serials follow stream order, which is what makes FenceDone's single
// number enough.
HRESULT CGlQuery::Issue(uint32_t flags) {
    if (flags != D3DISSUE_END)
        return D3DERR_INVALIDCALL;
    m_Device->MakeCurrent();
    if (m_Sync)
        f.DeleteSync(m_Sync);
    m_Sync = f.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!m_Sync)
        return D3DERR_DRIVERINTERNALERROR;
    m_Serial = m_Device->NextFenceSerial();
    return D3D_OK;
}

// S_FALSE means that the time ran out with commands still open. A fence that was reached also
// raises the device's done serial, which can spare UpdateOnUploadThread a fence of its own.
// Without an issued fence the call is refused.
HRESULT CGlQuery::WaitSync(GLbitfield flags, GLuint64 timeoutNs) {
    if (!m_Sync)
        return D3DERR_INVALIDCALL;
    m_Device->MakeCurrent();
    GLenum state = f.ClientWaitSync(m_Sync, flags, timeoutNs);
    if (state == GL_TIMEOUT_EXPIRED)
        return S_FALSE;
    if (state == GL_WAIT_FAILED)
        return D3DERR_DRIVERINTERNALERROR;
    m_Device->FenceDone(m_Serial);
    return S_OK;
}

HRESULT CGlQuery::GetData(void* data, uint32_t size, uint32_t flags) {
    // A timeout of 0 only polls. The flush flag matters to a caller that polls in a loop: without
    // it the commands before the fence may still wait unsent, and the loop could run on.
    HRESULT result = WaitSync((flags & D3DGETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
    // data is written only once the fence is reached. With null or fewer than four bytes the state
    // still comes back as the result.
    if (result == S_OK && data && size >= sizeof(uint32_t)) {
        uint32_t done = 1;
        std::memcpy(data, &done, sizeof done);
    }
    return result;
}

HRESULT CGlQuery::Wait(uint32_t timeoutMs) {
    // The driver sleeps on the fence; the thread uses no processor meanwhile.
    return WaitSync(GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(timeoutMs) * 1000000u);
}

// ---- device ----

CGlDevice::~CGlDevice() {
    MakeCurrent();
    // The upload thread ends first, while the window and context it was started with still exist.
    m_Uploads.reset();
    for (auto& entry : m_FixedPrograms)
        f.DeleteProgram(entry.second.name);
    f.DeleteTextures(1, &m_WhiteTexture);
    f.DeleteSamplers(GLsizei(device::kStageCount), m_Samplers);
    f.DeleteBuffers(1, &m_VertexBuffer);
    f.DeleteBuffers(1, &m_QuadIndices);
    f.DeleteVertexArrays(1, &m_VertexArray);
    SDL_GL_MakeCurrent(m_Window, nullptr);
    SDL_GL_DeleteContext(m_Context);
    // A later device could be allocated at this same address; with a stale pointer its MakeCurrent
    // would take the context for current and skip the switch.
    g_Current = nullptr;
    ReleaseSdlWindow(m_Window);
}

// First makes what lasts as long as the context, then lets ApplyPresent find the sizes, then calls
// ResetStates, whose BindTarget divides by those sizes. On failure CreateDevice releases the
// device, and its destructor takes down whatever was made; names still 0 are ignored by the GL.
HRESULT CGlDevice::Init(const PresentParameters* parameters) {
    MakeCurrent();
    GLint extensions = 0;
    f.GetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // Core contexts list extensions one at a time by index, not as a single string.
    for (GLint i = 0; i < extensions; ++i) {
        const char* name = reinterpret_cast<const char*>(f.GetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0)
            m_NativeDxt = true;
    }
    f.GetIntegerv(GL_MAX_TEXTURE_SIZE, &g_MaxTextureSize);
    // With alignment 1 the GL steps through rows without padding. Three 16-bit texels take 6
    // bytes; the default alignment of 4 would step 8 and shear such a picture.
    f.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f.PixelStorei(GL_PACK_ALIGNMENT, 1);
    f.Disable(GL_DEPTH_TEST);
    f.Disable(GL_STENCIL_TEST);
    f.Disable(GL_SCISSOR_TEST);

    // Stages without a texture read opaque white.
    const uint32_t white = 0xFFFFFFFFu;
    f.GenTextures(1, &m_WhiteTexture);
    BindForUpload(m_WhiteTexture);
    f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    f.GenSamplers(GLsizei(device::kStageCount), m_Samplers);
    for (uint32_t s = 0; s < device::kStageCount; ++s)
        f.BindSampler(s, m_Samplers[s]);

    f.GenVertexArrays(1, &m_VertexArray);
    f.BindVertexArray(m_VertexArray);
    f.GenBuffers(1, &m_VertexBuffer);
    // This binding stays for good: DrawPrimitiveUP maps and reallocates GL_ARRAY_BUFFER without
    // binding it again. Reallocating keeps the buffer's name, so the attribute pointers below stay
    // valid.
    f.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    f.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_RingSize), nullptr, GL_STREAM_DRAW);
    const GLsizei stride = sizeof(Vertex);
    f.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // GL_BGRA takes the four bytes as blue, green, red, alpha, the order of a packed ARGB colour
    // in little-endian memory. GL_TRUE scales them so that 255 becomes 1.0.
    f.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, diffuse)));
    f.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, specular)));
    f.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    for (GLuint a = 0; a < 4; ++a)
        f.EnableVertexAttribArray(a);
    // The element buffer belongs to the vertex array: bound once for good.
    std::vector<uint16_t> indices(size_t(kIndexedQuads) * 6);
    for (uint32_t q = 0; q < kIndexedQuads; ++q) {
        // Quad 1 gets the indices 4 5 6 6 5 7. The last of the 16384 quads ends at vertex 65535,
        // the highest a 16-bit index can name, so kIndexedQuads cannot grow without wider indices.
        const uint16_t first = uint16_t(q * 4);
        const uint16_t quad[6] = {first, uint16_t(first + 1), uint16_t(first + 2),
                                  uint16_t(first + 2), uint16_t(first + 1), uint16_t(first + 3)};
        std::copy(quad, quad + 6, indices.begin() + ptrdiff_t(q) * 6);
    }
    f.GenBuffers(1, &m_QuadIndices);
    f.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndices);
    f.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);

    HRESULT result = ApplyPresent(parameters);
    if (Failed(result))
        return result;
    ResetStates();
    // Reads the error directly, since CheckGl may be the version that always reports success.
    return f.GetError() == GL_NO_ERROR ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CGlDevice::ApplyPresent(const PresentParameters* p) {
    if (!device::IsValidPresent(p))
        return D3DERR_INVALIDCALL;
    // The display mode is set before the switch, because SDL applies it when the window enters
    // full screen. SDL offers the closest mode it has, which may differ from the one asked for.
    if (!p->windowed) {
        SDL_DisplayMode wanted{};
        wanted.w = int(p->backBufferWidth);
        wanted.h = int(p->backBufferHeight);
        wanted.refresh_rate = int(p->fullScreenRefreshRate);
        SDL_DisplayMode closest{};
        int display = SDL_GetWindowDisplayIndex(m_Window);
        if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest) ||
            SDL_SetWindowDisplayMode(m_Window, &closest) != 0 ||
            SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN) != 0) {
            LogLine("graphics", 3, "full screen %ux%u is not available: %s", p->backBufferWidth, p->backBufferHeight,
                    SDL_GetError());
            return D3DERR_INVALIDCALL;
        }
    } else if (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(m_Window, 0);
    }
    SDL_GL_SetSwapInterval(p->presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_Window, &drawableWidth, &drawableHeight);
    m_DrawableHeight = drawableHeight;
    // A size of 0 takes the drawable's size in pixels. Both results must end up above 0, because
    // BindTarget divides by them.
    m_BackWidth = p->backBufferWidth ? p->backBufferWidth : uint32_t(drawableWidth);
    m_BackHeight = p->backBufferHeight ? p->backBufferHeight : uint32_t(drawableHeight);
    if (m_BackWidth == 0 || m_BackHeight == 0)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Every state to its initial value, as after creation.
void CGlDevice::ResetStates() {
    // m_State is renewed first, because ApplySampler and, through BindTarget, ApplyCull read it.
    // The texture, shader and target pointers are dropped without a Release, as they were not
    // counted.
    m_State = device::CDeviceState();
    for (uint32_t s = 0; s < device::kStageCount; ++s) {
        m_Textures[s] = nullptr;
        BindStageTexture(s);
        ApplySampler(s);
    }
    m_PixelShader = nullptr;
    m_Program = nullptr;
    m_BlendDirty = true;
    f.Disable(GL_BLEND);
    m_Target = &m_Back;
    BindTarget();
}

void CGlDevice::BindForUpload(GLuint texture) {
    if (m_ActiveUnit != GL_TEXTURE2) {
        f.ActiveTexture(GL_TEXTURE2);
        m_ActiveUnit = GL_TEXTURE2;
    }
    f.BindTexture(GL_TEXTURE_2D, texture);
}

void CGlDevice::BindStageTexture(uint32_t stage) {
    GLenum unit = GL_TEXTURE0 + stage;
    if (m_ActiveUnit != unit) {
        f.ActiveTexture(unit);
        m_ActiveUnit = unit;
    }
    // Uses the name the texture has at this moment. ShowUpload swaps names and therefore binds the
    // stage again.
    f.BindTexture(GL_TEXTURE_2D, m_Textures[stage] ? m_Textures[stage]->Name() : m_WhiteTexture);
}

// The settings live in a sampler object per stage, so one texture can be sampled differently on
// two stages. Address modes other than wrap and mirror clamp to the edge, and filters other than
// linear become nearest.
void CGlDevice::ApplySampler(uint32_t s) {
    const device::SamplerStates& st = m_State.samplers[s];
    auto wrap = [](uint32_t a) {
        return GLint(a == D3DTADDRESS_WRAP ? GL_REPEAT : a == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE);
    };
    auto filter = [](uint32_t v) { return GLint(v == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST); };
    f.SamplerParameteri(m_Samplers[s], GL_TEXTURE_WRAP_S, wrap(st.addressU));
    f.SamplerParameteri(m_Samplers[s], GL_TEXTURE_WRAP_T, wrap(st.addressV));
    f.SamplerParameteri(m_Samplers[s], GL_TEXTURE_MAG_FILTER, filter(st.magFilter));
    f.SamplerParameteri(m_Samplers[s], GL_TEXTURE_MIN_FILTER, filter(st.minFilter));
}

void CGlDevice::ApplyCull() {
    if (m_State.render.cullMode == D3DCULL_NONE) {
        f.Disable(GL_CULL_FACE);
        return;
    }
    // The back buffer is drawn upside down, texture targets are not: the
    // winding seen by the GL flips between them.
    bool textureTarget = m_Target != &m_Back;
    f.Enable(GL_CULL_FACE);
    f.CullFace(GL_FRONT);
    // The face called front is the one culled. With D3DCULL_CCW that is GL_CCW on the back buffer
    // and GL_CW on a texture target; the other culling mode gives the reverse.
    f.FrontFace((m_State.render.cullMode == D3DCULL_CCW) != textureTarget ? GL_CCW : GL_CW);
}

void CGlDevice::BindTarget() {
    uint32_t width, height;
    if (CGlTexture* texture = m_Target->Texture()) {
        width = texture->Width();
        height = texture->Height();
        f.BindFramebuffer(GL_FRAMEBUFFER, texture->Framebuffer());
        f.Viewport(0, 0, GLsizei(width), GLsizei(height));
        // The scale is positive here, so y 0 becomes -1, the GL's first row. Row 0 of a drawn
        // texture thus lies where an uploaded texture has its row 0.
        m_TargetTransform[1] = 2.0f / float(height);
        m_TargetTransform[3] = -1.0f;
    } else {
        width = m_BackWidth;
        height = m_BackHeight;
        f.BindFramebuffer(GL_FRAMEBUFFER, 0);
        // The back buffer sits at the top left of the window. In a drawable 768 rows high, one of
        // 600 rows starts at GL row 168.
        f.Viewport(0, m_DrawableHeight - GLint(height), GLsizei(width), GLsizei(height));
        // For 600 rows, y 0 becomes 1, the top, and y 600 becomes 600 * (-2 / 600) + 1 = -1, the
        // bottom.
        m_TargetTransform[1] = -2.0f / float(height);
        m_TargetTransform[3] = 1.0f;
    }
    m_TargetTransform[0] = 2.0f / float(width);
    m_TargetTransform[2] = -1.0f;
    // Programs compare this with the version they last received and take the new transform at
    // their next draw, so a switch of target need not touch them all.
    ++m_TargetVersion;
    // Which winding to cull depends on the kind of target, so it is set again with each switch.
    ApplyCull();
}

// The callers make the context current first, because this may bind a texture or a framebuffer.
// One texture can sit on several stages, so the loop does not stop at the first match.
void CGlDevice::Unbind(CGlTexture* texture) {
    for (uint32_t s = 0; s < device::kStageCount; ++s) {
        if (m_Textures[s] == texture) {
            m_Textures[s] = nullptr;
            BindStageTexture(s);
        }
    }
    if (m_Target->Texture() == texture) {
        m_Target = &m_Back;
        BindTarget();
    }
}

void CGlDevice::Unbind(CGlPixelShader* shader) {
    if (m_PixelShader == shader) {
        m_PixelShader = nullptr;
        m_Program = nullptr;
    }
    // The GL may give a deleted name to the next program. A remembered name would then seem to be
    // in use already, and the draw would skip UseProgram.
    if (m_UsedProgram == shader->program.name)
        ForgetProgram();
}

// Refused inside a scene. Textures, the shader and the render target are unbound and must be set
// again, but existing textures keep their contents. If the new parameters are refused, the states
// stay as they were.
HRESULT CGlDevice::Reset(PresentParameters* parameters) {
    if (m_State.inScene)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    HRESULT result = ApplyPresent(parameters);
    if (Failed(result))
        return result;
    ResetStates();
    return CheckGl();
}

HRESULT CGlDevice::GetRenderTarget(uint32_t index, ISurface** surface) {
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    // Counted for the caller, who has to release it; the count goes to the texture or, for the
    // back buffer, to the device.
    m_Target->AddRef();
    *surface = m_Target;
    return D3D_OK;
}

HRESULT CGlDevice::SetRenderTarget(uint32_t index, ISurface* surface) {
    if (index != 0 || !surface)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    // The surface must be one of this device's own, since the cast does not check. It is not
    // counted: it stays the target until another is set, or until its texture is destroyed and
    // Unbind returns to the back buffer.
    m_Target = static_cast<CGlSurface*>(surface);
    BindTarget();
    return CheckGl();
}

HRESULT CGlDevice::BeginScene() {
    HRESULT result = m_State.BeginSceneCheck();
    if (Failed(result))
        return result;
    MakeCurrent();
    // The window may have changed size under a back buffer of its own size.
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_Window, &drawableWidth, &drawableHeight);
    // Only the height is compared, because GL rows count from the bottom and the back buffer's
    // viewport hangs from the top. With a texture as target nothing is done yet; BindTarget uses
    // the new height when the back buffer returns.
    if (drawableHeight != m_DrawableHeight) {
        m_DrawableHeight = drawableHeight;
        if (m_Target == &m_Back)
            BindTarget();
    }
    return D3D_OK;
}

HRESULT CGlDevice::EndScene() { return m_State.EndSceneCheck(); }

HRESULT CGlDevice::Present() {
    MakeCurrent();
    uint32_t frame = 0;
    // A requested frame is read before the swap, because the back buffer's contents are undefined
    // after it.
    if (testhooks::CountPresent(frame)) {
        std::vector<uint32_t> pixels(size_t(m_BackWidth) * m_BackHeight);
        const PixelRect all{0, 0, static_cast<int>(m_BackWidth), static_cast<int>(m_BackHeight)};
        if (m_Back.ReadPixels(all, pixels.data()) == D3D_OK)
            testhooks::WriteFrame(frame, m_BackWidth, m_BackHeight, pixels.data());
    }
    SDL_GL_SwapWindow(m_Window);
    const HRESULT result = CheckGl();
    testhooks::AfterPresent();
    return result;
}

HRESULT CGlDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    (void)z;
    (void)stencil;
    if (flags != D3DCLEAR_TARGET)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    auto channel = [color](int shift) { return float((color >> shift) & 0xFF) / 255.0f; };
    // The colour is a packed ARGB word: 0x80FF0000 clears to red 1.0 with alpha 128 / 255, about
    // 0.5. The scissor test is off and the GL's clear ignores the viewport, so the whole window is
    // cleared even where the back buffer is smaller.
    f.ClearColor(channel(16), channel(8), channel(0), channel(24));
    f.Clear(GL_COLOR_BUFFER_BIT);
    return CheckGl();
}

HRESULT CGlDevice::SetRenderState(uint32_t state, uint32_t value) {
    bool changed;
    HRESULT result = m_State.StoreRenderState(state, value, changed);
    // Without a change the stored result goes straight back and no GL call is made.
    if (!changed)
        return result;
    MakeCurrent();
    switch (state) {
    case D3DRS_ALPHABLENDENABLE:
        value ? f.Enable(GL_BLEND) : f.Disable(GL_BLEND);
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        // Left to the next draw, so setting both factors costs one BlendFunc call.
        m_BlendDirty = true;
        break;
    case D3DRS_CULLMODE:
        ApplyCull();
        break;
    case D3DRS_SPECULARENABLE:
        // Specular is part of the generated program text, so the next draw has to select a program
        // again.
        m_Program = nullptr;
        break;
    default: // no depth buffer, no lighting of pre-transformed vertices
        break;
    }
    return result;
}

HRESULT CGlDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    bool changed;
    HRESULT result = m_State.StoreTextureStageState(stage, type, value, changed);
    if (changed)
        m_Program = nullptr;
    return result;
}

HRESULT CGlDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    bool changed;
    HRESULT result = m_State.StoreSamplerState(sampler, type, value, changed);
    if (changed) {
        MakeCurrent();
        ApplySampler(sampler);
    }
    return result;
}

HRESULT CGlDevice::SetTexture(uint32_t stage, ITexture* texture) {
    if (stage >= device::kStageCount)
        return D3DERR_INVALIDCALL;
    auto* t = static_cast<CGlTexture*>(texture);
    // Null is accepted and puts the white texture on the stage. The texture is not counted; its
    // destructor takes it off the stage. A copy still pending is shown at the next draw, not here.
    if (m_Textures[stage] != t) {
        MakeCurrent();
        m_Textures[stage] = t;
        BindStageTexture(stage);
    }
    return D3D_OK;
}

HRESULT CGlDevice::SetPixelShader(IPixelShader* shader) {
    auto* s = static_cast<CGlPixelShader*>(shader);
    if (m_PixelShader != s) {
        m_PixelShader = s;
        m_Program = nullptr;
    }
    return D3D_OK;
}

// A pixel shader takes precedence over the stage states. Otherwise a program is looked up by key
// and built on first use, so a new combination of states costs a compile during a draw. On failure
// m_Program stays null, and the next draw tries again.
bool CGlDevice::SelectProgram() {
    if (m_PixelShader) {
        m_Program = &m_PixelShader->program;
    } else {
        bool specular = m_State.render.specularEnable != 0;
        uint32_t key = FixedFunctionKey(m_State.stages, specular);
        auto found = m_FixedPrograms.find(key);
        if (found == m_FixedPrograms.end()) {
            Program program;
            std::string log;
            if (!LinkProgram(FixedFunctionText(m_State.stages, specular), &program, &log)) {
                LogLine("graphics", 3, "fixed-function program failed: %s", log.c_str());
                return false;
            }
            ForgetProgram();
            found = m_FixedPrograms.emplace(key, program).first;
        }
        m_Program = &found->second;
    }
    return true;
}

// Checks the arguments before any GL work, then settles in order what the setters left open.
// Pending copies come first, as showing one may bind a stage again. UseProgram comes before the
// transform, because Uniform4f writes to the program in use.
HRESULT CGlDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    uint32_t count;
    HRESULT result = m_State.CheckDraw(type, primitiveCount, vertices, stride, count);
    if (Failed(result))
        return result;
    MakeCurrent();
    // The counter spares draws this loop while no copy is open. Only textures on a stage are
    // shown, and the draw blocks until their copies are done.
    if (m_PendingUploads)
        for (CGlTexture* texture : m_Textures)
            if (texture && texture->UploadPending())
                ShowUpload(texture);
    if (!m_Program && !SelectProgram())
        return D3DERR_DRIVERINTERNALERROR;
    if (m_UsedProgram != m_Program->name) {
        f.UseProgram(m_Program->name);
        m_UsedProgram = m_Program->name;
    }
    if (m_Program->targetVersion != m_TargetVersion) {
        f.Uniform4f(m_Program->target, m_TargetTransform[0], m_TargetTransform[1], m_TargetTransform[2],
                    m_TargetTransform[3]);
        m_Program->targetVersion = m_TargetVersion;
    }
    if (m_BlendDirty) {
        f.BlendFunc(GlBlend(m_State.render.srcBlend), GlBlend(m_State.render.destBlend));
        m_BlendDirty = false;
    }
    // Quads come as two triangles A B C, C B D: sent as their four corners
    // with a fixed index list, the driver transforms a third fewer vertices
    // and draws the very same triangles.
    const bool quads = type == D3DPT_TRIANGLELIST && IsQuadList(static_cast<const Vertex*>(vertices), count);
    // Two quads arrive as 12 vertices and are sent as 12 / 6 * 4 = 8.
    const size_t sent = quads ? size_t(count) / 6 * 4 : size_t(count);
    // Vertices stream through a ring; at its end the buffer's storage is
    // replaced, so that no write waits for draws still reading it.
    const size_t bytes = sent * sizeof(Vertex);
    // With 4194304 bytes in the ring and the offset at 4194016, a draw of 640 bytes would end at
    // 4194656, so new storage is taken and writing restarts at 0. A draw of 9 MiB takes the ring
    // from 4 to 16 MiB.
    if (m_RingOffset + bytes > m_RingSize) {
        while (bytes > m_RingSize)
            m_RingSize *= 2;
        f.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_RingSize), nullptr, GL_STREAM_DRAW);
        m_RingOffset = 0;
    }
    // Unsynchronised mapping means the GL does not check for draws in flight. This works because a
    // draw writes only beyond m_RingOffset, where nothing was written since the storage was last
    // replaced. Lowering the offset without new storage would corrupt earlier draws.
    void* target = f.MapBufferRange(GL_ARRAY_BUFFER, GLintptr(m_RingOffset), GLsizeiptr(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!target)
        return D3DERR_DRIVERINTERNALERROR;
    // Divides evenly, because the offset starts at 0 and grows by whole vertices.
    const GLint first = GLint(m_RingOffset / sizeof(Vertex));
    if (quads) {
        const auto* from = static_cast<const Vertex*>(vertices);
        auto* to = static_cast<Vertex*>(target);
        for (uint32_t q = 0; q < count / 6; ++q, from += 6, to += 4) {
            // Of A B C C B D the first three and the sixth are taken, which leaves A B C D as the
            // index list expects.
            std::memcpy(to, from, 3 * sizeof(Vertex));
            std::memcpy(to + 3, from + 5, sizeof(Vertex));
        }
    } else {
        std::memcpy(target, vertices, bytes);
    }
    f.UnmapBuffer(GL_ARRAY_BUFFER);
    if (quads) {
        // The index list covers 16384 quads, so longer lists are drawn in parts, with the base
        // vertex moved on by four per quad. 20000 quads become 16384 from first and 3616 from
        // first + 65536.
        for (uint32_t done = 0, total = count / 6; done < total;) {
            const uint32_t n = std::min(total - done, kIndexedQuads);
            f.DrawElementsBaseVertex(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr,
                                     first + GLint(done * 4));
            done += n;
        }
    } else {
        f.DrawArrays(GlPrimitive(type), first, GLsizei(count));
    }
    m_RingOffset += bytes;
    return CheckGl();
}

// Copies a whole system-memory texture into a managed one. Size and format must match, neither may
// be locked, and DXT formats are refused. The upload thread is tried first; if it is off or the
// job cannot be queued, the copy is made here from host memory or from the pixel buffer.
HRESULT CGlDevice::UpdateTexture(ITexture* source, ITexture* destination) {
    auto* from = static_cast<CGlTexture*>(source);
    auto* to = static_cast<CGlTexture*>(destination);
    if (!from || !to || from->GetPool() != D3DPOOL_SYSTEMMEM || to->GetPool() != D3DPOOL_MANAGED ||
        from->IsLocked() || to->IsLocked() || from->Width() != to->Width() || from->Height() != to->Height() ||
        from->GetFormat() != to->GetFormat() || device::IsDxt(to->GetFormat()))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    if (from->HostMemory() && Uploads() && UpdateOnUploadThread(from, to) == D3D_OK)
        return D3D_OK;
    // A copy still on the upload thread would land after this one.
    ShowUpload(to);
    BindForUpload(to->Name());
    if (from->HostMemory()) {
        f.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(to->Width()), GLsizei(to->Height()), to->Gl().format,
                        to->Gl().type, from->HostBits());
        return CheckGl();
    }
    f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, from->PixelBuffer());
    // While a buffer is bound to GL_PIXEL_UNPACK_BUFFER, the null pointer is an offset into it, so
    // the pixels come from its start.
    f.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(to->Width()), GLsizei(to->Height()), to->Gl().format,
                    to->Gl().type, nullptr);
    f.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    return CheckGl();
}

gl::CUploadThread* CGlDevice::Uploads() {
    if (g_UploadsOnDrawingThread)
        return nullptr;
    if (!m_UploadsTried) {
        m_UploadsTried = true;
        MakeCurrent();
        m_Uploads = gl::CUploadThread::Start(m_Window, m_Context);
    }
    return m_Uploads.get();
}

// The copy goes into the spare texture while draws go on reading the first; ShowUpload swaps them
// later. A failure returns before anything is queued, so UpdateTexture can still copy by itself.
HRESULT CGlDevice::UpdateOnUploadThread(CGlTexture* from, CGlTexture* to) {
    // The last copy shown first: this one goes to the texture that frees.
    ShowUpload(to);
    if (!to->m_Spare) {
        HRESULT made = to->MakeName(&to->m_Spare);
        if (Failed(made)) {
            f.DeleteTextures(1, &to->m_Spare);
            to->m_Spare = 0;
            return made;
        }
        // The copy waits for the commands that made it.
        to->m_SpareFreeAfter = m_FenceSerial + 1;
    }
    gl::UploadJob job;
    uint64_t fence = 0;
    // Say the spare is free after fence 8. If m_DoneSerial is already 8, an earlier wait has shown
    // that the reads are over and no fence is needed. At 5 a new fence is made, whose serial is at
    // least 8.
    if (to->m_SpareFreeAfter > m_DoneSerial) {
        // Draws may still read the spare: the thread waits for them.
        job.after = f.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        if (!job.after)
            return D3DERR_DRIVERINTERNALERROR;
        // Another context can wait for a fence only once it has been sent to the GPU; without the
        // flush the thread could wait on a command still queued here.
        f.Flush();
        fence = NextFenceSerial();
    }
    job.texture = to->m_Spare;
    job.pixels = from->HostBits();
    job.width = int(to->Width());
    job.height = int(to->Height());
    job.format = to->Gl().format;
    job.type = to->Gl().type;
    job.failed = &to->m_UploadFailed;
    to->m_UploadFailed = false;
    const uint64_t ticket = m_Uploads->Enqueue(job);
    // One ticket guards both ends. The job holds a pointer into this host half, so LockRect waits
    // for the ticket before the half is written again, and FinishUpload waits for it before the
    // spare is shown.
    from->m_HostTicket[from->m_HostIndex] = ticket;
    to->m_UploadTicket = ticket;
    to->m_UploadFence = fence;
    ++m_PendingUploads;
    return D3D_OK;
}

bool CGlDevice::FinishUpload(CGlTexture* texture) {
    if (!texture->UploadPending())
        return false;
    m_Uploads->Wait(texture->m_UploadTicket);
    texture->m_UploadTicket = 0;
    --m_PendingUploads;
    // The copy itself waited for this fence, so its end also shows that the fence has passed. A
    // serial of 0, for a copy without a fence, changes nothing.
    FenceDone(texture->m_UploadFence);
    return true;
}

void CGlDevice::ShowUpload(CGlTexture* texture) {
    if (!FinishUpload(texture))
        return;
    if (texture->m_UploadFailed) {
        LogLine("graphics", 3, "a texture copy on the upload thread failed; the texture keeps its last picture");
        return;
    }
    // Bound again after the copy finished, so that draws see what it wrote.
    std::swap(texture->m_Name, texture->m_Spare);
    // m_Spare is now the texture that draws have read so far. Those reads come before the next
    // fence to be made: with m_FenceSerial at 7, they are over once fence 8 is.
    texture->m_SpareFreeAfter = m_FenceSerial + 1;
    for (uint32_t s = 0; s < device::kStageCount; ++s)
        if (m_Textures[s] == texture)
            BindStageTexture(s);
}

void CGlDevice::ForgetUploads(CGlTexture* texture) {
    if (!m_Uploads)
        return;
    // The pending copy writes into the texture's spare and reports through its m_UploadFailed, and
    // both host halves may still be read by pointer, so each is waited for before the texture's
    // memory goes.
    FinishUpload(texture);
    m_Uploads->Wait(texture->m_HostTicket[0]);
    m_Uploads->Wait(texture->m_HostTicket[1]);
}

HRESULT CGlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, ITexture** texture) {
    HRESULT result = device::CheckCreateTexture(width, height, levels, usage, format, pool,
                                                uint32_t(g_MaxTextureSize), texture);
    if (Failed(result))
        return result;
    auto* created = new CGlTexture(this, width, height, usage, format, pool);
    result = created->Create();
    if (Failed(result)) {
        // Release runs the destructor, which deletes any GL names made so far and gives back the
        // reference on the device.
        created->Release();
        return result;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT CGlDevice::CreateQuery(uint32_t type, IQuery** query) {
    if (query)
        *query = nullptr;
    if (type != D3DQUERYTYPE_EVENT)
        return D3DERR_NOTAVAILABLE;
    if (!query)
        return D3DERR_INVALIDCALL;
    *query = new CGlQuery(this);
    return D3D_OK;
}

HRESULT CGlDevice::CreatePixelShader(const void* code, IPixelShader** shader) {
    if (!shader)
        return D3DERR_INVALIDCALL;
    *shader = nullptr;
    std::string text;
    // The code is the text packed by CompilePixelShader, so the driver compiles it again here. A
    // failed link leaves *shader null.
    if (!device::UnpackShaderCode(code, &text))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    Program program;
    ForgetProgram();
    if (!LinkProgram(text, &program, nullptr))
        return D3DERR_INVALIDCALL;
    *shader = new CGlPixelShader(this, program);
    return D3D_OK;
}

HRESULT CGlDevice::CompilePixelShader(const char* source, size_t length, const char* entryPoint, const char* profile,
                                      uint32_t flags, IBuffer** code, IBuffer** errors, IConstantTable** constants) {
    (void)profile;
    (void)flags;
    if (code)
        *code = nullptr;
    if (errors)
        *errors = nullptr;
    if (constants)
        *constants = nullptr;
    std::string text;
    if (!code || !device::BuildPixelShaderText(source, length, entryPoint, &text))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    Program program;
    std::string log;
    ForgetProgram();
    // The link is a trial that finds errors and collects messages; what the caller gets as code is
    // the text itself. An empty log leaves *errors null even though the call fails.
    if (!LinkProgram(text, &program, &log)) {
        if (errors && !log.empty())
            *errors = device::MakeTextBuffer(log);
        return E_FAIL;
    }
    // LinkProgram left this program in use, so the GL keeps it until another takes its place.
    // ForgetProgram above makes the next draw call UseProgram.
    f.DeleteProgram(program.name);
    *code = device::PackShaderCode(text);
    if (constants)
        *constants = new device::CConstantTable;
    return D3D_OK;
}

// ---- graphics system ----

class CGlGraphics final : public CRefCounted<IGraphics> {
public:
    ~CGlGraphics() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    uint32_t GetAdapterCount() override { return 1; }

    // The display's modes of at least 24 bits per pixel.
    std::vector<AdapterMode> Modes(uint32_t adapter, Format format) {
        std::vector<AdapterMode> modes;
        if (adapter != 0 || format != D3DFMT_X8R8G8B8)
            return modes;
        // SDL reports a failure as a negative count; the loop then does not run and the list stays
        // empty.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0 &&
                SDL_BITSPERPIXEL(mode.format) >= 24)
                modes.push_back({uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate), D3DFMT_X8R8G8B8});
        }
        return modes;
    }

    uint32_t GetAdapterModeCount(uint32_t adapter, Format format) override {
        return uint32_t(Modes(adapter, format).size());
    }

    HRESULT EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, AdapterMode* mode) override {
        std::vector<AdapterMode> modes = Modes(adapter, format);
        // The list is built anew for each call, so an index taken from an earlier count is checked
        // against the modes there are now.
        if (!mode || index >= modes.size())
            return D3DERR_INVALIDCALL;
        *mode = modes[index];
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(uint32_t adapter, DeviceType type, DeviceCaps* caps) override {
        if (!caps || adapter != 0 || type != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        if (g_MaxTextureSize <= 0) // known once a device was made
            return D3DERR_NOTAVAILABLE;
        caps->maxTextureWidth = caps->maxTextureHeight = uint32_t(g_MaxTextureSize);
        return D3D_OK;
    }

    HRESULT CreateDevice(uint32_t adapter, DeviceType type, WindowHandle focusWindow, uint32_t behaviour,
                         PresentParameters* parameters, IDevice** device) override {
        (void)behaviour;
        if (!device)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != 0 || type != D3DDEVTYPE_HAL || !device::IsValidPresent(parameters))
            return D3DERR_INVALIDCALL;
        // The hold is given back by ReleaseSdlWindow on each failure below. Once the CGlDevice
        // exists, its destructor does that and deletes the context, so a failed Init needs just a
        // Release.
        SDL_Window* window = HoldSdlWindow(parameters->deviceWindow ? parameters->deviceWindow : focusWindow);
        if (!window)
            return D3DERR_INVALIDCALL;
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
            LogLine("graphics", 3, "the window was not made for OpenGL");
            ReleaseSdlWindow(window);
            return D3DERR_NOTAVAILABLE;
        }
        // SDL reads the attributes when it creates a context, so they have to be set first.
        gl::SetContextAttributes();
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            LogLine("graphics", 3, "no OpenGL 3.3 context: %s", SDL_GetError());
            ReleaseSdlWindow(window);
            return D3DERR_NOTAVAILABLE;
        }
        // Creating a context can change which one is current without MakeCurrent knowing. Clearing
        // this forces a real switch the next time a device needs its own.
        g_Current = nullptr;
        const char* missing = nullptr;
        // The functions are loaded with the new context current. If the switch itself fails,
        // missing is still null and SDL's message is logged instead.
        if (SDL_GL_MakeCurrent(window, context) != 0 || !gl::LoadFunctions(&missing)) {
            LogLine("graphics", 3, "OpenGL function missing: %s", missing ? missing : SDL_GetError());
            SDL_GL_DeleteContext(context);
            ReleaseSdlWindow(window);
            return D3DERR_NOTAVAILABLE;
        }
        KeepLibrariesLoaded();
        auto* created = new CGlDevice(window, context);
        HRESULT result = created->Init(parameters);
        if (Failed(result)) {
            created->Release();
            return result;
        }
        *device = created;
        return D3D_OK;
    }
};

} // namespace

IGraphics* CreateGlGraphics() {
    // SDL counts the starts of a subsystem; the destructor of CGlGraphics gives this one back.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogLine("graphics", 3, "no video: %s", SDL_GetError());
        return nullptr;
    }
    return new CGlGraphics;
}

void SetGlDxtDecoding(bool always) { g_ForceDxtDecoding = always; }

void SetGlUploadsOnDrawingThread(bool on) { g_UploadsOnDrawingThread = on; }

} // namespace platform
