/*
 * Fills a table of OpenGL entry points from the current context and sets what SDL is asked for
 * when a context is made. LoadFunctions looks up each name into a local table and publishes it to
 * the shared `f` only when all were found. SetContextAttributes comes before a context is created,
 * LoadFunctions after one is current, and only then may code call through `f`. The upload thread
 * calls through the same `f` and loads nothing itself, so the table must be filled before that
 * thread starts.
 */
#include "platform/GlFunctions.h"

#include <SDL.h>

namespace platform::gl {

// Starts with each pointer null, so a call through it before a successful load jumps to address
// zero. It is written without a lock, so load before a second thread uses it.
Functions f;

namespace {

// Looks up one function and stores it in `slot`, whose type T gives the cast its signature. The
// compiler cannot check that the name string belongs to that slot, so a mismatched pair shows up
// only as a bad call.
template <typename T>
bool Load(T& slot, const char* name, const char** missing) {
    slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    // Only the first absent name is kept: once *missing is set, later failures leave it alone.
    // With glFenceSync and glDeleteSync both absent, the caller reads "glFenceSync". A null
    // `missing` skips the report but not the failure.
    if (!slot && missing && !*missing)
        *missing = name;
    return slot != nullptr;
}

} // namespace

bool LoadFunctions(const char** missing) {
    // Cleared first because Load treats a non-null value as a name already reported.
    if (missing)
        *missing = nullptr;
    // Collected in a local so that a failed load leaves `f` as it was, still usable if an earlier
    // load had succeeded.
    Functions loaded;
    bool ok = true;
    // The &= does not short-circuit, so the lookups go on after a failure. The name strings are
    // literals, so the pointer left in *missing stays valid.
    ok &= Load(loaded.GetString, "glGetString", missing);
    ok &= Load(loaded.GetStringi, "glGetStringi", missing);
    ok &= Load(loaded.GetIntegerv, "glGetIntegerv", missing);
    ok &= Load(loaded.GetError, "glGetError", missing);
    ok &= Load(loaded.Enable, "glEnable", missing);
    ok &= Load(loaded.Disable, "glDisable", missing);
    ok &= Load(loaded.BlendFunc, "glBlendFunc", missing);
    ok &= Load(loaded.CullFace, "glCullFace", missing);
    ok &= Load(loaded.FrontFace, "glFrontFace", missing);
    ok &= Load(loaded.Viewport, "glViewport", missing);
    ok &= Load(loaded.ClearColor, "glClearColor", missing);
    ok &= Load(loaded.Clear, "glClear", missing);
    ok &= Load(loaded.Flush, "glFlush", missing);
    ok &= Load(loaded.Finish, "glFinish", missing);
    ok &= Load(loaded.PixelStorei, "glPixelStorei", missing);
    ok &= Load(loaded.ReadBuffer, "glReadBuffer", missing);
    ok &= Load(loaded.ReadPixels, "glReadPixels", missing);
    ok &= Load(loaded.GenTextures, "glGenTextures", missing);
    ok &= Load(loaded.DeleteTextures, "glDeleteTextures", missing);
    ok &= Load(loaded.BindTexture, "glBindTexture", missing);
    ok &= Load(loaded.ActiveTexture, "glActiveTexture", missing);
    ok &= Load(loaded.TexImage2D, "glTexImage2D", missing);
    ok &= Load(loaded.TexSubImage2D, "glTexSubImage2D", missing);
    ok &= Load(loaded.CompressedTexSubImage2D, "glCompressedTexSubImage2D", missing);
    ok &= Load(loaded.TexParameteri, "glTexParameteri", missing);
    ok &= Load(loaded.GetTexImage, "glGetTexImage", missing);
    ok &= Load(loaded.GetCompressedTexImage, "glGetCompressedTexImage", missing);
    ok &= Load(loaded.GenSamplers, "glGenSamplers", missing);
    ok &= Load(loaded.DeleteSamplers, "glDeleteSamplers", missing);
    ok &= Load(loaded.BindSampler, "glBindSampler", missing);
    ok &= Load(loaded.SamplerParameteri, "glSamplerParameteri", missing);
    ok &= Load(loaded.GenBuffers, "glGenBuffers", missing);
    ok &= Load(loaded.DeleteBuffers, "glDeleteBuffers", missing);
    ok &= Load(loaded.BindBuffer, "glBindBuffer", missing);
    ok &= Load(loaded.BufferData, "glBufferData", missing);
    ok &= Load(loaded.MapBufferRange, "glMapBufferRange", missing);
    ok &= Load(loaded.UnmapBuffer, "glUnmapBuffer", missing);
    ok &= Load(loaded.GenVertexArrays, "glGenVertexArrays", missing);
    ok &= Load(loaded.DeleteVertexArrays, "glDeleteVertexArrays", missing);
    ok &= Load(loaded.BindVertexArray, "glBindVertexArray", missing);
    ok &= Load(loaded.VertexAttribPointer, "glVertexAttribPointer", missing);
    ok &= Load(loaded.EnableVertexAttribArray, "glEnableVertexAttribArray", missing);
    ok &= Load(loaded.CreateShader, "glCreateShader", missing);
    ok &= Load(loaded.ShaderSource, "glShaderSource", missing);
    ok &= Load(loaded.CompileShader, "glCompileShader", missing);
    ok &= Load(loaded.GetShaderiv, "glGetShaderiv", missing);
    ok &= Load(loaded.GetShaderInfoLog, "glGetShaderInfoLog", missing);
    ok &= Load(loaded.DeleteShader, "glDeleteShader", missing);
    ok &= Load(loaded.CreateProgram, "glCreateProgram", missing);
    ok &= Load(loaded.AttachShader, "glAttachShader", missing);
    ok &= Load(loaded.BindFragDataLocation, "glBindFragDataLocation", missing);
    ok &= Load(loaded.LinkProgram, "glLinkProgram", missing);
    ok &= Load(loaded.GetProgramiv, "glGetProgramiv", missing);
    ok &= Load(loaded.GetProgramInfoLog, "glGetProgramInfoLog", missing);
    ok &= Load(loaded.DeleteProgram, "glDeleteProgram", missing);
    ok &= Load(loaded.UseProgram, "glUseProgram", missing);
    ok &= Load(loaded.GetUniformLocation, "glGetUniformLocation", missing);
    ok &= Load(loaded.Uniform1i, "glUniform1i", missing);
    ok &= Load(loaded.Uniform4f, "glUniform4f", missing);
    ok &= Load(loaded.GenFramebuffers, "glGenFramebuffers", missing);
    ok &= Load(loaded.DeleteFramebuffers, "glDeleteFramebuffers", missing);
    ok &= Load(loaded.BindFramebuffer, "glBindFramebuffer", missing);
    ok &= Load(loaded.FramebufferTexture2D, "glFramebufferTexture2D", missing);
    ok &= Load(loaded.CheckFramebufferStatus, "glCheckFramebufferStatus", missing);
    ok &= Load(loaded.DrawArrays, "glDrawArrays", missing);
    ok &= Load(loaded.DrawElementsBaseVertex, "glDrawElementsBaseVertex", missing);
    // The fence functions carry the hand-over between the drawing context and the upload thread,
    // which waits on one fence before its copy and on another after it.
    ok &= Load(loaded.FenceSync, "glFenceSync", missing);
    ok &= Load(loaded.ClientWaitSync, "glClientWaitSync", missing);
    ok &= Load(loaded.DeleteSync, "glDeleteSync", missing);
    // All or nothing: one absent function keeps the whole table out of `f`, so callers need no
    // null check per function.
    if (ok)
        f = loaded;
    return ok;
}

// SDL keeps these attributes for later context creation and does not apply them to a context that
// already exists. The upload thread calls this too, so that its context has the same version and
// profile as the drawing one it shares with.
void SetContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

} // namespace platform::gl
