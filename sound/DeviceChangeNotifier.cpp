#include "sound/DeviceChangeNotifier.h"

namespace bf::sound {

DeviceChangeNotifier& DeviceChangeNotifier::GetInstance()
{
    static DeviceChangeNotifier instance;
    return instance;
}

DeviceChangeNotifier::~DeviceChangeNotifier() { StopWatching(); }

void DeviceChangeNotifier::SetCallback(Callback callback)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Callback = callback;
}

int DeviceChangeNotifier::OnDefaultDeviceChanged(int flow, int role, const char16_t* deviceId)
{
    (void)role;
    DeviceId id;
    if (deviceId) id.Assign(deviceId);
    if (flow != kRenderFlow) return 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    Report(id);
    return 0;
}

bool DeviceChangeNotifier::Report(const DeviceId& id)
{
    if (id == m_CurrentDevice) return false;
    m_CurrentDevice = id;
    if (!m_Callback) return false;
    m_Callback();
    return true;
}

DeviceChangeNotifier::DeviceId DeviceChangeNotifier::GetCurrentDevice() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_CurrentDevice;
}

bool DeviceChangeNotifier::StartWatching(Probe probe, unsigned intervalMs)
{
    if (m_Thread.IsRunning() || !probe) return false;
    m_Probe = std::move(probe);
    m_IntervalMs = intervalMs;
    {
        // A new watch starts as the first did: the first report always
        // differs from the empty id and runs the callback.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_CurrentDevice.Clear();
    }
    m_LastSeen.Clear();
    m_Probe(m_LastSeen);
    m_Stop = false;
    if (!m_Thread.Start(&WatchRoutine, this)) {
        m_Probe = nullptr;
        return false;
    }
    return true;
}

void DeviceChangeNotifier::StopWatching()
{
    if (!m_Thread.IsRunning()) return;
    m_Stop = true;
    m_Wake.Set();
    m_Thread.Join();
    m_Thread.Close();
    m_Probe = nullptr;
    // A wake-up the watcher did not consume must not cut the next run's
    // first wait short.
    m_Wake.Wait(0);
}

void DeviceChangeNotifier::WatchRoutine(void* self) { static_cast<DeviceChangeNotifier*>(self)->Watch(); }

void DeviceChangeNotifier::Watch()
{
    while (!m_Stop) {
        m_Wake.Wait(m_IntervalMs);
        if (m_Stop) break;
        DeviceId id;
        m_Probe(id);
        if (id != m_LastSeen) OnProbed(id);
    }
}

void DeviceChangeNotifier::OnProbed(const DeviceId& id)
{
    m_LastSeen = id;
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!Report(id)) return;
    // The callback re-opened the device: what is in use now is the point
    // from which the next change counts.
    DeviceId now;
    m_Probe(now);
    m_LastSeen = now;
    m_CurrentDevice = now;
}

} // namespace bf::sound
