#pragma once
// The animated objects of a clip: the shared playback machinery (clock,
// key-point track, loop mode and direction, interpolation, sound and event
// points) and the transform a clip hands to its objects. The kinds supply the
// drawable state through the virtual setters and getters; the base never
// draws. Main thread only.
#include <cstdint>

#include "anim/ClipLibrary.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"
#include "core/TimeManager.h"

namespace bf {
class CRenderer;
// The renderer of graphics/Renderer.h under the subsystem's name.
namespace graphics {
using CRenderer = bf::CRenderer;
}
} // namespace bf

namespace bf::misc::anim {

class CClip;
class CClipObject;

// A position, corners relative to it and an angle (radians).
struct COrientedQuad {
    CVector2 m_Position;
    CQuad m_Corners;
    float m_Angle = 0;

    // Each corner rotated by the angle about the origin, plus the position.
    CQuad GetWorldCorners() const;
    bool Contains(const CVector2& point) const;
    // Unit coordinates of a point within the corners, in the quad's own frame.
    CVector2 PointToUnit(const CVector2& point) const;
    // The world point at unit coordinates.
    CVector2 UnitToPoint(float u, float v) const;
};

// From a clip's declaration space into the space its objects are evaluated in.
struct CClipTransform {
    CVector2 m_Scale{1, 1};
    CVector2 m_Translation;
    CVector2 m_Origin;
    float m_Angle = 0;
    uint8_t m_Identity = 1;

    static CClipTransform Identity();
    // The clip placed at a position with a size, an angle and flip flags
    // (bit 0 x, bit 1 y) over its declared rectangle. A declared width or
    // height of 0 scales that axis by 1.
    static CClipTransform FromClip(const ClipDeclaration& declaration, const CVector2& position, float width,
                                   float height, float angle, int flipFlags);
    static CClipTransform FromClip(const CRectF& declared, const CVector2& position, float width, float height,
                                   float angle, int flipFlags);
    // The placement of a clip: its position, stored size, angle and flags
    // over its declared rectangle.
    static CClipTransform FromClip(const CClip& clip);

    CVector2 TransformPoint(const CVector2& point) const;
    float TransformAngle(float angle) const;
    // Corner offsets turned into the parent's frame, scaled there and turned
    // back by the key's angle.
    CQuad TransformCorners(const CQuad& corners, float keyAngle) const;
    bool IsIdentity() const { return m_Identity != 0; }
};

// Receives the ids of event points.
class CClipEventListener {
public:
    virtual ~CClipEventListener() = default;
    virtual void OnClipEvent(const ClipId& id) = 0;
};

// What the base needs of a bound path: implemented by the path kind.
class CClipPath {
public:
    virtual ~CClipPath() = default;
    // The curve point at a parameter in 0..1.
    virtual CVector2 GetCurvePoint(float parameter) const = 0;
    // The parameter of the curve point nearest to a point.
    virtual float FindNearestParameter(const CVector2& point) const = 0;
    virtual bool IsPathClosed() const = 0;
};

// The process-wide list of the sounds clip objects started. None of these
// creates the audio manager: without one, the sounds are gone and dropped.
void RegisterClipSound(const CClipObject* object, int handle);
// Drops the object's sounds that no longer play.
void PruneClipSounds(const CClipObject* object);
// Stops the object's sounds at once and drops them.
void StopClipSounds(const CClipObject* object);
void PauseClipSounds(const CClipObject* object, bool pause);
// Silences the object's sounds, or gives them back their type's volume.
void MuteClipSounds(const CClipObject* object, bool muted);
// The number of registered sounds of the object.
int CountClipSounds(const CClipObject* object);

class CClipObject {
public:
    enum State : uint8_t { StatePlaying = 0, StatePaused = 1, StateStopped = 2 };

    // Finds a clip's path by id for LoadFromDeclaration (null: none).
    class LoadPathHelper {
    public:
        virtual ~LoadPathHelper() = default;
        virtual CClipPath* FindPath(const ClipId& id) = 0;
    };

    // With a clock the object runs on a timer of its own on that clock;
    // without one its clock is the root time since construction.
    explicit CClipObject(CClock* clock = nullptr);
    CClipObject(const CClipObject& other);
    CClipObject& operator=(const CClipObject&) = delete;
    virtual ~CClipObject();

    virtual void Draw(graphics::CRenderer& renderer) = 0;
    virtual void Update() {}
    virtual ClipId GetResourceName() const { return ClipId(); }
    virtual CVector2 GetPosition() const = 0;
    virtual void SetCorners(const CQuad& quad) = 0;
    virtual CQuad GetCorners() const = 0;
    virtual void ResetCorners() = 0;
    virtual void SetAngle(float radians) = 0;
    virtual float GetAngle() const = 0;
    virtual void SetColor(const CColor& color) = 0;
    virtual CColor GetColor() const = 0;
    virtual void SetAdditive(bool additive) = 0;
    virtual bool IsAdditive() const = 0;
    virtual int GetFlags() const = 0;
    virtual void SetFlags(int flags) = 0;
    virtual void AddFlags(int bits) { SetFlags(GetFlags() | bits); }
    virtual void RemoveFlags(int bits) { SetFlags(GetFlags() & ~bits); }
    virtual int GetCommandFlags() const = 0;
    virtual void SetCommandFlags(int flags) = 0;
    virtual void AddCommandFlags(int bits) { SetCommandFlags(GetCommandFlags() | bits); }
    virtual void RemoveCommandFlags(int bits) { SetCommandFlags(GetCommandFlags() & ~bits); }
    virtual void Reserved(int) {}
    virtual void SetPath(CClipPath* path) { m_Path = path; }
    virtual COrientedQuad GetOrientedQuad() const;
    virtual bool ContainsPoint(const CVector2& point) const;
    virtual void RefreshResources() {}
    virtual void LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths);
    virtual const char* GetTypeName() const = 0;
    virtual CClipObject* Clone() const = 0;
    virtual void SetMuted(bool muted);
    virtual void StopSounds();
    virtual void SetTime(int ms, bool evaluate, const CClipTransform& transform);
    virtual void AdvanceTo(int ms, bool evaluate, const CClipTransform& transform);
    virtual void Play();
    virtual void Pause();
    virtual void Stop();
    virtual void SetPosition(const CVector2& point) = 0;

    // The object clock in milliseconds.
    int GetTime() const;
    // The last key's time, doubled in ping-pong mode; 0 without key points.
    int GetDuration() const;
    // The clock's position inside one pass of the track.
    int GetCyclePosition() const;
    void UpdateIfTimeChanged(const CClipTransform& transform);
    void Evaluate(const CClipTransform& transform);
    // Projects the point onto the path when the item snaps to a bound path.
    void SetPositionOnPath(const CVector2& point);

    ClipId GetId() const;
    // The item the object was loaded from; null before loading.
    const ClipItemDeclaration* GetDeclaration() const { return m_Declaration; }
    void SetEventListener(CClipEventListener* listener) { m_Listener = listener; }
    void SetUserFlags(int flags) { m_UserFlags = flags; }
    int GetUserFlags() const { return m_UserFlags; }
    void SetVisible(bool visible) { m_Visible = visible ? 1 : 0; }
    bool IsVisible() const { return m_Visible != 0; }
    bool IsMuted() const { return m_Muted != 0; }
    int GetState() const { return m_State; }
    int GetKeyCount() const { return m_Declaration ? m_Declaration->m_KeyPointCount : 0; }
    bool IsSnapped() const { return m_Declaration && m_Declaration->m_Snap; }
    CClipPath* GetPath() const { return m_Path; }
    int GetLoopMode() const { return m_LoopMode; }
    int GetDirection() const { return m_Direction; }
    // Values other than 0, 1, 2 (0, 1) leave the mode (direction) unchanged.
    void SetLoopMode(int mode);
    void SetDirection(int direction);
    const ClipKeyPoint* GetKeyPoints() const { return m_KeyPoints; }
    const ClipKeyPoint& GetInterpolatedKey() const { return m_Interpolated; }
    int GetLastEvaluatedTime() const { return m_LastTime; }

    const ClipKeyPoint* FindKeyPoint(int time) const;
    ClipKeyPoint* FindKeyPointForEdit(int time);
    void MakeKeyPointsOwned();
    void ReleaseKeyPoints();
    ClipKeyPoint CaptureKeyPoint() const;
    ClipId GetSoundIdAt(int time) const;

    // The pose between two keys at a fraction into the interpolated key.
    void Interpolate(const ClipKeyPoint& from, const ClipKeyPoint& to, float fraction);
    // A path parameter between two keys' parameters (the short way round a
    // closed path).
    static float InterpolatePathParameter(float from, float to, float fraction, bool closed);
    // Sets the key's pose; fires its sound point and event point at the match
    // time (-1: none), the key having been reached at the given object time.
    void ApplyKeyPoint(const ClipKeyPoint& key, int matchTime, int reached, const CClipTransform& transform);

private:
    void SetClock(int ms);
    void MakeKeyPointsOwnedFrom(const ClipKeyPoint* source);
    void EnsureTimer();
    bool HasSpan() const;
    void FireSoundPoint(int matchTime, int reached);
    void FireEventPoint(int matchTime);

    CClipPath* m_Path = nullptr;
    const ClipItemDeclaration* m_Declaration = nullptr;
    int m_UserFlags = 0;
    uint8_t m_Muted = 0;
    uint8_t m_Visible = 1;
    uint8_t m_KeyPointsOwned = 0;
    uint8_t m_State = StateStopped;
    uint8_t m_LoopMode = ClipLoopClamp;
    uint8_t m_Direction = 0;
    int m_LastTime = -1;
    ClipKeyPoint* m_KeyPoints = nullptr;
    const ClipKeyPoint* m_From = nullptr;
    const ClipKeyPoint* m_To = nullptr;
    ClipKeyPoint m_Interpolated{};
    CTimerPtr m_Timer;
    int m_StartTime = 0;
    CClipEventListener* m_Listener = nullptr;
};

} // namespace bf::misc::anim
