#pragma once
// A thread with an OpenGL context of its own, sharing objects with the
// drawing context, that copies whole texture levels from memory into
// textures: the copy (a memory copy on a software driver) then costs the
// drawing thread nothing. Copies run one after another in the order given;
// each has a ticket the drawing thread can ask about or wait for. A copy
// writes only a texture no draw of the drawing context still reads (the
// caller's fence says when), and a texture it wrote is read only after its
// ticket is done and the texture is bound again. The drawing thread starts,
// feeds and stops it. Inside platform/ only.
#include "platform/GlFunctions.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::gl {

struct UploadJob {
    GLuint texture = 0;
    // A fence of the drawing context, waited for before the copy (then
    // deleted): the texture's last reads there. Null when none is pending.
    GLsync after = nullptr;
    const void* pixels = nullptr;
    int width = 0, height = 0;
    GLenum format = 0, type = 0;
    // Set (before the ticket counts as done) when the copy failed.
    bool* failed = nullptr;
};

class CUploadThread {
public:
    // Called on the drawing thread while `drawing` is current on `window`,
    // which it stays. Null, with a log line, when no shared context (on a
    // hidden window of its own) can be made or made current on a thread.
    static std::unique_ptr<CUploadThread> Start(SDL_Window* window, SDL_GLContext drawing);
    // Runs what is queued, stops the thread and deletes its context.
    ~CUploadThread();

    // Queues a copy; its ticket (never 0).
    uint64_t Enqueue(const UploadJob& job);
    // True once the copy of `ticket` (or 0) finished.
    bool IsDone(uint64_t ticket);
    // Blocks until the copy of `ticket` (or 0) finished.
    void Wait(uint64_t ticket);

private:
    CUploadThread(SDL_Window* surface, SDL_GLContext context) : m_Surface(surface), m_Context(context) {}
    // The thread's body: makes its context current (m_Started says
    // whether), then copies until stopped.
    void Run();
    bool MakeContextCurrent();

    SDL_Window* m_Surface; // hidden, 1x1, the thread's context draws to it
    SDL_GLContext m_Context;
    // An SDL thread: SDL frees what it keeps for the thread (the current
    // context) when the thread ends.
    SDL_Thread* m_Thread = nullptr;
    std::mutex m_Mutex;
    std::condition_variable m_Wake; // a job queued, or stopping
    std::condition_variable m_Done; // a job finished, or the thread started
    std::deque<UploadJob> m_Queue;
    uint64_t m_Queued = 0;   // tickets given
    uint64_t m_Finished = 0; // tickets done
    bool m_Stopping = false;
    int m_Started = 0; // 1 running, -1 could not make its context current
};

} // namespace platform::gl
