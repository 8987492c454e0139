/*
 * Picks a weather from an XML document for the current scene and draws it as textured falling
 * quads. A scene change looks the name up in the scene table; a hit applies that weather, which
 * sets up both layers, works out the rotated drop corners and then scatters random start points.
 * Drawing later turns those start points and the clock into vertices without changing them, so the
 * same time gives the same picture. The table stays empty until LoadSceneTable or ParseSceneTable
 * has run, and both layers share the document, the sway flag and the clip rectangle.
 */
#include "game/play/scene/WeatherEffects.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Matrix3.h"
#include "core/Random.h"
#include "core/TimeManager.h"
#include "game/profile/DesignSize.h"
#include "graphics/RenderBatch.h"
#include "graphics/Renderer.h"
#include "graphics/RendererTextures.h"
#include "graphics/RenderStateStack.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "quest/Scene.h"
#include "quest/SceneView.h"

namespace game {

namespace {

constexpr char kWeatherFile[] = "properties/weather_effects.xml";
// The angles' conversion to radians uses 3.14, as the data was tuned with.
constexpr float kDegrees = 3.14f / 180.0f;
// The drop's index within its group, not within the layer, picks its shape, sway phase and
// amplitude, so changing this size also changes how the drops look.
constexpr int kGroupSize = 100;

bf::CRect DesignArea()
{
    const bf::CPoint size = DesignSize();
    return bf::CRect(0, 0, size.x, size.y);
}

} // namespace

CWeatherEffects::CWeatherEffects()
{
    ReadDocument();
    m_Layers[Front].area = m_Clip = DesignArea();
}

void CWeatherEffects::ReadDocument()
{
    m_Document.Clear();
    if (!m_Document.LoadXml(kWeatherFile))
        bf::CLog::GetInstance().Print("game", 2, "%s cannot be read: no scene has weather", kWeatherFile);
}

void CWeatherEffects::LoadSceneTable()
{
    ReadDocument();
    FillSceneTable();
}

// The text replaces the whole document, so ApplyWeather then looks for its weathers in this text
// as well.
void CWeatherEffects::ParseSceneTable(const char* text, std::size_t length)
{
    m_Document.Clear();
    m_Document.ParseXml(text, length);
    FillSceneTable();
}

void CWeatherEffects::FillSceneTable()
{
    m_SceneTable.clear();
    const bf::core::CSettingsGroup* scenes = m_Document.FindChild("scenes", true);
    // A missing "scenes" element leaves the table empty, and when an id is repeated the last entry
    // wins.
    for (const bf::core::CSettingsGroup* entry = scenes ? scenes->FindFirstChild() : nullptr; entry;
         entry = entry->FindNextSibling())
        m_SceneTable[entry->GetValue("id")] = entry->GetValue("weather");
}

void CWeatherEffects::OnSceneChanged(const qe::CSceneView& view)
{
    const qe::CScene* scene = view.GetScene();
    OnSceneChanged(scene ? scene->GetName().Chars() : "");
}

void CWeatherEffects::OnSceneChanged(const char* sceneName)
{
    // Recorded even when the table has no weather for the scene: Draw compares it with the applied
    // scene and so stops showing the previous scene's weather.
    m_CurrentScene = sceneName;
    const auto found = m_SceneTable.find(m_CurrentScene);
    if (found != m_SceneTable.end())
        ApplyWeather(found->second, m_CurrentScene);
}

void CWeatherEffects::ReadPair(const bf::core::CSettingsGroup& child, int values[2]) const
{
    values[0] = child.GetInt("val1");
    values[1] = child.GetInt("val2");
}

void CWeatherEffects::ApplyWeather(const std::string& weatherId, const std::string& sceneName)
{
    // Coming back to the scene applied last keeps its drops and settings as they are. An empty
    // scene name is never treated as already applied, so it sets the weather up afresh.
    if (!sceneName.empty() && sceneName == m_AppliedScene)
        return;
    // The lookup comes before any member changes, so an unknown id leaves the previous weather
    // whole.
    const bf::core::CSettingsGroup* weather = m_Document.FindChildByValue("weather", "id", weatherId, true);
    if (!weather) {
        bf::CLog::GetInstance().Print("game", 2, "%s has no weather \"%s\"", kWeatherFile, weatherId.c_str());
        return;
    }
    m_AppliedScene = sceneName;
    m_BackHidden = weather->GetValue("show_back_layer") != "true";
    m_Sway = weather->GetValue("sin_fall") == "true";
    m_Layers[Back].area = weather->GetRect("back_rect");
    bool reshape = false;
    // A setting without a child element here keeps the value it had, be it the default or the
    // previous weather's.
    for (const bf::core::CSettingsGroup* child = weather->FindFirstChild(); child; child = child->FindNextSibling()) {
        const std::string name = child->GetName().GetText();
        int pair[2] = {0, 0};
        if (name == "textures") {
            for (int i = 0; i < 2; ++i) {
                const std::string id = child->GetValue(i == 0 ? "val1" : "val2");
                m_Layers[i].texture = bf::CTextureManager::GetInstance().GetTexture(id.c_str());
                // An empty id means a layer without a texture, which Draw skips, so it is not
                // logged.
                if (!m_Layers[i].texture && !id.empty())
                    bf::CLog::GetInstance().Print("game", 2, "%s: the weather \"%s\" names no texture \"%s\"",
                                                  kWeatherFile, weatherId.c_str(), id.c_str());
            }
            reshape = true;
        } else if (name == "speed") {
            ReadPair(*child, pair);
            m_Layers[Front].speed = pair[0];
            m_Layers[Back].speed = pair[1];
        } else if (name == "angle") {
            ReadPair(*child, pair);
            SetAngles(pair[0], pair[1]);
            reshape = true;
        } else if (name == "color") {
            ReadPair(*child, pair);
            // The value becomes the alpha over white, so 128 gives 0x80FFFFFF. Without the clamp,
            // 256 would lose its bit in the shift and turn the layer fully transparent.
            for (int i = 0; i < 2; ++i)
                m_Layers[i].colour = (uint32_t(std::clamp(pair[i], 0, 255)) << 24) | 0x00FFFFFFu;
        } else if (name == "drops_count") {
            ReadPair(*child, pair);
            SetCounts(pair[0], pair[1]);
        } else if (name == "scale") {
            m_Layers[Front].scale = child->GetFloat("val1");
            m_Layers[Back].scale = child->GetFloat("val2");
            reshape = true;
        }
    }
    // Done after the loop because the corners depend on texture, angle and scale together, and
    // those elements may come in any order.
    if (reshape)
        UpdateDropShapes();
    // The design size is asked for again as it may differ from the one at construction. The area
    // and the active flag must both be set before GenerateDrops, which returns at once while
    // inactive and spreads the drops over the area.
    m_Layers[Front].area = m_Clip = DesignArea();
    m_Active = true;
    GenerateDrops();
}

// Each layer gets two directions 5 degrees apart, which neighbouring drops alternate between. The
// tangent is that of the complement: an angle of 45 gives about 1, and smaller angles give larger
// tangents and so a steeper fall.
void CWeatherEffects::SetAngles(int front, int back)
{
    const int angles[2] = {front, back};
    for (int i = 0; i < 2; ++i) {
        LayerState& layer = m_Layers[i];
        layer.tangent = std::tan(static_cast<float>(90 - angles[i]) * kDegrees);
        for (int d = 0; d < 2; ++d) {
            const float t = static_cast<float>(angles[i] + 5 * d) * kDegrees;
            layer.directions[d] = bf::CVector2(std::cos(t), std::sin(t));
        }
    }
}

void CWeatherEffects::SetCounts(int front, int back)
{
    const int counts[2] = {front, back};
    for (int i = 0; i < 2; ++i) {
        if (counts[i] > kMaxDrops || counts[i] < 0)
            bf::CLog::GetInstance().Print("game", 2, "%s: %d drops asked for, %d used", kWeatherFile, counts[i],
                                          std::clamp(counts[i], 0, kMaxDrops));
        // The count bounds the loops over the fixed drops array, so it must stay within
        // 0..kMaxDrops.
        m_Layers[i].count = std::clamp(counts[i], 0, kMaxDrops);
    }
}

// Rotates the rectangle of half sizes hw and hh around its centre by each direction (c, s). With
// direction (1, 0) and a 10 by 40 texture at scale 1 the corners are (-5, -20), (5, -20), (5, 20)
// and (-5, 20), the order BuildLayer's texture coordinates rely on. Without a texture all corners
// fall on the centre.
void CWeatherEffects::UpdateDropShapes()
{
    for (LayerState& layer : m_Layers) {
        const float width = layer.texture ? static_cast<float>(layer.texture->GetWidth()) : 0.0f;
        const float height = layer.texture ? static_cast<float>(layer.texture->GetHeight()) : 0.0f;
        const float hw = width * layer.scale / 2, hh = height * layer.scale / 2;
        for (int d = 0; d < 2; ++d) {
            const float c = layer.directions[d].x, s = layer.directions[d].y;
            bf::CVector2* k = layer.shapes[d].corners;
            k[0] = bf::CVector2(hh * s - hw * c, -(hh * c + hw * s));
            k[1] = bf::CVector2(hh * s + hw * c, hw * s - hh * c);
            k[2] = bf::CVector2(hw * c - hh * s, hh * c + hw * s);
            k[3] = bf::CVector2(-(hh * s + hw * c), hh * c - hw * s);
        }
    }
}

void CWeatherEffects::GenerateDrops()
{
    if (!m_Active)
        return;
    GenerateLayer(m_Layers[Front]);
    if (!m_BackHidden)
        GenerateLayer(m_Layers[Back]);
}

void CWeatherEffects::GenerateLayer(LayerState& layer)
{
    const int w = layer.area.width, h = layer.area.height;
    // An area without width or height gets no drops (and no division by it).
    if (w <= 0 || h <= 0)
        return;
    // The horizontal distance a drop drifts over the whole fall; straight or
    // backward slants (angle 90 or more) fall straight down.
    const float span = layer.tangent > 0 ? static_cast<float>(h) / layer.tangent : 0.0f;
    // Drops move left as they fall, so the start band reaches past the right edge by the whole
    // drift; otherwise the lower right would stay empty. At 45 degrees and 1366 by 768 the band is
    // about 1366 + 768 = 2134 wide.
    const int64_t across = std::max<int64_t>(1, static_cast<int64_t>(static_cast<float>(w) + span));
    for (int i = 0; i < layer.count; ++i) {
        layer.drops[i].x = static_cast<int>(bf::Random() % across) + layer.area.x + 1;
        layer.drops[i].y = bf::Random() % h + 1;
    }
    // Pixels moved left for each pixel fallen, 0 for a straight fall. The check above keeps the
    // height from being zero.
    layer.slope = span / static_cast<float>(h);
    // An amplitude runs from w / 70 to just under twice that: 19 to 37 for a width of 1366. Below
    // 70 the quotient is 0 and would be an invalid divisor, hence the separate case.
    for (int& amplitude : layer.sway)
        amplitude = w < 70 ? 0 : w / 70 + bf::Random() % (w / 70);
}

void CWeatherEffects::BuildLayer(int index, int64_t timeMs, const bf::CMatrix3& transform, const bf::CRectF& uv,
                                 std::vector<std::vector<platform::Vertex>>& groups) const
{
    const LayerState& layer = m_Layers[index];
    const bf::CRect& area = layer.area;
    if (area.width <= 0 || area.height <= 0) {
        groups.clear();
        return;
    }
    const int64_t h = area.height;
    // The offset grows by the speed every second for the whole run; only its
    // remainder by the height matters, taken in 128 bits so that no clock
    // and speed overflow.
    const int64_t fall = static_cast<int64_t>((static_cast<__int128>(timeMs) * layer.speed / 1000) % h);
    // Indexed by corner in the same order as the shapes: top left, top right, bottom right, bottom
    // left.
    const float u[4] = {uv.x, uv.width, uv.width, uv.x};
    const float v[4] = {uv.y, uv.y, uv.height, uv.height};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
    // The groups of the last call are filled again, so that a layer drawn
    // every frame allocates nothing once its groups have grown.
    size_t used = 0;
    for (int start = 0; start < layer.count; start += kGroupSize) {
        if (used == groups.size())
            groups.emplace_back();
        std::vector<platform::Vertex>& group = groups[used];
        group.clear();
        const int end = std::min(layer.count, start + kGroupSize);
        group.reserve(size_t(end - start) * 6);
        for (int i = start; i < end; ++i) {
            const int r = i - start;
            const bf::CPoint& drop = layer.drops[i];
            // Within the area: the back layer's drops fall inside its rectangle.
            const int64_t fallen = ((drop.y + fall) % h + h) % h;
            // The double remainder keeps the fallen distance in 0..h-1 even for a negative speed:
            // with y 10, fall -100 and height 768 it is 678.
            const float y = static_cast<float>(fallen) + static_cast<float>(area.y);
            float x = static_cast<float>(drop.x) - static_cast<float>(fallen) * layer.slope;
            // The sine's argument grows by 31.4 over the full height, about five complete swings,
            // and the index within the group shifts the phase so that neighbours do not swing
            // together.
            if (m_Sway)
                x += std::sin(static_cast<float>(r) + static_cast<float>(fallen) / static_cast<float>(h) * 31.4f) *
                     static_cast<float>(layer.sway[r % kSwayCount]);
            const auto inside = [x, y](const bf::CRect& rect) {
                return x >= float(rect.x) && x < float(rect.x + rect.width) && y >= float(rect.y) &&
                       y < float(rect.y + rect.height);
            };
            // Drift and sway can carry a drop out of its area, and the back rectangle may reach
            // beyond the design area, so both are tested. Only the centre counts: a drop across
            // the edge is drawn whole.
            if (!inside(area) || !inside(m_Clip))
                continue;
            const Shape& shape = layer.shapes[r % 2];
            for (int corner : kCorners) {
                const float px = x + shape.corners[corner].x, py = y + shape.corners[corner].y;
                platform::Vertex vertex;
                vertex.x = px * transform.m00 + py * transform.m10 + transform.m20;
                vertex.y = px * transform.m01 + py * transform.m11 + transform.m21;
                vertex.diffuse = layer.colour;
                vertex.u = u[corner];
                vertex.v = v[corner];
                group.push_back(vertex);
            }
        }
        // A group whose drops were all skipped is not counted, so the next hundred drops reuse its
        // slot and the caller gets no empty group.
        if (!group.empty())
            ++used;
    }
    groups.resize(used);
}

void CWeatherEffects::Draw(bf::CRenderer& renderer)
{
    // Weather applied with an empty scene name shows over every scene; otherwise it shows only
    // while its own scene is current.
    if (!m_Active || (!m_AppliedScene.empty() && m_AppliedScene != m_CurrentScene))
        return;
    bf::CRendererTextures& textures = bf::GetRendererTextures();
    const bf::CMatrix3 transform = renderer.GetTransform().Multiply(renderer.GetStateStack()->GetAspectMatrix());
    bf::CRenderBatch& batch = *renderer.GetRenderBatch();
    // Read once so that both layers are placed for the same moment.
    const int64_t now = bf::CTimeManager::GetInstance().GetTime();
    for (int index = Front; index <= Back; ++index) {
        if (index == Back && m_BackHidden)
            break;
        const LayerState& layer = m_Layers[index];
        bf::CSurface* surface = layer.texture ? textures.GetSurface(layer.texture) : nullptr;
        platform::ITexture* device = surface ? textures.GetD3DTexture(surface) : nullptr;
        if (!device)
            continue;
        batch.SetBlendMode(bf::BlendNormal);
        batch.SetTexture(0, device);
        std::vector<std::vector<platform::Vertex>>& groups = m_Groups[index];
        BuildLayer(index, now, transform, textures.GetUVRect(layer.texture), groups);
        for (const std::vector<platform::Vertex>& group : groups)
            batch.AddVertices(platform::D3DPT_TRIANGLELIST, group.data(), uint32_t(group.size()));
    }
}

} // namespace game
