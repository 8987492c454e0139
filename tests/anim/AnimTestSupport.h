#pragma once
// Shared pieces of the animation suites.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "anim/ParticleLibrary.h"
#include "core/TimeManager.h"
#include "core/VirtualFileSystem.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

namespace bf::test {

// The suites' hand-moved clock, installed in the time manager and read once
// (the time manager keeps the source after the test: it lives on).
inline CManualTimeSource& StartTestClock() {
    static CManualTimeSource clock{1000};
    CTimeManager::GetInstance().SetTimeSource(clock);
    CTimeManager::GetInstance().Update();
    return clock;
}

// A test on the suites' hand-moved clock.
class ClipClockFixture : public ::testing::Test {
protected:
    void SetUp() override { clock = &StartTestClock(); }
    // The next frame, ms later.
    void Frame(int ms) {
        clock->Advance(ms);
        CTimeManager::GetInstance().Update();
    }

    CManualTimeSource* clock = nullptr;
};

// Fills a library from an XML source written at its path in a fresh game
// folder, read through a file system over that folder.
template <class Library>
void LoadFromGameFolder(Library& library, const char* path, const std::string& xml) {
    TempDir dir;
    ScopedCurrentDir cd(dir.Path());
    std::filesystem::create_directories("properties");
    ASSERT_TRUE(WriteFileBytes(path, xml));
    CVirtualFileSystem files;
    library.Load(files);
}

// Fills the process's particle declarations from an XML source, read as the
// game reads "properties/particle.xml".
inline void LoadParticleDeclarations(const std::string& xml) {
    LoadFromGameFolder(CParticleDeclarations::GetInstance(), "properties/particle.xml", xml);
}

// Each test runs in a fresh game folder with no pack; Load reads a library
// of its own through a file system over that folder.
template <class Library>
class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Cd.emplace(m_Dir.Path());
        std::filesystem::create_directories("properties");
        platform::ClearRecordedMessageBoxes();
    }
    void TearDown() override {
        m_Library.reset();
        m_Cd.reset();
    }

    const Library& Load() {
        m_Library.emplace();
        m_Library->Load(m_Files);
        return *m_Library;
    }

    TempDir m_Dir;
    std::optional<ScopedCurrentDir> m_Cd;
    CVirtualFileSystem m_Files;
    std::optional<Library> m_Library;
};

} // namespace bf::test
