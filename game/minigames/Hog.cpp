/*
 * Builds a list of objects to find from the scene, tests clicks against them and animates each
 * find on its way to its name. A click goes from OnClick through ToScene to OnItemClick, which
 * marks the item and calls StartFlight; Update then moves the flight on, and Draw paints the
 * panel, the names and any flying picture. Two coordinate systems meet here: hit tests and scene
 * objects use scene points, while the name grid and the flight's end points are screen points.
 * Completion has two steps: m_Done stops further finds and shows the extras at once, while
 * m_Solved waits until no flight runs.
 */
#include "game/minigames/Hog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/Random.h"
#include "core/StringTable.h"
#include "core/TimeManager.h"
#include "game/minigames/kit/MinigameArguments.h"
#include "game/play/panel/GamePanel.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/DesignSize.h"
#include "graphics/FontManager.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/Quest.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"
#include "quest/StateReader.h"
#include "quest/StateWriter.h"
#include "quest/VideoObject.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char kRecordName[] = "Hog";
constexpr const char kStrikeClip[] = "hog_strike";
constexpr const char kEmptyLabel[] = "<empty_label>";
// Centred and wrapped at the box's width.
constexpr int kExtraTextFlags = 0x48;

// The flight's start and its elapsed time are both taken from this clock.
int Now()
{
    return bf::CTimeManager::GetInstance().GetTime();
}

bf::CColor Argb(int alpha, int red, int green, int blue)
{
    bf::CColor color;
    color.Set(alpha, red, green, blue);
    return color;
}

// The name a hint text names by its string id; "<empty_label>" for none.
std::u16string ItemName(const qe::CSceneObject& object)
{
    const int id = HintStringId(object.GetHint());
    const char16_t* text = id != 0 ? bf::CStringTable::GetInstance().GetText(id) : nullptr;
    if (text)
        return text;
    // The label is plain ASCII, so widening it character by character gives valid UTF-16.
    const std::string empty = kEmptyLabel;
    return std::u16string(empty.begin(), empty.end());
}

// A null object or one that is no group gives null, so the result can be handed straight to
// ManagedTexture, which accepts null as well.
qe::CSceneObject* Child(qe::CSceneObject* group, const char* name)
{
    return group && group->GetKind() == qe::KindGroup
               ? static_cast<qe::CGroupObject*>(group)->FindChild(qe::RecordName(name))
               : nullptr;
}

// A texture as the texture manager holds it under its name.
bf::CTexture* ManagedTexture(qe::CSceneObject* image)
{
    if (!image || image->GetKind() != qe::KindImage)
        return nullptr;
    bf::CTexture* texture = static_cast<qe::CImageObject*>(image)->GetTexture();
    if (!texture)
        return nullptr;
    // When the manager has nothing under that name, the image's own texture is used instead.
    bf::CTexture* managed = bf::CTextureManager::GetInstance().GetTexture(texture->GetName());
    return managed ? managed : texture;
}

} // namespace

void CHog::Init()
{
    for (Item& item : m_Items)
        item = Item();
    m_ItemCount = 0;
    m_Extras.fill(Extra());
    m_ExtraCount = 0;
    m_Flight = Flight();
    m_FoundCount = 0;
    m_Done = false;
    m_Solved = false;
    m_Index = 1;
    m_LeaveArea = nullptr;
    m_PreviousScene = nullptr;
    // The order of the steps from here on matters. BuildItemList needs m_Index and the extras from
    // the arguments, and it places the strikes by the font's height and the grid, so the fonts and
    // LayoutGrid have to come before it.
    ReadArguments();
    m_Panel = PanelTexture("gui_gamepanel_gamepanel_panel_back");
    bf::core::CFontManager& fonts = bf::core::CFontManager::GetInstance();
    m_Font = fonts.FindFont("font_interface");
    m_TitleFont = fonts.FindFont("font_title");
    if (const char16_t* caption = bf::CStringTable::GetInstance().GetText(kCaptionText))
        m_Caption = caption;
    m_ScreenSize = DesignSize();
    LayoutGrid();
    BuildItemList();
}

void CHog::ReadArguments()
{
    qe::CScene* scene = GetScene();
    ForEachArgument(*this, [&](const qe::RecordName& key, const qe::RecordName& value) {
        if (ArgumentKeyMatches(key, "leave_area")) {
            m_LeaveArea = scene ? scene->FindObject(value) : nullptr;
        } else if (ArgumentKeyMatches(key, "index")) {
            m_Index = ArgumentInt(value);
        } else if (ArgumentKeyMatches(key, "prev_scene")) {
            m_PreviousScene = scene && scene->GetQuest() ? scene->GetQuest()->FindScene(value) : nullptr;
        } else {
            // Slots count from 1 in the arguments and from 0 in the array, so "item2" fills
            // m_Extras[1]. An argument whose picture is not found leaves the slot as it was.
            for (int slot = 1; slot <= kMaxExtras; ++slot) {
                if (!ArgumentKeyMatches(key, ("item" + std::to_string(slot)).c_str()))
                    continue;
                // Only a group with its picture fills a slot; a second
                // argument for the slot replaces the first.
                Extra& extra = m_Extras[size_t(slot - 1)];
                qe::CSceneObject* object = scene ? scene->FindObject(value) : nullptr;
                bf::CTexture* picture = ManagedTexture(Child(object, "__inv"));
                if (!picture) {
                    bf::CLog::GetInstance().Print("game", 2,
                                                  "Hidden-object scene: the extra item \"%s\" is no group with an "
                                                  "\"__inv\" picture; it is not shown",
                                                  value.Chars());
                } else {
                    extra.object = object;
                    extra.picture = picture;
                }
                break;
            }
        }
    });
}

void CHog::BuildItemList()
{
    qe::CScene* scene = GetScene();
    if (!scene)
        return;
    // The closing underscore keeps indices apart: with index 1 the prefix is "hog1_", which
    // "hog12_cup" does not contain.
    const std::string prefix = "hog" + std::to_string(m_Index) + "_";
    for (const auto& owned : scene->GetObjects()) {
        qe::CSceneObject* object = owned.get();
        const std::string name = object->GetName().Chars();
        // The prefix may stand anywhere in the name, not just at its start. Names with an asterisk
        // are the click areas of items, which OnItemClick looks up by itself, so they must not
        // become entries of their own.
        if (name.find(prefix) == std::string::npos || name.find('*') != std::string::npos)
            continue;
        if (m_ItemCount == kMaxItems) {
            bf::CLog::GetInstance().Print("game", 2,
                                          "Hidden-object scene \"%s\": more than %d items \"%s\"; \"%s\" is left out",
                                          scene->GetName().Chars(), kMaxItems, prefix.c_str(), name.c_str());
            continue;
        }
        Item& item = m_Items[size_t(m_ItemCount)];
        item.object = object;
        item.name = ItemName(*object);
        // An object collected earlier starts as found. This does not raise m_FoundCount, which is
        // why Update goes by AllFound and not by the counter.
        item.found = object->HasFlag(qe::ObjectCollected);
        item.strikeLoaded = item.strike.Load(kStrikeClip, true);
        if (item.strikeLoaded) {
            // m_ItemCount is still the index of the entry being filled; it goes up only at the end
            // of the loop.
            const bf::CPoint at = GetNamePosition(m_ItemCount);
            item.strike.SetPosition(
                bf::CVector2(static_cast<float>(at.x), static_cast<float>(at.y) + LineHeight() / 2));
            const float width = m_Font ? static_cast<float>(m_Font->GetTextWidth(item.name)) : 0.0f;
            // The strike is stretched to the width of the written name and keeps its own height.
            item.strike.SetSize(bf::CVector2(width, item.strike.GetSize().y));
            item.strike.Stop();
        }
        ++m_ItemCount;
    }
    if (m_ItemCount == 0)
        bf::CLog::GetInstance().Print("game", 2, "Hidden-object scene \"%s\" has no item \"%s\"",
                                      scene->GetName().Chars(), prefix.c_str());
    LayoutExtras();
}

void CHog::LayoutExtras()
{
    // Only the filled slots count; they move to the front, side by side.
    std::array<Extra, kMaxExtras> filled;
    m_ExtraCount = 0;
    for (const Extra& extra : m_Extras)
        if (extra.object)
            filled[size_t(m_ExtraCount++)] = extra;
    for (int n = 0; n < m_ExtraCount; ++n) {
        Extra& extra = filled[size_t(n)];
        // Spreads the pictures evenly over 300 units that begin at 10: a single extra gets x = 10
        // + 300 / 2 = 160, two get 110 and 210.
        extra.x = static_cast<int>(10.0f + static_cast<float>(n + 1) * 300.0f / static_cast<float>(m_ExtraCount + 1));
        extra.y = 150;
    }
    m_Extras = filled;
}

float CHog::LineHeight() const
{
    return m_Font ? static_cast<float>(m_Font->GetPixelHeight()) : 0.0f;
}

// Lays out three rows and four columns inside the panel, which sits centred at the bottom of the
// screen. For a screen of 1024 by 768 and a panel of 1020 by 170, rowStep is 40 and the rows lie
// at 638, 678 and 718; gap is 50 and the columns lie at 182, 412, 642 and 872. The divisions are
// whole-number ones, so remainders are dropped.
void CHog::LayoutGrid()
{
    const bf::CPoint panel = TextureSize(m_Panel);
    const int rowStep = (panel.y - 10) / 4;
    for (int r = 0; r < 3; ++r)
        m_RowY[r] = m_ScreenSize.y - panel.y + (r + 1) * rowStep;
    const int gap = (panel.x - 820) / 4;
    for (int c = 0; c < 4; ++c)
        m_ColumnX[c] = (m_ScreenSize.x - panel.x) / 2 + gap + 100 + (180 + gap) * c + 30;
}

// Entries fill the grid row by row: index 5 is column 1 of row 1, and index 11 is the last cell.
// Draw centres the name on the x given here.
bf::CPoint CHog::GetNamePosition(int index) const
{
    return bf::CPoint(m_ColumnX[index % 4], m_RowY[(index / 4) % 3] + 5);
}

// The grid has to be recomputed before the strikes are moved, because GetNamePosition reads it.
// Names need no step of their own, as Draw asks for their places every frame.
void CHog::UpdateLayout()
{
    m_ScreenSize = DesignSize();
    LayoutGrid();
    for (int i = 0; i < m_ItemCount; ++i) {
        const bf::CPoint at = GetNamePosition(i);
        m_Items[size_t(i)].strike.SetPosition(
            bf::CVector2(static_cast<float>(at.x), static_cast<float>(at.y) + LineHeight() / 2));
    }
}

// The mode pushed here is popped by ReportSolved or by Leave.
void CHog::Activate(qe::CSceneView& view)
{
    m_View = &view;
    if (CMinigameHost* host = GetHost())
        host->PushPanelMode(CGamePanel::ModeHog);
}

// Without a view the point is passed on unchanged; otherwise the fractions of the scene point are
// cut off.
bf::CPoint CHog::ToScene(const bf::CPoint& point) const
{
    if (!m_View)
        return point;
    const bf::CVector2 scene =
        m_View->ScreenToScene(bf::CVector2(static_cast<float>(point.x), static_cast<float>(point.y)));
    return bf::CPoint(static_cast<int>(scene.x), static_cast<int>(scene.y));
}

bool CHog::AllFound() const
{
    // An empty list does not count as found, or a scene without items would report itself solved
    // in its first update.
    if (m_ItemCount == 0)
        return false;
    for (int i = 0; i < m_ItemCount; ++i)
        if (!m_Items[size_t(i)].found)
            return false;
    return true;
}

// Takes at most one item a click, the first in list order whose target is hit. Items already found
// or not interactive are passed over, so they do not block one listed after them.
bool CHog::OnItemClick(const bf::CPoint& scenePoint)
{
    if (m_Done)
        return false;
    qe::CScene* scene = GetScene();
    for (int i = 0; i < m_ItemCount; ++i) {
        Item& item = m_Items[size_t(i)];
        if (item.found || item.object->HasFlag(qe::ObjectNotInteractive))
            continue;
        qe::CAreaObject* area = nullptr;
        qe::CSceneObject* target = item.object;
        // The target is chosen in this order: an area named like the item plus an asterisk, then
        // the "object" child of a group, then the item itself. A group with neither area nor child
        // cannot be hit.
        const qe::RecordName areaName((std::string(item.object->GetName().Chars()) + "*").c_str());
        if (scene && scene->TryGetAreaObject(areaName, area))
            target = area;
        else if (item.object->GetKind() == qe::KindGroup)
            target = Child(item.object, "object");
        if (!target || !target->HitTest(scenePoint))
            continue;
        // Images and groups are flagged at once, since a picture painted by Draw flies in their
        // place. Clips, videos and other kinds fly themselves, so they get their flag only in
        // EndFlight.
        const int kind = item.object->GetKind();
        if (kind == qe::KindImage || kind == qe::KindGroup)
            item.object->SetFlag(qe::ObjectCollected);
        item.found = true;
        if (item.strikeLoaded) {
            item.strike.Stop();
            item.strike.Play();
        }
        StartFlight(i);
        // The last find sets m_Done while its flight is still to come; the report to the quest
        // follows from Update after that flight.
        if (++m_FoundCount >= m_ItemCount)
            m_Done = true;
        return true;
    }
    return false;
}

void CHog::StartFlight(int index)
{
    // A find during a flight cuts it short: its item leaves the scene as
    // at the flight's end.
    if (m_Flight.IsRunning())
        EndFlight();
    qe::CSceneObject* object = m_Items[size_t(index)].object;
    Flight flight;
    flight.item = index;
    bf::CVector2 from;
    switch (object->GetKind()) {
    case qe::KindImage:
        from = object->GetPosition();
        flight.texture = ManagedTexture(object);
        break;
    case qe::KindGroup:
        // A group without this child still starts a flight, but with no texture there is nothing
        // to draw for it.
        if (qe::CSceneObject* look = Child(object, "object")) {
            from = look->GetPosition();
            flight.texture = ManagedTexture(look);
        }
        break;
    case qe::KindClip: {
        const bf::misc::anim::CClip& clip = static_cast<qe::CClipObject*>(object)->GetClip();
        // Half the size is added to start from the clip's middle: a clip at x 200 that is 80 wide
        // starts at 240.
        from = bf::CVector2(clip.GetPosition().x + clip.GetStoredSize().x / 2,
                            clip.GetPosition().y + clip.GetStoredSize().y / 2);
        flight.object = object;
        break;
    }
    default:
        from = object->GetPosition();
        flight.object = object;
        break;
    }
    // The positions above are scene points, while the name the flight ends at is a screen point,
    // so the start is converted to match.
    if (m_View)
        from = m_View->SceneToScreen(from);
    flight.from = bf::CPoint(static_cast<int>(from.x), static_cast<int>(from.y));
    flight.to = GetNamePosition(index);
    flight.start = Now();
    flight.progress = 0;
    m_Flight = flight;
}

void CHog::EndFlight()
{
    qe::CSceneObject* object = m_Flight.item >= 0 ? m_Items[size_t(m_Flight.item)].object : nullptr;
    // Images and groups already carry the collected flag from the click and are left alone here;
    // this hides the objects that flew themselves.
    if (object && !object->HasFlag(qe::ObjectCollected))
        object->SetFlag(qe::ObjectHidden | qe::ObjectCollected);
    m_Flight = Flight();
}

void CHog::UpdateFlight()
{
    if (!m_Flight.IsRunning())
        return;
    const bf::CPoint current(
        static_cast<int>(static_cast<float>(m_Flight.from.x) +
                         static_cast<float>(m_Flight.to.x - m_Flight.from.x) * m_Flight.progress),
        static_cast<int>(static_cast<float>(m_Flight.from.y) +
                         static_cast<float>(m_Flight.to.y - m_Flight.from.y) * m_Flight.progress));
    const int elapsed = Now() - m_Flight.start;
    // Kept in a local because EndFlight resets m_Flight, and the object still needs its final
    // position and colour below.
    qe::CSceneObject* flying = m_Flight.object;
    if (elapsed < kFlightMs) {
        // Runs from 0 to 1 over kFlightMs: after 250 ms it is 0.25, which gives an alpha of 191
        // and an eighth of a turn. The cast is needed, as dividing two integers would give 0 for
        // the whole flight.
        m_Flight.progress = static_cast<float>(elapsed) / kFlightMs;
    } else {
        m_Flight.progress = 1;
        EndFlight();
    }
    if (!flying)
        return;
    // The object is drawn by the scene: the screen point goes back into
    // scene coordinates.
    const float progress = m_Flight.IsRunning() ? m_Flight.progress : 1.0f;
    bf::CVector2 at(static_cast<float>(current.x), static_cast<float>(current.y));
    if (m_View)
        at = m_View->ScreenToScene(at);
    flying->SetPosition(at.x, at.y);
    const bf::CColor fade = Argb(static_cast<int>((1 - progress) * 255), 255, 255, 255);
    if (flying->GetKind() == qe::KindClip) {
        static_cast<qe::CClipObject*>(flying)->SetColor(fade);
        flying->SetAngle(progress * kPi);
    } else if (flying->GetKind() == qe::KindVideo) {
        static_cast<qe::CVideoObject*>(flying)->SetColor(fade);
    }
}

void CHog::Update()
{
    UpdateFlight();
    for (int i = 0; i < m_ItemCount; ++i)
        if (m_Items[size_t(i)].found && m_Items[size_t(i)].strikeLoaded)
            m_Items[size_t(i)].strike.Update();
    // Done once every listed item is found and no flight runs, also for a
    // game loaded in that state.
    if (!m_Flight.IsRunning() && AllFound() && !m_Solved) {
        m_Done = true;
        ReportSolved();
    }
}

void CHog::ReportSolved()
{
    if (m_Solved)
        return;
    // Set before the quest is told, so that a call coming back in from there returns at once and
    // the panel mode is popped only once here.
    m_Solved = true;
    ReportSolvedToQuest();
    if (CMinigameHost* host = GetHost())
        host->PopPanelMode();
}

// Paints from back to front: panel, caption, names, strikes, extras and last the flying picture,
// which therefore passes over all the others.
void CHog::Draw(bf::CRenderer& renderer)
{
    const bf::CPoint panel = TextureSize(m_Panel);
    const int width = m_ScreenSize.x, height = m_ScreenSize.y;
    const bf::CColor none = bf::CColor::FromArgb(0);
    if (m_Panel)
        renderer.DrawTextureFrame(m_Panel,
                                  bf::CRectF(static_cast<float>(width / 2 - panel.x / 2),
                                             static_cast<float>(height - panel.y), static_cast<float>(panel.x),
                                             static_cast<float>(panel.y)),
                                  -1, PanelWhite(255));
    renderer.DrawTextAt(m_TitleFont, m_Caption, static_cast<float>(width / 2),
                        static_cast<float>(height - panel.y + 25), 0, 0, 1.0f, PanelWhite(255), none);
    const int line = static_cast<int>(LineHeight());
    for (int i = 0; i < m_ItemCount; ++i) {
        const Item& item = m_Items[size_t(i)];
        const bf::CPoint at = GetNamePosition(i);
        const int textWidth = m_Font ? static_cast<int>(m_Font->GetTextWidth(item.name)) : 0;
        // The colour tells the state: dimmed when found, orange when the item cannot be clicked
        // yet, pale otherwise. Found is tested first and wins when both hold.
        bf::CColor colour = Argb(255, 205, 200, 170);
        if (item.found)
            colour = Argb(180, 145, 140, 120);
        else if (item.object->HasFlag(qe::ObjectNotInteractive))
            colour = Argb(255, 230, 115, 65);
        renderer.DrawTextBoxRaw(m_Font, item.name.c_str(), bf::CRect(at.x - textWidth / 2, at.y, textWidth, line), 0,
                                0, colour, none, none, none, -1, -1);
    }
    for (int i = 0; i < m_ItemCount; ++i)
        if (m_Items[size_t(i)].found && m_Items[size_t(i)].strikeLoaded)
            m_Items[size_t(i)].strike.Draw(renderer);
    if (m_Done)
        for (int i = 0; i < m_ExtraCount; ++i) {
            const Extra& extra = m_Extras[size_t(i)];
            const std::u16string name = ItemName(*extra.object);
            const bf::CPoint size = TextureSize(extra.picture);
            // The name is centred under the picture in a box 100 wide: for a picture 140 wide at x
            // 160 the box starts at 180, and both have their middle at 230.
            renderer.DrawTextBoxRaw(m_Font, name.c_str(),
                                    bf::CRect(extra.x + (size.x - 100) / 2, extra.y + 130, 100, 1), kExtraTextFlags,
                                    0, PanelWhite(255), none, none, none, -1, -1);
            renderer.DrawTextureFrameAt(extra.picture, static_cast<float>(extra.x), static_cast<float>(extra.y + 20),
                                        -1, PanelWhite(255));
        }
    // Only flights with a texture are painted here; an object that flies itself is moved by
    // UpdateFlight and drawn by the scene.
    if (m_Flight.IsRunning() && m_Flight.texture) {
        const float progress = m_Flight.progress;
        const bf::CVector2 at(
            static_cast<float>(m_Flight.from.x) + static_cast<float>(m_Flight.to.x - m_Flight.from.x) * progress,
            static_cast<float>(m_Flight.from.y) + static_cast<float>(m_Flight.to.y - m_Flight.from.y) * progress);
        // Rotation turns about the origin, so the picture's middle is moved there, turned and
        // moved back. PushState and PopState keep the turn from reaching later drawing.
        bf::CMatrix3 toOrigin, back;
        toOrigin.MakeTranslation(-at.x, -at.y);
        back.MakeTranslation(at.x, at.y);
        renderer.PushState();
        renderer.MultTransform(toOrigin.Multiply(bf::CMatrix3::Rotation(progress * kPi)).Multiply(back));
        const bf::CPoint size = TextureSize(m_Flight.texture);
        renderer.DrawTextureFrameAt(m_Flight.texture, at.x - static_cast<float>(size.x) / 2,
                                    at.y - static_cast<float>(size.y) / 2, -1,
                                    PanelWhite(static_cast<int>((1 - progress) * 255)));
        renderer.PopState();
    }
}

bool CHog::OnClick(const bf::CPoint& point)
{
    const bf::CPoint scenePoint = ToScene(point);
    // Items are tested before the leave area, so a click where both overlap counts as a find. Only
    // a find asks for a save.
    if (OnItemClick(scenePoint)) {
        if (qe::CScene* scene = GetScene())
            if (qe::CQuest* quest = scene->GetQuest())
                quest->RequestSave();
        return true;
    }
    if (m_LeaveArea && m_LeaveArea->HitTest(scenePoint)) {
        Leave();
        return true;
    }
    return false;
}

void CHog::Leave()
{
    // Checked before the panel mode is popped, so that a missing target leaves the player in the
    // scene with the panel unchanged.
    if (!m_PreviousScene) {
        bf::CLog::GetInstance().Print("game", 2, "Hidden-object scene: no \"prev_scene\" to leave to");
        return;
    }
    CMinigameHost* host = GetHost();
    if (!host)
        return;
    // Undoes the push made in Activate before the scene changes.
    host->PopPanelMode();
    host->LeaveToScene(m_PreviousScene->GetName());
}

bool CHog::OnMouseMove(const bf::CPoint& point)
{
    ToScene(point);
    return false;
}

bool CHog::OnMouseDown(const bf::CPoint&)
{
    return true;
}

bool CHog::OnMouseUp(const bf::CPoint&)
{
    return true;
}

qe::CSceneObject* CHog::GetHintObject(const qe::RecordName&)
{
    // The random picks below repeat until they meet an item not yet found. AllFound being false
    // guarantees that there is one, so the loop can end. With nothing left to find, or an empty
    // list, the hint is the leave area, which may be null.
    if (m_FoundCount < m_ItemCount && !AllFound()) {
        for (;;) {
            const Item& item = m_Items[size_t(bf::Random() % m_ItemCount)];
            if (item.found)
                continue;
            // For a group the hint is its "object" child, the same part that a click is tested
            // against when there is no separate area.
            if (item.object->GetKind() == qe::KindGroup)
                return Child(item.object, "object");
            return item.object;
        }
    }
    return m_LeaveArea;
}

void CHog::SaveState(qe::CStateWriter& writer) const
{
    writer.WriteName(qe::RecordName(kRecordName));
    writer.WriteInt(kVersion);
    writer.WriteBool(m_Done);
    // Writes all kMaxItems flags, even for a shorter list, so the record has a fixed length.
    // LoadState reads the same fields in the same order; a change to either needs the other
    // changed too, and a new kVersion.
    for (const Item& item : m_Items)
        writer.WriteBool(item.found);
}

bool CHog::LoadState(qe::CStateReader& reader)
{
    const qe::CStateReader::Name* name = reader.ReadFixedString();
    const int version = reader.ReadInt();
    // The failure test stands first so that the name is not looked at after a failed read.
    if (reader.HasFailed() || !name->Equals(qe::RecordName(kRecordName)) || version != kVersion)
        return false;
    const bool done = reader.ReadBool();
    // The flags go into a local array first, so a record that breaks off midway leaves the
    // minigame's state untouched.
    bool found[kMaxItems];
    for (bool& flag : found)
        flag = reader.ReadBool();
    if (reader.HasFailed())
        return false;
    m_Done = done;
    m_FoundCount = 0;
    m_Flight = Flight();
    // Flags belong to entries by position, so Init must have built the list already, and the
    // scene's items must come in the same order as when the game was saved.
    for (int i = 0; i < m_ItemCount; ++i) {
        Item& item = m_Items[size_t(i)];
        item.found = found[i];
        if (!item.found)
            continue;
        if (item.strikeLoaded)
            item.strike.Play();
        // The counter is rebuilt from the flags, as the record does not hold it. m_Solved is not
        // restored either, so a finished list is reported again by Update.
        ++m_FoundCount;
        item.object->SetFlag(qe::ObjectHidden);
    }
    return true;
}

} // namespace game
