#pragma once
// Movies of the movie-player control shown as textures. The control runs
// windowless and transparent; each redraw paints it into the pixels of the
// movie's surface, which the owner then draws like any other texture. A
// movie may have a sound type that starts, pauses and stops with it.
//
// Without a control (none exists on this system) every operation that needs
// it does nothing: LoadMovie returns false and the movie never gets a
// texture. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "core/FixedString.h"
#include "core/Geometry.h"
#include "platform/FlashHost.h"

namespace bf {
class CTexture;
}

namespace bf::graphics {

class CFlash;

// The operations of the audio manager a movie uses (the sound layer sits
// above graphics and installs them); empty ones do nothing and give 0.
struct CFlashSoundHooks {
    // Plays a sound type with every value as declared; the handle, 0 when
    // nothing started.
    std::function<int(const CFixedStringBase<char>& name)> play;
    std::function<void(int handle, bool pause)> pause;
    std::function<void(int handle, float fadeTime)> stop;
    std::function<float(int handle)> getVolume;
    std::function<void(int handle, float volume, float fadeTime, float delay)> setVolume;
};

// The control's in-place and client site. Counted; deletes itself at 0.
class CControlSite final : public platform::IFlashSite {
public:
    CControlSite() = default;
    CControlSite(const CControlSite&) = delete;
    CControlSite& operator=(const CControlSite&) = delete;

    int AddRef() { return ++m_RefCount; }
    int Release();
    // Stores the owner and raises its site-and-sink count.
    void SetOwner(CFlash* movie);

    platform::HRESULT GetWindow(void** window) override;
    platform::HRESULT CanInPlaceActivate() override { return platform::S_OK; }
    platform::HRESULT RequestUIActivate() override { return platform::S_FALSE; }
    platform::HRESULT CanWindowlessActivate() override { return platform::S_OK; }
    platform::HRESULT GetCapture() override { return platform::S_FALSE; }
    platform::HRESULT SetCapture(bool) override { return platform::S_FALSE; }
    platform::HRESULT GetFocus() override { return platform::S_OK; }
    platform::HRESULT SetFocus(bool) override { return platform::S_OK; }
    platform::HRESULT GetDC(void**) override { return platform::E_INVALIDARG; }
    platform::HRESULT ReleaseDC(void*) override { return platform::E_INVALIDARG; }
    platform::HRESULT InvalidateRect(const platform::PixelRect*, bool) override { return platform::S_OK; }
    platform::HRESULT AdjustRect(platform::PixelRect* rect) override;
    platform::HRESULT OnDefWindowMessage(uint32_t) override { return platform::S_FALSE; }
    platform::HRESULT SaveObject() override { return platform::S_OK; }
    platform::HRESULT GetMoniker(void** moniker) override;
    platform::HRESULT GetContainer(void**) override { return platform::E_NOINTERFACE; }
    platform::HRESULT ShowObject() override { return platform::E_NOTIMPL; }

private:
    ~CControlSite();

    int m_RefCount = 0;
    CFlash* m_Owner = nullptr;
};

// Receives the control's events. Counted; deletes itself at 0.
class CFlashSink final : public platform::IFlashEvents {
public:
    CFlashSink() = default;
    CFlashSink(const CFlashSink&) = delete;
    CFlashSink& operator=(const CFlashSink&) = delete;

    int AddRef() { return ++m_RefCount; }
    int Release();
    // Sets the owner (raising its site-and-sink count) and connects to the
    // owner's control.
    void Connect(CFlash* movie);
    void Disconnect();

    // Ready-state changes, progress and two-string commands are accepted
    // and ignored; anything else is not a member.
    platform::HRESULT Invoke(int dispatchId, const std::vector<platform::FlashEventArg>& args) override;

private:
    ~CFlashSink();

    platform::IFlashControl* m_Connection = nullptr;
    uint32_t m_Cookie = 0;
    int m_RefCount = 0;
    CFlash* m_Owner = nullptr;
};

class CFlash {
public:
    enum PlayState { StatePaused = 0, StatePlaying = 1, StateStopped = 2 };
    using SoundName = CFixedString<char, 88>;

    // Registers the movie, loads the control library for the first movie,
    // creates and sets up the control, then loads the movie (an empty path
    // loads nothing).
    CFlash(const std::u16string& path, int width, int height, const CFixedStringBase<char>& soundType);
    virtual ~CFlash();
    CFlash(const CFlash&) = delete;
    CFlash& operator=(const CFlash&) = delete;

    // False without a control, for an empty path or when the control refuses
    // the movie. Relative paths are taken from the current folder.
    bool LoadMovie(const std::u16string& path, int width, int height, const CFixedStringBase<char>& soundType);
    void Play();
    // Pauses nest; each Pause needs a Resume.
    void Pause();
    void Resume();
    void Stop();
    // Stops a playing movie whose control has stopped.
    void UpdatePlayState();
    // Paints the control into the texture when redraw is set; the texture,
    // null while no movie is loaded.
    CTexture* UpdateTexture(bool redraw);
    CPoint GetSize() const { return m_Size; }
    void SetMuted(bool muted);
    void UpdateSoundVolume();
    void SetVariable(const std::u16string& name, const std::u16string& value);
    std::u16string GetVariable(const std::u16string& name);
    int GetState() const { return m_PlayState; }
    int GetTotalFrames();
    int GetCurrentFrame();
    // 0 "Low", 1 "Medium", 2 "High"; other indices are ignored.
    void SetQuality(int quality);
    int GetPauseCount() const { return m_PauseCount; }
    int GetSiteAndSinkCount() const { return m_SiteAndSinkCount; }
    bool HasControl() const { return m_Control != nullptr; }
    platform::IFlashControl* GetControl() const { return m_Control.get(); }

    // The registered control's version / 65536, 0 when there is none.
    static double GetFlashVersion();
    // Pauses or resumes every live movie in creation order, keeping each
    // movie's "pause_count" variable in step.
    static void PauseAll(bool pause);
    static void SetSoundHooks(CFlashSoundHooks hooks);

private:
    friend class CControlSite;
    friend class CFlashSink;

    CControlSite* m_Site = nullptr;
    CFlashSink* m_Sink = nullptr;
    std::unique_ptr<platform::IFlashControl> m_Control;
    int m_SiteAndSinkCount = 0;
    int m_PlayState = StateStopped;
    CPoint m_Size{0, 0};
    int m_PauseCount = 0;
    CTexture* m_Texture = nullptr;
    SoundName m_SoundType;
    int m_SoundHandle = -1;
    float m_SoundVolume = 100.0f;
    bool m_Muted = false;
};

} // namespace bf::graphics
