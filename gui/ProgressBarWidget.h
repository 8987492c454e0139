#pragma once
// A progress bar: a frame image with a fill image on top that is revealed
// from the left. The fill keeps its full-width picture and is cut at the
// progress point by clipping, so it never squeezes. Progress runs from 0 to
// 1.
//
// Main thread only.
#include "graphics/Sprite.h"
#include "gui/ImageWidget.h"

namespace bf::gui {

class CProgressBarWidget : public CWidget {
public:
    // No images.
    CProgressBarWidget();
    CProgressBarWidget(const CPooledString& name, int layer, uint32_t eventMask);
    ~CProgressBarWidget() override;

    // The base operation; the frame takes the same size, the fill follows.
    void SetSize(float width, float height) override;
    // The element's "frame" and "progress" images; without a size the bar
    // takes the fill texture's (a missing texture counts as 0 by 0).
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;

    // Copies of the sprites, drawn as nine-patches.
    void SetImages(const CSprite& frame, const CSprite& progress);
    // Clamped to 0 ... 1.
    void SetProgress(float progress);
    float GetProgress() const { return m_Progress; }
    const CImageWidgetPtr& GetFrameImage() const { return m_FrameImage; }
    const CImageWidgetPtr& GetProgressImage() const { return m_ProgressImage; }

private:
    void Refresh();

    CImageWidgetPtr m_FrameImage;
    CImageWidgetPtr m_ProgressImage;
    float m_Progress = 0;
};

using CProgressBarWidgetPtr = boost::intrusive_ptr<CProgressBarWidget>;

} // namespace bf::gui
