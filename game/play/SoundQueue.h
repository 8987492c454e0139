#pragma once
// Sounds waiting to be played after a delay. Nothing queues them yet, so
// the queue stays empty. Main thread only.
namespace game {

class CSoundQueue {
public:
    void Update() {}
    void Clear() {}
};

} // namespace game
