/*
 * Carries the program from its command line to its exit. RunGameProgram either answers a version
 * request or stores the command line, installs the hooks that let the core layer reach graphics,
 * sound and particles, and then takes one CGameApplication through Init, Run and Shutdown. Init
 * loads declarations before the managers that are built from them, and quest data before the first
 * window. The profile manager made in Init is the state the later callbacks share: they look it up
 * anew on each call and test it for null, as they may come while there is none.
 */
#include "game/app/GameApplication.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "anim/ClipLibrary.h"
#include "anim/ParticleLibrary.h"
#include "anim/ParticleStats.h"
#include "anim/ParticleSystem.h"
#include "core/CrashReport.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/MessageBox.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/StandaloneApplicationWindows.h"
#include "core/TextConversion.h"
#include "core/ThreadPool.h"
#include "game/app/CommandTable.h"
#include "game/app/WindowPreviewer.h"
#include "game/play/GameWindow.h"
#include "game/profile/ProfileManager.h"
#include "game/shell/MainMenuWindow.h"
#include "graphics/Flash.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureDeclarations.h"
#include "graphics/TextureManager.h"
#include "gui/BaseWindow.h"
#include "gui/GuiManager.h"
#include "platform/WindowMessages.h"
#include "quest/QuestData.h"
#include "quest/QuestEngineVersion.h"
#include "quest/SceneScriptInterface.h"
#include "quest/scripts/GameServices.h"
#include "quest/scripts/ScriptData.h"
#include "sound/AudioManager.h"
#include "sound/SoundDeclarations.h"

namespace game {

namespace {

constexpr unsigned kFrameRate = 60;
// ReactToWrongAction picks an index with "% 3", so the number of texts here and that divisor must
// change together.
constexpr int kWrongActionTexts[] = {386, 387, 388};
constexpr const char* kWrongActionSound = "wrong_action 2";

bool AsksForVersion(int argc, char** argv)
{
    // Starts at 1 to skip the program's own path. The test looks inside each argument, so a longer
    // one that merely contains the option also counts.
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
    // readlink writes no terminating null and cuts a long path without an error. The zeroed buffer
    // with one byte held back covers the first. For the second, a result of 2047, the full room
    // offered, is treated as a failure because the path may be incomplete.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path - 1)
        return;
    std::u16string folder = bf::Utf8ToWide(std::string(path, static_cast<size_t>(length)));
    if (!bf::RemoveLastPathComponent(&folder[0]))
        return;
    // The last component was cut inside the string's own buffer, so its size still counts the old
    // characters. Measuring up to the first null brings the size back in line with the text.
    folder.resize(std::char_traits<char16_t>::length(folder.c_str()));
    if (!folder.empty())
        bf::SetCurrentDir(folder.c_str());
}

// The services of the layers above core.
void InstallServices()
{
    // These makers are only stored here and run when the framework wants the objects. They have to
    // be in place before the application asks for its renderer in Init.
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
    // Each hook looks its manager up when it is called and captures nothing, so installing the
    // hooks does not itself create the audio or texture manager.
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
    // The name is copied into the audio manager's own name type, which PlaySound takes. The handle
    // it returns is what the pause, stop and volume hooks below use to address the same sound.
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

// The quest engine's callback: the wanted item's name does not matter.
void WrongActionCallback(const qe::RecordName&)
{
    ReactToWrongAction();
}

} // namespace

void ReactToWrongAction()
{
    // An empty function here means that no play window exists. Returning at once also skips the
    // sound, so text and sound come together or not at all.
    const PlayBubbleSay say = GetPlayBubble();
    if (!say)
        return;
    // The remainder is an index from 0 to 2: a random value of 7 gives 1 and so text 387.
    say(kWrongActionTexts[bf::Random() % 3]);
    bf::sound::CAudioManager::GetInstance()->PlaySound(bf::sound::CAudioManager::Name(kWrongActionSound));
}

std::u16string CGameApplication::GetVersionText()
{
    // The quest engine writes its version into this buffer, which has to live until the joined
    // string has taken its copy.
    char16_t quest[256];
    return u"Morvik HOPA Engine Game Template Rev.\n" + bf::GetFrameworkVersion() + u"\n" +
           qe::GetQuestEngineVersion(quest, 256);
}

CGameApplication::CGameApplication(int edition, std::vector<std::string> arguments)
    : m_Edition(edition), m_Arguments(std::move(arguments))
{
    // The play screen goes back to the menus through this maker.
    SetMainMenuMaker(&MakeMainMenuWindow);
}

CGameApplication::~CGameApplication()
{
    // Takes back the maker set in the constructor, so that no menu can be made through it once the
    // application is gone.
    SetMainMenuMaker(nullptr);
}

bool CGameApplication::Init()
{
    // The platform object lives to the end of the process. One set before
    // (a test's) stays.
    if (!GetSystemIntegration()) {
        static bf::core::CStandaloneApplicationWindows* system = new bf::core::CStandaloneApplicationWindows(false);
        SetSystemIntegration(system);
    }
    bf::core::CRendererInterface* renderer = GetRenderer();
    renderer->SetPreserveAspectRatio(true);
    renderer->SetSourceSize(kDesignWidth, kDesignHeight);
    SetFrameRate(kFrameRate);
    // A failure here leaves before the thread pool is started and the profiles are created.
    // RunGameProgram still calls Shutdown afterwards, so Shutdown must cope with an application
    // that is only partly set up.
    if (!CApplication::Init())
        return false;
    bf::mt::CThreadPool::GetInstance()->Start();
    GetSettings().LoadXml("properties/guitemplates.xml");
    GetSettings().LoadXml("properties/gui.xml");

    // Profiles and the stored screen mode, which opens the window.
    CProfileManager::Create(bf::CombinePaths(GetAppDataFolder(), u"saves").c_str(), m_Edition);
    // The manager must exist before the screen mode is applied, since OnScreenModeChanged stores
    // the new aspect in it. No root window is set yet at this point, so such a call only settles
    // the sizes.
    CProfileManager& profiles = *CProfileManager::GetInstance();
    profiles.LoadAll();

    bf::CTextureDeclarations::GetInstance().Load();
    GetDeclarations().LoadFile("properties/fonts.xml");
    // Needed only while starting up: LoadSoundTypes reads the declarations below, and they are
    // unloaded at the end of Init.
    bf::sound::CSoundDeclarations sounds;
    sounds.Load();
    bf::CTextureManager::GetInstance().BuildTextures(bf::CTextureDeclarations::GetInstance());
    bf::sound::CAudioManager::GetInstance()->LoadSoundTypes(sounds);
    bf::core::CFontManager::GetInstance().LoadGroup(GetDeclarations(), nullptr);
    bf::CParticleDeclarations::GetInstance().Load();
    bf::CClipDeclarations::GetInstance().Load();

    if (profiles.GetProfileCount() > 0) {
        // Prefers the profile that was current when the profiles were saved and falls back to the
        // first one. Selecting it again even when it is already current runs whatever selection
        // brings with it.
        profiles.SelectProfile(profiles.GetCurrentProfile() ? profiles.GetCurrentProfile() : profiles.GetProfile(0));
    } else {
        // With no profile to select, each volume is passed back to its own setter. The value stays
        // the same, but the setter's effects now take place with the audio manager loaded.
        profiles.SetSoundVolume(profiles.GetSoundVolume());
        profiles.SetMusicVolume(profiles.GetMusicVolume());
    }

    qe::scripts::RegisterGameCommands();
    qe::scripts::RegisterGameMinigames();
    qe::CQuestData::GetInstance().Load();
    qe::scripts::CScriptData::GetInstance().Load();

    // Comes after all the loading above, because the window may use textures, fonts, sounds and
    // quest data as soon as it is built.
    MakeFirstRootWindow();
    qe::SetWrongActionCallback(&WrongActionCallback);
    sounds.Unload();
    return true;
}

void CGameApplication::MakeFirstRootWindow()
{
    // The previewer takes the place of the menu altogether, so the menu is not even constructed in
    // that case.
    if (IsPreviewerRequested()) {
        SetRootWindow(boost::intrusive_ptr<CWindowPreviewer>(new CWindowPreviewer()));
        return;
    }
    boost::intrusive_ptr<CMainMenuWindow> menu(new CMainMenuWindow());
    menu->ShowClickToContinue();
    SetRootWindow(menu);
}

void CGameApplication::Shutdown()
{
    CApplication::Shutdown();
}

void CGameApplication::OnQuit()
{
    // Holding the pointer keeps the root window alive while it writes its save. Only a play window
    // has a game in progress to store; with another root, or none, the cast gives null and just
    // the profiles are saved.
    const bf::core::CWindowPtr root = GetRootWindow();
    if (auto* play = dynamic_cast<CGameWindow*>(root.get()))
        play->WriteSaveFile();
    if (CProfileManager* profiles = CProfileManager::GetInstance())
        profiles->SaveAll();
    // The framework's own quitting comes last, so the saves above still find the window and the
    // profiles in place.
    CApplication::OnQuit();
}

void CGameApplication::OnWindowMessage()
{
    const bf::core::CCurrentMessage& message = GetSystemIntegration()->GetCurrentMessage();
    if (message.message == platform::WM_SYSCOMMAND && message.wParam == platform::SC_KEYMENU &&
        message.lParam == platform::VK_RETURN) {
        bool optionsOpen = false;
        const bf::core::CWindowPtr topmost = GetTopmostWindow();
        // Climbs from the topmost window through its parents, so a box opened on top of the
        // options window blocks the switch as well. The options window has to be found at some
        // level, not just at the top.
        for (auto* window = dynamic_cast<bf::gui::CBaseWindow*>(topmost.get()); window;
             window = window->GetParentWindow()) {
            if (bf::core::SettingsName("options_window").Equals(window->GetName())) {
                optionsOpen = true;
                break;
            }
        }
        CProfileManager* profiles = CProfileManager::GetInstance();
        if (!optionsOpen && profiles) {
            // Mode 0 becomes 1 and every other mode becomes 0, so two presses starting from 0 lead
            // back to 0. Saving at once keeps the choice even if the program ends abnormally
            // later.
            profiles->SetScreenMode(profiles->GetScreenMode() == 0 ? 1 : 0);
            profiles->SaveAll();
        }
    }
    CApplication::OnWindowMessage();
}

void CGameApplication::OnScreenModeChanged(bool fullscreen, bool, int width, int height)
{
    // A height of 0 would mean a division by zero, so the design aspect stands in and the design
    // size is chosen below.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : kDesignAspect;
    CProfileManager* profiles = CProfileManager::GetInstance();
    if (profiles)
        profiles->SetScreenAspect(aspect);
    // The order of the tests matters. A window keeps the design size whatever its shape, and so
    // does a full screen close to the design aspect. Only then are the remaining full screens
    // split: 1280 by 1024 has an aspect of 1.25, below 4/3, and is letterboxed unless the design
    // aspect is that close.
    if (!fullscreen || std::fabs(aspect - kDesignAspect) < kAspectTolerance) {
        m_LayoutWidth = static_cast<float>(kDesignWidth);
        GetRenderer()->SetSourceSize(kDesignWidth, kDesignHeight);
    } else if (aspect < kNarrowestWideAspect) {
        // Letterboxed: the renderer keeps its design size.
        m_LayoutWidth = static_cast<float>(kDesignWidth);
        if (profiles)
            profiles->SetPreserveAspectRatio(true);
        else
            GetRenderer()->SetPreserveAspectRatio(true);
    } else {
        // The height stays fixed and the width follows the screen. At 1920 by 1080 the aspect is
        // about 1.778, so the layout is about 1.778 design heights wide.
        m_LayoutWidth = static_cast<float>(kDesignHeight) * aspect;
        GetRenderer()->SetSourceSize(static_cast<int>(m_LayoutWidth), kDesignHeight);
    }
    // With no root window both casts give null and nothing is laid out. A root of another class,
    // such as the previewer, is left alone too.
    const bf::core::CWindowPtr root = GetRootWindow();
    if (auto* menu = dynamic_cast<CMainMenuWindow*>(root.get())) {
        menu->SetSize(m_LayoutWidth, static_cast<float>(kDesignHeight));
        menu->Relayout();
    } else if (auto* play = dynamic_cast<CGameWindow*>(root.get())) {
        play->SetSize(m_LayoutWidth, static_cast<float>(kDesignHeight));
        play->UpdateLayout();
    }
}

void CGameApplication::DrawGui(bf::core::CRendererInterface& renderer)
{
    CApplication::DrawGui(renderer);
}

void CGameApplication::Update()
{
    CApplication::Update();
}

int RunGameProgram(int argc, char** argv, int edition)
{
    if (AsksForVersion(argc, argv)) {
        const std::u16string text = CGameApplication::GetVersionText();
        // Before any window the box may have nowhere to show: the text also
        // goes to the terminal.
        std::printf("%s\n", bf::WideToUtf8(text).c_str());
        bf::ShowMessageBoxW(u"Version", text.c_str());
        return 0;
    }
    // The arguments are joined with single spaces, which is the form the previewer's parser
    // expects. An argument that itself contains a space can no longer be told from two.
    std::string commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine += (i ? " " : "") + std::string(argv[i]);
    // Must come before Init, because the previewer request is parsed from this line once, on first
    // use, and then kept.
    SetCommandLine(commandLine);
    bf::InstallCrashHandler();
    EnterExecutableFolder();
    InstallServices();
    {
        // The inner block ends the application's life before the function returns. The arguments
        // are copied into strings, so the object does not depend on argv.
        CGameApplication app(edition, std::vector<std::string>(argv, argv + argc));
        if (app.Init())
            app.Run();
        app.Shutdown();
    }
    return 0;
}

} // namespace game
