#pragma once
// Sounds for the play suites: sound types declared from a short fixture
// clip in the game folder, on the play kit's null audio output with its
// mixer held, so that a sound ends only when a test ends it. The kit reads
// what the audio manager plays by handle: the types started since the last
// look, each playing sound's type, volume and repeat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "sound/AudioManager.h"
#include "sound/AudioTestSupport.h"
#include "sound/SoundDeclarations.h"
#include "support/TestSupport.h"

namespace game::test {

class PlaySounds {
public:
    explicit PlaySounds(const std::vector<std::string>& types)
    {
        EXPECT_TRUE(bf::test::WriteFileBytes("sound_fixture.ogg",
                                             bf::test::ReadFileBytes(bf::test::FixturePath("sound/short.ogg"))));
        std::string xml = "<?xml version=\"1.0\"?><sounds><sound id=\"probe\" file=\"sound_fixture.ogg\"/>";
        for (const std::string& type : types)
            xml += "<sound id=\"" + type + "\" file=\"sound_fixture.ogg\"/>";
        EXPECT_TRUE(bf::test::WriteFileBytes("sound_fixture.xml", xml + "</sounds>"));
        m_Audio = bf::sound::CAudioManager::GetInstance();
        EXPECT_TRUE(m_Audio->IsDeviceAvailable());
        bf::sound::CSoundDeclarations declarations;
        EXPECT_TRUE(declarations.ParseXml("sound_fixture.xml"));
        m_Audio->LoadSoundTypes(declarations);
        bf::test::audio::HoldMixer(true);
        const int probe = m_Audio->PlaySound(Name("probe"));
        m_Audio->StopSound(probe, 0);
        m_Seen = probe;
    }
    ~PlaySounds()
    {
        bf::test::audio::HoldMixer(false);
        bf::sound::CAudioManager::DestroyInstance();
    }

    using Name = bf::sound::CAudioManager::Name;
    bf::sound::CAudioManager& Audio() { return *m_Audio; }

    // The types of the sounds started since the last look, in order.
    std::vector<std::string> Started()
    {
        std::vector<std::string> names;
        for (int handle = m_Seen + 1; handle <= m_Audio->GetLastHandle(); ++handle)
            names.push_back(TypeOf(handle));
        m_Seen = m_Audio->GetLastHandle();
        return names;
    }
    // The handles of the sounds of that type that still play.
    std::vector<int> Playing(const char* type)
    {
        std::vector<int> handles;
        for (int handle = 1; handle <= m_Audio->GetLastHandle(); ++handle)
            if (m_Audio->IsSoundPlaying(handle) && TypeOf(handle) == type)
                handles.push_back(handle);
        return handles;
    }
    // The one playing sound of the type; 0 when none or several play.
    int PlayingOne(const char* type)
    {
        const std::vector<int> handles = Playing(type);
        return handles.size() == 1 ? handles.front() : 0;
    }
    float Volume(int handle) const { return m_Audio->GetSoundVolume(handle); }
    // The sound ends as if it had played out.
    void Finish(int handle)
    {
        m_Audio->StopSound(handle, 0);
        m_Audio->Update();
    }
    // The manager's frame: fades move on, stopped sounds go.
    void Update() { m_Audio->Update(); }

private:
    std::string TypeOf(int handle) const
    {
        const bf::sound::CSound* sound = m_Audio->FindSound(handle);
        const char* name = sound ? m_Audio->FindSoundTypeName(sound->GetType()) : nullptr;
        return name ? name : "";
    }

    bf::sound::CAudioManager* m_Audio = nullptr;
    int m_Seen = 0;
};

// The play kit with the sound types of SoundTypes declared.
class PlaySoundFixture : public PlayFixture {
protected:
    void SetUp() override
    {
        PlayFixture::SetUp();
        sounds = std::make_unique<PlaySounds>(SoundTypes());
    }
    void TearDown() override
    {
        sounds.reset();
        PlayFixture::TearDown();
    }
    virtual std::vector<std::string> SoundTypes() const = 0;
    std::vector<std::string> Started() { return sounds->Started(); }

    std::unique_ptr<PlaySounds> sounds;
};

} // namespace game::test
