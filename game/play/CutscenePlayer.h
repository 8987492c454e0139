#pragma once
// The cut-scene player of the play screen. No cut-scene video can be played
// in this build: the player takes no input and draws nothing. It knows a
// cut-scene's flags when they were declared to it, remembers the cut-scenes
// it was asked to play, and plays one only while told so (SetPlaying); the
// play window's fades around cut-scenes run on it unchanged. Main thread
// only.
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
}

namespace game {

class CCutscenePlayer {
public:
    // A cut-scene's flags: no fade to black before it, none after it, and
    // the sounds keep playing.
    struct Flags {
        bool m_NoBlackIn = false;
        bool m_NoBlackOut = false;
        bool m_BackgroundSound = false;
    };

    void Reset() { m_Playing = false; }
    bool IsPlaying() const { return m_Playing; }
    void Update() {}
    void Draw(bf::CRenderer&) {}
    bool OnClick(const bf::CPoint&) { return false; }
    bool OnMouseMove(const bf::CPoint&) { return false; }
    void Stop() { m_Playing = false; }
    void UpdateLayout() {}

    void Play(const qe::RecordName& id) { m_Played.push_back(id); }
    bool HasNoBlackIn(const qe::RecordName& id) const { return FlagsOf(id).m_NoBlackIn; }
    bool HasNoBlackOut(const qe::RecordName& id) const { return FlagsOf(id).m_NoBlackOut; }
    bool HasBackgroundSound(const qe::RecordName& id) const { return FlagsOf(id).m_BackgroundSound; }

    void Declare(const qe::RecordName& id, const Flags& flags) { m_Flags[id.Chars()] = flags; }
    void SetPlaying(bool playing) { m_Playing = playing; }
    const std::vector<qe::RecordName>& GetPlayed() const { return m_Played; }

private:
    Flags FlagsOf(const qe::RecordName& id) const
    {
        const auto found = m_Flags.find(id.Chars());
        return found == m_Flags.end() ? Flags() : found->second;
    }

    bool m_Playing = false;
    std::map<std::string, Flags> m_Flags;
    std::vector<qe::RecordName> m_Played;
};

} // namespace game
