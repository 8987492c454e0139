#include "graphics/RenderBatch.h"

#include <cstring>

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

bool IsSamplerState(uint32_t index) {
    return index == 13 || index == 14 || index == 16 || index == 17 || index == 18;
}

uint32_t SamplerType(uint32_t index) {
    switch (index) {
    case 13: return D3DSAMP_ADDRESSU;
    case 14: return D3DSAMP_ADDRESSV;
    case 16: return D3DSAMP_MAGFILTER;
    case 17: return D3DSAMP_MINFILTER;
    default: return D3DSAMP_MIPFILTER;
    }
}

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

IDevice* Device() {
    return CD3DDevice::GetInstance().GetDevice();
}

} // namespace

bool CStageStates::operator==(const CStageStates& other) const {
    return texture == other.texture && std::memcmp(states, other.states, sizeof(states)) == 0;
}

CRenderBatch::CRenderBatch() = default;
CRenderBatch::~CRenderBatch() = default;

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
    m_IsDirty = false;
    m_WantedBlendMode = BlendNormal;
    m_AppliedBlendMode = 0;
    m_WantedPixelShader = m_AppliedPixelShader = nullptr;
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
    ApplyStates(true);
    return true;
}

void CRenderBatch::OnDeviceReset() {}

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

bool CRenderBatch::Clear(const CColor& color) {
    if (IDevice* device = Device())
        device->Clear(D3DCLEAR_TARGET, color.ToArgb(), 0.0f, 0);
    return true;
}

void CRenderBatch::SetTexture(int stage, ITexture* texture) {
    if (stage < 0 || static_cast<uint32_t>(stage) >= m_StageCount)
        return;
    if (m_WantedStages[stage].texture != texture) {
        m_WantedStages[stage].texture = texture;
        m_IsDirty = true;
    }
}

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

void CRenderBatch::SetRenderTarget(ITexture* target) {
    if (m_WantedRenderTarget != target) {
        m_WantedRenderTarget = target;
        m_IsDirty = true;
    }
}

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

void CRenderBatch::AddPrimitives(int type, const void* vertices, uint32_t count, uint32_t fvf, uint32_t stride) {
    if (type < 1 || type > 6 || stride == 0 || stride > kBufferBytes)
        return;
    if ((m_IsDirty && HasPendingStateChanges()) || type != m_PrimitiveType || fvf != m_Fvf || stride != m_Stride) {
        Flush();
        ApplyStates(false);
        m_PrimitiveType = type;
        m_PrimitiveKind = type;
        m_Fvf = fvf;
        m_Stride = stride;
    }
    const unsigned char* source = static_cast<const unsigned char*>(vertices);
    uint32_t room = kBufferBytes / stride - m_VertexCount;
    while (count > room) {
        uint32_t chunk = room - room % m_VerticesPerPrimitive[type];
        if (chunk < m_MinVertices[type])
            chunk = 0;
        if (chunk == 0 && m_VertexCount == 0)
            return; // not one primitive fits an empty buffer
        std::memcpy(m_Vertices + static_cast<size_t>(m_VertexCount) * stride, source,
                    static_cast<size_t>(chunk) * stride);
        m_VertexCount += chunk;
        source += static_cast<size_t>(chunk) * stride;
        count -= chunk;
        Flush();
        room = kBufferBytes / stride - m_VertexCount;
    }
    std::memcpy(m_Vertices + static_cast<size_t>(m_VertexCount) * stride, source, static_cast<size_t>(count) * stride);
    m_VertexCount += count;
    m_IsDirty = false;
}

void CRenderBatch::Flush() {
    if (m_VertexCount == 0)
        return;
    if (IDevice* device = Device()) {
        uint32_t primitives = PrimitiveCount(m_PrimitiveType, m_VertexCount);
        if (primitives > 0)
            device->DrawPrimitiveUP(static_cast<uint32_t>(m_PrimitiveType), primitives, m_Vertices, m_Stride);
        if (m_IsSnapshotActive)
            SnapshotDraw(m_PrimitiveKind, m_Vertices, m_VertexCount);
    }
    m_VertexCount = 0;
}

void CRenderBatch::ApplyStage(IDevice* device, uint32_t stage, bool force) {
    CStageStates& wanted = m_WantedStages[stage];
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

void CRenderBatch::ApplyStates(bool force) {
    IDevice* device = Device();
    if (!device)
        return;
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        ApplyStage(device, stage, force);

    if (force || m_WantedRenderTarget != m_AppliedRenderTarget) {
        if (m_WantedRenderTarget) {
            ISurface* surface = nullptr;
            if (Succeeded(m_WantedRenderTarget->GetSurfaceLevel(0, &surface)) && surface) {
                device->SetRenderTarget(0, surface);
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

void CRenderBatch::OnTextureRelease(ITexture* texture) {
    if (!texture)
        return;
    Flush();
    IDevice* device = Device();
    for (uint32_t stage = 0; stage < m_StageCount; ++stage) {
        if (m_WantedStages[stage].texture == texture)
            m_WantedStages[stage].texture = nullptr;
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
    if (m_IsSnapshotActive)
        BeginRenderSnapshot();
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        m_WantedStages[stage].texture = nullptr;
    ApplyStates(true);
    m_VertexCount = 0;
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
    m_FrameWaitTimedOut = result == S_FALSE;
}

bool CRenderBatch::EndScene() {
    Flush();
    for (uint32_t stage = 0; stage < m_StageCount; ++stage)
        m_WantedStages[stage].texture = nullptr;
    IDevice* device = Device();
    if (!device)
        return true;
    device->EndScene();

    IQuery* query = nullptr;
    if (m_UseEventQuery) {
        if (LogIfFailed(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), "Create query", 2) || !query) {
            query = nullptr;
            m_UseEventQuery = false;
        } else {
            query->Issue(D3DISSUE_END);
        }
    }
    bool presented = !LogIfFailed(device->Present(), "Present", 0);
    if (query) {
        if (presented)
            WaitForFrame(query);
        query->Release();
    }
    if (m_IsSnapshotActive) {
        WriteRenderSnapshot();
        m_IsSnapshotActive = false;
    }
    return true;
}

} // namespace bf
