#pragma once
// A scene object that plays a video file (opaque, or with an alpha video
// beside it), centred on its position at its size, turned and mirrored.
// It opens when its scene is entered with its started flag set or when it
// is played, closes when its scene is left for an ordinary scene, and a
// video that does not loop closes itself at its end. Hit by its rectangle.
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/Color.h"
#include "graphics/Video.h"
#include "quest/SceneObject.h"

namespace qe {

class CVideoObject : public CSceneObject {
public:
    static constexpr int kKind = KindVideo;
    static constexpr const char* kTypeWord = "Video";

    enum VideoFlag : uint16_t { VideoTranslucent = 1, VideoStarted = 2, VideoFlipH = 4, VideoFlipV = 8 };

    explicit CVideoObject(CScene* scene) : CSceneObject(scene) {}
    ~CVideoObject() override;

    void InitFromRecord(const CObjectRecord& record) override;
    // Advances an open video; closes one that does not loop at its end.
    void Update() override;
    bool HitTest(const bf::CPoint& point) override;
    int GetKind() const override { return kKind; }
    // A copy of the settings; the copy opens a video of its own when played.
    std::unique_ptr<CSceneObject> Clone() const override;
    void SetPosition(float x, float y) override { m_Position = bf::CVector2(x, y); }
    bf::CVector2 GetPosition() const override { return m_Position; }
    bf::CVector2 GetSize() const override { return m_Size; }
    void SetSize(float width, float height) override { m_Size = bf::CVector2(width, height); }
    float GetAngle() const override { return m_Angle; }
    void SetAngle(float radians) override { m_Angle = radians; }
    // GUID, then the flags with bit 30 for the started flag.
    void SaveState(CStateWriter& writer) const override;
    bool LoadState(CStateReader& reader) override;
    void Render(bf::CRenderer& renderer) override;

    // Opens the video again from its beginning (started when it loops).
    void Play();
    // Not started, and closed.
    void Stop();
    void OnSceneEnter();
    void OnSceneLeave();
    bool IsLooping() const;
    bool IsOpen() const { return m_Video != nullptr; }
    bool IsPlayFlagSet() const { return (m_VideoFlags & VideoStarted) != 0; }
    // Of the open video, in ms; 0 when none is open.
    int GetDuration() const;
    int GetPlayPosition() const;
    void SetColor(const bf::CColor& color) { m_Color = color; }
    const bf::CColor& GetColor() const { return m_Color; }
    bf::graphics::CVideo* GetVideo() const { return m_Video.get(); }

private:
    CVideoObject(const CVideoObject& other);
    void Open();
    void Release();

    std::unique_ptr<bf::graphics::CVideo> m_Video;
    uint16_t m_VideoFlags = 0;
    const CVideoRecord* m_VideoRecord = nullptr;
    bf::CVector2 m_Position;
    bf::CVector2 m_Size;
    float m_Angle = 0;
    bf::CColor m_Color;
};

} // namespace qe
