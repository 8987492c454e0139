/*
 * Implements the graphics system in plain memory: textures and the back buffer are arrays, and
 * draws are stored instead of rasterised. CreateNullGraphics gives the system, which makes a
 * device, which makes textures, shaders and queries that each hold a reference on it. Calls that
 * go through RecordAndFail first write a line to the one CNullDeviceControl, then let it inject a
 * failure, and only then check their arguments and act. That control outlives the devices and
 * holds the settings they read, such as adapter modes, window size and device loss.
 */
#include "platform/NullDevice.h"

#include "platform/DeviceCommon.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

// ---- control -------------------------------------------------------------------

CNullDeviceControl::CNullDeviceControl() { Reset(); }

// Puts records, planned failures, device loss and settings back to their defaults. Live devices
// and textures are not touched, so a texture keeps the pitch it was made with even though
// pitchPadding returns to 0.
void CNullDeviceControl::Reset() {
    ClearRecord();
    m_Failures.clear();
    m_CompileErrors.clear();
    m_LostPhase = 0;
    m_LostFrames = 0;
    adapterModes = {{800, 600, 60, D3DFMT_X8R8G8B8},
                    {1024, 768, 60, D3DFMT_X8R8G8B8},
                    {1366, 768, 60, D3DFMT_X8R8G8B8},
                    {1920, 1080, 60, D3DFMT_X8R8G8B8}};
    windowWidth = 800;
    windowHeight = 600;
    maxTextureSize = 4096;
    pitchPadding = 0;
    queryBusyPolls = 0;
    // Names start again at 1 unless a texture still lives, whose name a new
    // object must not take.
    if (m_LiveTextures == 0 && m_LiveRenderTargets == 0)
        m_NextId = 0;
}

// Forgets only what was recorded. Planned failures and settings stay, so it can be called between
// the steps of one scenario.
void CNullDeviceControl::ClearRecord() {
    m_Calls.clear();
    m_Draws.clear();
}

// Counts the recorded calls of exactly this name. The character after the name must be the opening
// parenthesis, so "SetTexture" does not count "SetTextureStageState(0, 1, 4)".
size_t CNullDeviceControl::Count(const std::string& name) const {
    return std::count_if(m_Calls.begin(), m_Calls.end(), [&](const std::string& line) {
        return line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == '(';
    });
}

// Plain prefix match, arguments included: "SetTexture(0" counts the bindings on stage 0, while
// "SetTexture" alone also counts the SetTextureStageState lines.
size_t CNullDeviceControl::CountPrefix(const std::string& prefix) const {
    return std::count_if(m_Calls.begin(), m_Calls.end(),
                         [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

// Failures for one name queue up in the order they were added, because ShouldFail takes the first
// match. An entry with times of 0 or less never runs out and hides any later entry of that name.
void CNullDeviceControl::FailCall(const std::string& name, HRESULT result, int times) {
    m_Failures.push_back({name, result, times});
}

// Looks for a planned failure of `name` and uses up one of its times. `result` is written only
// when this returns true.
bool CNullDeviceControl::ShouldFail(const char* name, HRESULT& result) {
    for (auto it = m_Failures.begin(); it != m_Failures.end(); ++it) {
        if (it->name != name)
            continue;
        result = it->result;
        // With times 2 the first call leaves 1 and the second reaches 0 and drops the entry, so
        // the third call succeeds. The result was copied out before, since erase invalidates the
        // iterator. Entries with times 0 or less skip the countdown and stay.
        if (it->times > 0 && --it->times == 0)
            m_Failures.erase(it);
        return true;
    }
    return false;
}

// Phase 1 is lost and not yet resettable, phase 2 is ready for a Reset, and 0 is working. A
// `frames` of 0 or less skips straight to phase 2.
void CNullDeviceControl::LoseDevice(int frames) {
    m_LostPhase = frames > 0 ? 1 : 2;
    m_LostFrames = frames;
}

// Each call in phase 1 uses up one frame, so the loss advances by polling and not by time.
HRESULT CNullDeviceControl::CooperativeLevel() {
    if (m_LostPhase == 1) {
        // After LoseDevice(2) the first poll leaves 1 and the second reaches 0 and moves to phase
        // 2, yet both answer D3DERR_DEVICELOST. The third poll is the first to answer
        // D3DERR_DEVICENOTRESET.
        if (--m_LostFrames <= 0)
            m_LostPhase = 2;
        return D3DERR_DEVICELOST;
    }
    return m_LostPhase == 2 ? D3DERR_DEVICENOTRESET : D3D_OK;
}

// Refuses a Reset only in phase 1. Both a device waiting for its reset and one that was never lost
// may be reset.
HRESULT CNullDeviceControl::LossResultForReset() const {
    return m_LostPhase == 1 ? D3DERR_DEVICELOST : D3D_OK;
}

// Ends a loss. Called after a successful Reset and when a new device is made, so a new device
// starts out working.
void CNullDeviceControl::DeviceReset() { m_LostPhase = 0; }

// Render targets count in both totals: one plain texture and one target give 2 and 1. The
// texture's constructor and destructor call this with +1 and -1, which must stay paired, because
// Reset of a device is refused while a target is counted.
void CNullDeviceControl::AddLive(bool renderTarget, int delta) {
    m_LiveTextures += delta;
    if (renderTarget)
        m_LiveRenderTargets += delta;
}

// Made on first use and shared by all null devices, so a caller can set it up before any device
// exists and read the record after the last one is gone.
CNullDeviceControl& NullDevice() {
    static CNullDeviceControl control;
    return control;
}

namespace {

using device::CRefCounted;

// Lower case without a prefix, so 255 is recorded as "ff". The longest value is eight digits,
// which fits the buffer with its terminator.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

std::string Dec(uint64_t value) { return std::to_string(value); }

// Builds one line of the record, such as "SetTexture(0, tex1)", or "BeginScene()" without
// arguments. Count relies on the parenthesis following the name directly, and text comparisons on
// the comma and space between arguments.
std::string Call(const char* name, std::initializer_list<std::string> args) {
    std::string line = name;
    line += '(';
    bool first = true;
    for (const std::string& arg : args) {
        if (!first)
            line += ", ";
        line += arg;
        first = false;
    }
    line += ')';
    return line;
}

// Records the call; true with `result` set when it is to fail.
bool RecordAndFail(const char* name, std::initializer_list<std::string> args, HRESULT& result) {
    // Recorded before the failure is decided, so a call that fails, by plan or by its arguments,
    // still appears in the record.
    NullDevice().Record(Call(name, args));
    return NullDevice().ShouldFail(name, result);
}

class CNullDevice;
class CNullTexture;

// Holds no constants; it exists so that the caller of CompilePixelShader has a table whose
// SetDefaults can be recorded or made to fail.
class CNullConstantTable final : public CRefCounted<IConstantTable> {
public:
    HRESULT SetDefaults(IDevice* device) override {
        HRESULT result;
        if (RecordAndFail("SetDefaults", {device ? "device" : "null"}, result))
            return result;
        return device ? D3D_OK : D3DERR_INVALIDCALL;
    }
};

// The back buffer or a render-target texture's level.
class CNullSurface final : public ISurface {
public:
    CNullSurface(CNullDevice* device, CNullTexture* texture) : m_Device(device), m_Texture(texture) {}
    // Forwarded to the texture or the device, since a surface is a member of one of them and is
    // never deleted by itself.
    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT GetDesc(SurfaceDesc* desc) override;
    HRESULT ReadPixels(const PixelRect& area, uint32_t* pixels) override;

    std::string Name() const;
    uint32_t Width() const;
    uint32_t Height() const;
    void Fill(uint32_t colour);

    // The back buffer's own memory, its references held outside the device.
    std::vector<uint32_t> backPixels;
    // Zero until Configure has run, which also sizes backPixels to match.
    uint32_t backWidth = 0, backHeight = 0;
    // References that callers hold on the back buffer. While it is above 0, Reset of the device is
    // refused.
    uint32_t outsideRefs = 0;

private:
    CNullDevice* m_Device;
    CNullTexture* m_Texture; // null for the back buffer
};

// A texture with a single level, whatever `levels` was asked for, kept in one byte array. Its
// surface is a member and shares its reference count.
class CNullTexture final : public CRefCounted<ITexture> {
public:
    CNullTexture(CNullDevice* device, uint32_t width, uint32_t height, uint32_t usage, Format format, Pool pool);
    ~CNullTexture() override;

    uint32_t GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(uint32_t level, SurfaceDesc* desc) override;
    HRESULT GetSurfaceLevel(uint32_t level, ISurface** surface) override;
    HRESULT LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;

    const std::string& Name() const { return m_Name; }
    bool IsRenderTarget() const { return m_Usage == D3DUSAGE_RENDERTARGET; }
    Pool GetPool() const { return m_Pool; }
    bool IsLocked() const { return m_Locked; }

    uint32_t width, height;
    // Bytes from one row to the next, padding included. Code that walks `memory` must step by this
    // and not by the width.
    uint32_t pitch;
    Format format;
    std::vector<uint8_t> memory;

private:
    CNullDevice* m_Device;
    uint32_t m_Usage;
    Pool m_Pool;
    std::string m_Name;
    bool m_Locked = false;
    // Built for plain textures too, but GetSurfaceLevel hands it out only for render targets.
    CNullSurface m_Surface;
};

// Keeps no program text. Its name in the record and in stored draws is all that shows which shader
// was bound.
class CNullPixelShader final : public CRefCounted<IPixelShader> {
public:
    explicit CNullPixelShader(CNullDevice* device);
    ~CNullPixelShader() override;
    const std::string& Name() const { return m_Name; }

private:
    CNullDevice* m_Device;
    std::string m_Name;
};

class CNullQuery final : public CRefCounted<IQuery> {
public:
    explicit CNullQuery(CNullDevice* device);
    ~CNullQuery() override;
    HRESULT Issue(uint32_t flags) override;
    HRESULT GetData(void* data, uint32_t size, uint32_t flags) override;
    HRESULT Wait(uint32_t timeoutMs) override;

private:
    // S_FALSE while busy answers are left (one used up), S_OK after.
    HRESULT Answer();

    CNullDevice* m_Device;
    std::string m_Name;
    bool m_Issued = false;
    // Busy answers still to give before the query reports completion; set anew by each Issue.
    int m_Busy = 0;
};

// Keeps the bindings and states of one device. The bound textures, the shader and the render
// target are raw pointers without a reference; the destructors of those objects call Unbind, so
// that no binding outlives its object.
class CNullDevice final : public CRefCounted<IDevice> {
public:
    explicit CNullDevice(WindowHandle window) : m_BackBuffer(this, nullptr), m_Window(window) {
        m_RenderTarget = &m_BackBuffer;
    }

    // Sizes the back buffer for creation and for Reset. It checks everything before it changes
    // anything, so a refused call leaves the old back buffer in place.
    HRESULT Configure(const PresentParameters* parameters);
    void Unbind(CNullTexture* texture);
    void Unbind(CNullPixelShader* shader);

    HRESULT TestCooperativeLevel() override;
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
    HRESULT SetFVF(uint32_t fvf) override;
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
    CNullSurface m_BackBuffer;
    WindowHandle m_Window;
    // Not null after construction: it points to m_BackBuffer whenever no texture is the target.
    CNullSurface* m_RenderTarget;
    CNullTexture* m_Textures[device::kStageCount] = {};
    CNullPixelShader* m_PixelShader = nullptr;
    device::CDeviceState m_State;
};

// ---- surface ----

uint32_t CNullSurface::AddRef() {
    // A texture's surface counts on the texture, so holding the surface keeps the pixels alive.
    if (m_Texture)
        return m_Texture->AddRef();
    ++outsideRefs;
    // The back buffer lives inside the device, so each outside reference also holds the device.
    m_Device->AddRef();
    return outsideRefs;
}

uint32_t CNullSurface::Release() {
    if (m_Texture)
        return m_Texture->Release();
    uint32_t left = outsideRefs ? --outsideRefs : 0;
    // Must come last: it may delete the device, and this surface with it. The count to return was
    // saved before.
    m_Device->Release();
    return left;
}

std::string CNullSurface::Name() const { return m_Texture ? m_Texture->Name() : "backbuffer"; }
uint32_t CNullSurface::Width() const { return m_Texture ? m_Texture->width : backWidth; }
uint32_t CNullSurface::Height() const { return m_Texture ? m_Texture->height : backHeight; }

// Sets every pixel to `colour`. For a texture it writes four bytes per pixel and leaves the
// padding at the end of each row unchanged.
void CNullSurface::Fill(uint32_t colour) {
    if (!m_Texture) {
        std::fill(backPixels.begin(), backPixels.end(), colour);
        return;
    }
    // With a pitch of 16, pixel (1, 1) lies at 1 * 16 + 1 * 4 = byte 20. memcpy is used because
    // the memory is a byte array.
    for (uint32_t y = 0; y < m_Texture->height; ++y)
        for (uint32_t x = 0; x < m_Texture->width; ++x)
            std::memcpy(&m_Texture->memory[size_t(y) * m_Texture->pitch + x * 4], &colour, 4);
}

HRESULT CNullSurface::GetDesc(SurfaceDesc* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    if (m_Texture)
        return m_Texture->GetLevelDesc(0, desc);
    *desc = SurfaceDesc{D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, backWidth, backHeight};
    return D3D_OK;
}

// Copies an area into `pixels` row by row without gaps. Right and bottom are exclusive, so the
// area 2, 3, 5, 5 needs room for 3 * 2 = 6 values.
HRESULT CNullSurface::ReadPixels(const PixelRect& area, uint32_t* pixels) {
    HRESULT result;
    if (RecordAndFail("ReadPixels", {Name(), Dec(area.left), Dec(area.top), Dec(area.right), Dec(area.bottom)},
                      result))
        return result;
    // An area outside the surface is refused whole, before anything is written to the caller's
    // buffer.
    if (!pixels || !device::IsAreaInside(area, Width(), Height()))
        return D3DERR_INVALIDCALL;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            uint32_t value;
            // The back buffer has no padding, so its rows are backWidth pixels apart, while a
            // texture's rows are pitch bytes apart.
            if (m_Texture)
                std::memcpy(&value, &m_Texture->memory[size_t(y) * m_Texture->pitch + x * 4], 4);
            else
                value = backPixels[size_t(y) * backWidth + x];
            *pixels++ = value | 0xFF000000u;
        }
    }
    return D3D_OK;
}

// ---- texture ----

CNullTexture::CNullTexture(CNullDevice* device, uint32_t w, uint32_t h, uint32_t usage, Format f, Pool pool)
    : width(w), height(h), format(f), m_Device(device), m_Usage(usage), m_Pool(pool),
      m_Name("tex" + Dec(NullDevice().NextId())), m_Surface(device, this) {
    // pitchPadding is read once, here. A nonzero value makes rows longer than their pixels and so
    // exposes callers that ignore the pitch they are given.
    pitch = GetRowPitch(format, width) + NullDevice().pitchPadding;
    // Rows as the format counts them, which need not equal the height for block-compressed
    // formats. The memory starts zeroed.
    memory.assign(size_t(pitch) * GetRowCount(format, height), 0);
    NullDevice().AddLive(IsRenderTarget(), 1);
    // Paired with the Release in the destructor, so the device outlives its textures.
    m_Device->AddRef();
}

CNullTexture::~CNullTexture() {
    // Recorded here, when the last reference goes, so the record shows the moment of destruction
    // and not the release calls before it.
    NullDevice().Record(Call("Destroy", {m_Name}));
    NullDevice().AddLive(IsRenderTarget(), -1);
    // Unbind compares names, so it has to run while this texture is still whole.
    m_Device->Unbind(this);
    // Last, as this may be the final reference on the device.
    m_Device->Release();
}

HRESULT CNullTexture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) {
    if (level != 0 || !desc)
        return D3DERR_INVALIDCALL;
    *desc = SurfaceDesc{format, m_Usage, m_Pool, width, height};
    return D3D_OK;
}

HRESULT CNullTexture::GetSurfaceLevel(uint32_t level, ISurface** surface) {
    HRESULT result;
    if (RecordAndFail("GetSurfaceLevel", {m_Name, Dec(level)}, result))
        return result;
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only render targets give out their surface; for other textures the caller's pointer stays
    // null.
    if (level != 0 || !IsRenderTarget())
        return D3DERR_INVALIDCALL;
    // The reference goes on the texture, and the caller gives it back through Release of the
    // surface, which forwards there.
    AddRef();
    *surface = &m_Surface;
    return D3D_OK;
}

HRESULT CNullTexture::LockRect(uint32_t level, LockedRect* locked, const PixelRect* rect, uint32_t flags) {
    HRESULT result;
    if (RecordAndFail("LockRect", {m_Name, Dec(level), rect ? "rect" : "null", Hex(flags)}, result))
        return result;
    // One lock at a time, and only in the managed and system-memory pools; a default-pool texture
    // cannot be locked.
    if (!locked || level != 0 || m_Locked || (m_Pool != D3DPOOL_MANAGED && m_Pool != D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    // The offset leads to the first byte of the locked area. `pitch` still describes whole rows,
    // so the caller steps by it even for a small rectangle.
    size_t offset;
    if (!device::LockOffset(format, width, height, pitch, rect, &offset))
        return D3DERR_INVALIDCALL;
    // Set only after the last check, so a refused lock needs no UnlockRect.
    m_Locked = true;
    locked->pitch = int(pitch);
    // Points straight into the texture's memory: writes take effect at once, and UnlockRect has
    // nothing to copy back.
    locked->bits = memory.data() + offset;
    return D3D_OK;
}

HRESULT CNullTexture::UnlockRect(uint32_t level) {
    HRESULT result;
    if (RecordAndFail("UnlockRect", {m_Name, Dec(level)}, result))
        return result;
    // An unlock without a lock is an error, so unbalanced pairs show up in the caller's results.
    if (level != 0 || !m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    return D3D_OK;
}

// ---- shader, query ----

CNullPixelShader::CNullPixelShader(CNullDevice* device)
    : m_Device(device), m_Name("ps" + Dec(NullDevice().NextId())) {
    m_Device->AddRef();
}

CNullPixelShader::~CNullPixelShader() {
    NullDevice().Record(Call("Destroy", {m_Name}));
    // A destroyed shader that is still bound is unbound first, so a later draw is recorded with
    // the shader "null".
    m_Device->Unbind(this);
    m_Device->Release();
}

CNullQuery::CNullQuery(CNullDevice* device) : m_Device(device), m_Name("query" + Dec(NullDevice().NextId())) {
    m_Device->AddRef();
}

CNullQuery::~CNullQuery() {
    NullDevice().Record(Call("Destroy", {m_Name}));
    m_Device->Release();
}

HRESULT CNullQuery::Issue(uint32_t flags) {
    HRESULT result;
    if (RecordAndFail("Issue", {m_Name, Hex(flags)}, result))
        return result;
    if (flags != D3DISSUE_END)
        return D3DERR_INVALIDCALL;
    m_Issued = true;
    // Taken at this moment, so a later change of queryBusyPolls affects only the next Issue.
    // Issuing again starts the count over.
    m_Busy = NullDevice().queryBusyPolls;
    return D3D_OK;
}

HRESULT CNullQuery::GetData(void* data, uint32_t size, uint32_t flags) {
    HRESULT result;
    if (RecordAndFail("GetData", {m_Name, Hex(flags)}, result))
        return result;
    // Polling a query that was never issued is an error and uses up no busy answer.
    if (!m_Issued)
        return D3DERR_INVALIDCALL;
    result = Answer();
    // `data` is written only on completion and only if it has room for four bytes; a smaller or
    // null buffer still gets the S_OK.
    if (result == S_OK && data && size >= sizeof(uint32_t)) {
        uint32_t done = 1;
        std::memcpy(data, &done, sizeof done);
    }
    return result;
}

HRESULT CNullQuery::Wait(uint32_t timeoutMs) {
    HRESULT result;
    if (RecordAndFail("Wait", {m_Name, Dec(timeoutMs)}, result))
        return result;
    // Does not sleep: the timeout is only recorded, and S_FALSE plays the part of a wait that ran
    // out. It draws on the same busy count as GetData.
    return m_Issued ? Answer() : D3DERR_INVALIDCALL;
}

HRESULT CNullQuery::Answer() {
    // With queryBusyPolls 2, the first two polls after Issue give S_FALSE and the third and later
    // ones S_OK.
    if (m_Busy > 0) {
        --m_Busy;
        return S_FALSE;
    }
    return S_OK;
}

// ---- device ----

std::string ObjectName(const CNullTexture* texture) { return texture ? texture->Name() : "null"; }

HRESULT CNullDevice::Configure(const PresentParameters* p) {
    if (!device::IsValidPresent(p))
        return D3DERR_INVALIDCALL;
    uint32_t width = p->backBufferWidth, height = p->backBufferHeight;
    if (p->windowed) {
        // The window's drawing area, as the window layer reports it.
        Rect client;
        // A missing window, a failed query or an empty drawing area counts as unknown, and the
        // control's windowWidth and windowHeight are used instead.
        bool known = m_Window && GetClientRect(m_Window, client) && client.Width() > 0 && client.Height() > 0;
        // Each side is filled in on its own: a request of 0 by 600 on a 1024 by 768 window gives
        // 1024 by 600. The result is not written back to the parameters.
        if (width == 0)
            width = known ? uint32_t(client.Width()) : NullDevice().windowWidth;
        if (height == 0)
            height = known ? uint32_t(client.Height()) : NullDevice().windowHeight;
    } else {
        // Fullscreen sizes must match a listed mode in both width and height. The refresh rate is
        // not compared, and 0 by 0 is refused unless such a mode is listed.
        const auto& modes = NullDevice().adapterModes;
        bool known = std::any_of(modes.begin(), modes.end(),
                                 [&](const AdapterMode& m) { return m.width == width && m.height == height; });
        if (!known)
            return D3DERR_INVALIDCALL;
    }
    m_BackBuffer.backWidth = width;
    m_BackBuffer.backHeight = height;
    // Old contents are dropped, so after a Reset the back buffer is zero throughout even if its
    // size did not change.
    m_BackBuffer.backPixels.assign(size_t(width) * height, 0);
    m_RenderTarget = &m_BackBuffer;
    return D3D_OK;
}

void CNullDevice::Unbind(CNullTexture* texture) {
    // The same texture may be bound on several stages, so the search does not stop at the first
    // match.
    for (auto& bound : m_Textures)
        if (bound == texture)
            bound = nullptr;
    // The texture's own surface is private to it, so the target is recognised by name. Destroying
    // the current target sends later clears and draws to the back buffer.
    if (m_RenderTarget != &m_BackBuffer && m_RenderTarget->Name() == texture->Name())
        m_RenderTarget = &m_BackBuffer;
}

void CNullDevice::Unbind(CNullPixelShader* shader) {
    if (m_PixelShader == shader)
        m_PixelShader = nullptr;
}

HRESULT CNullDevice::TestCooperativeLevel() {
    HRESULT result;
    if (RecordAndFail("TestCooperativeLevel", {}, result))
        return result;
    return NullDevice().CooperativeLevel();
}

// Describes the parameters for the record, for example "800, 600, windowed, vsync". The sizes are
// those asked for, so 0 appears as 0 and not as the window's size. Any interval other than
// immediate reads as "vsync".
std::string PresentText(const PresentParameters* p) {
    if (!p)
        return "null";
    return Dec(p->backBufferWidth) + ", " + Dec(p->backBufferHeight) + ", " +
           (p->windowed ? "windowed" : "fullscreen") + ", " +
           (p->presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? "immediate" : "vsync");
}

// Checks in a fixed order: planned failure, misuse by the caller, device loss, parameters. A
// failure at any of them leaves bindings, states and the loss as they were.
HRESULT CNullDevice::Reset(PresentParameters* parameters) {
    HRESULT result;
    if (RecordAndFail("Reset", {PresentText(parameters)}, result))
        return result;
    // The caller must end the scene, release its render-target textures and give back any back
    // buffer surface first. Plain textures may stay alive through the reset.
    if (m_State.inScene || NullDevice().LiveRenderTargets() > 0 || m_BackBuffer.outsideRefs > 0)
        return D3DERR_INVALIDCALL;
    // Still D3DERR_DEVICELOST while the loss has frames left to count down; the caller must poll
    // TestCooperativeLevel until it answers D3DERR_DEVICENOTRESET.
    result = NullDevice().LossResultForReset();
    if (Failed(result))
        return result;
    result = Configure(parameters);
    if (Succeeded(result)) {
        // Every state goes back to its initial value.
        m_State = device::CDeviceState();
        std::fill(std::begin(m_Textures), std::end(m_Textures), nullptr);
        m_PixelShader = nullptr;
        // Only a reset that worked ends the loss, so after bad parameters the device still asks to
        // be reset.
        NullDevice().DeviceReset();
    }
    return result;
}

HRESULT CNullDevice::GetRenderTarget(uint32_t index, ISurface** surface) {
    HRESULT result;
    if (RecordAndFail("GetRenderTarget", {Dec(index)}, result))
        return result;
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    // The caller owns this reference. For the back buffer it counts as an outside one, and
    // forgetting to release it makes the next Reset fail.
    m_RenderTarget->AddRef();
    *surface = m_RenderTarget;
    return D3D_OK;
}

HRESULT CNullDevice::SetRenderTarget(uint32_t index, ISurface* surface) {
    // The static casts here and in SetTexture, SetPixelShader and UpdateTexture expect objects
    // made by this backend; one from another backend would be misread.
    auto* target = static_cast<CNullSurface*>(surface);
    HRESULT result;
    if (RecordAndFail("SetRenderTarget", {Dec(index), target ? target->Name() : "null"}, result))
        return result;
    if (index != 0 || !target)
        return D3DERR_INVALIDCALL;
    // A null surface was refused above; to return to the back buffer, the caller sets the surface
    // it got from GetRenderTarget.
    m_RenderTarget = target;
    return D3D_OK;
}

HRESULT CNullDevice::BeginScene() {
    HRESULT result;
    if (RecordAndFail("BeginScene", {}, result))
        return result;
    return m_State.BeginSceneCheck();
}

HRESULT CNullDevice::EndScene() {
    HRESULT result;
    if (RecordAndFail("EndScene", {}, result))
        return result;
    return m_State.EndSceneCheck();
}

HRESULT CNullDevice::Present() {
    HRESULT result;
    if (RecordAndFail("Present", {}, result))
        return result;
    // Presenting leaves the back buffer's pixels as they are, so ReadPixels afterwards still sees
    // the last Clear.
    return NullDevice().IsLost() ? D3DERR_DEVICELOST : D3D_OK;
}

HRESULT CNullDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    HRESULT result;
    if (RecordAndFail("Clear", {Hex(flags), Hex(color)}, result))
        return result;
    (void)z;
    (void)stencil;
    // Only the colour target can be cleared; a depth or stencil flag, even next to
    // D3DCLEAR_TARGET, fails the call and clears nothing.
    if (flags != D3DCLEAR_TARGET)
        return D3DERR_INVALIDCALL;
    m_RenderTarget->Fill(color);
    return D3D_OK;
}

HRESULT CNullDevice::SetRenderState(uint32_t state, uint32_t value) {
    HRESULT result;
    if (RecordAndFail("SetRenderState", {Dec(state), Dec(value)}, result))
        return result;
    // Required by the store functions but not used here, as a call is recorded whether or not it
    // changes the state.
    bool changed;
    return m_State.StoreRenderState(state, value, changed);
}

HRESULT CNullDevice::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) {
    HRESULT result;
    if (RecordAndFail("SetTextureStageState", {Dec(stage), Dec(type), Dec(value)}, result))
        return result;
    bool changed;
    return m_State.StoreTextureStageState(stage, type, value, changed);
}

HRESULT CNullDevice::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {
    HRESULT result;
    if (RecordAndFail("SetSamplerState", {Dec(sampler), Dec(type), Dec(value)}, result))
        return result;
    bool changed;
    return m_State.StoreSamplerState(sampler, type, value, changed);
}

HRESULT CNullDevice::SetTexture(uint32_t stage, ITexture* texture) {
    auto* t = static_cast<CNullTexture*>(texture);
    HRESULT result;
    if (RecordAndFail("SetTexture", {Dec(stage), ObjectName(t)}, result))
        return result;
    if (stage >= device::kStageCount)
        return D3DERR_INVALIDCALL;
    // Null unbinds the stage. No reference is taken: when the texture is destroyed, Unbind clears
    // the stage.
    m_Textures[stage] = t;
    return D3D_OK;
}

HRESULT CNullDevice::SetFVF(uint32_t fvf) {
    HRESULT result;
    if (RecordAndFail("SetFVF", {Hex(fvf)}, result))
        return result;
    return m_State.StoreFVF(fvf);
}

HRESULT CNullDevice::SetPixelShader(IPixelShader* shader) {
    auto* s = static_cast<CNullPixelShader*>(shader);
    HRESULT result;
    if (RecordAndFail("SetPixelShader", {s ? s->Name() : "null"}, result))
        return result;
    m_PixelShader = s;
    return D3D_OK;
}

// Stores a draw together with the bindings and blend states of that moment. No pixels change, so
// reading the target back does not show the draw.
HRESULT CNullDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) {
    HRESULT result;
    if (RecordAndFail("DrawPrimitiveUP", {Dec(type), Dec(primitiveCount), Dec(stride)}, result))
        return result;
    uint32_t count;
    // Sets `count`, the number of vertices the primitives need. A refused draw leaves its line in
    // the record but no NullDraw.
    result = m_State.CheckDraw(type, primitiveCount, vertices, stride, count);
    if (Failed(result))
        return result;
    NullDraw draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    const auto* first = static_cast<const Vertex*>(vertices);
    // Copied, because the vertices belong to the caller and may be reused as soon as the call
    // returns.
    draw.vertices.assign(first, first + count);
    // Names are stored and not pointers, so a draw can still be examined after its texture, target
    // or shader has been destroyed.
    draw.texture0 = ObjectName(m_Textures[0]);
    draw.renderTarget = m_RenderTarget->Name();
    draw.pixelShader = m_PixelShader ? m_PixelShader->Name() : "null";
    draw.alphaBlendEnable = m_State.render.alphaBlendEnable;
    draw.srcBlend = m_State.render.srcBlend;
    draw.destBlend = m_State.render.destBlend;
    NullDevice().RecordDraw(std::move(draw));
    return D3D_OK;
}

// Moves a whole level from a system-memory texture into a managed one of the same size and format.
HRESULT CNullDevice::UpdateTexture(ITexture* source, ITexture* destination) {
    auto* from = static_cast<CNullTexture*>(source);
    auto* to = static_cast<CNullTexture*>(destination);
    HRESULT result;
    if (RecordAndFail("UpdateTexture", {from ? from->Name() : "null", to ? to->Name() : "null"}, result))
        return result;
    // Locked textures are refused because the swap below would leave the pointer from LockRect
    // inside the other texture's memory. Block-compressed formats are refused as well.
    if (!from || !to || from->GetPool() != D3DPOOL_SYSTEMMEM || to->GetPool() != D3DPOOL_MANAGED ||
        from->IsLocked() || to->IsLocked() || from->width != to->width || from->height != to->height ||
        from->format != to->format || device::IsDxt(to->format))
        return D3DERR_INVALIDCALL;
    // The source's memory becomes the level's, as an upload that reads it
    // in place would; the source keeps the old level's bytes.
    if (from->pitch == to->pitch) {
        from->memory.swap(to->memory);
        return D3D_OK;
    }
    // Reached when pitchPadding changed between the creation of the two textures. Only the pixel
    // bytes of each row are copied: with 8 of them and pitches of 8 and 24, row 2 goes from byte
    // 16 to byte 48. Unlike after a swap, the source keeps its contents.
    const size_t rowBytes = GetRowPitch(to->format, to->width);
    for (size_t row = 0, rows = GetRowCount(to->format, to->height); row < rows; ++row)
        std::memcpy(to->memory.data() + row * to->pitch, from->memory.data() + row * from->pitch, rowBytes);
    return D3D_OK;
}

HRESULT CNullDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                   Pool pool, ITexture** texture) {
    HRESULT result;
    // Built first and recorded at each exit instead of through RecordAndFail, because on success
    // the line also carries the new name, as in "CreateTexture(...) -> tex3".
    std::string line = Call("CreateTexture", {Dec(width), Dec(height), Dec(levels), Dec(usage), Dec(format), Dec(pool)});
    if (texture)
        *texture = nullptr;
    // A planned failure comes before the argument checks, so it is returned even for arguments
    // that would have been refused.
    if (NullDevice().ShouldFail("CreateTexture", result)) {
        NullDevice().Record(line);
        return result;
    }
    result = device::CheckCreateTexture(width, height, levels, usage, format, pool, NullDevice().maxTextureSize,
                                        texture);
    if (Failed(result)) {
        NullDevice().Record(line);
        return result;
    }
    // The constructor draws the name, so the texture must exist before its line can be recorded. A
    // refused creation uses up no number.
    auto* created = new CNullTexture(this, width, height, usage, format, pool);
    NullDevice().Record(line + " -> " + created->Name());
    *texture = created;
    return D3D_OK;
}

HRESULT CNullDevice::CreateQuery(uint32_t type, IQuery** query) {
    HRESULT result;
    if (query)
        *query = nullptr;
    if (RecordAndFail("CreateQuery", {Dec(type)}, result))
        return result;
    // The type is checked before the pointer, so an unsupported type gives D3DERR_NOTAVAILABLE
    // even when `query` is null.
    if (type != D3DQUERYTYPE_EVENT)
        return D3DERR_NOTAVAILABLE;
    if (!query)
        return D3DERR_INVALIDCALL;
    *query = new CNullQuery(this);
    return D3D_OK;
}

HRESULT CNullDevice::CreatePixelShader(const void* code, IPixelShader** shader) {
    HRESULT result;
    if (shader)
        *shader = nullptr;
    if (RecordAndFail("CreatePixelShader", {}, result))
        return result;
    std::string text;
    // The text is unpacked only to check that `code` is what CompilePixelShader packed; the shader
    // does not keep it.
    if (!shader || !device::UnpackShaderCode(code, &text))
        return D3DERR_INVALIDCALL;
    *shader = new CNullPixelShader(this);
    return D3D_OK;
}

// Builds and packs the shader text without compiling it, so an error in the shader language is not
// noticed here. To play a compile error, plan a failure with FailCall and set the control's error
// text.
HRESULT CNullDevice::CompilePixelShader(const char* source, size_t length, const char* entryPoint,
                                        const char* profile, uint32_t flags, IBuffer** code, IBuffer** errors,
                                        IConstantTable** constants) {
    (void)flags;
    // All outputs are nulled before anything can fail, so the caller may test and release them
    // whatever the result.
    if (code)
        *code = nullptr;
    if (errors)
        *errors = nullptr;
    if (constants)
        *constants = nullptr;
    HRESULT result;
    if (RecordAndFail("CompilePixelShader", {entryPoint ? entryPoint : "null", profile ? profile : "null"}, result)) {
        // The error text is handed out only together with a planned failure; the caller then owns
        // the buffer. The refusal below leaves `errors` null.
        if (errors && !NullDevice().CompileErrors().empty())
            *errors = device::MakeTextBuffer(NullDevice().CompileErrors());
        return result;
    }
    std::string text;
    if (!code || !device::BuildPixelShaderText(source, length, entryPoint, &text))
        return D3DERR_INVALIDCALL;
    *code = device::PackShaderCode(text);
    // Optional, unlike `code`: a caller that passes null simply gets no table.
    if (constants)
        *constants = new CNullConstantTable;
    return D3D_OK;
}

// ---- graphics system ----

class CNullGraphics final : public CRefCounted<IGraphics> {
public:
    uint32_t GetAdapterCount() override { return 1; }

    uint32_t GetAdapterModeCount(uint32_t adapter, Format format) override {
        NullDevice().Record(Call("GetAdapterModeCount", {Dec(adapter), Dec(format)}));
        // Only adapter 0 in the X8R8G8B8 format has modes. The call returns a count and no result
        // code, so it is recorded but cannot be made to fail.
        return adapter == 0 && format == D3DFMT_X8R8G8B8 ? uint32_t(NullDevice().adapterModes.size()) : 0;
    }

    HRESULT EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, AdapterMode* mode) override {
        HRESULT result;
        if (RecordAndFail("EnumAdapterModes", {Dec(adapter), Dec(format), Dec(index)}, result))
            return result;
        // Accepts the same adapter and format as the count above, so indices from 0 to that count
        // minus 1 succeed while the mode list stays the same.
        if (!mode || adapter != 0 || format != D3DFMT_X8R8G8B8 || index >= NullDevice().adapterModes.size())
            return D3DERR_INVALIDCALL;
        *mode = NullDevice().adapterModes[index];
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(uint32_t adapter, DeviceType type, DeviceCaps* caps) override {
        HRESULT result;
        if (RecordAndFail("GetDeviceCaps", {Dec(adapter), Dec(type)}, result))
            return result;
        if (!caps || adapter != 0 || type != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // The same limit that CreateTexture passes to its check, so a texture within the reported
        // caps is not refused for its size.
        caps->maxTextureWidth = caps->maxTextureHeight = NullDevice().maxTextureSize;
        return D3D_OK;
    }

    HRESULT CreateDevice(uint32_t adapter, DeviceType type, WindowHandle focusWindow, uint32_t behaviour,
                         PresentParameters* parameters, IDevice** device) override {
        (void)behaviour;
        HRESULT result;
        if (device)
            *device = nullptr;
        if (RecordAndFail("CreateDevice", {Dec(adapter), Dec(type), PresentText(parameters)}, result))
            return result;
        if (!device || adapter != 0 || type != D3DDEVTYPE_HAL)
            return D3DERR_INVALIDCALL;
        // The window in the parameters wins over the focus window. Null parameters are tolerated
        // here and refused by Configure.
        auto* created = new CNullDevice(parameters && parameters->deviceWindow ? parameters->deviceWindow : focusWindow);
        result = created->Configure(parameters);
        if (Failed(result)) {
            // The device has not been handed out, so it is given up here and the caller's pointer
            // stays null.
            created->Release();
            return result;
        }
        // The loss belongs to the shared control and not to a device, so it would otherwise carry
        // over to the new one.
        NullDevice().DeviceReset();
        *device = created;
        return D3D_OK;
    }
};

} // namespace

// Null only when a failure of "CreateGraphics" is planned, which plays a machine without usable
// graphics. The caller owns the reference.
IGraphics* CreateNullGraphics() {
    HRESULT result;
    if (RecordAndFail("CreateGraphics", {}, result))
        return nullptr;
    return new CNullGraphics;
}

// Defined down here because CNullTexture is known only inside this file. A null pointer or a
// texture of another backend gives "null", the same text that the record uses for no texture.
std::string CNullDeviceControl::NameOf(ITexture* texture) const {
    const auto* ours = dynamic_cast<const CNullTexture*>(texture);
    return ours ? ours->Name() : std::string("null");
}

} // namespace platform
