/*
 * Declares a table of OpenGL function pointers, the shared instance `f` that callers go through,
 * and the two functions that prepare a context and fill the table. The order is
 * SetContextAttributes, then creating a context and making it current, then LoadFunctions, then
 * calls such as f.BindTexture. The field names drop the gl prefix, and the types come from
 * glcorearb.h, so arguments are checked at compile time. The calls act on whichever context is
 * current on the calling thread, though the pointers are shared.
 */
#pragma once
// The OpenGL functions the device uses, loaded through SDL from the current
// context. Inside platform/ only.
#include <GL/glcorearb.h>

namespace platform::gl {

// A new function needs a field here and a Load line in LoadFunctions. With the field alone it
// stays null while LoadFunctions still returns true. The null defaults are what make such a slot,
// or an unloaded table, recognisable.
struct Functions {
    PFNGLGETSTRINGPROC GetString = nullptr;
    // Core profiles list extensions one at a time by index, through this call and not through
    // GetString.
    PFNGLGETSTRINGIPROC GetStringi = nullptr;
    PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
    // Returns one recorded error and clears it, so code that wants a clean state calls it until it
    // gives GL_NO_ERROR.
    PFNGLGETERRORPROC GetError = nullptr;
    PFNGLENABLEPROC Enable = nullptr;
    PFNGLDISABLEPROC Disable = nullptr;
    PFNGLBLENDFUNCPROC BlendFunc = nullptr;
    PFNGLCULLFACEPROC CullFace = nullptr;
    PFNGLFRONTFACEPROC FrontFace = nullptr;
    PFNGLVIEWPORTPROC Viewport = nullptr;
    PFNGLCLEARCOLORPROC ClearColor = nullptr;
    PFNGLCLEARPROC Clear = nullptr;
    PFNGLFLUSHPROC Flush = nullptr;
    PFNGLFINISHPROC Finish = nullptr;
    // Sets state of the current context only, which is why the upload thread sets its own unpack
    // alignment.
    PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
    PFNGLREADBUFFERPROC ReadBuffer = nullptr;
    PFNGLREADPIXELSPROC ReadPixels = nullptr;
    PFNGLGENTEXTURESPROC GenTextures = nullptr;
    PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
    PFNGLBINDTEXTUREPROC BindTexture = nullptr;
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
    PFNGLTEXSUBIMAGE2DPROC TexSubImage2D = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC CompressedTexSubImage2D = nullptr;
    PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
    PFNGLGETTEXIMAGEPROC GetTexImage = nullptr;
    PFNGLGETCOMPRESSEDTEXIMAGEPROC GetCompressedTexImage = nullptr;
    PFNGLGENSAMPLERSPROC GenSamplers = nullptr;
    PFNGLDELETESAMPLERSPROC DeleteSamplers = nullptr;
    PFNGLBINDSAMPLERPROC BindSampler = nullptr;
    // Parameters of a bound sampler object take the place of those set on the texture with
    // TexParameteri.
    PFNGLSAMPLERPARAMETERIPROC SamplerParameteri = nullptr;
    PFNGLGENBUFFERSPROC GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC BufferData = nullptr;
    PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;
    PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
    PFNGLCREATESHADERPROC CreateShader = nullptr;
    PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
    PFNGLCOMPILESHADERPROC CompileShader = nullptr;
    PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC DeleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
    PFNGLATTACHSHADERPROC AttachShader = nullptr;
    PFNGLBINDFRAGDATALOCATIONPROC BindFragDataLocation = nullptr;
    PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC UseProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC Uniform1i = nullptr;
    PFNGLUNIFORM4FPROC Uniform4f = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
    PFNGLDRAWELEMENTSBASEVERTEXPROC DrawElementsBaseVertex = nullptr;
    PFNGLFENCESYNCPROC FenceSync = nullptr;
    // Without the flush bit a wait does not send the fence itself to the card, so a fence waited
    // for on another context must have been flushed by its own.
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC DeleteSync = nullptr;
};

// The loaded functions (all null before the first successful LoadFunctions).
extern Functions f;

// Loads every function from the current context; false when one is missing
// (its name in `missing`).
bool LoadFunctions(const char** missing);

// Asks SDL for what every context of the device is: OpenGL 3.3 core,
// double-buffered. Before each SDL_GL_CreateContext.
void SetContextAttributes();

} // namespace platform::gl
