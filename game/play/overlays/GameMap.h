#pragma once
// The travel map: a full-screen overlay of up to seven pages, each a
// background picture with up to fifteen scene signs, read once from
// "properties/map_settings.xml". The script opens and closes signs and picks
// the page; the player opens the map from the panel's compass, sees the open
// scenes, a pin on the scene he stands in (a registered sub-scene counts as
// its sign's scene) and an act sign where something can be done now (worked
// out when the map opens; a check box hides them), and travels to an open
// scene by clicking its sign.
//
// The map is laid out for a 1366-pixel-wide area: map coordinates are design
// coordinates plus (1366 - design width) / 2, so a narrower screen shows its
// middle. While shown it owns panel mode 5 and takes every click and hover;
// it fades in and out over 333 ms. The page, the check box and the opened
// signs are saved with the panel: 428 bytes, while the declared reserve
// stays at 110 bytes (the saved panel section size depends on it; the spare
// reserves of the other parts take the difference). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/Geometry.h"
#include "game/play/panel/PanelSupport.h"
#include "game/profile/DesignSize.h"
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
class CTexture;
}
namespace bf::core {
class CSettingsGroup;
}
namespace bf::graphics {
class CFont;
}
namespace bf::misc::anim {
class CClip;
}
namespace qe {
class CQuest;
class CScene;
class CStateReader;
class CStateWriter;
}

namespace game {

class CGamePanel;
class CSceneStack;

class CGameMap {
public:
    static constexpr int kPageCount = 7;
    static constexpr int kSignsPerPage = 15;
    static constexpr int kDeclaredStateSize = 110;
    static constexpr int kSavedSize = 8 + 4 * kPageCount * kSignsPerPage;
    static constexpr int kFadeMs = 333;
    static constexpr int kLayoutWidth = kDesignWidth;
    enum State { Hidden = kOverlayHidden, FadingIn = kOverlayFadingIn, Shown = kOverlayShown, FadingOut = kOverlayFadingOut };

    struct MapImage {
        bf::CTexture* texture = nullptr;
        bf::CRect rect;
    };
    struct MapSceneSign {
        MapImage location;
        MapImage label;
        std::u16string caption;
        qe::RecordName id;
        bool opened = false;
        bool act = false;
    };
    struct MapPage {
        bf::CTexture* background = nullptr;
        MapSceneSign signs[kSignsPerPage];
        int signCount = 0;
    };

    CGameMap();
    ~CGameMap();
    CGameMap(const CGameMap&) = delete;
    CGameMap& operator=(const CGameMap&) = delete;

    // The panel whose mode the map takes and whose strip and helper it asks;
    // the scene stack whose main scene is "here".
    void Init(CGamePanel* panel, CSceneStack* sceneStack);
    void SetQuest(const qe::CQuest* quest) { m_Quest = quest; }
    // Whether the hidden-object item panel has a list with items left for a
    // scene; without one no scene has.
    void SetHogQuery(std::function<bool(const qe::RecordName&)> query) { m_HasHog = std::move(query); }

    // Reads the settings file; pages beyond 7 and signs beyond 15 a page are
    // cut, with an error in the log.
    void LoadSettings();
    // The same from the file's root element.
    void ReadSettings(const bf::core::CSettingsGroup& root);
    void Open();
    void CloseNow();
    void BeginClose() { m_State = FadingOut; }
    void Update();
    void Draw(bf::CRenderer& renderer);
    bool OnClick(const bf::CPoint& point);
    bool OnMouseMove(const bf::CPoint& point);
    bool IsFading() const { return m_State == FadingIn || m_State == FadingOut; }
    void UpdateLayout();

    // Outside 0..6 the page stays.
    void SetPage(int page);
    // Only signs of the current page are searched; the gallery items of the
    // scene are unlocked either way.
    void OpenScene(const qe::RecordName& id);
    void CloseScene(const qe::RecordName& id);
    void ResetScenes();
    void UnlockGalleryItems(const qe::RecordName& id);

    int GetStateSize() const { return kDeclaredStateSize; }
    // What SaveState writes, beyond the declared reserve.
    int GetSavedSize() const { return kSavedSize; }
    void SaveState(qe::CStateWriter& writer) const;
    // False, the map unchanged, for a page outside 0..6 or a short block.
    bool LoadState(qe::CStateReader& reader);

    bf::CPoint ToMapPoint(const bf::CPoint& point) const;
    int GetState() const { return m_State; }
    float GetOpacity() const { return m_Opacity; }
    bool IsShown() const { return m_IsShown; }
    int GetPage() const { return m_Page; }
    int GetPageCount() const { return m_PageCount; }
    int GetCurrentSign() const { return m_CurrentSign; }
    bool IsActCheck() const { return m_ActCheck; }
    bool IsArrowShown() const { return m_ArrowShown; }
    int GetCloseButtonState() const { return m_CloseButtonState; }
    float GetOffset() const { return m_Offset; }
    const MapPage& GetMapPage(int page) const { return m_Pages[page]; }
    const bf::CRect& GetActCheckBox() const { return m_CheckBack.rect; }
    const bf::CRect& GetCloseButton() const { return m_CloseRect; }
    // The sign that owns a sub-scene; empty when none does.
    qe::RecordName GetSubSceneOwner(const qe::RecordName& scene) const;

private:
    // The first opened sign of the current page under a map point, or -1.
    int FindSign(const bf::CPoint& mapPoint) const;
    bool ComputeAct(const MapSceneSign& sign) const;
    bool UsableIn(qe::CScene* scene, const qe::RecordName& item) const;
    // A close-up hint from the scene with the item at a link distance of at
    // most maxDistance.
    bool CloseupHintFrom(qe::CScene* scene, const qe::RecordName& item, int maxDistance) const;
    void DrawImage(bf::CRenderer& renderer, const MapImage& image) const;

    int m_State = Hidden;
    float m_Opacity = 0;
    int m_Page = 0;
    int m_PageCount = 0;
    int m_CurrentSign = -1;
    MapPage m_Pages[kPageCount];
    bf::CTexture* m_SignClosed = nullptr;
    bf::CTexture* m_SignPin = nullptr;
    bf::CTexture* m_SignAct = nullptr;
    bf::graphics::CFont* m_CaptionFont = nullptr;
    bf::graphics::CFont* m_LegendFont = nullptr;
    std::u16string m_ActLegend;
    std::u16string m_PinLegend;
    bf::CPoint m_ActLegendAnchor;
    bf::CPoint m_PinLegendAnchor;
    MapImage m_CheckBack;
    MapImage m_CheckMark;
    MapImage m_AskBack;
    MapImage m_AskMark;
    MapImage m_PinLegendIcon;
    MapImage m_ActLegendIcon;
    std::unique_ptr<bf::misc::anim::CClip> m_Arrow;
    std::map<std::string, qe::RecordName> m_SubScenes;
    bool m_IsShown = false;
    bool m_ActCheck = true;
    bool m_ArrowShown = false;
    float m_Offset = 0;
    int m_CloseButtonState = 0;
    bf::CTexture* m_CloseNormal = nullptr;
    bf::CTexture* m_CloseSelected = nullptr;
    bf::CRect m_CloseRect{1109, 15, 83, 85};

    CGamePanel* m_Panel = nullptr;
    CSceneStack* m_SceneStack = nullptr;
    const qe::CQuest* m_Quest = nullptr;
    std::function<bool(const qe::RecordName&)> m_HasHog;
};

} // namespace game
