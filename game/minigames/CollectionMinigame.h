#pragma once
// A collectible item of the collector's edition: a small object the player
// clicks once to take. The take plays the item's clip, fades its image out
// over half a second, records the item in the profile and shows the panel's
// collected-item popup, or, when the item completes every collection,
// unlocks the all-collections achievement instead. In the standard
// edition, when the profile already holds the item, and for ids outside the
// five collections of five items, the item is hidden and the block finishes
// as soon as its scene is shown. Nothing is saved; after a load the profile
// decides again. Main thread only.
#include "game/play/Minigame.h"

namespace qe {
class CAreaObject;
class CClipObject;
class CImageObject;
} // namespace qe

namespace game {

class CCollection : public CMinigame {
public:
    static constexpr int kCollections = 5;
    static constexpr int kItems = 5;
    static constexpr int kFadeTime = 500;

    void Init() override;
    void ReportSolved() override;
    void Activate(qe::CSceneView& view) override;
    void Update() override;
    bool OnClick(const bf::CPoint& point) override;
    bool OnMouseMove(const bf::CPoint&) override { return false; }

    bool IsOffered() const { return !m_Collected; }
    bool IsFinished() const { return m_Finished; }
    bool IsTaken() const { return !m_Area; }

private:
    void HideItem();

    qe::CClipObject* m_Clip = nullptr;
    qe::CAreaObject* m_Area = nullptr;
    qe::CImageObject* m_Image = nullptr;
    bool m_Finished = false;
    bool m_Collected = false;
    int m_Collection = 0;
    int m_Item = 0;
    // 0 while the item waits; from the take on, the part of the fade done.
    float m_Fade = 0;
    qe::CSceneView* m_View = nullptr;
};

} // namespace game
