/*
 * Shows a single GUI window named on the command line and builds it again on a key press. The
 * stored command line is parsed once into a request, which decides whether the previewer runs and
 * which element Rebuild looks up.
 */
#include "game/app/WindowPreviewer.h"

#include <cstdio>

#include "core/Application.h"
#include "core/Settings.h"
#include "gui/GuiManager.h"
#include "gui/Window.h"

namespace game {

namespace {

std::string& CommandLine()
{
    static std::string line;
    return line;
}

constexpr int kRebuildKey = static_cast<int>(bf::kKeyF1) + 4; // F5

} // namespace

CPreviewerRequest ParsePreviewerRequest(const std::string& commandLine)
{
    char program[1024] = {}, id[256] = {}, widgetTemplate[256] = {};
    // Each width leaves room for the terminating null. All three fields must be read, so a program
    // path with a space in it, or options in another order, gives the empty request.
    if (std::sscanf(commandLine.c_str(), "%1023s -widget_id %255s -widget_template %255s", program, id,
                    widgetTemplate) != 3)
        return {};
    return {id, widgetTemplate};
}

void SetCommandLine(const std::string& commandLine)
{
    CommandLine() = commandLine;
}

const CPreviewerRequest& GetPreviewerRequest()
{
    // Parsed on the first call only; a command line set after that has no effect.
    static const CPreviewerRequest request = ParsePreviewerRequest(CommandLine());
    return request;
}

bool IsPreviewerRequested()
{
    const CPreviewerRequest& request = GetPreviewerRequest();
    return !request.widgetId.empty() && !request.widgetTemplate.empty();
}

CWindowPreviewer::CWindowPreviewer() : CBaseWindow(bf::CPooledString())
{
    Rebuild();
}

bool CWindowPreviewer::OnKeyDown(int key, int modifiers, int keyData, bool broadcast)
{
    if (key == kRebuildKey) {
        Rebuild();
        return false;
    }
    return CBaseWindow::OnKeyDown(key, modifiers, keyData, broadcast);
}

void CWindowPreviewer::Rebuild()
{
    bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    if (!app)
        return;
    boost::intrusive_ptr<bf::gui::CWindow> window(new bf::gui::CWindow());
    bf::core::CSettings& settings = app->GetSettings();
    // Removes every group of these names, not just the first, so that the lookup below cannot find
    // an element from an earlier load.
    for (const char* group : {"GUI", "GUITemplates"})
        while (const bf::core::CSettingsGroup* old = settings.FindChild(group))
            settings.RemoveChild(old);
    settings.LoadXml("properties/guitemplates.xml");
    settings.LoadXml("properties/gui.xml");
    const bf::core::CSettingsGroup* element = bf::gui::CWindow::FindElement(GetPreviewerRequest().widgetId.c_str());
    // An id that is not found loads from an empty group, so a window is still opened.
    window->LoadFromSettings(element ? *element : bf::core::CSettingsGroup::GetEmptyGroup(),
                             bf::gui::CWindow::GetTemplates());
    window->UpdateLayout();
    // The old window goes only after the new one is loaded and laid out.
    CloseChildWindow();
    OpenChildWindow(window);
    UpdateLayout();
}

} // namespace game
