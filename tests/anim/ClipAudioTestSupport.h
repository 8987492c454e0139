#pragma once
// The audio side of the clip suites: the audio library on its null output,
// and a fixture whose game folder holds "sounds/blip.ogg" (0.8 s) and whose
// audio manager has the sound types of an XML source.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "AnimTestSupport.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "sound/SoundDeclarations.h"
#include "support/TestSupport.h"

namespace bf::test {

// Set before the library's first use, as the program starts.
inline const std::string g_NullAudioOutput = audio::ConfigureOutput("null");

class ClipAudioFixture : public ClipClockFixture {
protected:
    explicit ClipAudioFixture(const char* soundDeclarations) : m_Declarations(soundDeclarations) {}

    void SetUp() override {
        ClipClockFixture::SetUp();
        ASSERT_EQ(mkdir((m_Dir / "sounds").c_str(), 0755), 0);
        ASSERT_TRUE(audio::WriteSound(m_Dir / "sounds/blip.ogg", {{0.8, 0.5, 0.5}}));
        ASSERT_TRUE(WriteFileBytes(m_Dir / "sounds.xml", m_Declarations));
        m_Audio = sound::CAudioManager::GetInstance();
        ASSERT_TRUE(m_Audio->IsDeviceAvailable());
        sound::CSoundDeclarations declarations;
        ASSERT_TRUE(declarations.ParseXml("sounds.xml"));
        m_Audio->LoadSoundTypes(declarations);
    }
    void TearDown() override { sound::CAudioManager::DestroyInstance(); }

    // The next frame, ms later, with the audio manager's update.
    void Frame(int ms) {
        ClipClockFixture::Frame(ms);
        m_Audio->Update();
    }

    const char* m_Declarations;
    TempDir m_Dir;
    ScopedCurrentDir m_Cwd{m_Dir.Path()};
    sound::CAudioManager* m_Audio = nullptr;
};

} // namespace bf::test
