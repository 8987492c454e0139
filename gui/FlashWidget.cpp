/*
 * Puts a movie player inside a widget. An update runs the base widget first and then the player's
 * state; a draw paints the children, fetches the player's current texture and stretches it over
 * them.
 */
#include "gui/FlashWidget.h"

#include "graphics/Renderer.h"

namespace bf::gui {

CFlashWidget::CFlashWidget()
    : CWidget(CPooledString(), 0, 0), m_Flash(std::u16string(), 0, 0, CFixedString<char, 88>()) {}

CFlashWidget::CFlashWidget(const std::u16string& path, int width, int height, const CFixedStringBase<char>& soundType,
                           const CPooledString& name, int layer, uint32_t eventMask)
    : CWidget(name, layer, eventMask), m_Flash(std::u16string(), 0, 0, CFixedString<char, 88>()) {
    // A virtual call inside a constructor runs this class's LoadMovie, not a derived override. The
    // result is dropped here.
    LoadMovie(path, width, height, soundType);
}

CFlashWidget::~CFlashWidget() = default;

bool CFlashWidget::LoadMovie(const std::u16string& path, int width, int height,
                             const CFixedStringBase<char>& soundType) {
    const bool loaded = m_Flash.LoadMovie(path, width, height, soundType);
    SetSize(static_cast<float>(width), static_cast<float>(height));
    return loaded;
}

void CFlashWidget::OnUpdate() {
    CWidget::OnUpdate();
    m_Flash.UpdatePlayState();
}

void CFlashWidget::Draw(CRenderer& renderer) {
    CWidget::Draw(renderer);
    CTexture* picture = m_Flash.UpdateTexture(true);
    if (!picture) return;
    const CPoint movie = m_Flash.GetSize();
    // The source is measured in movie pixels and the target in widget units, so a 200 wide movie
    // on a widget resized to 400 is drawn at double width.
    const CRect16 part = CRect16::FromRect(CRect(0, 0, movie.x, movie.y));
    renderer.DrawTexturePart(picture, CRectF(0, 0, m_Size.x, m_Size.y), part, CColor::FromArgb(0xFFFFFFFF));
}

} // namespace bf::gui
