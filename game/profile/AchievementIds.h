#pragma once
// The indices (0..24 in a profile's achievement list) of the achievements
// the game's own rules unlock, each defined once. Only the collector's
// edition unlocks any (CGameWindow::UnlockAchievement).
namespace game {

// A puzzle solved by play within a minute of its opening.
constexpr int kQuickSolveAchievement = 10;
// The main story finished without a hint.
constexpr int kNoHintAchievement = 11;
// The main story finished at expert difficulty, never changed.
constexpr int kExpertAchievement = 12;
// Every collection complete.
constexpr int kAllCollectionsAchievement = 13;
// The colour grid solved by a profile that never skipped a puzzle.
constexpr int kNoMinigameSkipAchievement = 14;
// A hidden-object item panel left with at most its last item to find and no
// hint used in it; the second also needs the list "Back_46_HOG" and a
// profile that never used a hint in an item panel.
constexpr int kHogNoHintAchievement = 15;
constexpr int kNoHogHintAchievement = 16;
// An autosave after an hour of play.
constexpr int kLongPlayAchievement = 17;
// The duel cut-scene seen to its end; never for a profile that skipped a
// cut-scene.
constexpr int kDuelAchievement = 18;

} // namespace game
