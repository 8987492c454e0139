#pragma once
// One sprite drawn inside the widget's rectangle: stretched to it (fit mode
// 0), fitted with its aspect ratio kept (1), shrunk to fit only when larger
// (2) or centred at its current size (3). The building block of the other
// widgets' looks: state images, boxes and marks, tracks and thumbs,
// backgrounds. It takes no input: a new image widget is inactive. Main
// thread only.
#include "graphics/Sprite.h"
#include "gui/Widget.h"

namespace bf::gui {

class CImageWidget : public CWidget {
public:
    enum FitMode { FitStretch = 0, FitKeepAspect = 1, FitShrink = 2, FitCentre = 3 };

    // No image.
    CImageWidget();
    // The sprite of the named image (none for an empty or unknown name),
    // sized to the image.
    CImageWidget(const char* image, const CPooledString& name, int layer, uint32_t eventMask);
    // A copy of the sprite (source rectangle, flags and colour included).
    CImageWidget(const CSprite& sprite, const CPooledString& name, int layer, uint32_t eventMask);
    ~CImageWidget() override;

    // The base operation, then the fit mode.
    void SetSize(float width, float height) override;
    // The sprite rectangle's size in mode 3, else (0, 0).
    CVector2 GetPreferredSize() const override;
    // The base keys, then "image"; a width or height still 0 takes the image's.
    void LoadFromSettings(const core::CSettingsGroup& element, const core::CSettingsGroup& templates) override;
    // The sprite, then the children.
    void Draw(CRenderer& renderer) override;

    // A new texture by name with the sprite's defaults, then the fit mode.
    void SetImage(const char* image);
    void SetSprite(const CSprite& sprite);
    CSprite& GetSprite() { return m_Sprite; }
    const CSprite& GetSprite() const { return m_Sprite; }
    void SetFitMode(int mode) { m_FitMode = mode; }
    int GetFitMode() const { return m_FitMode; }
    // Places the sprite's rectangle by the fit mode.
    void ApplyFitMode();

private:
    CSprite m_Sprite;
    int m_FitMode = FitStretch;
};

using CImageWidgetPtr = boost::intrusive_ptr<CImageWidget>;

// The size of the image's texture; (0, 0) without an image widget or when
// its texture is missing.
CVector2 TextureSize(const CImageWidget* image);
inline CVector2 TextureSize(const CImageWidgetPtr& image) { return TextureSize(image.get()); }

} // namespace bf::gui
