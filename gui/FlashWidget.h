#pragma once
// A Flash movie as a widget: the movie's picture is stretched over the
// widget. Where the player control is not available the movie stays empty
// and the widget draws only its children.
//
// Main thread only.
#include <string>

#include "core/FixedString.h"
#include "graphics/Flash.h"
#include "gui/Widget.h"

namespace bf::gui {

class CFlashWidget : public CWidget {
public:
    // No movie.
    CFlashWidget();
    CFlashWidget(const std::u16string& path, int width, int height, const CFixedStringBase<char>& soundType,
                 const CPooledString& name, int layer, uint32_t eventMask);
    ~CFlashWidget() override;

    // The children, then the movie's picture over the whole widget.
    void Draw(CRenderer& renderer) override;
    // The own hook, then the player's state.
    void OnUpdate() override;

    // Loads into the player; the widget takes the movie's size either way.
    // False when the player refused.
    virtual bool LoadMovie(const std::u16string& path, int width, int height,
                           const CFixedStringBase<char>& soundType);
    graphics::CFlash& GetFlash() { return m_Flash; }

private:
    graphics::CFlash m_Flash;
};

using CFlashWidgetPtr = boost::intrusive_ptr<CFlashWidget>;

} // namespace bf::gui
