#pragma once
// The one application object of the process.
//
// It owns the settings tree, the root group of resource declarations, the
// renderer and the GUI manager; it reads "game.xml", names the per-user data
// folder and opens the log. The platform object (CSystemIntegration) runs
// the message loop, which calls FrameUpdate and FrameRender once per pass,
// and hands every message of the main window to OnWindowMessage. The
// application tracks whether it is active and pauses time, sounds and Flash
// movies while it is not, and carries out changes of screen mode.
//
// The renderer and the GUI manager belong to higher layers: they install
// factories (SetServiceFactories) before the application is constructed.
// Without a factory the application runs without that service. The texture
// manager, the audio manager and Flash movies install their per-frame and
// pause operations the same way (SetMediaHooks); until then those steps do
// nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Declarations.h"
#include "core/Geometry.h"
#include "core/GuiManagerInterface.h"
#include "core/RendererInterface.h"
#include "core/Settings.h"
#include "core/TimeManager.h"
#include "platform/FileSystem.h"

namespace bf::core {

class CSystemIntegration;

class CApplication {
public:
    enum State {
        StateCreated = 0,
        StateLoading = 1,
        StateLoadingInactive = 2, // loading while deactivated in full screen
        StateLoaded = 3,
        StateShutDown = 4,
    };

    // How the application gets its renderer and GUI manager; each factory
    // is called once by the constructor (the GUI manager's after the
    // renderer's). An empty factory leaves the service out.
    struct CServiceFactories {
        std::function<std::unique_ptr<CRendererInterface>()> renderer;
        std::function<std::unique_ptr<CGuiManagerInterface>()> guiManager;
    };
    static void SetServiceFactories(CServiceFactories factories);

    // Operations of the texture manager, the audio manager and Flash movies
    // that the frame and the activity changes call; empty ones do nothing.
    struct CMediaHooks {
        std::function<void(bool)> setTexturesOnDemand; // CTextureManager::SetLoadOnDemand
        std::function<void()> updateTextures;          // CTextureManager::Update
        std::function<void(bool)> setSoundsOnDemand;   // CAudioManager::SetAllOnDemand
        std::function<void()> updateSounds;            // CAudioManager::Update
        std::function<void(bool)> pauseSounds;         // CAudioManager::PauseAll
        std::function<void(bool)> pauseFlash;          // CFlash::PauseAll
        std::function<void(unsigned)> setSoundDebugLevel; // CAudioManager::SetDebugLevel
        std::function<void()> shutdownSounds;             // CAudioManager::DestroyInstance
    };
    static void SetMediaHooks(CMediaHooks hooks);

    // The application of the process, or null before construction and
    // after destruction.
    static CApplication* GetInstance();

    CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // --- Hooks and overridable steps, in this order ---
    // Runs Shutdown, logs "app destroyed" and flushes the log.
    virtual ~CApplication();
    virtual bool Init();
    // Runs once.
    virtual void Shutdown();
    // Called by Quit before the loop is told to stop.
    virtual void OnQuit() {}
    // Handles the current window message of the platform object.
    virtual void OnWindowMessage();
    // After a screen-mode change that changed something.
    virtual void OnScreenModeChanged(bool fullscreen, bool trueColour, int width, int height);
    // First thing of every screen-mode change.
    virtual void OnBeforeScreenModeChange(bool fullscreen, bool trueColour, int width, int height);
    // After each change of the running state.
    virtual void OnActiveChanged(bool running);
    virtual void DrawGui(CRendererInterface& renderer);
    // Once per frame update, after the framework services.
    virtual void Update() {}
    virtual void DoLoad();

    // --- Operations ---
    // Stores the platform object (not owned); before Init.
    void SetSystemIntegration(CSystemIntegration* systemIntegration);
    // Runs the platform's message loop until it ends.
    void Run();
    void Quit();
    void Load();
    void FrameUpdate();
    void FrameRender();
    // The window becomes the root at the next GUI update.
    void SetRootWindow(const CWindowPtr& window);
    CWindowPtr GetRootWindow() const;
    // The innermost window of the chain of modal children from the root.
    CWindowPtr GetTopmostWindow() const;
    // Frames per second of the frame timer; 0 stops it.
    void SetFrameRate(unsigned framesPerSecond);
    // The next frame update ends with Shutdown.
    void RequestShutdown() { m_ShutdownRequested = true; }
    bool IsShutDown() const { return m_ShutDown; }
    void SetEventKindEnabled(int kind, bool enable);
    bool IsEventKindEnabled(int kind) const;
    void DrawBlackBars();

    // --- Activity, window size and screen modes ---
    // Stores the requested size, then ChangeScreenMode.
    bool SetWindowSize(bool fullscreen, bool trueColour, int width, int height);
    void GetWindowSize(int& width, int& height) const;
    // True when something changed. Width or height 0: full screen at the
    // desktop size.
    bool ChangeScreenMode(bool fullscreen, bool trueColour, int width, int height);
    // (0, 0, width, height) for a window whose client area shows the design
    // at that size within the work area.
    CRect FitWindowSize(int width, int height);
    // Not minimised and activated.
    bool IsActive() const { return !m_Minimised && m_Activated; }
    void SetActivated(bool activated);
    void SetMinimised(bool minimised);
    // The rectangle is in design coordinates.
    void SetCursorClip(bool enable, const CRect& rect);
    void ApplyCursorClip();
    void UpdateActive();

    // --- Accessors ---
    CRendererInterface* GetRenderer() const { return m_Renderer.get(); }
    CGuiManagerInterface* GetInputRouter() const { return m_GuiManager.get(); }
    CSystemIntegration* GetSystemIntegration() const { return m_SystemIntegration; }
    CSettings& GetSettings() const { return *m_Settings; }
    CDeclarationGroup& GetDeclarations() const { return *m_Declarations; }
    CTimeManager& GetTimeManager() const { return CTimeManager::GetInstance(); }
    const std::u16string& GetAppDataFolder() const { return m_AppDataFolder; }
    const std::u16string& GetCompanyName() const { return m_CompanyName; }
    const std::u16string& GetProductName() const { return m_ProductName; }
    const std::u16string& GetWindowTitle() const { return m_WindowTitle; }
    const std::u16string& GetFullVersion() const { return m_FullVersion; }
    unsigned GetVersion() const { return m_Version; }
    unsigned GetDebugLevel() const { return m_DebugLevel; }
    int GetState() const { return m_State; }
    bool IsMinimised() const { return m_Minimised; }
    bool IsActivated() const { return m_Activated; }
    bool IsLocked() const { return m_Locked; }
    // The activity state last applied.
    bool IsRunning() const { return m_Running; }
    bool IsMediaPausedByApp() const { return m_MediaPausedByApp; }

private:
    void ReadGameSettings();
    void CreateAppDataFolder();
    // Locks the data folder for this copy; false (the player told) when
    // another copy holds it.
    bool LockDataFolder();
    // Removes what writers that ended mid-write left in the game's folders.
    void RemoveStaleTemporaries();
    // Pauses or resumes sounds and Flash movies.
    void PauseMedia(bool pause);
    // Window pixels of a design point: scaled, then moved by the viewport.
    CVector2 DesignToWindow(const CVector2& point) const;

    int m_State = StateCreated;
    std::u16string m_CompanyName;
    std::u16string m_ProductName;
    unsigned m_Version = 0;
    std::u16string m_FullVersion;
    std::u16string m_WindowTitle;
    // Created by the constructor; they live as long as the application.
    std::unique_ptr<CSettings> m_Settings;
    std::unique_ptr<CDeclarationGroup> m_Declarations;
    CSystemIntegration* m_SystemIntegration = nullptr;
    std::unique_ptr<CRendererInterface> m_Renderer;
    std::unique_ptr<CGuiManagerInterface> m_GuiManager;
    bool m_Minimised = false;
    bool m_Activated = true;
    bool m_Locked = false;
    bool m_Running = true;
    bool m_MediaPausedByApp = false;
    unsigned m_DebugLevel = 0;
    CRect m_CursorClip;
    bool m_CursorClipEnabled = false;
    bool m_ShutDown = false;
    bool m_ShutdownRequested = false;
    std::u16string m_AppDataFolder;
    platform::FolderLockHandle m_DataFolderLock = nullptr;
    int m_RequestedWidth = 1024;
    int m_RequestedHeight = 768;
    bool m_ForcedRedraw = false;
};

// The folder name a company or product name gives: '/' and '\' become '_',
// and a name that is "." or ".." becomes "_", so that the name stays one
// folder level inside the user's data folder.
std::u16string MakeFolderName(const std::u16string& name);

} // namespace bf::core
