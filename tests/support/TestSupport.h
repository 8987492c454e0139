#pragma once
// Helpers shared by the test suites.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace bf::test {

// A fresh empty folder for one test, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    // Under this folder instead of BF_TEST_TMP (or /tmp).
    explicit TempDir(const std::string& root);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path of a name inside the folder.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Sets or clears environment variables for one test and restores them when
// it goes away.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void Set(const char* name, const char* value)
    {
        if (!m_Saved.count(name)) {
            const char* old = std::getenv(name);
            m_Saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        for (auto& [name, value] : m_Saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_Saved;
};

// Makes a folder the current directory until the object goes away; the test
// fails (without throwing) when either change of directory fails.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::string& path);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::string m_Previous;
};

// Keeps every library loaded now mapped to the end of the process, so that a
// leak report names the library (a GL driver, say) that a frame came from.
void PinLoadedLibraries();

// Writes bytes to a file, creating it; returns false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Folder of the committed test fixtures.
std::string FixturePath(const std::string& name);

// A cut-scene list ("cutscene" elements) as the game folder's
// "properties/cutscenes.xml", with the fixture clips it may name:
// "video/one.webm" (1 s of 64 x 48) and "video/short.webm" (0.3 s).
bool WriteCutscenes(const std::string& gameDir, const std::string& cutscenes);

} // namespace bf::test
