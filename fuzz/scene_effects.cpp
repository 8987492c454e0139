// Reads arbitrary bytes as the shake templates and the weather file: the
// bytes up to the first NUL are the templates' XML, the rest the weather's.
// Every template's shake runs a few seconds on the clock and its offsets and
// zoom stay finite; every scene of the weather table is applied, its layers
// keep at most their drop limit, and their vertices stay finite at an early
// and a very late time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Matrix3.h"
#include "game/play/scene/SceneEffects.h"
#include "game/play/scene/WeatherEffects.h"
#include "platform/MessageBox.h"

namespace {

bool Finite(float value) { return std::isfinite(value); }

void RunShakes(const char* text, size_t length) {
    game::CSceneEffectManager effects;
    effects.ParseTemplates(text, length);
    for (const game::CShakeTemplate& shake : effects.GetTemplates()) {
        auto effect = std::make_shared<game::CShakeSceneEffect>(nullptr);
        effects.AddEffect(effect);
        effect->SetTemplate(shake.m_Id.Chars());
        for (int frame = 0; frame < 200; ++frame) {
            effects.Update(16);
            const bf::CVector2 offset = effect->GetOffset();
            if (!Finite(offset.x) || !Finite(offset.y)) std::abort();
            for (const game::SceneEffectPtr& e : effects.GetActive())
                if (auto* zoom = dynamic_cast<game::CDrawAttentionEffect*>(e.get()))
                    if (!Finite(zoom->GetZoom())) std::abort();
        }
        effects.Clear();
    }
}

void RunWeather(const char* text, size_t length) {
    game::CWeatherEffects weather;
    weather.ParseSceneTable(text, length);
    std::vector<std::vector<platform::Vertex>> groups;
    for (const auto& entry : weather.GetSceneTable()) {
        weather.OnSceneChanged(entry.first.c_str());
        for (int layer = 0; layer < 2; ++layer) {
            if (weather.GetDropCount(layer) > game::CWeatherEffects::kMaxDrops) std::abort();
            for (const int64_t time : {int64_t(0), int64_t(1) << 40}) {
                weather.BuildLayer(layer, time, bf::CMatrix3(), bf::CRectF(0, 0, 1, 1), groups);
                for (const auto& group : groups)
                    for (const platform::Vertex& v : group)
                        if (!Finite(v.x) || !Finite(v.y)) std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = data + size;
    const uint8_t* split = std::find(data, end, uint8_t(0));
    RunShakes(reinterpret_cast<const char*>(data), size_t(split - data));
    const uint8_t* rest = split == end ? end : split + 1;
    RunWeather(reinterpret_cast<const char*>(rest), size_t(end - rest));
    platform::ClearRecordedMessageBoxes();
    return 0;
}
