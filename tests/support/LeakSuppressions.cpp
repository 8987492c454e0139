// Linked into every test program: the GL driver (Mesa) and the libraries it
// loads keep allocations of their own until the process ends. They are
// theirs, not ours, so the leak check leaves them out. The GL device keeps
// the driver mapped to the end, so that its frames have names to match.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\n"
           "leak:libGLX_mesa\nleak:libglapi\n";
}

// Under ThreadSanitizer the same driver's threads, and OpenAL Soft's mixer,
// work on memory they share with the caller through atomics and locks that
// the uninstrumented libraries take unseen.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\nrace:_dri.so\nrace:libgallium\nrace:libLLVM\ncalled_from_lib:swrast_dri.so\n"
           "called_from_lib:libgallium\nrace:libopenal.so\n";
}
