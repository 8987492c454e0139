/*
 * Hosts movies in a Flash control and renders them into textures. The constructor loads the shared
 * library if needed, attaches a site and an event sink to a new control and then loads the movie,
 * which starts it; UpdateTexture later has the control paint straight into the locked texture. If
 * no usable control can be made, the object still exists and its playback calls do nothing.
 * Stopped, playing and paused states with a pause counter steer the control, and sound follows
 * through optional hooks shared by all movies.
 */
#include "graphics/Flash.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/DataNumbers.h"
#include "core/Files.h"
#include "core/TextConversion.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"

namespace bf::graphics {

namespace {

// The live movies in creation order, and the control library they share
// from the first to the last. The list is never destroyed: a movie held by a
// static object may go after it at exit.
std::vector<CFlash*>& LiveMovies() {
    static auto* movies = new std::vector<CFlash*>;
    return *movies;
}
// Null means not loaded. A failed load is not remembered, so the next movie constructed tries
// again.
void* g_Library = nullptr;

CFlashSoundHooks& SoundHooks() {
    static CFlashSoundHooks hooks;
    return hooks;
}

const char16_t kPauseCountVariable[] = u"pause_count";

} // namespace

// ---- site ------------------------------------------------------------------

int CControlSite::Release() {
    // The count is copied to a local because the member is gone once the object has deleted
    // itself.
    const int count = --m_RefCount;
    if (count == 0)
        delete this;
    return count;
}

CControlSite::~CControlSite() {
    if (m_Owner)
        --m_Owner->m_SiteAndSinkCount;
}

// The movie's counter goes up here and down once in the destructor, so it tells how many sites and
// sinks still refer to the movie. Call this once per site, or the two no longer balance.
void CControlSite::SetOwner(CFlash* movie) {
    m_Owner = movie;
    if (movie)
        ++movie->m_SiteAndSinkCount;
}

platform::HRESULT CControlSite::GetWindow(void** window) {
    if (window)
        *window = nullptr;
    return platform::E_FAIL;
}

platform::HRESULT CControlSite::AdjustRect(platform::PixelRect* rect) {
    // The rectangle is accepted as it stands, without any adjustment.
    return rect ? platform::S_OK : platform::E_INVALIDARG;
}

platform::HRESULT CControlSite::GetMoniker(void** moniker) {
    if (moniker)
        *moniker = nullptr;
    return platform::E_NOTIMPL;
}

// ---- sink ------------------------------------------------------------------

int CFlashSink::Release() {
    const int count = --m_RefCount;
    if (count == 0)
        delete this;
    return count;
}

CFlashSink::~CFlashSink() {
    Disconnect();
    if (m_Owner)
        --m_Owner->m_SiteAndSinkCount;
}

void CFlashSink::Connect(CFlash* movie) {
    m_Owner = movie;
    if (!movie)
        return;
    ++movie->m_SiteAndSinkCount;
    // The connection is the movie's control itself, so Disconnect has to run before that control
    // is closed.
    m_Connection = movie->m_Control.get();
    if (m_Connection)
        m_Cookie = m_Connection->Advise(this);
}

// Can be called repeatedly: the cookie and pointer are cleared, so the second call makes no
// Unadvise. This happens in normal use, when the movie's destructor disconnects the sink and the
// sink's own destructor then does so again.
void CFlashSink::Disconnect() {
    if (m_Connection && m_Cookie)
        m_Connection->Unadvise(m_Cookie);
    m_Cookie = 0;
    m_Connection = nullptr;
}

platform::HRESULT CFlashSink::Invoke(int dispatchId, const std::vector<platform::FlashEventArg>& args) {
    switch (dispatchId) {
    case platform::kFlashEventReadyStateChange:
    case platform::kFlashEventProgress:
        return platform::S_OK;
    case platform::kFlashEventFsCommand:
        // Commands from the movie carry nothing this host acts on.
        if (args.size() == 2 && args[0].isString && args[1].isString)
            return platform::S_OK;
        return platform::DISP_E_MEMBERNOTFOUND;
    default:
        return platform::DISP_E_MEMBERNOTFOUND;
    }
}

// ---- movie -----------------------------------------------------------------

CFlash::CFlash(const std::u16string& path, int width, int height, const CFixedStringBase<char>& soundType) {
    LiveMovies().push_back(this);
    if (!g_Library)
        g_Library = platform::LoadFlashLibrary();
    m_Control = platform::CreateFlashControl(g_Library);
    if (m_Control) {
        m_Site = new CControlSite;
        // This reference belongs to the movie and is given back in its destructor. It is taken
        // before the control sees the site, so that a release by the control cannot be the last
        // one.
        m_Site->AddRef();
        m_Site->SetOwner(this);
        m_Control->SetClientSite(m_Site);
        if (!m_Control->HasMovieInterface()) {
            // An object that is no movie player: the movie runs without a
            // control.
            m_Control->Close();
            m_Control.reset();
        }
    }
    // Tested again because the block above may have dropped the control.
    if (m_Control) {
        m_Control->SetWindowMode(u"Transparent");
        m_Control->SetScaleMode(2); // exact fit
        m_Control->ActivateInPlace(m_Site);
        m_Sink = new CFlashSink;
        m_Sink->AddRef();
        m_Sink->Connect(this);
    }
    LoadMovie(path, width, height, soundType);
}

// The order matters. The sink is disconnected first, so that it gets no events while the control
// closes; the site is released after the control that uses it; and the library goes last, because
// the control's code lives in it.
CFlash::~CFlash() {
    delete m_Texture;
    m_Texture = nullptr;
    if (m_Sink) {
        m_Sink->Disconnect();
        m_Sink->Release();
        m_Sink = nullptr;
    }
    if (m_Control) {
        m_Control->Close();
        m_Control.reset();
    }
    if (m_Site) {
        m_Site->Release();
        m_Site = nullptr;
    }
    auto& movies = LiveMovies();
    movies.erase(std::remove(movies.begin(), movies.end(), this), movies.end());
    if (movies.empty() && g_Library) {
        platform::FreeFlashLibrary(g_Library);
        g_Library = nullptr;
    }
}

// Replaces the current movie and starts the new one. Up to the call of Stop a failure leaves the
// old movie playing; if PutMovie fails, the old one is stopped but keeps its size, sound type and
// texture.
bool CFlash::LoadMovie(const std::u16string& path, int width, int height, const CFixedStringBase<char>& soundType) {
    if (!m_Control || path.empty())
        return false;
    std::u16string fullPath = path;
    if (IsRelativePath(path.c_str())) {
        char16_t buffer[kMaxPath] = {};
        if (!GetCurrentDir(buffer, kMaxPath) || !AppendPath(buffer, path.c_str(), kMaxPath))
            return false;
        fullPath = buffer;
    }
    // Also needed for the Play below, which does nothing unless the state is stopped.
    Stop();
    if (m_Control->PutMovie(fullPath) < 0)
        return false;
    m_Size = CPoint{width, height};
    // Set before Play, which picks the sound by this type.
    m_SoundType.Assign(soundType);
    Play();
    // The old texture is destroyed here, so pointers obtained earlier from UpdateTexture must not
    // be used after a load. Without a new surface m_Texture stays null and the load still
    // succeeds.
    delete m_Texture;
    m_Texture = nullptr;
    if (CSurface* surface = CTextureManager::GetInstance().CreateSurface(width, height)) {
        m_Texture = new CTexture;
        m_Texture->CreateForSurface(surface);
    }
    const platform::PixelRect rect{0, 0, width, height};
    m_Control->SetObjectRects(rect, rect);
    return true;
}

void CFlash::Play() {
    // A paused movie is not restarted from here; only Resume continues it.
    if (!m_Control || m_PlayState != StateStopped)
        return;
    m_PauseCount = 0;
    m_Control->Play();
    m_SoundHandle = SoundHooks().play && !m_SoundType.IsEmpty() ? SoundHooks().play(m_SoundType) : 0;
    // The volume the sound starts with is kept as the level to return to after muting. Applying it
    // at once makes a muted movie start silently.
    m_SoundVolume = SoundHooks().getVolume ? SoundHooks().getVolume(m_SoundHandle) : 0.0f;
    UpdateSoundVolume();
    m_PlayState = StatePlaying;
}

void CFlash::Pause() {
    if (!m_Control)
        return;
    // Counted even when the movie is not playing, so pauses nest: after two calls the first Resume
    // lowers the count to 1 and the movie stays paused, and the second one continues it.
    ++m_PauseCount;
    if (m_PlayState != StatePlaying)
        return;
    m_Control->StopPlay();
    if (SoundHooks().pause)
        SoundHooks().pause(m_SoundHandle, true);
    m_PlayState = StatePaused;
}

void CFlash::Resume() {
    if (!m_Control)
        return;
    if (--m_PauseCount > 0)
        return;
    // Surplus calls are forgotten: a Resume at count 0 goes to -1 and is set back to 0, so the
    // next Pause still needs just one Resume.
    m_PauseCount = 0;
    if (m_PlayState != StatePaused)
        return;
    m_Control->Play();
    if (SoundHooks().pause)
        SoundHooks().pause(m_SoundHandle, false);
    m_PlayState = StatePlaying;
}

void CFlash::Stop() {
    if (!m_Control || m_PlayState == StateStopped)
        return;
    m_Control->GotoFrame(0);
    m_Control->StopPlay();
    if (SoundHooks().stop)
        SoundHooks().stop(m_SoundHandle, 0.0f);
    m_PlayState = StateStopped;
}

// Polls for a movie that has ended by itself. Going through Stop also ends its sound and rewinds
// it to frame 0, after which Play can start it again.
void CFlash::UpdatePlayState() {
    if (m_Control && m_PlayState == StatePlaying && !m_Control->IsPlaying())
        Stop();
}

// Returns the movie's own texture, redrawn or not. When the surface has no texture or the lock
// fails, the previous picture is returned rather than null.
CTexture* CFlash::UpdateTexture(bool redraw) {
    if (!redraw || !m_Texture || !m_Control)
        return m_Texture;
    CSurface* surface = m_Texture->GetSurface();
    platform::ITexture* texture = surface ? surface->GetD3DTexture() : nullptr;
    if (!texture)
        return m_Texture;
    surface->BeforeWrite();
    platform::LockedRect locked;
    if (!platform::Succeeded(texture->LockRect(0, &locked, nullptr, 0)))
        return m_Texture;
    // The lock's pitch is passed along because a row in memory may be longer than the visible
    // width.
    m_Control->Draw(platform::FlashCanvas{locked.bits, locked.pitch, surface->GetWidth(), surface->GetHeight()});
    texture->UnlockRect(0);
    return m_Texture;
}

void CFlash::SetMuted(bool muted) {
    m_Muted = muted;
    UpdateSoundVolume();
}

void CFlash::UpdateSoundVolume() {
    // Muting only changes what is sent to the hook; m_SoundVolume keeps the level for unmuting.
    if (SoundHooks().setVolume)
        SoundHooks().setVolume(m_SoundHandle, m_Muted ? 0.0f : m_SoundVolume, 0.0f, 0.0f);
}

void CFlash::SetVariable(const std::u16string& name, const std::u16string& value) {
    if (m_Control)
        m_Control->SetVariable(name, value);
}

std::u16string CFlash::GetVariable(const std::u16string& name) {
    return m_Control ? m_Control->GetVariable(name) : std::u16string();
}

int CFlash::GetTotalFrames() {
    return m_Control ? m_Control->GetTotalFrames() : -1;
}

int CFlash::GetCurrentFrame() {
    return m_Control ? m_Control->GetCurrentFrame() : -1;
}

void CFlash::SetQuality(int quality) {
    static const char16_t* const kQualities[] = {u"Low", u"Medium", u"High"};
    if (m_Control && quality >= 0 && quality < 3)
        m_Control->SetQuality(kQualities[quality]);
}

double CFlash::GetFlashVersion() {
    const int version = platform::GetRegisteredFlashVersion();
    // The value is fixed point with 16 fraction bits, so 589824 gives 9.0. A negative one yields
    // 0.0.
    return version < 0 ? 0.0 : version / 65536.0;
}

void CFlash::PauseAll(bool pause) {
    // Walks a copy, so the list may change meanwhile.
    const std::vector<CFlash*> movies = LiveMovies();
    for (CFlash* movie : movies) {
        if (pause)
            movie->Pause();
        else
            movie->Resume();
        // The movie's script variable is read back each time, so changes made by the movie itself
        // are counted in. Pausing at 1 writes 2, resuming writes 0; unlike m_PauseCount it is not
        // held at 0.
        const int count = ParseDataInt(WideToUtf8(movie->GetVariable(kPauseCountVariable)));
        movie->SetVariable(kPauseCountVariable, Utf8ToWide(std::to_string(pause ? count + 1 : count - 1)));
    }
}

void CFlash::SetSoundHooks(CFlashSoundHooks hooks) {
    // The hooks are looked up at each use, so a replacement also affects movies that are already
    // playing.
    SoundHooks() = std::move(hooks);
}

} // namespace bf::graphics
