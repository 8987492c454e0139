#pragma once
// Message boxes with an OK button.
//
// The window layer installs the form that shows a window. Until then, and in
// tests, the headless form records each box and returns at once. Only the
// main thread ever opens a box: a box opened on another thread, perhaps
// while that thread holds a lock, can deadlock the program, so there the call
// shows nothing (callers log the text first).
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Shows the box (UTF-8 caption and text) and waits until it is closed.
// Returns false when nothing was shown because this is not the main thread.
bool ShowMessageBoxOk(const char* caption, const char* text);

// The form that shows a box; an empty handler restores the headless form.
using MessageBoxHandler = std::function<void(const char* caption, const char* text)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Boxes the headless form was asked to show, oldest first.
struct RecordedMessageBox {
    std::string caption;
    std::string text;
};
std::vector<RecordedMessageBox> GetRecordedMessageBoxes();
void ClearRecordedMessageBoxes();

} // namespace platform
