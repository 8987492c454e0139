/*
 * Carries the game from start to end: the constructor builds the services from installed
 * factories, seeds the random numbers and settles the names and the data folder. Init then takes
 * the folder lock, opens the log and starts the platform object and the thread pool, and each
 * later pass goes through FrameUpdate and FrameRender. Shutdown gives back windows, device and
 * sounds, while the destructor drops the lock and the service objects themselves. Factories must
 * be installed before construction and the platform object before Init. Higher layers are reached
 * through process-wide sets of callable objects, and an empty one is skipped.
 */
#include "core/Application.h"

#include <ctime>

#include "core/CrashReport.h"
#include "core/Files.h"
#include "core/FrameTimer.h"
#include "core/InputRecorder.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/StringTable.h"
#include "core/SystemIntegration.h"
#include "core/SystemServices.h"
#include "core/Thread.h"
#include "core/ThreadPool.h"
#include "core/TimeManager.h"
#include "core/MessageBox.h"
#include "platform/FileSystem.h"
#include "platform/TestHooks.h"

namespace bf::core {

namespace {

const char* const kChannel = "app";
// The lock a running copy holds in its data folder, and the text that tells
// a second copy on the same folder why it ends.
const char* const kDataFolderLockName = "game.lock";
constexpr int kAlreadyRunningTextId = 6700;

// Under the tests' fixed frame step the root clock reads a source that moves
// by exactly that step each frame; otherwise it keeps the wall clock.
void StepTestClock()
{
    // Read once, on the first frame; a step of 0 leaves the time source alone for the whole run.
    static const uint32_t step = platform::testhooks::FrameStepMs();
    if (step == 0)
        return;
    // Built on the first stepped frame from the current raw time, so the clock goes on from where
    // it was instead of jumping. The pointer is static, so one source serves every later frame.
    static CManualTimeSource* const source = [] {
        CTimeManager& time = CTimeManager::GetInstance();
        auto* manual = new CManualTimeSource(time.GetRawTime());
        time.SetTimeSource(*manual);
        return manual;
    }();
    source->Advance(step);
}
const char16_t* const kDefaultCompany = u"Morvik Brenmoor";

CApplication* g_Application = nullptr;

CApplication::CServiceFactories& Factories()
{
    // Allocated on first use and never freed, so the set can be filled before main starts and read
    // while other statics are being destroyed, whatever their order.
    static CApplication::CServiceFactories* factories = new CApplication::CServiceFactories;
    return *factories;
}

CApplication::CMediaHooks& MediaHooks()
{
    static CApplication::CMediaHooks* hooks = new CApplication::CMediaHooks;
    return *hooks;
}

template <class Hook, class... Args>
void CallHook(const Hook& hook, Args... args)
{
    // Calling an empty std::function throws, so a service that was not installed must be tested
    // for here.
    if (hook)
        hook(args...);
}

std::u16string DecimalText(unsigned value)
{
    std::u16string text;
    // The digits come out lowest first and each goes to the front: 42 gives "2", then "42". The
    // test stands at the end of the loop so that 0 gives "0" and not an empty text.
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return text;
}

} // namespace

std::u16string MakeFolderName(const std::u16string& name)
{
    // Only the whole names "." and ".." are replaced; a name such as "../x" is made harmless to
    // the path by its separator and becomes ".._x". An empty name comes back empty, so callers
    // keep it out of paths.
    if (name == u"." || name == u"..")
        return u"_";
    std::u16string folder = name;
    for (char16_t& c : folder)
        if (c == u'/' || c == u'\\')
            c = u'_';
    return folder;
}

void CApplication::SetServiceFactories(CServiceFactories factories)
{
    // Replaces the whole set. The constructor is the only reader, so an application that already
    // exists keeps the services it has.
    Factories() = std::move(factories);
}

void CApplication::SetMediaHooks(CMediaHooks hooks)
{
    // Replaces all the hooks together: one left empty in the new set is switched off even if it
    // was set before. Hooks are looked up at each call, but the on-demand and debug-level ones run
    // only in Init, so a set installed later misses them.
    MediaHooks() = std::move(hooks);
}

CApplication* CApplication::GetInstance()
{
    return g_Application;
}

CApplication::CApplication()
    : m_CompanyName(kDefaultCompany), m_Settings(std::make_unique<CSettings>()),
      m_Declarations(std::make_unique<CDeclarationGroup>())
{
    // The factories run before g_Application is set, so they can't reach this object through
    // GetInstance.
    if (Factories().renderer)
        m_Renderer = Factories().renderer();
    if (Factories().guiManager)
        m_GuiManager = Factories().guiManager();
    // Pixels are physical pixels on this platform: there is no display
    // scaling to opt out of.
    uint32_t seed = 0;
    // A seed from the test hooks makes runs repeatable; otherwise the time in seconds is used.
    if (!platform::testhooks::RandomSeed(seed))
        seed = static_cast<uint32_t>(std::time(nullptr));
    SeedRandom(seed);
    g_Application = this;
    // The next three calls depend on each other: the settings expand their texts through the
    // string table, and the folder is named after the company and product the settings give.
    CStringTable::GetInstance().Load();
    ReadGameSettings();
    CreateAppDataFolder();
    // The log file opens in Init, once this copy knows it is the only one
    // on its data folder: until then lines wait in memory.
    CLog::GetInstance().Print(kChannel, 1, "app created");
}

CApplication::~CApplication()
{
    // In a destructor this call reaches CApplication's own Shutdown, not an override, since the
    // derived part is already gone. It does nothing if Shutdown has completed before.
    Shutdown();
    // The lock is held past Shutdown, up to this point, so that a second copy can't enter the data
    // folder while this one is still closing down.
    if (m_DataFolderLock) {
        platform::UnlockFolder(m_DataFolderLock);
        m_DataFolderLock = nullptr;
    }
    CLog::GetInstance().Print(kChannel, 1, "app destroyed");
    // A run that never opened its log still leaves its lines somewhere.
    CLog::GetInstance().UseStandardError();
    CLog::GetInstance().Flush();
    // The GUI manager's windows may still draw through the renderer: it goes
    // first.
    m_GuiManager.reset();
    m_Renderer.reset();
    // Cleared after the services are gone, so their destructors can still find the application.
    // The test leaves the pointer alone if it names another object.
    if (g_Application == this)
        g_Application = nullptr;
}

void CApplication::ReadGameSettings()
{
    m_Settings->LoadXml("game.xml");
    const CSettingsGroup* found = m_Settings->FindChild("settings");
    // Without a "settings" group the reads below go to the shared empty group, so none of them
    // needs a null test.
    const CSettingsGroup& settings = found ? *found : CSettingsGroup::GetEmptyGroup();
    const CStringTable& strings = CStringTable::GetInstance();

    settings.ReadUInt("debug", m_DebugLevel);
    // An absent or empty company keeps the built-in one: the data folder
    // always has its company level.
    if (settings.HasValue("company")) {
        std::u16string company = strings.ExpandNarrow(settings.GetValue("company"));
        if (!company.empty())
            m_CompanyName = std::move(company);
    }
    if (settings.HasValue("product"))
        m_ProductName = strings.ExpandNarrow(settings.GetValue("product"));
    settings.ReadUInt("version", m_Version);
    settings.ReadWString("full_version", m_FullVersion);
    if (settings.HasValue("window_title"))
        m_WindowTitle = strings.ExpandNarrow(settings.GetValue("window_title"));

    // Without a title in the settings one is made from the product name and the full version, or
    // else the number split at its last two digits: 123 gives "1.23". The second part isn't
    // padded, so 105 gives "1.5".
    if (m_WindowTitle.empty()) {
        m_WindowTitle = m_ProductName + u" ";
        if (!m_FullVersion.empty())
            m_WindowTitle += m_FullVersion;
        else
            m_WindowTitle += DecimalText(m_Version / 100) + u"." + DecimalText(m_Version % 100);
    }
}

void CApplication::CreateAppDataFolder()
{
    m_AppDataFolder = CombinePaths(GetUserAppDataFolder(), MakeFolderName(m_CompanyName));
    // Gives user folder, company, product, one level each; an empty product leaves the company
    // folder as the data folder.
    if (!m_ProductName.empty())
        m_AppDataFolder = CombinePaths(m_AppDataFolder, MakeFolderName(m_ProductName));
    // The folder has to exist before Init, which puts the lock file and the log in it.
    if (!PathExists(m_AppDataFolder.c_str()))
        CreateDirectoryTree(m_AppDataFolder.c_str());
    SetCrashDumpFolder(m_AppDataFolder.c_str());
}

bool CApplication::LockDataFolder()
{
    if (m_DataFolderLock)
        return true;
    // A null handle alone doesn't tell why locking failed; this flag separates a folder held by
    // another copy, which stops the start, from a lock that couldn't be made.
    bool already = false;
    m_DataFolderLock = platform::LockFolder(ToDiskPath(m_AppDataFolder.c_str()), kDataFolderLockName, already);
    if (!already)
        // A lock that cannot be made (logged) lets this copy run.
        return true;
    CLog::GetInstance().Print(kChannel, 2, "another copy of the game is running on this data folder");
    const char16_t* text = CStringTable::GetInstance().GetText(kAlreadyRunningTextId);
    // rfind with position 0 tests only the start of the text. A text beginning with this mark is
    // treated as a missing table entry, and the built-in sentence is shown instead.
    if (std::u16string_view(text).rfind(u"! string", 0) == 0)
        text = u"The game is already running on this data folder. Close the other copy before starting it again.";
    ShowMessageBoxW(u"Message", text);
    return false;
}

void CApplication::RemoveStaleTemporaries()
{
    // The game's folders: the data folder and the folders directly in it.
    const std::string folder = ToDiskPath(m_AppDataFolder.c_str());
    // Goes one level deep and no further. Init calls this after LockDataFolder, so a copy that was
    // turned away doesn't delete files the running copy is still writing.
    platform::RemoveStaleTemporaries(folder);
    std::vector<platform::DirEntry> entries;
    if (platform::FindEntries(folder + "/*", entries))
        for (const platform::DirEntry& entry : entries)
            if (entry.m_IsDirectory)
                platform::RemoveStaleTemporaries(folder + "/" + entry.m_Name);
}

bool CApplication::Init()
{
    CLog& log = CLog::GetInstance();
    log.Print(kChannel, 1, "app init...");
    // Fills the list of modes that ChangeScreenMode later picks full-screen sizes from.
    if (m_Renderer)
        m_Renderer->EnumerateDisplayModes();
    if (m_GuiManager)
        m_GuiManager->RegisterWidgetKinds();
    // Stays true when the settings don't say otherwise, so textures and sounds load on demand by
    // default.
    bool allOnDemand = true;
    if (const CSettingsGroup* settings = m_Settings->FindChild("settings"))
        settings->ReadBool("all_on_demand", allOnDemand);
    if (m_SystemIntegration && !m_SystemIntegration->CheckSingleInstance())
        return false;
    // The lock comes before the log and the clean-up: a second copy returns here without having
    // touched the first one's log or temporaries. Its own lines stay in memory until the
    // destructor sends them to standard error.
    if (!LockDataFolder())
        return false;
    CLog::GetInstance().Open(CombinePaths(m_AppDataFolder, u"log.bflog").c_str());
    RemoveStaleTemporaries();
    // A platform object is required here: without one Init fails, although most other methods
    // merely skip their work.
    if (!m_SystemIntegration || !m_SystemIntegration->Init()) {
        log.Print(kChannel, 3, "error in m_SystemIntegration->Init");
        return false;
    }
    CallHook(MediaHooks().setTexturesOnDemand, allOnDemand);
    CallHook(MediaHooks().setSoundsOnDemand, allOnDemand);
    CallHook(MediaHooks().setSoundDebugLevel, m_DebugLevel);
    mt::CThreadPool::Create();
    log.Print(kChannel, 1, "app init complete...");
    return true;
}

void CApplication::Shutdown()
{
    if (m_ShutDown)
        return;
    CLog& log = CLog::GetInstance();
    log.Print(kChannel, 0, "shutdown...");
    // Set before anything is released, so that Load, if this happens inside DoLoad, doesn't set
    // the state back to loaded.
    m_State = StateShutDown;
    // Goes from the inside out: the GUI windows while the device still exists, the device while
    // its window exists, then the window. The manager and renderer objects stay until the
    // destructor.
    if (m_GuiManager)
        m_GuiManager->ReleaseWindows();
    if (m_Renderer)
        m_Renderer->ReleaseDevice(false);
    if (m_SystemIntegration)
        m_SystemIntegration->DestroyWindow();
    // The windows are gone and with them whatever stopped its sounds: the
    // sounds, the voices and the audio device go now.
    CallHook(MediaHooks().shutdownSounds);
    // The clip belongs to the whole desktop, so it's lifted here rather than left to confine the
    // cursor.
    platform::ClipCursor(nullptr);
    CFrameTimer::GetInstance().Stop();
    mt::CThreadPool::Destroy();
    m_ShutDown = true;
    log.Print(kChannel, 1, "shutdown complete...");
}

void CApplication::OnScreenModeChanged(bool, bool, int, int) {}

void CApplication::OnBeforeScreenModeChange(bool, bool, int, int) {}

void CApplication::OnActiveChanged(bool) {}

void CApplication::DrawGui(CRendererInterface& renderer)
{
    if (m_GuiManager)
        m_GuiManager->Render(renderer);
}

void CApplication::DoLoad()
{
    CLog::GetInstance().Print(kChannel, 0, "CApplication::DoLoad() start");
    CLog::GetInstance().Print(kChannel, 0, "CApplication::DoLoad() end");
}

void CApplication::SetSystemIntegration(CSystemIntegration* systemIntegration)
{
    m_SystemIntegration = systemIntegration;
}

void CApplication::Run()
{
    if (m_SystemIntegration)
        m_SystemIntegration->Run();
}

void CApplication::Quit()
{
    // Runs first, so an override can still act before the loop is asked to stop. Without a
    // platform object it's all that happens.
    OnQuit();
    if (m_SystemIntegration)
        m_SystemIntegration->RequestQuit();
}

void CApplication::Load()
{
    CLog& log = CLog::GetInstance();
    log.Print(kChannel, 1, "loading...");
    m_State = StateLoading;
    DoLoad();
    // DoLoad may end in a shutdown, and that state must last. Both loading states, active or not,
    // become loaded.
    if (m_State != StateShutDown)
        m_State = StateLoaded;
    log.Print(kChannel, 1, "loading complete");
}

void CApplication::FrameUpdate()
{
    if (!IsActive()) {
        // An inactive game makes at most about 20 passes a second instead of spinning. While
        // loading, the rest of the frame still runs after the sleep, so that loading goes on.
        Sleep(50);
        if (m_State != StateLoading && m_State != StateLoadingInactive)
            return;
    }
    CFrameTimer::GetInstance().Wait();
    if (m_GuiManager) {
        // Replayed input goes in before the GUI update, so the same frame can act on it.
        CInputReplayer::GetInstance().Update(*m_GuiManager);
        m_GuiManager->Update();
    }
    // The test source has to move before the time manager reads it, or the step would show up a
    // frame late. Update, further down, then works with this frame's time.
    StepTestClock();
    CTimeManager::GetInstance().Update();
    CallHook(MediaHooks().updateSounds);
    CallHook(MediaHooks().updateTextures);
    Update();

    if (m_SystemIntegration) {
        CPoint cursor;
        m_SystemIntegration->GetCursorPos(cursor);
        m_SystemIntegration->ScreenToClient(cursor);
        CRect client;
        m_SystemIntegration->GetClientRect(client);
        // The cursor position arrives in screen coordinates and is compared in client ones.
        // Outside the client area the game leaves the cursor's shape alone.
        if (client.Contains(cursor.x, cursor.y) && m_GuiManager)
            m_GuiManager->ApplyCursor();
    }

    // Comes last, so that no step of this frame works on released windows or devices.
    if (m_ShutdownRequested)
        Shutdown();
}

void CApplication::FrameRender()
{
    if (!m_Renderer)
        return;
    // Done before the activity test below, so a waiting switch is applied even while the game is
    // in the background, though not while minimised.
    if (!m_Minimised)
        m_Renderer->ApplyPendingWindowedSwitch();
    // A forced redraw, asked for when the window is restored, lets one frame through although the
    // game isn't activated yet.
    if ((m_ShutDown || m_Minimised || !m_Activated) && !m_ForcedRedraw)
        return;
    m_ForcedRedraw = false;
    // A frame that didn't begin is neither drawn nor ended.
    if (!m_Renderer->BeginFrame())
        return;
    DrawGui(*m_Renderer);
    CInputReplayer::GetInstance().DrawMarker(*m_Renderer);
    CInputRecorder::GetInstance().DrawMarker(*m_Renderer);
    if (IsActive() && m_GuiManager)
        m_GuiManager->DrawCursor(*m_Renderer);
    // Drawn last, so the bars cover whatever the GUI, the markers or the cursor put outside the
    // design area.
    DrawBlackBars();
    m_Renderer->EndFrame();
}

void CApplication::DrawBlackBars()
{
    if (!m_Renderer)
        return;
    const CRectF view = m_Renderer->GetViewportRect();
    const CVector2 scale = *m_Renderer->GetAspectK();
    const CPoint design = m_Renderer->GetSourceSize();
    const float width = static_cast<float>(design.x);
    const float height = static_cast<float>(design.y);
    const CColor black = CColor::FromArgb(0xFF000000u);
    // The bars are drawn in design units, so the viewport's offset in pixels is divided by the
    // scale. A 1024x768 design in a 1920x1080 window has scale 1.40625 and view.x 240: each bar is
    // about 170.7 units wide, one left of 0 and one right of 1024. At most one pair is drawn, at
    // the sides or at top and bottom.
    if (view.x > 0) {
        const float bar = view.x / scale.x;
        m_Renderer->FillQuad(CQuad::FromRect(-bar, 0, bar, height), black);
        m_Renderer->FillQuad(CQuad::FromRect(width, 0, bar, height), black);
    } else if (view.y > 0) {
        const float bar = view.y / scale.y;
        m_Renderer->FillQuad(CQuad::FromRect(0, -bar, width, bar), black);
        m_Renderer->FillQuad(CQuad::FromRect(0, height, width, bar), black);
    }
}

void CApplication::SetRootWindow(const CWindowPtr& window)
{
    if (m_GuiManager)
        m_GuiManager->SetRootWindow(window);
}

CWindowPtr CApplication::GetRootWindow() const
{
    return m_GuiManager ? m_GuiManager->GetRootWindow() : CWindowPtr();
}

CWindowPtr CApplication::GetTopmostWindow() const
{
    CWindowPtr window = GetRootWindow();
    // This also covers a missing GUI manager, for which GetRootWindow gives an empty pointer, so
    // the loop can use m_GuiManager untested.
    if (!window)
        return window;
    for (CWindowPtr child = m_GuiManager->GetChildWindow(window); child;
         child = m_GuiManager->GetChildWindow(window))
        window = child;
    return window;
}

void CApplication::SetFrameRate(unsigned framesPerSecond)
{
    CFrameTimer::GetInstance().SetRate(framesPerSecond);
}

void CApplication::SetEventKindEnabled(int kind, bool enable)
{
    if (m_SystemIntegration)
        m_SystemIntegration->SetEventKindEnabled(kind, enable);
}

bool CApplication::IsEventKindEnabled(int kind) const
{
    // Without a platform object nothing filters events, so each kind counts as enabled.
    return m_SystemIntegration ? m_SystemIntegration->IsEventKindEnabled(kind) : true;
}

void CApplication::PauseMedia(bool pause)
{
    // Doesn't touch m_MediaPausedByApp: each caller tests and sets that flag, so that pauses and
    // resumes stay paired.
    CallHook(MediaHooks().pauseSounds, pause);
    CallHook(MediaHooks().pauseFlash, pause);
}

CVector2 CApplication::DesignToWindow(const CVector2& point) const
{
    if (!m_Renderer)
        return point;
    const CVector2 scale = *m_Renderer->GetAspectK();
    const CRectF view = m_Renderer->GetViewportRect();
    // With scale 1.5 and view.x 240, design x 100 lands on window x 390. Without a renderer the
    // two systems are taken as the same.
    return CVector2(point.x * scale.x + view.x, point.y * scale.y + view.y);
}

} // namespace bf::core
