// Linked into every test program: the GL driver (Mesa) and the libraries it
// loads keep allocations of their own until the process ends. They are
// theirs, not ours, so the leak check leaves them out. The GL device keeps
// the driver mapped to the end, so that its frames have names to match.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\n"
           "leak:libGLX_mesa\nleak:libglapi\n";
}
