/*
 * Turns a stream of state changes and draws into few device calls without changing the picture.
 * Setters write the wanted records; AddPrimitives copies the vertices into m_Pending and links
 * them as a piece to a run holding a copy of that state. Flush replays the runs through DrawRun,
 * where ApplyRunState sends what differs from the applied records and SubmitVertices issues the
 * draw. The applied records must mirror the device, so a state set behind this class's back would
 * be missed later. A frame runs from BeginScene through the draws to EndScene, after
 * InitDeviceStates has prepared the device.
 */
#include "graphics/RenderBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Log.h"
#include "graphics/RenderSnapshot.h"
#include "graphics/RenderStateStack.h"
#include "graphics/RendererTextures.h"

namespace bf {

namespace {

using namespace platform;

// The stage states the cache handles, ascending; the sampler states among
// them go to the device as sampler states of the mapped type.
constexpr uint32_t kHandledStates[] = {1, 2, 3, 4, 5, 6, 11, 13, 14, 16, 17, 18};

// Splits kHandledStates in ApplyStage: these five indices go through SetSamplerState, the rest
// through SetTextureStageState.
bool IsSamplerState(uint32_t index) {
    return index == 13 || index == 14 || index == 16 || index == 17 || index == 18;
}

// Meaningful just for indices that IsSamplerState accepts; among those, the default case is
// reached by 18 alone.
uint32_t SamplerType(uint32_t index) {
    switch (index) {
    case 13: return D3DSAMP_ADDRESSU;
    case 14: return D3DSAMP_ADDRESSV;
    case 16: return D3DSAMP_MAGFILTER;
    case 17: return D3DSAMP_MINFILTER;
    default: return D3DSAMP_MIPFILTER;
    }
}

// Stage 0 multiplies texture by vertex colour. The second stage is disabled, which ends the
// texture cascade there until a caller sets its operations.
void SetDefaultStates(CStageStates& stage, bool first) {
    std::memset(stage.states, 0, sizeof(stage.states));
    stage.texture = nullptr;
    stage.states[D3DTSS_COLOROP] = first ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    stage.states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    stage.states[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    stage.states[D3DTSS_ALPHAOP] = first ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    stage.states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    stage.states[D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
    stage.states[D3DTSS_TEXCOORDINDEX] = 0;
    stage.states[13] = D3DTADDRESS_CLAMP;
    stage.states[14] = D3DTADDRESS_CLAMP;
    stage.states[16] = D3DTEXF_LINEAR;
    stage.states[17] = D3DTEXF_LINEAR;
    stage.states[18] = D3DTEXF_NONE;
}

// Null while there is no device, so callers test the result. It is fetched anew for each use, as
// the device can be recreated.
IDevice* Device() {
    return CD3DDevice::GetInstance().GetDevice();
}

// In a list each primitive has its own vertices, so draws can be appended to one another without
// creating primitives between them.
bool IsListType(int type) {
    return type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_TRIANGLELIST;
}

// The rectangle of render-target pixels that vertices in screen positions
// may touch, widened by a pixel for lines, points and rounding; everything
// for other formats, other primitive types and positions that are not
// finite, so that such draws never move past others.
void CoveredRect(int type, uint32_t fvf, const unsigned char* vertices, uint32_t count, uint32_t stride, float& left,
                 float& top, float& right, float& bottom) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The outputs start as the whole plane and are narrowed only at the end, so every early return
    // leaves a rectangle that overlaps all others.
    left = top = -kInfinity;
    right = bottom = kInfinity;
    // The mask picks the position bits of the vertex format; XYZRHW means already transformed
    // screen coordinates. The stride test makes sure that x and y can be read from each vertex.
    if (!IsListType(type) || (fvf & 0x400E) != D3DFVF_XYZRHW || stride < 2 * sizeof(float) || count == 0)
        return;
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
    for (uint32_t i = 0; i < count; ++i) {
        float xy[2];
        // Copied instead of cast, because a caller's stride need not keep the floats aligned.
        std::memcpy(xy, vertices + static_cast<size_t>(i) * stride, sizeof xy);
        if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
            return;
        x0 = std::min(x0, xy[0]);
        x1 = std::max(x1, xy[0]);
        y0 = std::min(y0, xy[1]);
        y1 = std::max(y1, xy[1]);
    }
    // A triangle spanning x 10 to 20 and y 5 to 8 yields left 9, top 4, right 21, bottom 9.
    left = x0 - 1;
    top = y0 - 1;
    right = x1 + 1;
    bottom = y1 + 1;
}

} // namespace

// Compares all 25 states, including those that ApplyStage does not send.
bool CStageStates::operator==(const CStageStates& other) const {
    return texture == other.texture && std::memcmp(states, other.states, sizeof(states)) == 0;
}

// The render target is left out because AddPrimitives flushes before a draw for another target is
// added, so pending runs cannot differ in it.
bool CRenderBatch::RunState::operator==(const RunState& other) const {
    // The texture and blend mode differ most often: compared first.
    return stages[0].texture == other.stages[0].texture && blendMode == other.blendMode &&
           primitiveType == other.primitiveType && fvf == other.fvf && stride == other.stride &&
           pixelShader == other.pixelShader && stages[0] == other.stages[0] && stages[1] == other.stages[1];
}

CRenderBatch::CRenderBatch() = default;
// Textures, shaders and targets are held as plain pointers without a reference of their own, so
// the query is the one device object to release.
CRenderBatch::~CRenderBatch() { ReleaseQuery(); }

// Vertices that do not complete a primitive are ignored: 7 vertices make 2 triangles as a list and
// 5 as a strip. An unknown type gives 0, which SubmitVertices takes as nothing to draw.
uint32_t CRenderBatch::PrimitiveCount(int type, uint32_t count) {
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count / 2;
    case D3DPT_LINESTRIP: return count >= 2 ? count - 1 : 0;
    case D3DPT_TRIANGLELIST: return count / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count >= 3 ? count - 2 : 0;
    default: return 0;
    }
}

bool CRenderBatch::InitDeviceStates() {
    IDevice* device = Device();
    if (!device)
        return false;
    // Pending runs keep their own state; the next draw starts from the new one.
    m_IsDirty = false;
    // With no last run, AddPrimitives cannot take its same-state shortcut and rebuilds
    // m_DrawState, even though the dirty flag has just been cleared.
    m_LastRun = -1;
    m_WantedBlendMode = BlendNormal;
    m_AppliedBlendMode = 0;
    m_WantedPixelShader = m_AppliedPixelShader = nullptr;
    // A null render target stands for the back buffer.
    m_WantedRenderTarget = m_AppliedRenderTarget = nullptr;

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, D3D_TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_LIGHTING, D3D_FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, D3D_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, D3D_FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3D_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_CLIPPING, D3D_FALSE);
    device->SetRenderState(D3DRS_DITHERENABLE, D3D_FALSE);
    device->SetFVF(kVertexFormat);

    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        SetDefaultStates(m_WantedStages[stage], stage == 0);
    // Forced, because after a creation or reset the applied records say nothing about what the
    // device holds.
    ApplyStates(true);
    return true;
}

void CRenderBatch::OnDeviceReset() { ReleaseQuery(); }

// Clearing the pointer makes repeated calls harmless and lets EndScene create a new query when it
// next needs one.
void CRenderBatch::ReleaseQuery() {
    if (m_Query) {
        m_Query->Release();
        m_Query = nullptr;
    }
}

// Returns true even without a graphics object, so callers learn of that from the empty list. Modes
// that cannot be read are skipped, which may leave fewer entries than the adapter counts.
bool CRenderBatch::EnumerateDisplayModes(std::vector<CDisplayMode>& modes) {
    modes.clear();
    IGraphics* graphics = CD3DDevice::GetInstance().GetGraphics();
    if (!graphics)
        return true;
    uint32_t count = graphics->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (uint32_t i = 0; i < count; ++i) {
        AdapterMode mode;
        if (Failed(graphics->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode)))
            continue;
        CDisplayMode entry;
        entry.width = static_cast<int>(mode.width);
        entry.height = static_cast<int>(mode.height);
        entry.trueColour = true;
        modes.push_back(entry);
    }
    return true;
}

// Runs still pending are drawn after this clear, as it goes to the device at once. A target that
// is wanted but not yet applied is not the one cleared.
bool CRenderBatch::Clear(const CColor& color) {
    if (IDevice* device = Device())
        device->Clear(D3DCLEAR_TARGET, color.ToArgb(), 0.0f, 0);
    return true;
}

// Setting the same texture again leaves the dirty flag alone, which keeps the shortcut in
// AddPrimitives. Switching from A to B and back does raise it; the full state comparison then
// still finds the run of A.
void CRenderBatch::SetTexture(int stage, ITexture* texture) {
    if (stage < 0 || static_cast<uint32_t>(stage) >= m_StageCount)
        return;
    if (m_WantedStages[stage].texture != texture) {
        m_WantedStages[stage].texture = texture;
        m_IsDirty = true;
    }
}

// The limit of 25 is the length of the states array. A state outside kHandledStates is stored and
// separates runs, but does not reach the device.
void CRenderBatch::SetStageState(int stage, int index, uint32_t value) {
    if (stage < 0 || static_cast<uint32_t>(stage) >= m_StageCount || index < 0 || index >= 25)
        return;
    if (m_WantedStages[stage].states[index] != value) {
        m_WantedStages[stage].states[index] = value;
        m_IsDirty = true;
    }
}

void CRenderBatch::SetBlendMode(int mode) {
    if (m_WantedBlendMode != mode) {
        m_WantedBlendMode = mode;
        m_IsDirty = true;
    }
}

void CRenderBatch::SetPixelShader(IPixelShader* shader) {
    if (m_WantedPixelShader != shader) {
        m_WantedPixelShader = shader;
        m_IsDirty = true;
    }
}

// Takes effect at the next AddPrimitives or ApplyStates; until then the pending runs still belong
// to the applied target.
void CRenderBatch::SetRenderTarget(ITexture* target) {
    if (m_WantedRenderTarget != target) {
        m_WantedRenderTarget = target;
        m_IsDirty = true;
    }
}

// Compares the records instead of reading m_IsDirty, which AddPrimitives clears once a run has
// taken the state, possibly long before a flush applies it.
bool CRenderBatch::HasPendingStateChanges() const {
    if (m_WantedRenderTarget != m_AppliedRenderTarget || m_WantedPixelShader != m_AppliedPixelShader ||
        m_WantedBlendMode != m_AppliedBlendMode)
        return true;
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        if (m_WantedStages[stage] != m_AppliedStages[stage])
            return true;
    return false;
}

void CRenderBatch::AddVertices(int type, const void* vertices, uint32_t count) {
    AddPrimitives(type, vertices, count, kVertexFormat, kVertexStride);
}

// Copies both the vertices and the wanted state, so the caller may reuse its memory and change
// states right after the call.
void CRenderBatch::AddPrimitives(int type, const void* vertices, uint32_t count, uint32_t fvf, uint32_t stride) {
    // Types 1 to 6 are the valid indices of the per-type tables, and a stride of 0 would divide by
    // zero below.
    if (type < 1 || type > 6 || stride == 0 || stride > kBufferBytes || count == 0)
        return;
    // Not one primitive fits an empty buffer.
    if (kBufferBytes / stride < m_MinVertices[type])
        return;
    if (m_WantedRenderTarget != m_AppliedRenderTarget) {
        // Runs never move across a target change: either target may be a
        // texture that the other's draws read.
        Flush();
        // Must follow the flush: the pending runs do not record their target and would otherwise
        // land on the new one.
        ApplyStates(false);
    }
    // The limit is 24,000 vertices: with 23,000 pending, a draw of 1,500 sends those first and
    // then starts a fresh store. A single draw above the limit is still accepted whole.
    if (m_VertexCount + count > kPendingVertexLimit)
        Flush();
    const unsigned char* source = static_cast<const unsigned char*>(vertices);
    Bounds bounds;
    CoveredRect(type, fvf, source, count, stride, bounds.left, bounds.top, bounds.right, bounds.bottom);

    // The wanted state is that of the last draw's run when nothing changed.
    const bool sameState = !m_IsDirty && m_LastRun >= 0 && type == m_PrimitiveType &&
                           m_Runs[size_t(m_LastRun)].state.fvf == fvf && m_Runs[size_t(m_LastRun)].state.stride == stride;
    RunState& state = m_DrawState;
    if (!sameState) {
        for (uint32_t stage = 0; stage < m_StageCount; ++stage)
            state.stages[stage] = m_WantedStages[stage];
        state.blendMode = m_WantedBlendMode;
        state.pixelShader = m_WantedPixelShader;
        state.primitiveType = type;
        state.fvf = fvf;
        state.stride = stride;
    }

    // The latest run of this state that no later run overlaps; strips and
    // fans only continue the last run, as their vertices join its strip.
    int32_t target = -1;
    // This is -1 when nothing is pending; the loop then does not run and a new run is made.
    const int32_t last = static_cast<int32_t>(m_Runs.size()) - 1;
    // A list draw looks at the last run and up to 32 before it: with 40 runs pending, indices 39
    // down to 7.
    const int32_t oldest = IsListType(type) ? std::max<int32_t>(0, last - int32_t(kRunLookBack)) : last;
    uint32_t checks = 0;
    for (int32_t index = last; index >= oldest && index >= 0; --index) {
        const Run& run = m_Runs[size_t(index)];
        // The match is tested before CanPass because a draw may overlap the run it joins: it is
        // appended behind that run's own pieces. With runs A and B pending, another A draw joins
        // the first run if it misses B, and otherwise opens a third.
        if (sameState ? index == m_LastRun : run.state == state) {
            target = index;
            break;
        }
        if (!CanPass(run, bounds, checks))
            break;
    }
    // This also happens with an unchanged state, when the previous draw joined an older run and
    // this one overlaps a run after it.
    if (target < 0) {
        if (sameState)
            state = m_Runs[size_t(m_LastRun)].state;
        // The state goes through m_DrawState, not a reference into m_Runs, because growing the
        // vector may move its elements.
        m_Runs.emplace_back();
        m_Runs.back().state = state;
        m_Runs.back().bounds = bounds;
        target = last + 1;
    } else {
        // The run's bounds grow to enclose the new draw, so CanPass can dismiss a whole run with
        // one comparison.
        Bounds& run = m_Runs[size_t(target)].bounds;
        run.left = std::min(run.left, bounds.left);
        run.top = std::min(run.top, bounds.top);
        run.right = std::max(run.right, bounds.right);
        run.bottom = std::max(run.bottom, bounds.bottom);
    }
    AppendPiece(m_Runs[size_t(target)], source, count, bounds);
    // These three fields let the next call recognise an unchanged state without comparing it in
    // full.
    m_PrimitiveType = type;
    m_LastRun = target;
    m_IsDirty = false;
}

// The counter is shared by all runs that one draw tries to pass, so the cost per draw stays
// bounded however long the runs are. Past 256 comparisons the answer is false, which costs a batch
// but keeps the order right. Rectangles that merely share an edge count as overlapping.
bool CRenderBatch::CanPass(const Run& run, const Bounds& bounds, uint32_t& checks) const {
    if (!run.bounds.Overlaps(bounds))
        return true;
    // The run's draws together reach the bounds; each one may still miss it.
    for (int32_t index = run.firstPiece; index >= 0; index = m_Pieces[size_t(index)].next) {
        if (++checks > kOverlapChecks || m_Pieces[size_t(index)].bounds.Overlaps(bounds))
            return false;
    }
    return true;
}

// Pieces are linked by index and located by byte offset, since both vectors may move their
// contents as they grow.
void CRenderBatch::AppendPiece(Run& run, const unsigned char* vertices, uint32_t count, const Bounds& bounds) {
    const size_t bytes = static_cast<size_t>(count) * run.state.stride;
    const uint32_t offset = static_cast<uint32_t>(m_Pending.size());
    m_Pending.insert(m_Pending.end(), vertices, vertices + bytes);
    const int32_t piece = static_cast<int32_t>(m_Pieces.size());
    m_Pieces.push_back(Piece{offset, count, -1, bounds});
    if (run.lastPiece >= 0) {
        Piece& previous = m_Pieces[size_t(run.lastPiece)];
        previous.next = piece;
        // At a stride of 32, a piece of 4 vertices at offset 0 ends at 128. If another run's
        // vertices were stored there, this run's next piece starts later and the run stays
        // non-contiguous for good.
        run.contiguous = run.contiguous && previous.offset + previous.count * run.state.stride == offset;
    } else {
        run.firstPiece = piece;
    }
    run.lastPiece = piece;
    run.vertexCount += count;
    m_VertexCount += count;
}

void CRenderBatch::Flush() {
    if (m_Runs.empty())
        return;
    if (IDevice* device = Device())
        for (const Run& run : m_Runs)
            DrawRun(device, run);
    // The stores are emptied even when there was no device to draw on. m_LastRun must go with
    // them, as it indexes m_Runs.
    m_Runs.clear();
    m_Pieces.clear();
    m_Pending.clear();
    m_VertexCount = 0;
    m_LastRun = -1;
}

void CRenderBatch::DrawRun(IDevice* device, const Run& run) {
    ApplyRunState(device, run.state);
    const uint32_t type = static_cast<uint32_t>(run.state.primitiveType);
    const uint32_t stride = run.state.stride;
    const uint32_t capacity = kBufferBytes / stride;
    m_BufferCount = 0;
    if (run.contiguous) {
        // The run's vertices lie in one piece of the store: sent from there,
        // in buffers' worth on whole primitives.
        const unsigned char* source = m_Pending.data() + m_Pieces[size_t(run.firstPiece)].offset;
        uint32_t count = run.vertexCount;
        // With triangles at a stride of 28, 6,857 vertices fit and 6,855 are sent at a time.
        // AddPrimitives has refused strides too large for one primitive, so the chunk is above
        // zero and the loop ends.
        const uint32_t chunk = capacity - capacity % m_VerticesPerPrimitive[type];
        while (count > capacity) {
            SubmitVertices(device, run.state, source, chunk);
            source += static_cast<size_t>(chunk) * stride;
            count -= chunk;
        }
        SubmitVertices(device, run.state, source, count);
        return;
    }
    // Scattered pieces are gathered in m_Vertices, so that draws separated in the store still
    // share a device call.
    for (int32_t index = run.firstPiece; index >= 0; index = m_Pieces[size_t(index)].next) {
        const Piece& piece = m_Pieces[size_t(index)];
        const unsigned char* source = m_Pending.data() + piece.offset;
        uint32_t count = piece.count;
        // A buffer that fills goes to the device on whole primitives.
        uint32_t room = capacity - m_BufferCount;
        while (count > room) {
            // When the room left cannot take a whole primitive, the chunk is 0: the buffer is sent
            // as it is and the piece starts in the emptied one. For triangles with 6,855 of 6,857
            // places used, a piece of 30 moves over entirely.
            uint32_t chunk = room - room % m_VerticesPerPrimitive[type];
            if (chunk < m_MinVertices[type])
                chunk = 0;
            std::memcpy(m_Vertices + static_cast<size_t>(m_BufferCount) * stride, source,
                        static_cast<size_t>(chunk) * stride);
            m_BufferCount += chunk;
            source += static_cast<size_t>(chunk) * stride;
            count -= chunk;
            SubmitBuffer(device, run.state);
            room = capacity - m_BufferCount;
        }
        std::memcpy(m_Vertices + static_cast<size_t>(m_BufferCount) * stride, source,
                    static_cast<size_t>(count) * stride);
        m_BufferCount += count;
    }
    SubmitBuffer(device, run.state);
}

void CRenderBatch::SubmitBuffer(IDevice* device, const RunState& state) {
    SubmitVertices(device, state, m_Vertices, m_BufferCount);
    m_BufferCount = 0;
}

// The device must have finished reading the vertices when the draw call returns, because
// SubmitBuffer's memory is refilled straight afterwards.
void CRenderBatch::SubmitVertices(IDevice* device, const RunState& state, const unsigned char* vertices,
                                  uint32_t count) {
    if (count == 0)
        return;
    const uint32_t primitives = PrimitiveCount(state.primitiveType, count);
    if (primitives > 0)
        device->DrawPrimitiveUP(static_cast<uint32_t>(state.primitiveType), primitives, vertices, state.stride);
    if (m_IsSnapshotActive)
        SnapshotDraw(state.primitiveType, vertices, count);
}

// Compares with the applied records, not the wanted ones, so consecutive runs that differ in one
// texture cost one texture change. The wanted values stay as the callers set them.
void CRenderBatch::ApplyRunState(IDevice* device, const RunState& state) {
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        ApplyStage(device, stage, state.stages[stage], false);
    if (state.pixelShader != m_AppliedPixelShader) {
        device->SetPixelShader(state.pixelShader);
        m_AppliedPixelShader = state.pixelShader;
    }
    if (state.blendMode != m_AppliedBlendMode) {
        ApplyBlendMode(device, state.blendMode);
        m_AppliedBlendMode = state.blendMode;
    }
}

void CRenderBatch::ApplyStage(IDevice* device, uint32_t stage, const CStageStates& wanted, bool force) {
    CStageStates& applied = m_AppliedStages[stage];
    for (uint32_t index : kHandledStates) {
        if (!force && wanted.states[index] == applied.states[index])
            continue;
        if (IsSamplerState(index))
            device->SetSamplerState(stage, SamplerType(index), wanted.states[index]);
        else
            device->SetTextureStageState(stage, index, wanted.states[index]);
        applied.states[index] = wanted.states[index];
    }
    // The states the cache does not send are copied so that the records
    // compare equal once everything handled has been applied.
    for (uint32_t index = 0; index < 25; ++index)
        applied.states[index] = wanted.states[index];
    if (force || wanted.texture != applied.texture) {
        device->SetTexture(stage, wanted.texture);
        applied.texture = wanted.texture;
        // Statistics follow the drawing stage.
        if (m_IsSnapshotActive && stage == 0)
            SnapshotTextureChange(wanted.texture ? GetRendererTextures().FindByTexture(wanted.texture) : nullptr);
    }
}

// Blending stays enabled from InitDeviceStates on, so BlendNone gets opaque output from the
// factors one and zero. With BlendNormal, a source alpha of 0.25 gives a quarter source and three
// quarters destination. Any other mode leaves the factors unchanged.
void CRenderBatch::ApplyBlendMode(IDevice* device, int mode) {
    switch (mode) {
    case BlendNone:
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        break;
    case BlendNormal:
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        break;
    case BlendAdditive:
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        break;
    default: break;
    }
    if (m_IsSnapshotActive)
        SnapshotBlendChange(mode);
}

// Pending runs bring their own stages, shader and blend mode, but not their target. They must be
// flushed before a target change is applied here, as AddPrimitives does.
void CRenderBatch::ApplyStates(bool force) {
    IDevice* device = Device();
    if (!device)
        return;
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        ApplyStage(device, stage, m_WantedStages[stage], force);

    if (force || m_WantedRenderTarget != m_AppliedRenderTarget) {
        if (m_WantedRenderTarget) {
            ISurface* surface = nullptr;
            if (Succeeded(m_WantedRenderTarget->GetSurfaceLevel(0, &surface)) && surface) {
                device->SetRenderTarget(0, surface);
                // GetSurfaceLevel hands over a reference, which is given back once the target is
                // set.
                surface->Release();
            }
        } else if (ISurface* backBuffer = CD3DDevice::GetInstance().GetBackBuffer()) {
            device->SetRenderTarget(0, backBuffer);
        }
        m_AppliedRenderTarget = m_WantedRenderTarget;
    }
    if (force || m_WantedPixelShader != m_AppliedPixelShader) {
        device->SetPixelShader(m_WantedPixelShader);
        m_AppliedPixelShader = m_WantedPixelShader;
    }
    if (force || m_WantedBlendMode != m_AppliedBlendMode) {
        ApplyBlendMode(device, m_WantedBlendMode);
        m_AppliedBlendMode = m_WantedBlendMode;
    }
}

void CRenderBatch::OnTextureWrite(ITexture* texture) {
    if (!texture)
        return;
    for (const Run& run : m_Runs) {
        if (run.state.stages[0].texture == texture || run.state.stages[1].texture == texture) {
            // One reader is enough to send every run, since they must go out in order. The return
            // is essential: the flush empties the vector being iterated.
            Flush();
            return;
        }
    }
}

void CRenderBatch::OnTextureRelease(ITexture* texture) {
    if (!texture)
        return;
    // Comes first because pending runs keep the raw pointer and would bind the texture again when
    // drawn. It also leaves no last run, so the wanted records can change below without raising
    // the dirty flag.
    Flush();
    IDevice* device = Device();
    for (uint32_t stage = 0; stage < m_StageCount; ++stage) {
        if (m_WantedStages[stage].texture == texture)
            m_WantedStages[stage].texture = nullptr;
        // Checked apart from the wanted texture, as the two can differ while a change has not been
        // applied.
        if (m_AppliedStages[stage].texture == texture) {
            if (device)
                device->SetTexture(stage, nullptr);
            m_AppliedStages[stage].texture = nullptr;
        }
    }
    if (m_WantedRenderTarget == texture)
        m_WantedRenderTarget = nullptr;
    if (m_AppliedRenderTarget == texture) {
        if (device)
            if (ISurface* backBuffer = CD3DDevice::GetInstance().GetBackBuffer())
                device->SetRenderTarget(0, backBuffer);
        m_AppliedRenderTarget = nullptr;
    }
}

bool CRenderBatch::BeginScene() {
    IDevice* device = Device();
    if (!device || LogIfFailed(device->BeginScene(), "Begin scene", 0))
        return false;
    device->Clear(D3DCLEAR_TARGET, 0xFF000000u, 0.0f, 0);
    // Started before the forced ApplyStates, so that the initial texture and blend mode are
    // recorded too.
    if (m_IsSnapshotActive)
        BeginRenderSnapshot();
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        m_WantedStages[stage].texture = nullptr;
    ApplyStates(true);
    // Draws added before the scene and not flushed are dropped here, not drawn.
    m_Runs.clear();
    m_Pieces.clear();
    m_Pending.clear();
    m_VertexCount = 0;
    m_LastRun = -1;
    m_PrimitiveType = kNoPrimitive;
    return true;
}

void CRenderBatch::WaitForFrame(IQuery* query) {
    // The thread sleeps in the wait instead of polling, so the frame costs
    // the processor only what it took to submit it.
    const HRESULT result = query->Wait(kFrameWaitLimitMs);
    if (result == S_FALSE && !m_FrameWaitTimedOut)
        CLog::GetInstance().Print("graphics", 2, "The device did not finish a frame within %u ms",
                                  kFrameWaitLimitMs);
    // Any result other than S_FALSE, a failure included, allows the message to be logged again.
    m_FrameWaitTimedOut = result == S_FALSE;
}

bool CRenderBatch::EndScene() {
    // Must precede the device's EndScene so that the last runs still belong to this scene.
    Flush();
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        m_WantedStages[stage].texture = nullptr;
    IDevice* device = Device();
    if (!device)
        return true;
    device->EndScene();

    const bool presented = !LogIfFailed(device->Present(), "Present", 0);
    // One query serves every frame. Its end marker goes in after the
    // present, whose flush sends it along with the frame, so marking the
    // frame costs the driver no flush of its own; the wait still ends only
    // when the device has finished everything up to and including the
    // frame. After a failed present nothing is waited for.
    if (presented && m_UseEventQuery) {
        // A query is usable only with the device that created it.
        if (m_Query && m_QueryDevice != device)
            ReleaseQuery();
        if (!m_Query) {
            if (LogIfFailed(device->CreateQuery(D3DQUERYTYPE_EVENT, &m_Query), "Create query", 2) || !m_Query) {
                m_Query = nullptr;
                // Nothing turns this back on, so after one failed creation later frames are
                // presented without a wait.
                m_UseEventQuery = false;
            }
            m_QueryDevice = device;
        }
        if (m_Query && Succeeded(m_Query->Issue(D3DISSUE_END)))
            WaitForFrame(m_Query);
    }
    // Written after the final flush, so it holds all the frame's draws; clearing the flag limits a
    // request to one frame.
    if (m_IsSnapshotActive) {
        WriteRenderSnapshot();
        m_IsSnapshotActive = false;
    }
    return true;
}

} // namespace bf
