#pragma once
// The host side of the movie-player control: the operations a windowless,
// transparent movie asks of the control, the events the control sends back
// and the calls it makes on its site, and the functions that load the
// control's library and create a control.
//
// No movie player exists on this system: the library never loads and
// creating a control fails, so every movie runs without a control. Tests
// install their own functions through SetFlashHostHooks to drive a fake
// control. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace platform {

// Results specific to the control's event interface.
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

// Event ids the control sends.
constexpr int kFlashEventReadyStateChange = -609;
constexpr int kFlashEventProgress = 1958;
constexpr int kFlashEventFsCommand = 150;

// A 32-bit pixel area the control paints into (rows `pitch` bytes apart).
struct FlashCanvas {
    void* bits = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// One argument of an event: a string or something else.
struct FlashEventArg {
    bool isString = false;
    std::u16string text;
};

// What the control calls on its events receiver.
class IFlashEvents {
public:
    virtual HRESULT Invoke(int dispatchId, const std::vector<FlashEventArg>& args) = 0;

protected:
    ~IFlashEvents() = default;
};

// What the control calls on its in-place site (there is no window).
class IFlashSite {
public:
    virtual HRESULT GetWindow(void** window) = 0;
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT RequestUIActivate() = 0;
    virtual HRESULT CanWindowlessActivate() = 0;
    virtual HRESULT GetCapture() = 0;
    virtual HRESULT SetCapture(bool capture) = 0;
    virtual HRESULT GetFocus() = 0;
    virtual HRESULT SetFocus(bool focus) = 0;
    virtual HRESULT GetDC(void** dc) = 0;
    virtual HRESULT ReleaseDC(void* dc) = 0;
    virtual HRESULT InvalidateRect(const PixelRect* rect, bool erase) = 0;
    virtual HRESULT AdjustRect(PixelRect* rect) = 0;
    virtual HRESULT OnDefWindowMessage(uint32_t message) = 0;
    // Client-site operations.
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(void** moniker) = 0;
    virtual HRESULT GetContainer(void** container) = 0;
    virtual HRESULT ShowObject() = 0;

protected:
    ~IFlashSite() = default;
};

// One movie-player control.
class IFlashControl {
public:
    virtual ~IFlashControl() = default;
    virtual void SetClientSite(IFlashSite* site) = 0;
    // False when the control lacks the movie interface.
    virtual bool HasMovieInterface() = 0;
    virtual HRESULT SetWindowMode(const std::u16string& mode) = 0;
    virtual HRESULT SetScaleMode(int mode) = 0;
    virtual HRESULT ActivateInPlace(IFlashSite* site) = 0;
    // Connects an events receiver; the cookie, 0 when it failed.
    virtual uint32_t Advise(IFlashEvents* events) = 0;
    virtual void Unadvise(uint32_t cookie) = 0;
    virtual HRESULT PutMovie(const std::u16string& path) = 0;
    // Position and clip rectangles of the in-place object; false when the
    // control has no in-place object.
    virtual bool SetObjectRects(const PixelRect& position, const PixelRect& clip) = 0;
    virtual HRESULT Play() = 0;
    virtual HRESULT StopPlay() = 0;
    virtual HRESULT GotoFrame(int frame) = 0;
    virtual bool IsPlaying() = 0;
    virtual int GetTotalFrames() = 0;
    virtual int GetCurrentFrame() = 0;
    virtual HRESULT SetQuality(const std::u16string& quality) = 0;
    virtual HRESULT SetVariable(const std::u16string& name, const std::u16string& value) = 0;
    virtual std::u16string GetVariable(const std::u16string& name) = 0;
    // Paints the content at the in-place rectangle into the canvas.
    virtual HRESULT Draw(const FlashCanvas& canvas) = 0;
    // Closes the object without saving.
    virtual void Close() = 0;
};

// The control library beside the program ("flash.ocx"): a handle, null when
// it does not load.
void* LoadFlashLibrary();
void FreeFlashLibrary(void* library);
// A control from the library, or from the control registered in the system
// when library is null; null when there is none.
std::unique_ptr<IFlashControl> CreateFlashControl(void* library);
// The registered control's version number (major << 16 | minor), -1 when
// it cannot be created.
int GetRegisteredFlashVersion();

// Test hook: replacements for the functions above; empty ones keep the
// system's. Pass {} to restore.
struct FlashHostHooks {
    std::function<void*()> loadLibrary;
    std::function<void(void*)> freeLibrary;
    std::function<std::unique_ptr<IFlashControl>(void*)> createControl;
    std::function<int()> registeredVersion;
};
void SetFlashHostHooks(FlashHostHooks hooks);

} // namespace platform
