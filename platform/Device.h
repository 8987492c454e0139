#pragma once
// The graphics device: what the renderer draws with.
//
// A graphics system object (IGraphics, made by CreateGraphics) reports the
// display modes and creates the device (IDevice) on a window. The device
// makes textures, event queries and pixel shaders, holds the fixed render,
// texture-stage and sampler states, and draws pre-transformed 32-byte
// vertices from the caller's memory. Results are HRESULT-like codes with the
// usual values, so that logs show the familiar numbers.
//
// Two backends (SetDeviceBackend): OpenGL 3.3 core on the SDL window (the
// real one) and a null device that records every call and fails on command
// (NullDevice.h).
//
// Objects are reference counted: a creating call hands out one reference,
// Release drops one, and an object lives while anything holds it (textures,
// surfaces, shaders and queries hold their device). Main thread only.
//
// Coordinates follow the pixel-centre convention of the renderer: pixel
// (i, j) of the target has its centre at (i, j), so a quad from (x - 0.5,
// y - 0.5) to (x + w - 0.5, y + h - 0.5) with UVs 0..1 covers exactly w by h
// pixels and samples each texel at its centre. y grows downwards on every
// target; texture row 0 is the top row.
#include <cstddef>
#include <cstdint>

namespace platform {

// The window layer's window handle (Window.h).
using WindowHandle = struct WindowHandleTag*;

// ---- results ----------------------------------------------------------------

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = static_cast<HRESULT>(0x88760867u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);

inline bool Succeeded(HRESULT result) { return result >= 0; }
inline bool Failed(HRESULT result) { return result < 0; }

// ---- constants ----------------------------------------------------------------

constexpr uint32_t D3D_SDK_VERSION = 31;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

// Pixel formats. 32-bit formats are 0xAARRGGBB words, 16-bit ones 0xARGB
// (4444), 0bARRRRRGGGGGBBBBB (1555) and 0bRRRRRGGGGGGBBBBB (565) words, all
// little-endian; DXT formats are 4 by 4 blocks of 8 (DXT1) or 16 bytes.
enum Format : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

enum DeviceType : uint32_t { D3DDEVTYPE_HAL = 1 };

// CreateDevice behaviour flags (accepted and ignored: vertices come
// pre-transformed).
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

enum SwapEffect : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };
// Presentation intervals: immediate presents without waiting for vertical
// sync; default (0) and one wait for it.
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// The system-memory pool holds textures that are only filled and copied
// into managed ones (UpdateTexture), never drawn.
enum Pool : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;

// LockRect flags.
constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

constexpr uint32_t D3DCLEAR_TARGET = 0x1;

// Render states (SetRenderState).
enum RenderState : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
};
// Blend factors (D3DRS_SRCBLEND, D3DRS_DESTBLEND).
enum Blend : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
};
enum Cull : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
constexpr uint32_t D3D_FALSE = 0;
constexpr uint32_t D3D_TRUE = 1;

// Texture-stage states (SetTextureStageState), two stages.
enum TextureStageState : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
};
// Stage operations: a disabled stage ends the chain (stage 0 disabled
// gives the diffuse colour).
enum TextureOp : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};
// Stage arguments. The current value is the previous stage's result, the
// diffuse colour on stage 0. A stage without a texture reads the texture as
// opaque white.
enum TextureArg : uint32_t {
    D3DTA_CURRENT = 0,
    D3DTA_DIFFUSE = 1,
    D3DTA_TEXTURE = 2,
};

// Sampler states (SetSamplerState), one sampler per stage.
enum SamplerState : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
};
enum TextureAddress : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
};
enum TextureFilter : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
};

enum PrimitiveType : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// Vertex format flags; the device draws exactly one format, kVertexFvf.
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_SPECULAR = 0x080;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1; // 0x1C4

// Queries: the event query answers S_FALSE until the commands issued before
// its end marker have finished, then S_OK.
enum QueryType : uint32_t { D3DQUERYTYPE_EVENT = 8 };
constexpr uint32_t D3DISSUE_END = 0x1;
constexpr uint32_t D3DGETDATA_FLUSH = 0x1;

// ---- plain data -----------------------------------------------------------------

// The pre-transformed vertex: window pixels, z 0, rhw 1, colours 0xAARRGGBB,
// texture coordinates.
struct Vertex {
    float x = 0, y = 0, z = 0, rhw = 1;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(Vertex) == 32, "the device draws 32-byte vertices");

struct AdapterMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = D3DFMT_UNKNOWN;
};

struct DeviceCaps {
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
};

// Creation and reset parameters. A width or height of 0 in windowed mode
// takes the window's drawing-area size. In full screen the window is made
// full screen in the nearest display mode of that size.
struct PresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = D3DFMT_UNKNOWN; // X8R8G8B8 (or unknown = the display's)
    uint32_t backBufferCount = 0;              // 0 and 1 both mean one
    uint32_t multiSampleType = 0;              // none supported
    SwapEffect swapEffect = D3DSWAPEFFECT_DISCARD;
    WindowHandle deviceWindow = nullptr;       // null: the focus window
    bool windowed = true;
    bool enableAutoDepthStencil = false;       // none supported
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

struct SurfaceDesc {
    Format format = D3DFMT_UNKNOWN;
    uint32_t usage = 0;
    Pool pool = D3DPOOL_MANAGED;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A locked level: row r starts at bits + r x pitch (for DXT formats a row is
// one row of 4 by 4 blocks).
struct LockedRect {
    int pitch = 0;
    void* bits = nullptr;
};

// A rectangle of pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// ---- objects --------------------------------------------------------------------

class IDeviceObject {
public:
    virtual uint32_t AddRef() = 0;
    // Drops one reference; the object is destroyed at 0. Returns what is left.
    virtual uint32_t Release() = 0;

protected:
    virtual ~IDeviceObject() = default;
};

// A run of bytes: compiled shader code, compiler messages (text ending in
// a zero byte).
class IBuffer : public IDeviceObject {
public:
    virtual void* GetBufferPointer() = 0;
    virtual size_t GetBufferSize() = 0;
};

class IDevice;

// The constants of a compiled shader.
class IConstantTable : public IDeviceObject {
public:
    // Sets every constant to its declared initial value on the device.
    virtual HRESULT SetDefaults(IDevice* device) = 0;
};

// Render target 0 of a device: the back buffer, or level 0 of a render-target
// texture.
class ISurface : public IDeviceObject {
public:
    virtual HRESULT GetDesc(SurfaceDesc* desc) = 0;
    // Copies a rectangle of the surface's pixels as 0xFFRRGGBB words, row by
    // row from the top, into `pixels` (area width x height words). The area
    // must lie inside the surface. Reads what has been drawn so far (before
    // Present for the back buffer).
    virtual HRESULT ReadPixels(const PixelRect& area, uint32_t* pixels) = 0;
};

// A texture of one level.
class ITexture : public IDeviceObject {
public:
    virtual uint32_t GetLevelCount() = 0;
    virtual HRESULT GetLevelDesc(uint32_t level, SurfaceDesc* desc) = 0;
    // Level 0 of a render-target texture as a surface to draw into (one
    // reference handed out); other textures have no surface.
    virtual HRESULT GetSurfaceLevel(uint32_t level, ISurface** surface) = 0;
    // Managed textures only. Without D3DLOCK_DISCARD the locked memory holds
    // the level's current contents; the level takes the memory's contents at
    // UnlockRect unless locked read-only. `rect` null is the whole level
    // (DXT: a rectangle must lie on block boundaries). System-memory
    // textures lock too; their locked memory may be filled by any thread
    // until UnlockRect (the calls themselves stay on the main thread).
    virtual HRESULT LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect(uint32_t level) = 0;
};

class IPixelShader : public IDeviceObject {};

class IQuery : public IDeviceObject {
public:
    virtual HRESULT Issue(uint32_t flags) = 0;
    // S_OK (and TRUE as a 32-bit value in `data` when size allows) once the
    // work before the end marker is done, S_FALSE before.
    virtual HRESULT GetData(void* data, uint32_t size, uint32_t flags) = 0;
    // Sends the commands issued so far (as D3DGETDATA_FLUSH does) and blocks
    // the calling thread, without spinning, until the work before the end
    // marker is done or `timeoutMs` have passed: S_OK once done, S_FALSE
    // when the time ran out first, an error when the wait itself failed.
    virtual HRESULT Wait(uint32_t timeoutMs) = 0;
};

class IDevice : public IDeviceObject {
public:
    // D3D_OK; D3DERR_DEVICELOST while the device cannot draw and cannot be
    // reset; D3DERR_DEVICENOTRESET when a Reset would bring it back.
    virtual HRESULT TestCooperativeLevel() = 0;
    // New back-buffer size and window mode. Managed textures and shaders
    // stay; every state, the vertex format, the stage textures and the pixel
    // shader return to their initial values (below), and render target 0 to
    // the back buffer. Not inside a scene. Callers release render-target
    // textures and their references to the back buffer first (the null
    // device fails the reset otherwise).
    //
    // Initial states: blending off with factors one and zero, culling of
    // counter-clockwise triangles; stage 0 colour = texture x current, alpha
    // = texture, stage 1 disabled; samplers wrap, point filtering, no mip
    // filter; no vertex format.
    virtual HRESULT Reset(PresentParameters* parameters) = 0;

    // One reference to the current render target 0 (the back buffer unless a
    // texture surface is set).
    virtual HRESULT GetRenderTarget(uint32_t index, ISurface** surface) = 0;
    // Sets render target 0 (the back buffer's or a render-target texture's
    // surface) and the viewport to the whole of it.
    virtual HRESULT SetRenderTarget(uint32_t index, ISurface* surface) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Shows the back buffer; never waits for vertical sync unless the
    // presentation interval asked for it. The back buffer's contents are
    // undefined afterwards.
    virtual HRESULT Present() = 0;
    // Fills the whole of render target 0 (D3DCLEAR_TARGET) with 0xAARRGGBB.
    virtual HRESULT Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;

    virtual HRESULT SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    virtual HRESULT SetTexture(uint32_t stage, ITexture* texture) = 0;
    virtual HRESULT SetFVF(uint32_t fvf) = 0;
    virtual HRESULT SetPixelShader(IPixelShader* shader) = 0;

    // Draws primitiveCount primitives of 32-byte vertices (stride 32, format
    // kVertexFvf) from the caller's memory, inside a scene.
    virtual HRESULT DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride) = 0;

    // Copies the whole level of a system-memory texture into a managed
    // texture of the same size and format (not DXT), neither of them locked;
    // the upload reads the source's memory where it lies (a pixel buffer on
    // OpenGL), without a copy on the calling thread. The source's contents
    // are undefined afterwards: lock it with D3DLOCK_DISCARD to refill it.
    virtual HRESULT UpdateTexture(ITexture* source, ITexture* destination) = 0;

    // One level (levels 0 or 1); usage 0 in the managed pool (or, not DXT,
    // the system-memory pool), or D3DUSAGE_RENDERTARGET in the default pool.
    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  Format format, Pool pool, ITexture** texture) = 0;
    // D3DERR_NOTAVAILABLE for a type the device does not offer.
    virtual HRESULT CreateQuery(uint32_t type, IQuery** query) = 0;
    // From the code buffer of CompilePixelShader (its GetBufferPointer).
    virtual HRESULT CreatePixelShader(const void* code, IPixelShader** shader) = 0;

    // Compiles pixel-shader source text (below). On success `code` receives
    // the compiled code and `constants` (when not null) its constant table;
    // on failure `errors` (when not null) receives the compiler's messages
    // as text, when there are any.
    //
    // The source is GLSL 3.30 fragment code without a #version line. It
    // defines `vec4 <entryPoint>()` returning the pixel's colour and may read
    //   in vec4 vDiffuse;    the vertex's diffuse colour (r, g, b, a)
    //   in vec4 vSpecular;   the vertex's specular colour
    //   in vec2 vTexCoord;   the texture coordinates
    //   uniform sampler2D sTexture0, sTexture1;  the textures of stages 0 and 1
    // `profile` names the shader model wanted and is not checked.
    virtual HRESULT CompilePixelShader(const char* source, size_t length, const char* entryPoint,
                                       const char* profile, uint32_t flags, IBuffer** code, IBuffer** errors,
                                       IConstantTable** constants) = 0;
};

// The graphics system: adapters, display modes, device creation.
class IGraphics : public IDeviceObject {
public:
    virtual uint32_t GetAdapterCount() = 0;
    // Display modes of an adapter in a format: X8R8G8B8 lists the desktop
    // modes (each size may repeat for several refresh rates).
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, Format format) = 0;
    virtual HRESULT EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, AdapterMode* mode) = 0;
    virtual HRESULT GetDeviceCaps(uint32_t adapter, DeviceType type, DeviceCaps* caps) = 0;
    // Creates the device on `focusWindow` (a window of the window layer).
    virtual HRESULT CreateDevice(uint32_t adapter, DeviceType type, WindowHandle focusWindow, uint32_t behaviour,
                                 PresentParameters* parameters, IDevice** device) = 0;
};

// ---- entry points -------------------------------------------------------------

enum class DeviceBackend {
    OpenGL, // the default
    Null,   // records calls and fails on command (NullDevice.h)
};
void SetDeviceBackend(DeviceBackend backend);
DeviceBackend GetDeviceBackend();

// A new graphics system of the current backend with one reference, or null
// when the SDK version is not D3D_SDK_VERSION or the backend cannot start.
IGraphics* CreateGraphics(uint32_t sdkVersion);

// Bytes of one row of a level (of 4 by 4 blocks for DXT formats); 0 for an
// unknown format.
uint32_t GetRowPitch(Format format, uint32_t width);
// Rows of a level (of blocks for DXT formats).
uint32_t GetRowCount(Format format, uint32_t height);

} // namespace platform
