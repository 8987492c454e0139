/*
 * Keeps clickable markers for script blocks in two lists, one for usable blocks and one for the
 * rest. An action or scene-link event removes the block's marker from the list it leaves and
 * builds a fresh one for the other, so a marker's colour and box are settled at construction.
 * Drawing, hovering and clicking walk the inactive list before the active one and do nothing while
 * the overlay is hidden.
 */
#include "quest/scripts/CheatOverlay.h"

#include <algorithm>

#include "core/Color.h"
#include "core/MessageBox.h"
#include "core/TextConversion.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextRender.h"
#include "quest/SceneObject.h"
#include "quest/scripts/ActionBlock.h"
#include "quest/scripts/MinigameBlock.h"
#include "quest/scripts/SceneBlock.h"

namespace qe {

namespace {

// The step between markers on one object: 27 against a 25-pixel box leaves 2 pixels free between
// neighbours.
constexpr int kSpread = 27;
constexpr int kHalf = 12;

bool HasMarker(const CCheatOverlay::Markers& list, const scripts::CBlockBase& block) {
    return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m->GetBlock() == &block; });
}

void RemoveMarker(CCheatOverlay::Markers& list, const scripts::CBlockBase& block) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& m) { return m->GetBlock() == &block; }),
               list.end());
}

bf::CColor Opaque(int red, int green, int blue) {
    bf::CColor color;
    color.SetRgb(red, green, blue);
    return color;
}

} // namespace

bf::graphics::CFont* GetCheatFont() {
    // The result is kept even when it is null, so the message box shows once and a font added
    // after the first call is not picked up.
    static bf::graphics::CFont* const font = [] {
        bf::graphics::CFont* found = bf::core::CFontManager::GetInstance().FindFont("cheatfont");
        if (!found) bf::ShowMessageBox("Warning", "Font 'cheatfont' is not found. Cheat's tooltips are disabled.");
        return found;
    }();
    return font;
}

CCheat::CCheat(scripts::CBlockBase& block, CSceneObject* object, bool active, int index)
    : m_Block(&block), m_Object(object), m_Active(active) {
    // A marker without an object still exists, with its box left at (0, 0). Its place in the list
    // keeps Add from building it again and repeating the message.
    if (!object) {
        bf::ShowMessageFormat("CCheat ctr", "Can't find scene object in block '%s'!", block.GetId().Chars());
        return;
    }
    const int kind = object->GetKind();
    if (kind == KindArea || kind == KindImage || kind == KindClip) {
        const bf::CVector2 position = object->GetPosition();
        // Centres the box: an object at (100, 80) gives the corner (88, 68), and the 25 pixels run
        // from 88 to 112 across.
        m_Box.x = int(position.x - kHalf);
        m_Box.y = int(position.y - kHalf);
    }
    // Index 0 keeps the centre, and 1 to 4 go left, right, up and down: from x 88, index 1 lands
    // at 61. From 5 on, markers stay at the centre.
    switch (index) {
    case 1: m_Box.x -= kSpread; break;
    case 2: m_Box.x += kSpread; break;
    case 3: m_Box.y -= kSpread; break;
    case 4: m_Box.y += kSpread; break;
    default: break;
    }
}

bool CCheat::UpdateHover(const bf::CPoint& point) {
    const bf::graphics::CFont* font = GetCheatFont();
    if (!font) return false;
    m_Hovered = m_Box.Contains(point.x, point.y);
    if (!m_Hovered) return false;
    m_TipPosition = point;
    bf::CPoint size;
    const std::u16string id = bf::AnsiToWide(m_Block->GetId().Chars());
    if (bf::graphics::CTextRender().MeasureText(font, id.c_str(), bf::CRect(0, 0, 1000, 100), 0, 0, size)) {
        // The axes are tested separately: with a text of 80 by 16, a cursor at (50, 200) puts the
        // tip at (50, 184), since 50 - 80 would pass the left edge.
        if (point.y - size.y > 0) m_TipPosition.y = point.y - size.y;
        if (point.x - size.x > 0) m_TipPosition.x = point.x - size.x;
    }
    return true;
}

void CCheat::RenderBox(bf::CRenderer& renderer) const {
    const bf::CRectF box(float(m_Box.x), float(m_Box.y), float(m_Box.width), float(m_Box.height));
    renderer.FillQuad(bf::CQuad::FromRect(box.x, box.y, box.width, box.height),
                      m_Active ? Opaque(255, 255, 255) : Opaque(200, 0, 0));
    renderer.DrawRect(box, Opaque(0, 0, 0));
}

void CCheat::RenderTip(bf::CRenderer& renderer) const {
    const bf::graphics::CFont* font = GetCheatFont();
    if (!font || !m_Hovered) return;
    renderer.DrawTextAt(font, bf::AnsiToWide(m_Block->GetId().Chars()), float(m_TipPosition.x),
                        float(m_TipPosition.y), -1, -1, 1.0f, Opaque(255, 255, 255), Opaque(0, 0, 0));
}

void CCheatOverlay::Add(Markers& list, scripts::CBlockBase& block, CSceneObject* object, bool active) {
    if (HasMarker(list, block)) return;
    int index = 0;
    for (const Markers* each : {&m_ActiveMarkers, &m_InactiveMarkers})
        for (const auto& marker : *each)
            if (marker->GetObject() == object) ++index;
    list.push_back(std::make_unique<CCheat>(block, object, active, index));
}

void CCheatOverlay::Move(scripts::CBlockBase& block, CSceneObject* object, bool on) {
    // Removal comes first so that the old marker does not count towards the new one's index. A
    // repeated event finds the marker already in its list and changes nothing.
    RemoveMarker(on ? m_InactiveMarkers : m_ActiveMarkers, block);
    Add(on ? m_ActiveMarkers : m_InactiveMarkers, block, object, on);
}

void CCheatOverlay::OnActionBlockActive(scripts::CActionBlock& block, bool on) { Move(block, block.GetObject(), on); }

void CCheatOverlay::OnSceneBlockAvailable(scripts::CSceneBlock& block, bool on) {
    Move(block, block.GetObject(), on);
}

void CCheatOverlay::OnMinigameBlockActive(scripts::CMinigameBlock& block, bool on) {
    // A minigame's marker lives only in the inactive list, so it is drawn red while the minigame
    // runs. Switching off, or having no marker object, removes it.
    CSceneObject* object = on ? block.GetMarkerObject() : nullptr;
    if (object)
        Add(m_InactiveMarkers, block, object, false);
    else
        RemoveMarker(m_InactiveMarkers, block);
}

void CCheatOverlay::Render(bf::CRenderer& renderer) const {
    if (!m_Visible) return;
    for (const Markers* list : {&m_InactiveMarkers, &m_ActiveMarkers}) {
        for (const auto& marker : *list) marker->RenderBox(renderer);
        // A second pass, so that no box of the same list covers a tip.
        for (const auto& marker : *list) marker->RenderTip(renderer);
    }
}

template <class Test>
CCheat* CCheatOverlay::FindMarker(Test test) {
    for (Markers* list : {&m_InactiveMarkers, &m_ActiveMarkers})
        for (const auto& marker : *list)
            if (test(*marker)) return marker.get();
    return nullptr;
}

bool CCheatOverlay::UpdateHover(const bf::CPoint& point) {
    if (!m_Visible) return false;
    return FindMarker([&](CCheat& marker) { return marker.UpdateHover(point); }) != nullptr;
}

bool CCheatOverlay::Click(const bf::CPoint& point) {
    if (!m_Visible) return false;
    // Tests the box itself, not the hover flag, so a click works without the font and without an
    // earlier cursor move.
    CCheat* marker = FindMarker([&](CCheat& m) { return m.GetBox().Contains(point.x, point.y); });
    if (!marker) return false;
    // Forcing may move this very marker between the lists (and delete it).
    marker->GetBlock()->Execute();
    return true;
}

} // namespace qe
