#include "platform/GlUploadThread.h"

#include "platform/WindowLog.h"

namespace platform::gl {

namespace {

// As long as the renderer waits for a frame: past it the card is taken for
// hung and the copy goes ahead.
constexpr GLuint64 kFenceWaitNs = 2000ull * 1000000u;

bool Signalled(GLenum state) { return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED; }

// One copy on the thread's context; false when the GL refused it.
bool Copy(const UploadJob& job) {
    if (job.after) {
        f.ClientWaitSync(job.after, 0, kFenceWaitNs);
        f.DeleteSync(job.after);
    }
    f.BindTexture(GL_TEXTURE_2D, job.texture);
    f.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, job.width, job.height, job.format, job.type, job.pixels);
    f.BindTexture(GL_TEXTURE_2D, 0);
    bool ok = f.GetError() == GL_NO_ERROR;
    while (f.GetError() != GL_NO_ERROR) {
    }
    // Done means written: the drawing context may read it once bound again.
    GLsync written = f.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!written)
        return false;
    ok = Signalled(f.ClientWaitSync(written, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNs)) && ok;
    f.DeleteSync(written);
    return ok;
}

// Why the copies stay on the drawing thread, with SDL's reason.
void LogNoThread(const char* what) {
    LogLine("graphics", 2, "texture copies stay on the drawing thread: %s (%s)", what, SDL_GetError());
}

} // namespace

std::unique_ptr<CUploadThread> CUploadThread::Start(SDL_Window* window, SDL_GLContext drawing) {
    // A surface of its own: EGL lets a surface be current on one thread only,
    // and a context without one is not offered everywhere. The window is
    // made as the drawing one was, so their pixel formats agree, and is
    // never shown.
    SDL_Window* surface = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                           SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!surface) {
        SDL_GL_MakeCurrent(window, drawing);
        LogNoThread("no window for their context");
        return nullptr;
    }
    SetContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(surface);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Making a context makes it current here: the drawing one goes back.
    SDL_GL_MakeCurrent(window, drawing);
    if (!context) {
        LogNoThread("no context sharing the drawing one");
        SDL_DestroyWindow(surface);
        return nullptr;
    }
    // From here the object owns the window and the context.
    std::unique_ptr<CUploadThread> thread(new CUploadThread(surface, context));
    thread->m_Thread = SDL_CreateThread(
        [](void* self) {
            static_cast<CUploadThread*>(self)->Run();
            return 0;
        },
        "gl uploads", thread.get());
    if (!thread->m_Thread) {
        LogNoThread("no thread");
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(thread->m_Mutex);
    thread->m_Done.wait(lock, [&] { return thread->m_Started != 0; });
    if (thread->m_Started > 0)
        return thread;
    lock.unlock();
    SDL_WaitThread(thread->m_Thread, nullptr);
    thread->m_Thread = nullptr;
    LogNoThread("their context cannot be made current on their thread");
    return nullptr;
}

CUploadThread::~CUploadThread() {
    if (m_Thread) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        SDL_WaitThread(m_Thread, nullptr);
    }
    SDL_GL_DeleteContext(m_Context);
    SDL_DestroyWindow(m_Surface);
}

bool CUploadThread::MakeContextCurrent() {
    // Some systems answer success yet leave no context current.
    return SDL_GL_MakeCurrent(m_Surface, m_Context) == 0 && f.GetString(GL_VERSION) != nullptr;
}

void CUploadThread::Run() {
    const bool current = MakeContextCurrent();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Started = current ? 1 : -1;
    }
    m_Done.notify_all();
    if (!current)
        return;
    f.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (;;) {
        UploadJob job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
            if (m_Queue.empty())
                break;
            job = m_Queue.front();
            m_Queue.pop_front();
        }
        const bool ok = Copy(job);
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (!ok && job.failed)
                *job.failed = true;
            ++m_Finished;
        }
        m_Done.notify_all();
    }
    SDL_GL_MakeCurrent(nullptr, nullptr);
}

uint64_t CUploadThread::Enqueue(const UploadJob& job) {
    uint64_t ticket;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back(job);
        ticket = ++m_Queued;
    }
    m_Wake.notify_one();
    return ticket;
}

bool CUploadThread::IsDone(uint64_t ticket) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Finished >= ticket;
}

void CUploadThread::Wait(uint64_t ticket) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Finished >= ticket; });
}

} // namespace platform::gl
