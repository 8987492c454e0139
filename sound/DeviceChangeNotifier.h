#pragma once
// Tells the voice pool when the default audio output device changes, so that
// it can re-open the audio library on the new device.
//
// Reports of a new default device pass through one filter: only a render
// device whose id differs from the last one reported runs the callback (the
// system reports one change once per role). On this platform a watcher
// thread produces the reports: it asks a probe for the id of the device in
// use every interval and reports each id it has not seen before; the probe
// gives an empty id when the device in use was lost.
#include "core/FixedString.h"
#include "core/Thread.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace bf::sound {

class DeviceChangeNotifier {
public:
    using DeviceId = CFixedString<char16_t, 124>;
    using Callback = void (*)();
    // Writes the id of the device in use (empty: none or lost) into id.
    using Probe = std::function<void(DeviceId& id)>;

    // Data flows and roles of a report.
    static constexpr int kRenderFlow = 0;
    static constexpr int kCaptureFlow = 1;
    static constexpr int kConsoleRole = 0;
    static constexpr int kMultimediaRole = 1;
    static constexpr int kCommunicationsRole = 2;

    static constexpr unsigned kDefaultIntervalMs = 500;

    // Created on first use; destroyed at process exit (stopping the watcher).
    static DeviceChangeNotifier& GetInstance();

    DeviceChangeNotifier() = default;
    ~DeviceChangeNotifier();
    DeviceChangeNotifier(const DeviceChangeNotifier&) = delete;
    DeviceChangeNotifier& operator=(const DeviceChangeNotifier&) = delete;

    // Null: reports run nothing.
    void SetCallback(Callback callback);

    // One report of a new default device (null id: no default device any
    // more). Runs the callback, on the calling thread, when the flow is
    // render and the id differs from the last one reported; the role is not
    // looked at. Returns 0 (success) always. Tests call it to inject reports.
    int OnDefaultDeviceChanged(int flow, int role, const char16_t* deviceId);

    // Starts the watcher thread over the probe. The id the probe gives now is
    // the starting point: only later changes are reported. The last device
    // reported is forgotten, so the first report after the start runs the
    // callback. False when a watcher runs already or the thread could not
    // start.
    bool StartWatching(Probe probe, unsigned intervalMs = kDefaultIntervalMs);
    // Stops the watcher and waits for its thread (a report in progress ends
    // first). Nothing when none runs. Never call it from the callback.
    void StopWatching();
    bool IsWatching() const { return m_Thread.IsRunning(); }

    // The id of the last device reported (tests).
    DeviceId GetCurrentDevice() const;

private:
    static void WatchRoutine(void* self);
    void Watch();
    // Handles one id seen by the watcher; then takes the probe's id again as
    // the new starting point, because the callback re-opened the device.
    void OnProbed(const DeviceId& id);
    // The filter, under m_Lock: true when the callback ran.
    bool Report(const DeviceId& id);

    mutable std::mutex m_Lock; // report filtering and the callback run under it
    Callback m_Callback = nullptr;
    DeviceId m_CurrentDevice;

    // Watcher state; m_LastSeen belongs to the watcher thread while it runs.
    Probe m_Probe;
    unsigned m_IntervalMs = kDefaultIntervalMs;
    DeviceId m_LastSeen;
    std::atomic<bool> m_Stop{false};
    CEvent m_Wake;
    CThread m_Thread;
};

} // namespace bf::sound
