/*
 * Passes a message box to the installed handler or, without one, appends it to a list, with one
 * mutex guarding both.
 */
#include "platform/MessageBox.h"

#include "platform/System.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_Mutex;
MessageBoxHandler g_Handler;
std::vector<RecordedMessageBox> g_Recorded;

} // namespace

bool ShowMessageBoxOk(const char* caption, const char* text)
{
    if (!IsMainThread())
        return false;
    // A null pointer becomes an empty string, since RecordedMessageBox builds std::string from it.
    caption = caption ? caption : "";
    text = text ? text : "";
    std::unique_lock<std::mutex> lock(g_Mutex);
    if (g_Handler) {
        // The box waits for the user: never hold our lock meanwhile.
        MessageBoxHandler handler = g_Handler;
        // The copy above keeps the handler alive if it is replaced meanwhile.
        lock.unlock();
        handler(caption, text);
        return true;
    }
    g_Recorded.push_back({caption, text});
    return true;
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Handler = std::move(handler);
}

std::vector<RecordedMessageBox> GetRecordedMessageBoxes()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    // A copy, so the caller reads it without the lock.
    return g_Recorded;
}

void ClearRecordedMessageBoxes()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Recorded.clear();
}

} // namespace platform
