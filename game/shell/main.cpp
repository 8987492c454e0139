// The program entry.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/Application.h"
#include "core/CrashReport.h"
#include "core/Files.h"
#include "core/MessageBox.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/TextConversion.h"
#include "core/ThreadPool.h"
#include "anim/ParticleStats.h"
#include "anim/ParticleSystem.h"
#include "graphics/Flash.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/GuiManager.h"
#include "sound/AudioManager.h"

namespace game {

namespace {

// Design size of the game's screens.
constexpr int kDesignWidth = 1366;
constexpr int kDesignHeight = 768;
constexpr unsigned kFrameRate = 60;

// The game template's version text.
std::u16string GetVersionText()
{
    return u"Morvik HOPA Engine Game Template Rev.";
}

bool AsksForVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "--version"))
            return true;
    return false;
}

// The program reads its data beside itself. When the path of the running
// program cannot be had, the folder it was started in stays.
void EnterExecutableFolder()
{
    char path[2048] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path - 1)
        return;
    std::u16string folder = bf::Utf8ToWide(std::string(path, static_cast<size_t>(length)));
    if (!bf::RemoveLastPathComponent(&folder[0]))
        return;
    folder.resize(std::char_traits<char16_t>::length(folder.c_str()));
    if (!folder.empty())
        bf::SetCurrentDir(folder.c_str());
}

// The services of the layers above core.
void InstallServices()
{
    bf::core::CApplication::SetServiceFactories({
        [] {
            auto renderer = std::make_unique<bf::CRenderer>();
            // The particle workload statistics advance with every rendered frame.
            renderer->SetFrameHooks([] { bf::CParticleStats::GetInstance().NextFrame(); },
                                    [] { bf::CParticleStats::GetInstance().EndFrame(); });
            return std::unique_ptr<bf::core::CRendererInterface>(std::move(renderer));
        },
        [] { return std::unique_ptr<bf::core::CGuiManagerInterface>(new bf::CGuiManager); },
    });
    bf::core::CApplication::CMediaHooks hooks;
    hooks.setTexturesOnDemand = [](bool on) { bf::CTextureManager::GetInstance().SetLoadOnDemand(on); };
    hooks.updateTextures = [] { bf::CTextureManager::GetInstance().Update(); };
    bf::SetParticleTextureLookup([](const bf::CFixedStringBase<char>& name) {
        return bf::CTextureManager::GetInstance().GetTexture(name.Chars());
    });
    hooks.setSoundsOnDemand = [](bool on) { bf::sound::CAudioManager::GetInstance()->SetAllOnDemand(on); };
    hooks.updateSounds = [] { bf::sound::CAudioManager::GetInstance()->Update(); };
    hooks.pauseSounds = [](bool pause) { bf::sound::CAudioManager::GetInstance()->PauseAll(pause); };
    hooks.setSoundDebugLevel = [](unsigned level) {
        bf::sound::CAudioManager::GetInstance()->SetDebugLevel(static_cast<int>(level));
    };
    hooks.shutdownSounds = [] { bf::sound::CAudioManager::DestroyInstance(); };
    hooks.pauseFlash = [](bool pause) { bf::graphics::CFlash::PauseAll(pause); };
    // A movie's sound type plays through the audio manager.
    bf::graphics::CFlashSoundHooks flashSound;
    flashSound.play = [](const bf::CFixedStringBase<char>& name) {
        bf::sound::CAudioManager::Name type;
        type.Assign(name);
        return bf::sound::CAudioManager::GetInstance()->PlaySound(type);
    };
    flashSound.pause = [](int handle, bool pause) { bf::sound::CAudioManager::GetInstance()->PauseSound(handle, pause); };
    flashSound.stop = [](int handle, float fade) { bf::sound::CAudioManager::GetInstance()->StopSound(handle, fade); };
    flashSound.getVolume = [](int handle) { return bf::sound::CAudioManager::GetInstance()->GetSoundVolume(handle); };
    flashSound.setVolume = [](int handle, float volume, float fade, float delay) {
        bf::sound::CAudioManager::GetInstance()->SetSoundVolume(handle, volume, fade, delay);
    };
    bf::graphics::CFlash::SetSoundHooks(std::move(flashSound));
    bf::core::CApplication::SetMediaHooks(std::move(hooks));
}

// The game's preparations around the framework's initialisation.
bool Init(bf::core::CApplication& app)
{
    // The platform object lives to the end of the process.
    static bf::core::CStandaloneApplicationWindows* system = new bf::core::CStandaloneApplicationWindows(false);
    app.SetSystemIntegration(system);
    bf::core::CRendererInterface* renderer = app.GetRenderer();
    renderer->SetPreserveAspectRatio(true);
    renderer->SetSourceSize(kDesignWidth, kDesignHeight);
    app.SetFrameRate(kFrameRate);
    if (!app.Init())
        return false;
    // Image handles exist from here on; fonts look theirs up by name.
    bf::CTextureDeclarations::GetInstance().Load();
    bf::CTextureManager::GetInstance().BuildTextures(bf::CTextureDeclarations::GetInstance());
    app.GetDeclarations().LoadFile("properties/fonts.xml");
    bf::core::CFontManager::GetInstance().LoadGroup(app.GetDeclarations(), nullptr);
    bf::mt::CThreadPool::GetInstance()->Start();
    // A window of the design size until the player's stored screen mode is
    // applied at start.
    app.SetWindowSize(false, true, kDesignWidth, kDesignHeight);
    return true;
}

} // namespace

} // namespace game

int main(int argc, char** argv)
{
    if (game::AsksForVersion(argc, argv)) {
        const std::u16string text = game::GetVersionText() + u"\n" + bf::GetFrameworkVersion();
        // Before any window the box may have nowhere to show: the text also
        // goes to the terminal.
        std::printf("%s\n", bf::WideToUtf8(text).c_str());
        bf::ShowMessageBoxW(u"Version", text.c_str());
        return 0;
    }
    bf::InstallCrashHandler();
    game::EnterExecutableFolder();
    game::InstallServices();
    {
        bf::core::CApplication app;
        if (game::Init(app))
            app.Run();
        app.Shutdown();
    }
    return 0;
}
