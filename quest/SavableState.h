#pragma once
// What the quest asks of the game to take a snapshot of the whole game
// state (the play window implements it).
namespace qe {

class CSavableState {
public:
    virtual ~CSavableState() = default;
    // False when no snapshot can be taken now.
    virtual bool SaveState() = 0;
};

} // namespace qe
