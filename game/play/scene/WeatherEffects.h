#pragma once
// Falling drops (rain, or any falling texture) over the scenes that
// "properties/weather_effects.xml" names: a front layer over the whole design
// area and an optional back layer in a rectangle of the picture. A drop's
// place is a function of its random start point and the clock, so nothing
// is stepped frame by frame. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "core/Settings.h"
#include "platform/Device.h"

namespace bf {
class CRenderer;
class CTexture;
} // namespace bf
namespace qe {
class CSceneView;
}

namespace game {

class CWeatherEffects {
public:
    static constexpr int kMaxDrops = 2000;
    static constexpr int kSwayCount = 20;
    enum Layer { Front = 0, Back = 1 };

    // Reads the file; the front area is the design size.
    CWeatherEffects();
    CWeatherEffects(const CWeatherEffects&) = delete;
    CWeatherEffects& operator=(const CWeatherEffects&) = delete;

    // Reads the file again and fills the scene table from its "scenes".
    void LoadSceneTable();
    // The same from a document's text (the file's reader).
    void ParseSceneTable(const char* text, std::size_t length);
    // A main scene became current: its weather, when the table has one.
    void OnSceneChanged(const qe::CSceneView& view);
    void OnSceneChanged(const char* sceneName);
    void ApplyWeather(const std::string& weatherId, const std::string& sceneName);
    void Draw(bf::CRenderer& renderer);

    // The screen vertices (two triangles a drop) the layer shows at the time
    // in milliseconds, in groups of up to 100 drops; the transform takes
    // design pixels to the screen; uv is (left, top, right, bottom). The
    // groups given are refilled (their memory reused).
    void BuildLayer(int layer, int64_t timeMs, const bf::CMatrix3& transform, const bf::CRectF& uv,
                    std::vector<std::vector<platform::Vertex>>& groups) const;

    bool IsActive() const { return m_Active; }
    bool IsBackHidden() const { return m_BackHidden; }
    bool IsSwaying() const { return m_Sway; }
    int GetDropCount(int layer) const { return m_Layers[layer].count; }
    const bf::CRect& GetArea(int layer) const { return m_Layers[layer].area; }
    float GetSlope(int layer) const { return m_Layers[layer].slope; }
    const std::map<std::string, std::string>& GetSceneTable() const { return m_SceneTable; }
    // The layer's drop start point (for checks of the drawing).
    bf::CPoint GetDrop(int layer, int index) const { return m_Layers[layer].drops[index]; }

private:
    struct Shape {
        bf::CVector2 corners[4];
    };
    struct LayerState {
        bf::CRect area;
        bf::CTexture* texture = nullptr;
        int speed = 2320;
        int count = 1000;
        uint32_t colour = 0xFFFFFFFFu;
        float scale = 1.0f;
        float tangent = 0;
        float slope = 0;
        bf::CVector2 directions[2];
        Shape shapes[2];
        bf::CPoint drops[kMaxDrops];
        int sway[kSwayCount] = {};
    };

    void ReadDocument();
    void FillSceneTable();
    void ReadPair(const bf::core::CSettingsGroup& child, int values[2]) const;
    void SetAngles(int front, int back);
    void SetCounts(int front, int back);
    void UpdateDropShapes();
    void GenerateDrops();
    void GenerateLayer(LayerState& layer);

    bf::core::CSettings m_Document;
    LayerState m_Layers[2];
    bf::CRect m_Clip;
    bool m_BackHidden = true;
    bool m_Sway = false;
    bool m_Active = false;
    std::string m_CurrentScene;
    std::string m_AppliedScene;
    std::map<std::string, std::string> m_SceneTable;
    // Each layer's vertex groups, kept from frame to frame for their memory.
    std::vector<std::vector<platform::Vertex>> m_Groups[2];
};

} // namespace game
