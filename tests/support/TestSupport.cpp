/*
 * Gives tests a controlled place to work: scratch folders and working-directory changes that
 * destructors undo, whole-file byte access, and fixture lookup. The cut-scene setup is built from
 * the fixture path and the two byte helpers. The current directory belongs to the whole process,
 * so nested changes must unwind in reverse order, and relative paths passed here follow it.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace bf::test {

namespace {
std::string TestTmpRoot() {
    const char* base = std::getenv("BF_TEST_TMP");
    // A variable that is set but empty counts as unset.
    return base && *base ? base : "/tmp";
}
} // namespace

TempDir::TempDir() : TempDir(TestTmpRoot()) {}

TempDir::TempDir(const std::string& root) {
    std::filesystem::create_directories(root);
    std::string tmpl = root + "/bftest.XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and tmpl
    // holds the real name only afterwards.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed under " + root);
    m_Path = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the test process.
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& path) {
    std::error_code ec;
    m_Previous = std::filesystem::current_path(ec).string();
    EXPECT_FALSE(ec) << "cannot read the current directory";
    EXPECT_EQ(chdir(path.c_str()), 0) << "cannot enter " << path;
}

ScopedCurrentDir::~ScopedCurrentDir() {
    EXPECT_EQ(chdir(m_Previous.c_str()), 0) << "cannot return to " << m_Previous;
}

void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and is skipped. RTLD_NOLOAD loads
            // nothing new; it only adds RTLD_NODELETE to a library already present.
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // A nonzero result would stop the walk at this library.
            return 0;
        },
        nullptr);
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FixturePath(const std::string& name) {
#ifdef BF_FIXTURES_DIR
    return std::string(BF_FIXTURES_DIR) + "/" + name;
#else
    return "tests/fixtures/" + name;
#endif
}

bool WriteCutscenes(const std::string& gameDir, const std::string& cutscenes) {
    std::error_code error;
    std::filesystem::create_directories(gameDir + "/video", error);
    std::filesystem::create_directories(gameDir + "/properties", error);
    // Folder errors are not checked above because a write into a missing folder fails and makes
    // the result false.
    return WriteFileBytes(gameDir + "/video/one.webm", ReadFileBytes(FixturePath("video/opaque.webm"))) &&
           WriteFileBytes(gameDir + "/video/short.webm", ReadFileBytes(FixturePath("video/short.webm"))) &&
           WriteFileBytes(gameDir + "/properties/cutscenes.xml",
                          "<?xml version=\"1.0\"?><cutscenes>" + cutscenes + "</cutscenes>");
}

} // namespace bf::test
