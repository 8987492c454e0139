#pragma once
// The GUI template previewer, a designer's aid: when the command line names
// a window ("<program> -widget_id <id> -widget_template <template>") the
// game shows only that window, built from "properties/gui.xml" and
// "properties/guitemplates.xml", and F5 rebuilds it from the files on disk.
// Main thread only.
#include <string>

#include "gui/BaseWindow.h"

namespace game {

struct CPreviewerRequest {
    std::string widgetId;
    std::string widgetTemplate;
};

// The request in a command line (program name first, then the options, all
// separated by spaces); two empty strings when the line does not match.
CPreviewerRequest ParsePreviewerRequest(const std::string& commandLine);
// The process's command line, set once by the program entry.
void SetCommandLine(const std::string& commandLine);
// The request of the process's command line, parsed on the first call.
const CPreviewerRequest& GetPreviewerRequest();
// Both the id and the template were given.
bool IsPreviewerRequested();

class CWindowPreviewer : public bf::gui::CBaseWindow {
public:
    // Builds the requested window.
    CWindowPreviewer();
    // F5 rebuilds the window and reports the key as not handled.
    bool OnKeyDown(int key, int modifiers, int keyData, bool broadcast) override;
    // Reloads the two files and opens a new window from the element whose
    // id is the request's widget id.
    void Rebuild();
};

} // namespace game
