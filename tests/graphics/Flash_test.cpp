// Movies of the player control: without a player every call is safe; with
// a fake control installed through the host hooks, loading, playing, nested
// pauses (one movie and all of them), the sound that follows the movie,
// painting into the texture, events and the shared library's lifetime.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Files.h"
#include "graphics/Flash.h"
#include "graphics/Surface.h"
#include "graphics/Texture.h"
#include "tests/graphics/TextureTestSupport.h"

namespace bf::graphics {
namespace {

using platform::HRESULT;

// What every fake control and the library hooks did, in one place.
struct HostLog {
    int libraryLoads = 0;
    int libraryFrees = 0;
    // The handle passed to createControl, to compare with the one loadLibrary returned.
    void* createdFrom = nullptr;
    // In call order across all controls, and still readable after a control is gone.
    std::vector<std::string> calls;
};

class FakeControl : public platform::IFlashControl {
public:
    FakeControl(HostLog& log, bool movieInterface) : m_Log(log), m_MovieInterface(movieInterface) {}
    void SetClientSite(platform::IFlashSite* site) override { this->site = site; }
    bool HasMovieInterface() override { return m_MovieInterface; }
    HRESULT SetWindowMode(const std::u16string& mode) override {
        windowMode = mode;
        return platform::S_OK;
    }
    HRESULT SetScaleMode(int mode) override {
        scaleMode = mode;
        return platform::S_OK;
    }
    HRESULT ActivateInPlace(platform::IFlashSite*) override { return Call("activate"); }
    // The cookie 7 is an arbitrary number; Unadvise records what it gets, so a test can see that
    // the movie hands the same one back.
    uint32_t Advise(platform::IFlashEvents* receiver) override {
        events = receiver;
        return 7;
    }
    void Unadvise(uint32_t cookie) override { m_Log.calls.push_back("unadvise " + std::to_string(cookie)); }
    HRESULT PutMovie(const std::u16string& path) override {
        movie = path;
        return refuseMovie ? platform::E_FAIL : platform::S_OK;
    }
    bool SetObjectRects(const platform::PixelRect& position, const platform::PixelRect&) override {
        rect = position;
        return true;
    }
    HRESULT Play() override {
        playing = true;
        return Call("play");
    }
    HRESULT StopPlay() override {
        playing = false;
        return Call("stopplay");
    }
    HRESULT GotoFrame(int frame) override {
        currentFrame = frame;
        return Call("goto " + std::to_string(frame));
    }
    // A test can set playing to false by hand, which is how a movie that ran to its end looks from
    // outside.
    bool IsPlaying() override { return playing; }
    int GetTotalFrames() override { return 30; }
    int GetCurrentFrame() override { return currentFrame; }
    HRESULT SetQuality(const std::u16string& value) override {
        quality = value;
        return platform::S_OK;
    }
    HRESULT SetVariable(const std::u16string& name, const std::u16string& value) override {
        variables[name] = value;
        return platform::S_OK;
    }
    // An unset name gives an empty string, since the map adds it on lookup.
    std::u16string GetVariable(const std::u16string& name) override { return variables[name]; }
    // Pitch is in bytes, so y * pitch / 4 is the first pixel of row y. The other pixels keep what
    // the canvas held, so a test also sees whether the canvas was zero before the draw.
    HRESULT Draw(const platform::FlashCanvas& canvas) override {
        // One opaque red pixel per row at column row % width.
        for (int y = 0; y < canvas.height; ++y)
            static_cast<uint32_t*>(canvas.bits)[y * canvas.pitch / 4 + y % canvas.width] = 0xFFFF0000u;
        ++draws;
        return platform::S_OK;
    }
    void Close() override { m_Log.calls.push_back("close"); }

    platform::IFlashSite* site = nullptr;
    platform::IFlashEvents* events = nullptr;
    std::u16string windowMode, movie, quality;
    // Starts at frame 5 so that a rewind to 0 can be seen.
    int scaleMode = 0, currentFrame = 5, draws = 0;
    bool playing = false, refuseMovie = false;
    platform::PixelRect rect;
    std::map<std::u16string, std::u16string> variables;

private:
    HRESULT Call(const std::string& what) {
        m_Log.calls.push_back(what);
        return platform::S_OK;
    }
    HostLog& m_Log;
    bool m_MovieInterface;
};

// The sound operations a movie calls, recorded.
struct SoundLog {
    std::vector<std::string> calls;
    // The hooks keep a pointer to this log, so they have to be removed before it goes; the
    // fixture's TearDown does so.
    void Install() {
        CFlashSoundHooks hooks;
        // 42 is the one handle known to getVolume, which gives 80 for it and 0 for others. A movie
        // that started a sound thus sets volume 80, one without a sound sets 0.
        hooks.play = [this](const CFixedStringBase<char>& name) {
            calls.push_back(std::string("play ") + name.Chars());
            return 42;
        };
        hooks.pause = [this](int handle, bool pause) {
            calls.push_back("pause " + std::to_string(handle) + (pause ? " on" : " off"));
        };
        hooks.stop = [this](int handle, float) { calls.push_back("stop " + std::to_string(handle)); };
        hooks.getVolume = [](int handle) { return handle == 42 ? 80.0f : 0.0f; };
        hooks.setVolume = [this](int handle, float volume, float, float) {
            calls.push_back("volume " + std::to_string(handle) + " " + std::to_string(int(volume)));
        };
        CFlash::SetSoundHooks(hooks);
    }
};

CFixedString<char, 88> Name(const char* text) {
    CFixedString<char, 88> name;
    name.Assign(text);
    return name;
}

class FlashTest : public test::TextureManagerFixture {
protected:
    HostLog host;
    SoundLog sound;
    // Borrowed pointers: the movie owns its control, so an entry is valid only as long as that
    // movie keeps it.
    std::vector<FakeControl*> controls;
    // Read when a control is created, so a test has to change it before it builds the movie.
    bool movieInterface = true;
    int library = 1;

    void SetUp() override {
        // The hooks go in before a test builds its movie, because the constructor of CFlash
        // already loads the library and creates the control.
        TextureManagerFixture::SetUp();
        platform::FlashHostHooks hooks;
        hooks.loadLibrary = [this]() -> void* {
            ++host.libraryLoads;
            return &library;
        };
        hooks.freeLibrary = [this](void*) { ++host.libraryFrees; };
        hooks.createControl = [this](void* from) {
            host.createdFrom = from;
            auto control = std::make_unique<FakeControl>(host, movieInterface);
            controls.push_back(control.get());
            return std::unique_ptr<platform::IFlashControl>(std::move(control));
        };
        // Major version in the high 16 bits, fraction in the low ones: 32768 / 65536 is 0.5, so
        // this reads as 10.5.
        hooks.registeredVersion = [] { return (10 << 16) | 32768; };
        platform::SetFlashHostHooks(hooks);
        sound.Install();
    }
    void TearDown() override {
        // Movies are locals of the test bodies and are already destroyed here, so their own
        // teardown still ran through the hooks.
        platform::SetFlashHostHooks({});
        CFlash::SetSoundHooks({});
        TextureManagerFixture::TearDown();
    }
};

TEST_F(FlashTest, WithoutAPlayerEveryCallIsSafeAndPauseCountsAreKept) {
    // Empty hooks act like a machine without the player, so the constructor gets no control and
    // the calls below have nothing to act on.
    platform::SetFlashHostHooks({});
    EXPECT_EQ(CFlash::GetFlashVersion(), 0.0);
    CFlash movie(u"intro.swf", 64, 32, Name("music"));
    EXPECT_FALSE(movie.HasControl());
    EXPECT_FALSE(movie.LoadMovie(u"intro.swf", 64, 32, Name("music")));
    movie.Play();
    movie.Pause();
    movie.Resume();
    movie.Stop();
    movie.UpdatePlayState();
    movie.SetMuted(true);
    movie.SetVariable(u"a", u"b");
    movie.SetQuality(2);
    EXPECT_EQ(movie.UpdateTexture(true), nullptr);
    EXPECT_EQ(movie.GetVariable(u"a"), u"");
    EXPECT_EQ(movie.GetTotalFrames(), -1);
    EXPECT_EQ(movie.GetCurrentFrame(), -1);
    EXPECT_EQ(movie.GetState(), CFlash::StateStopped);
    EXPECT_EQ(movie.GetSize().x, 0);
    EXPECT_EQ(movie.GetSiteAndSinkCount(), 0);
    // Two pauses against one resume would leave a count of 1, but a movie without a control is not
    // counted and stays at 0.
    CFlash::PauseAll(true);
    CFlash::PauseAll(true);
    CFlash::PauseAll(false);
    EXPECT_EQ(movie.GetState(), CFlash::StateStopped);
    EXPECT_EQ(movie.GetPauseCount(), 0);
    // Only volume updates reach the sound: no movie ever started one.
    for (const std::string& call : sound.calls)
        EXPECT_EQ(call.rfind("volume", 0), 0u) << call;
}

TEST_F(FlashTest, ConstructionSetsUpTheControlAndLoadPlaysWithItsSound) {
    // The constructor loads and starts the movie, so no Play call is needed.
    CFlash movie(u"/data/intro.swf", 64, 32, Name("music"));
    ASSERT_EQ(controls.size(), 1u);
    FakeControl& control = *controls[0];
    EXPECT_EQ(host.createdFrom, &library);
    EXPECT_EQ(control.windowMode, u"Transparent");
    EXPECT_EQ(control.scaleMode, 2);
    ASSERT_NE(control.site, nullptr);
    ASSERT_NE(control.events, nullptr);
    // Both objects handed to the control count: the site and the event sink.
    EXPECT_EQ(movie.GetSiteAndSinkCount(), 2);
    EXPECT_EQ(control.movie, u"/data/intro.swf");
    EXPECT_EQ(movie.GetState(), CFlash::StatePlaying);
    EXPECT_TRUE(control.playing);
    EXPECT_EQ(movie.GetSize().x, 64);
    EXPECT_EQ(movie.GetSize().y, 32);
    EXPECT_EQ(control.rect.right, 64);
    EXPECT_EQ(control.rect.bottom, 32);
    // The volume is read from the hook for handle 42 and set again after the start; unmuting later
    // brings back the same 80.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"play music", "volume 42 80"}));
    ASSERT_NE(movie.UpdateTexture(false), nullptr);
    EXPECT_EQ(movie.UpdateTexture(false)->GetSurface()->GetWidth(), 64);

    sound.calls.clear();
    movie.SetMuted(true);
    movie.SetMuted(false);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"volume 42 0", "volume 42 80"}));

    // A refused movie leaves the movie stopped with its old texture.
    CTexture* texture = movie.UpdateTexture(false);
    // The flag works on the next load because LoadMovie goes on using the control made by the
    // constructor.
    control.refuseMovie = true;
    // The new size of 16 by 16 must not be taken over before the control has accepted the movie,
    // or the old texture and size would be lost.
    EXPECT_FALSE(movie.LoadMovie(u"/data/other.swf", 16, 16, Name("")));
    EXPECT_EQ(movie.GetState(), CFlash::StateStopped);
    EXPECT_EQ(movie.UpdateTexture(false), texture);
    EXPECT_EQ(movie.GetSize().x, 64);
}

TEST_F(FlashTest, RelativePathsComeFromTheCurrentFolderAndEmptyPathsLoadNothing) {
    CFlash movie(u"", 0, 0, Name(""));
    EXPECT_EQ(movie.GetState(), CFlash::StateStopped);
    EXPECT_EQ(movie.UpdateTexture(true), nullptr);
    EXPECT_FALSE(movie.LoadMovie(u"", 8, 8, Name("")));
    char16_t folder[kMaxPath] = {};
    ASSERT_TRUE(GetCurrentDir(folder, kMaxPath));
    ASSERT_TRUE(movie.LoadMovie(u"movies/a.swf", 8, 8, Name("")));
    // A relative path is joined with the current folder, whereas an absolute one such as
    // /data/intro.swf goes to the control as it is.
    EXPECT_EQ(controls[0]->movie, CombinePaths(folder, u"movies/a.swf"));
    // No sound type: nothing is played, the handle is 0.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"volume 0 0"}));
}

TEST_F(FlashTest, PausesNestAndTheSoundFollowsTheMovie) {
    CFlash movie(u"/m.swf", 8, 8, Name("music"));
    FakeControl& control = *controls[0];
    sound.calls.clear();
    movie.Pause();
    movie.Pause();
    EXPECT_EQ(movie.GetState(), CFlash::StatePaused);
    EXPECT_EQ(movie.GetPauseCount(), 2);
    EXPECT_FALSE(control.playing);
    movie.Resume();
    EXPECT_EQ(movie.GetState(), CFlash::StatePaused);
    movie.Resume();
    EXPECT_EQ(movie.GetState(), CFlash::StatePlaying);
    EXPECT_TRUE(control.playing);
    EXPECT_EQ(movie.GetPauseCount(), 0);
    // An unmatched Resume does not go below 0.
    movie.Resume();
    EXPECT_EQ(movie.GetPauseCount(), 0);
    // Only the step from 0 to 1 and the step back to 0 reach the sound; the inner Pause and Resume
    // just count.
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"pause 42 on", "pause 42 off"}));

    // The last frame reached: stopped at the next update, sound stopped,
    // back on frame 0.
    control.playing = false;
    sound.calls.clear();
    // The movie still counts as playing while the control has stopped; the update notices the
    // difference and ends it.
    movie.UpdatePlayState();
    EXPECT_EQ(movie.GetState(), CFlash::StateStopped);
    EXPECT_EQ(control.GetCurrentFrame(), 0);
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"stop 42"}));
    movie.Stop();
    EXPECT_EQ(sound.calls.size(), 1u);
}

TEST_F(FlashTest, PauseAllPausesEveryMovieAndKeepsItsPauseCountVariable) {
    CFlash first(u"/a.swf", 8, 8, Name(""));
    CFlash second(u"/b.swf", 8, 8, Name(""));
    CFlash::PauseAll(true);
    CFlash::PauseAll(true);
    CFlash::PauseAll(false);
    // Each movie holds its own count: up twice and down once leaves 1. The count is also written
    // as text into the control's variable pause_count.
    for (CFlash* movie : {&first, &second}) {
        EXPECT_EQ(movie->GetState(), CFlash::StatePaused);
        EXPECT_EQ(movie->GetPauseCount(), 1);
        EXPECT_EQ(movie->GetVariable(u"pause_count"), u"1");
    }
    CFlash::PauseAll(false);
    EXPECT_EQ(first.GetState(), CFlash::StatePlaying);
    EXPECT_EQ(second.GetVariable(u"pause_count"), u"0");
}

TEST_F(FlashTest, UpdateTexturePaintsTheControlIntoTheSurface) {
    CFlash movie(u"/m.swf", 4, 3, Name(""));
    EXPECT_EQ(controls[0]->draws, 0);
    movie.UpdateTexture(false);
    EXPECT_EQ(controls[0]->draws, 0);
    // Only true makes the control draw; false hands out the texture as it is.
    CTexture* texture = movie.UpdateTexture(true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(controls[0]->draws, 1);
    platform::ITexture* device = texture->GetSurface()->PeekD3DTexture();
    ASSERT_NE(device, nullptr);
    platform::LockedRect locked;
    ASSERT_EQ(device->LockRect(0, &locked, nullptr, 0), platform::S_OK);
    // Row y has its red pixel at column y % 4, which is y for these three rows, so red lies where
    // x equals y. The pitch comes from the lock, as rows in memory may be longer than 4 pixels.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[y * locked.pitch / 4 + x],
                      x == y ? 0xFFFF0000u : 0u)
                << x << "," << y;
    device->UnlockRect(0);
}

TEST_F(FlashTest, TheLibraryLivesFromTheFirstMovieToTheLastAndTeardownReleasesEverything) {
    EXPECT_DOUBLE_EQ(CFlash::GetFlashVersion(), 10.5);
    {
        CFlash first(u"/a.swf", 8, 8, Name(""));
        {
            CFlash second(u"/b.swf", 8, 8, Name(""));
            // Both movies share one load, and asking for the version before caused none.
            EXPECT_EQ(host.libraryLoads, 1);
        }
        EXPECT_EQ(host.libraryFrees, 0);
        // Teardown of the second movie: the events are disconnected before the control is closed,
        // so the closing control has no sink left to call.
        EXPECT_EQ(host.calls.back(), "close");
        EXPECT_EQ(host.calls[host.calls.size() - 2], "unadvise 7");
    }
    EXPECT_EQ(host.libraryFrees, 1);
    // The last movie had let the library go, so a new one has to load it again.
    CFlash third(u"/c.swf", 8, 8, Name(""));
    EXPECT_EQ(host.libraryLoads, 2);
}

TEST_F(FlashTest, AControlWithoutTheMovieInterfaceIsDropped) {
    movieInterface = false;
    CFlash movie(u"/m.swf", 8, 8, Name("music"));
    EXPECT_FALSE(movie.HasControl());
    EXPECT_EQ(movie.GetSiteAndSinkCount(), 1); // the site only
    EXPECT_EQ(movie.UpdateTexture(true), nullptr);
    // Nothing but close: without the interface the control is neither activated nor connected to
    // events, so there is nothing to unadvise.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close"}));
}

TEST_F(FlashTest, SiteAndSinkAnswers) {
    CFlash movie(u"/m.swf", 8, 8, Name(""));
    platform::IFlashSite& site = *controls[0]->site;
    // Set to something other than null, so that the check shows that the failed call cleared it.
    void* out = &out;
    EXPECT_EQ(site.GetWindow(&out), platform::E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(site.RequestUIActivate(), platform::S_FALSE);
    EXPECT_EQ(site.GetCapture(), platform::S_FALSE);
    EXPECT_EQ(site.GetDC(&out), platform::E_INVALIDARG);
    platform::PixelRect rect;
    EXPECT_EQ(site.AdjustRect(&rect), platform::S_OK);
    EXPECT_EQ(site.AdjustRect(nullptr), platform::E_INVALIDARG);
    out = &out;
    EXPECT_EQ(site.GetMoniker(&out), platform::E_NOTIMPL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(site.GetContainer(&out), platform::E_NOINTERFACE);

    platform::IFlashEvents& events = *controls[0]->events;
    const platform::FlashEventArg text{true, u"x"}, number{false, u""};
    // A command is accepted with two text arguments; a single argument, or a number in second
    // place, is answered like the unknown id 12.
    struct Case {
        int id;
        std::vector<platform::FlashEventArg> args;
        HRESULT result;
    } cases[] = {
        {platform::kFlashEventReadyStateChange, {}, platform::S_OK},
        {platform::kFlashEventProgress, {number}, platform::S_OK},
        {platform::kFlashEventFsCommand, {text, text}, platform::S_OK},
        {platform::kFlashEventFsCommand, {text}, platform::DISP_E_MEMBERNOTFOUND},
        {platform::kFlashEventFsCommand, {text, number}, platform::DISP_E_MEMBERNOTFOUND},
        {12, {}, platform::DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(events.Invoke(c.id, c.args), c.result) << c.id << " with " << c.args.size();
}

} // namespace
} // namespace bf::graphics
