/*
 * Pairs a reference-counted surface with an info block that holds frame size, frame rectangles and
 * animation timing. The block is either owned by the handle or borrowed from a declaration, and
 * the setters release the previous one through FreeInfo before installing the next. Copying a
 * handle shares the surface, but clones the block unless it is flagged as shared. Animation
 * queries turn a time into a frame, whose rectangle then leads to texture coordinates or to a
 * pixel in the surface's system copy.
 */
#include "graphics/Texture.h"

#include <cmath>
#include <cstring>

#include "graphics/Surface.h"

namespace bf {

namespace {

// The frame rectangles lie in the same allocation as the struct, so the size depends on their
// count. Since the memory comes from a byte array, it must be released as in FreeInfo: destructor
// first, then delete[] on the bytes.
ImageInfo* AllocInfo(uint16_t rects) {
    auto* bytes = new uint8_t[ImageInfo::SizeFor(rects)]();
    auto* info = new (bytes) ImageInfo;
    info->m_RectCount = rects;
    return info;
}

ImageInfo* CloneInfo(const ImageInfo& source) {
    ImageInfo* info = AllocInfo(source.m_RectCount);
    // Copies struct and rectangles in one go. Assign clones unflagged blocks, so the copy is
    // unflagged too and FreeInfo will release it.
    std::memcpy(static_cast<void*>(info), &source, ImageInfo::SizeFor(source.m_RectCount));
    return info;
}

// A private block with one whole-surface frame.
ImageInfo* SingleFrameInfo(const CFixedStringBase<char>* name, int width, int height) {
    ImageInfo* info = AllocInfo(1);
    if (name)
        info->m_Name.Assign(*name);
    for (auto& delay : info->m_Delays)
        delay = -1;
    for (auto& entry : info->m_FrameMap)
        entry = -1;
    info->m_Delays[0] = 0;
    info->m_FrameWidth = static_cast<uint16_t>(width);
    info->m_FrameHeight = static_cast<uint16_t>(height);
    info->m_Columns = info->m_Rows = 1;
    info->m_FrameCount = 1;
    info->GetFrameRects()[0] = TextureFrameRect{0, 0, 1, 1};
    return info;
}

// Goes from map entry to frame to delay, so a frame repeated in the map counts each time. An entry
// without a valid frame, such as -1, takes no time.
int DelayOf(const ImageInfo& info, int entry) {
    int frame = info.m_FrameMap[entry];
    return frame >= 0 && frame < static_cast<int>(kTextureMaxFrames) ? info.m_Delays[frame] : 0;
}

} // namespace

CTexture::~CTexture() {
    Delete();
}

CTexture::CTexture(const CTexture& other) {
    Assign(other);
}

CTexture& CTexture::operator=(const CTexture& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

void CTexture::Assign(const CTexture& other) {
    if (this == &other)
        return;
    SetSurface(other.m_Surface);
    FreeInfo();
    if (!other.m_Info)
        return;
    // A flagged block is borrowed, and m_OwnsInfo stays false from FreeInfo. Any other block is
    // cloned, even if the source handle does not own it, so the two handles can be destroyed in
    // any order.
    if (other.m_Info->m_Flags & kImageInfoShared) {
        m_Info = other.m_Info;
    } else {
        m_Info = CloneInfo(*other.m_Info);
        m_OwnsInfo = true;
    }
}

void CTexture::Delete() {
    SetSurface(nullptr);
    FreeInfo();
}

void CTexture::FreeInfo() {
    if (m_OwnsInfo && m_Info && !(m_Info->m_Flags & kImageInfoShared)) {
        m_Info->~ImageInfo();
        delete[] reinterpret_cast<uint8_t*>(m_Info);
    }
    m_Info = nullptr;
    m_OwnsInfo = false;
}

void CTexture::CreateForSurface(CSurface* surface) {
    SetSurface(surface);
    FreeInfo();
    m_Info = SingleFrameInfo(nullptr, surface ? surface->GetWidth() : 0, surface ? surface->GetHeight() : 0);
    m_OwnsInfo = true;
}

// The new reference is taken before the old one is dropped, so setting the surface already held
// cannot release its last reference.
void CTexture::SetSurface(CSurface* surface) {
    if (surface)
        surface->AddRef();
    if (m_Surface)
        m_Surface->ReleaseRef();
    m_Surface = surface;
}

// The block is borrowed and must outlive its use here. It must not be the block this handle owns,
// because FreeInfo runs first.
void CTexture::ShareInfo(const ImageInfo* info) {
    FreeInfo();
    // The declarations' blocks are read-only; the handle only reads them.
    m_Info = const_cast<ImageInfo*>(info);
}

// The name must not be a reference into this handle's own block, which is freed before the name is
// copied.
void CTexture::SetSingleFrame(const CFixedStringBase<char>& name, int width, int height) {
    FreeInfo();
    m_Info = SingleFrameInfo(&name, width, height);
    m_OwnsInfo = true;
}

int CTexture::GetWidth() const {
    return m_Info ? m_Info->m_FrameWidth : 0;
}

int CTexture::GetHeight() const {
    return m_Info ? m_Info->m_FrameHeight : 0;
}

CRectF CTexture::GetFrameRect(int n) const {
    if (!m_Info || m_Info->m_RectCount == 0)
        return CRectF();
    // An invalid index falls back to the first frame, which also covers the -1 that GetFrameAtTime
    // can return.
    if (n < 0 || n >= m_Info->m_RectCount)
        n = 0;
    const TextureFrameRect& r = m_Info->GetFrameRects()[n];
    // The last two values are the right and bottom edges, not extents, so users such as
    // GetPixelAddressConst subtract x and y to get a size.
    return CRectF(r.m_U0, r.m_V0, r.m_U1, r.m_V1);
}

CRectF CTexture::GetUVRect() const {
    return GetFrameRect(0);
}

bool CTexture::IsMultiFrame() const {
    return m_Info && m_Info->m_FrameCount > 1;
}

int CTexture::GetFrameAtTime(int time) const {
    if (!m_Info || m_Info->m_FrameCount == 0)
        return -1;
    if (m_Info->m_FrameCount == 1)
        return 0;
    const int mapCount = std::min<int>(m_Info->m_MapCount, kTextureMaxFrames);
    if (mapCount == 0)
        return -1;
    if (mapCount == 1)
        return m_Info->m_FrameMap[0];
    const int total = m_Info->m_TotalDuration;
    // Past the end, a play-once animation holds its last entry and others wrap: with a total of
    // 250, time 260 becomes 10.
    if (time >= total) {
        if (m_Info->m_AnimType == kTextureAnimOnce)
            return m_Info->m_FrameMap[mapCount - 1];
        // All delays 0: no time can be reduced modulo the duration.
        if (total <= 0)
            return 0;
        time %= total;
    }
    // Subtracts delays until the time goes negative. With delays 100, 50, 100, time 120 leaves 20,
    // then -30, so entry 1 is showing. Entries with delay 0 are passed over.
    for (int i = 0; i < mapCount; ++i) {
        time -= DelayOf(*m_Info, i);
        if (time < 0)
            return m_Info->m_FrameMap[i];
    }
    return -1;
}

uint16_t CTexture::GetAnimationTotal() const {
    return m_Info ? static_cast<uint16_t>(m_Info->m_TotalDuration) : 0;
}

// Here n is a position in the frame map, not a frame number. With delays 100 and 50, entry 2
// starts at 150.
int16_t CTexture::GetFrameStartTime(int n) const {
    if (!m_Info || n < 0 || n >= m_Info->m_MapCount || n > static_cast<int>(kTextureMaxFrames))
        return 0;
    int16_t start = 0;
    for (int i = 0; i < n; ++i)
        start = static_cast<int16_t>(start + DelayOf(*m_Info, i));
    return start;
}

const uint32_t* CTexture::GetPixelAddressConst(int x, int y, int frame) const {
    if (!m_Surface || !m_Surface->GetSystemCopy() || !m_Info)
        return nullptr;
    const unsigned frameWidth = m_Info->m_FrameWidth, frameHeight = m_Info->m_FrameHeight;
    // The unsigned casts turn negative coordinates into huge values, so one comparison rejects
    // both sides. It also guarantees a non-zero frame size for the divisions below.
    if (static_cast<unsigned>(x) >= frameWidth || static_cast<unsigned>(y) >= frameHeight)
        return nullptr;
    const CRectF r = GetFrameRect(frame);
    const int w = m_Surface->GetWidth(), h = m_Surface->GetHeight();
    // The frame's size in stored pixels; an image stored at another
    // resolution than its logical size ("_2!" files) scales the coordinates.
    const int storedWidth = static_cast<int>(std::lround(float(w) * (r.width - r.x)));
    const int storedHeight = static_cast<int>(std::lround(float(h) * (r.height - r.y)));
    int column = x, row = y;
    // For a 128-wide frame stored 256 wide, x = 10 becomes column 20; a frame starting at u = 0.5
    // of a 512-wide surface then adds 256, giving 276.
    if (storedWidth != static_cast<int>(frameWidth))
        column = static_cast<int>(int64_t(x) * storedWidth / int64_t(frameWidth));
    if (storedHeight != static_cast<int>(frameHeight))
        row = static_cast<int>(int64_t(y) * storedHeight / int64_t(frameHeight));
    column += static_cast<int>(float(w) * r.x);
    row += static_cast<int>(float(h) * r.y);
    if (column < 0 || row < 0 || column >= w || row >= h)
        return nullptr;
    // Rows are packed without padding, one 32-bit value per pixel, so the row stride is the
    // surface width.
    return m_Surface->GetSystemCopy() + size_t(row) * size_t(w) + size_t(column);
}

uint32_t* CTexture::GetPixelAddress(int x, int y, int frame) {
    return const_cast<uint32_t*>(GetPixelAddressConst(x, y, frame));
}

void CTexture::AllocSystemCopy() {
    // An existing copy is kept, so its pixels survive repeated calls.
    if (m_Surface && !m_Surface->GetSystemCopy())
        m_Surface->AllocSystemCopy();
}

void CTexture::ReadBackPixels() {
    if (m_Surface)
        m_Surface->ReadBack();
}

void CTexture::UploadSystemCopy() {
    if (m_Surface)
        m_Surface->UploadSystemCopy();
}

void CTexture::FreeSystemCopy() {
    if (m_Surface)
        m_Surface->FreeSystemCopy();
}

void CTexture::Evict() {
    if (m_Surface)
        m_Surface->Evict();
}

// The name belongs to the info block and the path to the surface, so handles borrowing one block
// report the same name whatever their surfaces.
const char* CTexture::GetName() const {
    return m_Info ? m_Info->m_Name.Chars() : "";
}

const char* CTexture::GetFilePath() const {
    return m_Surface ? m_Surface->GetPath() : "";
}

} // namespace bf
