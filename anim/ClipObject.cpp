/*
 * Turns clock time into the pose of one animated clip item and fires the sounds and events tied to
 * its key points. LoadFromDeclaration points the object at key points inside the declaration's
 * record, which stay shared until an edit copies them. Evaluate walks the track from m_LastTime to
 * the current time, applies the keys it passes, then blends between the two neighbours of the
 * present moment. Play, Pause, Stop, SetTime and AdvanceTo steer that walk through the clock,
 * m_State and m_LastTime. Started sounds sit in one registry shared by all objects and keyed by
 * object address, while CClipTransform carries poses from the clip's declared rectangle to its
 * actual place.
 */
#include "anim/ClipObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "anim/Clip.h"
#include "sound/AudioManager.h"

namespace bf::misc::anim {

namespace {

CVector2 Rotate(const CVector2& p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return CVector2(c * p.x - s * p.y, s * p.x + c * p.y);
}

float Lerp(float from, float to, float f) { return from + (to - from) * f; }

CVector2 Lerp(const CVector2& from, const CVector2& to, float f) {
    return CVector2(Lerp(from.x, to.x, f), Lerp(from.y, to.y, f));
}

int16_t LerpChannel(int16_t from, int16_t to, float f) {
    // The subtraction is done in int, so the difference of two channels cannot overflow int16_t.
    // The result is truncated: 200 to 101 at 0.5 gives 150.5, stored as 150.
    return static_cast<int16_t>(static_cast<float>(from) + static_cast<float>(to - from) * f);
}

// |k| reduced to its fractional part above 1.001, then mirrored for a
// negative parameter.
float NormalizeParameter(float k) {
    float u = std::fabs(k);
    // The margin keeps 1.0 as the end of the path instead of wrapping it to 0. So 1.25 becomes
    // 0.25, and -0.25 becomes 0.75 through the mirroring below.
    if (u > 1.001f) u -= std::floor(u);
    return k < 0 ? 1.0f - u : u;
}

// The object pointer serves only as a key to compare and is never dereferenced here.
struct ClipSound {
    const CClipObject* object;
    int handle;
};

// Never destroyed: a clip object held by a static object may go after it at
// exit.
std::vector<ClipSound>& Registry() {
    static auto* sounds = new std::vector<ClipSound>;
    return *sounds;
}

bool HasSounds(const CClipObject* object) {
    for (const ClipSound& entry : Registry())
        if (entry.object == object) return true;
    return false;
}

// Drops the object's pairs the test accepts; the last pair moves into each
// freed place.
template <class Test>
void RemoveSounds(const CClipObject* object, Test test) {
    auto& sounds = Registry();
    for (std::size_t i = 0; i < sounds.size();) {
        if (sounds[i].object == object && test(sounds[i].handle)) {
            // The index stays where it is, because the pair moved in from the end has not been
            // tested yet.
            sounds[i] = sounds.back();
            sounds.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace

// --- the clip-sound registry ---------------------------------------------------

void RegisterClipSound(const CClipObject* object, int handle) { Registry().push_back({object, handle}); }

// The registry never creates the audio manager: a clip object may go after
// it at exit, and once it is gone none of its sounds plays.
void PruneClipSounds(const CClipObject* object) {
    if (!HasSounds(object)) return;
    sound::CAudioManager* audio = sound::CAudioManager::FindInstance();
    RemoveSounds(object, [audio](int handle) { return !audio || !audio->IsSoundPlaying(handle); });
}

void StopClipSounds(const CClipObject* object) {
    if (!HasSounds(object)) return;
    sound::CAudioManager* audio = sound::CAudioManager::FindInstance();
    // The test has a side effect. RemoveSounds checks the object before it calls the test, so only
    // this object's handles are stopped, each one once.
    RemoveSounds(object, [audio](int handle) {
        if (audio) audio->StopSound(handle, 0);
        return true;
    });
}

void PauseClipSounds(const CClipObject* object, bool pause) {
    sound::CAudioManager* audio = sound::CAudioManager::FindInstance();
    if (!audio || !HasSounds(object)) return;
    // The loop runs over the live registry, so nothing called from here may add or remove a pair.
    for (const ClipSound& entry : Registry())
        if (entry.object == object) audio->PauseSound(entry.handle, pause);
}

void MuteClipSounds(const CClipObject* object, bool muted) {
    sound::CAudioManager* audio = sound::CAudioManager::FindInstance();
    if (!audio || !HasSounds(object)) return;
    // Unmuting goes back to the volume of the sound's type; a volume set on the single handle
    // before muting is not remembered.
    for (const ClipSound& entry : Registry())
        if (entry.object == object)
            audio->SetSoundVolume(entry.handle, muted ? 0.0f : audio->GetSoundTypeVolume(entry.handle), 0, 0);
}

int CountClipSounds(const CClipObject* object) {
    int count = 0;
    for (const ClipSound& entry : Registry())
        if (entry.object == object) ++count;
    return count;
}

// --- COrientedQuad ---------------------------------------------------------------

CQuad COrientedQuad::GetWorldCorners() const {
    CQuad world;
    // The corners are relative to the position, so they turn about it first and are moved
    // afterwards. PointToUnit undoes the same two steps in the opposite order.
    for (int i = 0; i < 4; ++i) world.corners[i] = Rotate(m_Corners.corners[i], m_Angle).Add(m_Position);
    return world;
}

bool COrientedQuad::Contains(const CVector2& point) const {
    return GetWorldCorners().Contains(point.x, point.y);
}

CVector2 COrientedQuad::PointToUnit(const CVector2& point) const {
    const CVector2 local = Rotate(CVector2(point.x - m_Position.x, point.y - m_Position.y), -m_Angle);
    return QuadPointToUnit(m_Corners, local);
}

CVector2 COrientedQuad::UnitToPoint(float u, float v) const {
    return QuadUnitToPoint(GetWorldCorners(), CVector2(u, v));
}

// --- CClipTransform --------------------------------------------------------------

CClipTransform CClipTransform::Identity() { return CClipTransform(); }

CClipTransform CClipTransform::FromClip(const ClipDeclaration& declaration, const CVector2& position, float width,
                                        float height, float angle, int flipFlags) {
    return FromClip(CRectF(declaration.m_X, declaration.m_Y, declaration.m_Width, declaration.m_Height), position,
                    width, height, angle, flipFlags);
}

CClipTransform CClipTransform::FromClip(const CClip& clip) {
    const CVector2 size = clip.GetStoredSize();
    return FromClip(clip.GetDeclaredRect(), clip.GetPosition(), size.x, size.y, clip.GetAngle(), clip.GetFlags());
}

CClipTransform CClipTransform::FromClip(const CRectF& declaration, const CVector2& position, float width,
                                        float height, float angle, int flipFlags) {
    CClipTransform transform;
    // A clip declared 200 wide and shown 100 wide gets a scale of 0.5, and flip bit 0 turns that
    // into -0.5. A declared side of zero has no ratio and keeps scale 1.
    transform.m_Scale.x = declaration.width != 0 ? width / declaration.width : 1.0f;
    transform.m_Scale.y = declaration.height != 0 ? height / declaration.height : 1.0f;
    if (flipFlags & 1) transform.m_Scale.x = -transform.m_Scale.x;
    if (flipFlags & 2) transform.m_Scale.y = -transform.m_Scale.y;
    transform.m_Translation = position;
    // The declared rectangle's centre goes onto the clip position, as drawing
    // places it.
    transform.m_Origin = CVector2(-(declaration.x + declaration.width / 2), -(declaration.y + declaration.height / 2));
    transform.m_Angle = angle;
    // While this flag is set the Transform methods return their input unchanged, so a transform
    // built from a clip must clear it.
    transform.m_Identity = 0;
    return transform;
}

// The order is fixed: move to the centre, scale, rotate, then place. With a declared rectangle of
// (0, 0, 200, 100), scale 0.5, no angle and position (300, 300), the point (200, 50) becomes (100,
// 0), then (50, 0), then (350, 300).
CVector2 CClipTransform::TransformPoint(const CVector2& point) const {
    if (m_Identity) return point;
    CVector2 q(point.x + m_Origin.x, point.y + m_Origin.y);
    q = CVector2(q.x * m_Scale.x, q.y * m_Scale.y);
    return Rotate(q, m_Angle).Add(m_Translation);
}

float CClipTransform::TransformAngle(float angle) const { return m_Identity ? angle : angle + m_Angle; }

// Scales corners along the clip's axes although they are stored in the item's own unrotated frame.
// Each corner is turned by the key angle, scaled and turned back, so the later rotation by
// TransformAngle's sum does not apply the key angle twice. With scale (2, 1) and a key angle of 90
// degrees, corner (10, 0) turns to (0, 10), is not stretched, and comes back as (10, 0).
CQuad CClipTransform::TransformCorners(const CQuad& corners, float keyAngle) const {
    if (m_Identity) return corners;
    CQuad result;
    for (int i = 0; i < 4; ++i) {
        const CVector2 turned = Rotate(corners.corners[i], keyAngle);
        result.corners[i] = Rotate(CVector2(turned.x * m_Scale.x, turned.y * m_Scale.y), -keyAngle);
    }
    return result;
}

// --- CClipObject: life -----------------------------------------------------------

CClipObject::CClipObject(CClock* clock) {
    // With a clock the object gets its own timer; without one its time is the manager's time less
    // m_StartTime, until EnsureTimer switches it over.
    if (clock)
        m_Timer.Reset(CTimeManager::GetInstance().CreateTimer(clock));
    else
        m_StartTime = CTimeManager::GetInstance().GetTime();
}

CClipObject::CClipObject(const CClipObject& other)
    : m_Path(other.m_Path),
      m_Declaration(other.m_Declaration),
      m_UserFlags(other.m_UserFlags),
      m_Muted(other.m_Muted),
      m_Visible(other.m_Visible),
      m_State(other.m_State),
      m_LoopMode(other.m_LoopMode),
      m_Direction(other.m_Direction),
      m_LastTime(other.m_LastTime),
      m_KeyPoints(other.m_KeyPoints),
      m_Interpolated(other.m_Interpolated),
      m_Timer(other.m_Timer),
      m_StartTime(other.m_StartTime),
      m_Listener(other.m_Listener) {
    // An owned key array is duplicated, since two objects holding the same array would both delete
    // it. Keys that are not owned stay shared. Registered sounds are not taken over, because their
    // pairs carry the other object's address.
    if (other.m_KeyPointsOwned) {
        m_KeyPoints = nullptr;
        MakeKeyPointsOwnedFrom(other.m_KeyPoints);
    }
}

CClipObject::~CClipObject() {
    // The registry holds this address, so pairs left behind could later be taken for those of a
    // new object created at the same place.
    StopClipSounds(this);
    ReleaseKeyPoints();
}

// --- accessors -------------------------------------------------------------------

ClipId CClipObject::GetId() const { return m_Declaration ? m_Declaration->m_Id : ClipId(); }

void CClipObject::SetLoopMode(int mode) {
    // A value outside the known modes is ignored and the previous mode stays, so Evaluate meets no
    // unknown mode from here.
    if (mode >= ClipLoopClamp && mode <= ClipLoopPingPong) m_LoopMode = static_cast<uint8_t>(mode);
}

void CClipObject::SetDirection(int direction) {
    if (direction == 0 || direction == 1) m_Direction = static_cast<uint8_t>(direction);
}

// Matches the exact time only; where several keys share a time, the first one is returned.
const ClipKeyPoint* CClipObject::FindKeyPoint(int time) const {
    if (!m_KeyPoints) return nullptr;
    for (int i = 0; i < GetKeyCount(); ++i)
        if (m_KeyPoints[i].m_Time == time) return &m_KeyPoints[i];
    return nullptr;
}

// Copies the keys before handing out a writable one, so the edit does not reach the declaration's
// record or other objects using it. The pointer is valid until ReleaseKeyPoints, and is null when
// no key has that time.
ClipKeyPoint* CClipObject::FindKeyPointForEdit(int time) {
    MakeKeyPointsOwned();
    return const_cast<ClipKeyPoint*>(FindKeyPoint(time));
}

// The source must hold GetKeyCount() keys. With no source or no keys nothing changes, and the
// object stays marked as not owning its keys.
void CClipObject::MakeKeyPointsOwnedFrom(const ClipKeyPoint* source) {
    const int count = GetKeyCount();
    if (!source || count == 0) return;
    auto* copy = new ClipKeyPoint[count];
    std::memcpy(copy, source, sizeof(ClipKeyPoint) * count);
    m_KeyPoints = copy;
    m_KeyPointsOwned = 1;
}

void CClipObject::MakeKeyPointsOwned() {
    if (!m_KeyPointsOwned) MakeKeyPointsOwnedFrom(m_KeyPoints);
}

void CClipObject::ReleaseKeyPoints() {
    // Keys that are not owned lie inside the declaration's record and must not be deleted.
    if (m_KeyPointsOwned) delete[] m_KeyPoints;
    m_KeyPointsOwned = 0;
    m_KeyPoints = nullptr;
    // Interpolate leaves these pointing at elements of the key array, which may just have been
    // freed.
    m_From = m_To = nullptr;
}

// The time and the interpolate flag of the returned key stay zero; a caller who inserts it into a
// track has to set them.
ClipKeyPoint CClipObject::CaptureKeyPoint() const {
    ClipKeyPoint key{};
    key.m_Position = GetPosition();
    key.m_Corners = GetCorners();
    key.m_Angle = GetAngle();
    key.m_Color = GetColor();
    key.m_FlipFlags = GetFlags();
    key.m_CommandFlags = GetCommandFlags();
    key.m_PathParameter = IsSnapped() && m_Path ? m_Path->FindNearestParameter(key.m_Position) : 0.0f;
    return key;
}

ClipId CClipObject::GetSoundIdAt(int time) const {
    if (!m_Declaration) return ClipId();
    const ClipSoundPoint* points = m_Declaration->GetSoundPoints();
    for (int i = 0; i < m_Declaration->m_SoundPointCount; ++i)
        if (points[i].m_Time == time) return points[i].m_Id;
    return ClipId();
}

COrientedQuad CClipObject::GetOrientedQuad() const {
    COrientedQuad quad;
    quad.m_Position = GetPosition();
    quad.m_Corners = GetCorners();
    quad.m_Angle = GetAngle();
    return quad;
}

bool CClipObject::ContainsPoint(const CVector2& point) const { return GetOrientedQuad().Contains(point); }

void CClipObject::SetPositionOnPath(const CVector2& point) {
    if (IsSnapped() && m_Path)
        SetPosition(m_Path->GetCurvePoint(m_Path->FindNearestParameter(point)));
    else
        SetPosition(point);
}

void CClipObject::LoadFromDeclaration(const ClipItemDeclaration& item, LoadPathHelper* paths) {
    // This comes first because it must judge the old array by the old ownership flag. It also
    // clears that flag, so the pointer stored below counts as shared and is copied before an edit.
    ReleaseKeyPoints();
    StopSounds();
    m_Declaration = &item;
    m_KeyPoints = const_cast<ClipKeyPoint*>(item.GetKeyPoints());
    SetPositionOnPath(item.m_Position);
    SetCorners(item.m_Corners);
    SetAngle(item.m_Angle);
    SetColor(item.m_Color);
    SetAdditive(item.m_Additive != 0);
    SetFlags(item.m_FlipFlags);
    SetUserFlags(item.m_UserFlags);
    SetVisible(item.m_Visible != 0);
    SetLoopMode(item.m_LoopMode);
    SetDirection(item.m_Direction);
    // An empty path id leaves the current path in place, while an id given without a helper to
    // look it up sets a null path.
    if (!item.m_PathId.IsEmpty()) SetPath(paths ? paths->FindPath(item.m_PathId) : nullptr);
}

// --- the clock -------------------------------------------------------------------

int CClipObject::GetTime() const {
    if (m_Timer) return m_Timer->m_Time;
    return CTimeManager::GetInstance().GetTime() - m_StartTime;
}

void CClipObject::SetClock(int ms) {
    if (m_Timer)
        m_Timer->m_Time = ms;
    else
        m_StartTime = CTimeManager::GetInstance().GetTime() - ms;
}

void CClipObject::EnsureTimer() {
    if (m_Timer) return;
    // The time is read before the timer exists, because GetTime answers from the timer as soon as
    // there is one. Writing it back lets the object go on from the same moment.
    const int now = GetTime();
    m_Timer.Reset(CTimeManager::GetInstance().CreateTimer(nullptr));
    m_Timer->m_Time = now;
}

int CClipObject::GetDuration() const {
    const int n = GetKeyCount();
    if (n == 0 || !m_KeyPoints) return 0;
    const int last = m_KeyPoints[n - 1].m_Time;
    // A ping-pong cycle runs there and back, so a last key at 300 gives 600.
    return m_LoopMode == ClipLoopPingPong ? last * 2 : last;
}

// Maps the clock to a time on the track without evaluating anything. With a last key at 300, time
// 450 gives 150 in both repeat and ping-pong mode, and 300 when clamped; reverse direction mirrors
// the result.
int CClipObject::GetCyclePosition() const {
    const int n = GetKeyCount();
    if (n == 0 || !m_KeyPoints) return 0;
    const int d = m_KeyPoints[n - 1].m_Time;
    if (d <= 0) return 0;
    const int t = GetTime();
    const bool reverse = m_Direction == 1;
    if (m_LoopMode == ClipLoopPingPong) {
        int f = t % (2 * d);
        if (f < 0) f += 2 * d;
        if (f == 0 && t != 0) f = 2 * d;
        if (!reverse) return f <= d ? f : 2 * d - f;
        return f <= d ? d - f : f - d;
    }
    int p;
    if (m_LoopMode == ClipLoopRepeat) {
        p = t % d;
        // The remainder of a negative time is negative in C++: -50 with a length of 300 becomes
        // 250.
        if (p < 0) p += d;
        // An exact multiple counts as the end of a pass, not the start of the next, so time 300 of
        // 300 gives 300. Only time 0 itself gives the start.
        if (p == 0 && t != 0) p = d;
    } else {
        p = t < 0 ? 0 : (t > d ? d : t);
    }
    return reverse ? d - p : p;
}

// --- evaluation ------------------------------------------------------------------

float CClipObject::InterpolatePathParameter(float from, float to, float f, bool closed) {
    const float k1 = NormalizeParameter(from);
    const float k2 = NormalizeParameter(to);
    if (!closed) return k1 + (k2 - k1) * f;
    const float forward = (k1 <= k2 && k2 <= 1.001f) ? k2 - k1 : 1.0f - k1 + k2;
    const float backward = (k2 >= 0 && k1 >= k2) ? k1 - k2 : 1.0f - k2 + k1;
    const float k = backward > forward ? k1 + forward * f : k1 - backward * f;
    return NormalizeParameter(k);
}

void CClipObject::Interpolate(const ClipKeyPoint& from, const ClipKeyPoint& to, float f) {
    // These keep the addresses of the arguments, so both keys must outlive the call; Evaluate
    // passes elements of the key array.
    m_From = &from;
    m_To = &to;
    ClipKeyPoint& out = m_Interpolated;
    out.m_Position = Lerp(from.m_Position, to.m_Position, f);
    if (m_Path)
        out.m_PathParameter =
            InterpolatePathParameter(from.m_PathParameter, to.m_PathParameter, f, m_Path->IsPathClosed());
    out.m_Angle = Lerp(from.m_Angle, to.m_Angle, f);
    if (f > 0.999f) {
        out.m_FlipFlags = to.m_FlipFlags;
        out.m_CommandFlags = to.m_CommandFlags;
    } else {
        out.m_FlipFlags = from.m_FlipFlags;
        // Command flags belong to the moment of a key, so they are zero between keys, while flip
        // flags hold until the next key is practically reached.
        out.m_CommandFlags = f < 0.001f ? from.m_CommandFlags : 0;
    }
    out.m_Color.red = LerpChannel(from.m_Color.red, to.m_Color.red, f);
    out.m_Color.green = LerpChannel(from.m_Color.green, to.m_Color.green, f);
    out.m_Color.blue = LerpChannel(from.m_Color.blue, to.m_Color.blue, f);
    out.m_Color.alpha = LerpChannel(from.m_Color.alpha, to.m_Color.alpha, f);
    for (int i = 0; i < 4; ++i) out.m_Corners.corners[i] = Lerp(from.m_Corners.corners[i], to.m_Corners.corners[i], f);
}

// matchTime is the key time used to look up sound and event points, and reached is the clock time
// at which the walk met the key. In-between and stopped poses pass -1 for both so that they do not
// repeat the points of a key.
void CClipObject::ApplyKeyPoint(const ClipKeyPoint& key, int matchTime, int reached, const CClipTransform& transform) {
    const CVector2 position = IsSnapped() && m_Path ? m_Path->GetCurvePoint(key.m_PathParameter) : key.m_Position;
    SetPosition(transform.TransformPoint(position));
    SetCorners(transform.TransformCorners(key.m_Corners, key.m_Angle));
    SetAngle(transform.TransformAngle(key.m_Angle));
    SetColor(key.m_Color);
    SetFlags(key.m_FlipFlags);
    SetCommandFlags(key.m_CommandFlags);
    if (!m_Muted) FireSoundPoint(matchTime, reached);
    if (m_Listener) FireEventPoint(matchTime);
}

// Starts at most one sound, the first point at that time with an id. If the clock is already past
// the key, the sound starts further in to stay in step: a key reached at 400 with the clock at 420
// starts it 20 ms in.
void CClipObject::FireSoundPoint(int matchTime, int reached) {
    if (!m_Declaration) return;
    const ClipSoundPoint* points = m_Declaration->GetSoundPoints();
    const ClipSoundPoint* point = nullptr;
    for (int i = 0; i < m_Declaration->m_SoundPointCount && !point; ++i)
        if (points[i].m_Time == matchTime && !points[i].m_Id.IsEmpty()) point = &points[i];
    if (!point) return;

    sound::CAudioManager* audio = sound::CAudioManager::GetInstance();
    const double elapsed = reached == -1 ? 0.0 : static_cast<double>(GetTime() - reached);
    const bool loops = audio->GetTypeRepeat(point->m_Id) == -1;
    double length = audio->GetTypeDuration(point->m_Id);
    const bool known = length > 0;
    if (!loops && known && elapsed >= length) return;  // the one-shot would be over

    const int handle = audio->PlaySound(point->m_Id);
    if (handle == 0) return;
    // The type did not tell its length, so the playing sound is asked; this is why a one-shot that
    // is already over can only be stopped after it was started.
    if (!known) length = audio->GetSoundDuration(handle);
    if (length > 0.001) {
        if (elapsed > length && !loops) {
            audio->StopSound(handle, 0);
            return;
        }
        // A looping sound goes on at its place in the loop.
        const double into = std::fmod(elapsed, length);
        // The position is set in seconds. A looping sound of 500 ms that is 1200 ms late starts at
        // 0.2.
        if (into != 0) audio->SetSoundPosition(handle, into / 1000.0);
    }
    // Even a sound of no known length is kept, so it stops with the object.
    RegisterClipSound(this, handle);
    // Dropping finished sounds on each start keeps the registry from growing while a track loops.
    PruneClipSounds(this);
}

void CClipObject::FireEventPoint(int matchTime) {
    if (!m_Declaration) return;
    const ClipEventPoint* points = m_Declaration->GetEventPoints();
    for (int i = 0; i < m_Declaration->m_EventPointCount; ++i)
        if (points[i].m_Time == matchTime && !points[i].m_Id.IsEmpty()) {
            // The caller has checked that there is a listener. The call happens in the middle of
            // Evaluate's walk, which holds pointers into the key array, so a listener must not
            // free those keys.
            m_Listener->OnClipEvent(points[i].m_Id);
            return;
        }
}

// Needs at least one key. The positive duration matters as much as the span, because Evaluate
// divides by it: keys at -100 and 0 have a span but a duration of 0.
bool CClipObject::HasSpan() const {
    const int n = GetKeyCount();
    return m_KeyPoints[n - 1].m_Time > m_KeyPoints[0].m_Time && GetDuration() > 0;
}

void CClipObject::UpdateIfTimeChanged(const CClipTransform& transform) {
    if (GetTime() != m_LastTime) Evaluate(transform);
}

void CClipObject::Evaluate(const CClipTransform& transform) {
    const int n = GetKeyCount();
    if (n == 0 || !m_KeyPoints) return;
    const ClipKeyPoint* k = m_KeyPoints;
    const int t = GetTime();

    if (m_State == StateStopped) {
        if (n == 1) {
            ApplyKeyPoint(k[0], -1, -1, transform);
        } else if (t > k[n - 1].m_Time) {
            // Blending the last key with itself at 0.5 gives its exact pose and flip flags, but
            // clears its command flags.
            Interpolate(k[n - 1], k[n - 1], 0.5f);
            ApplyKeyPoint(m_Interpolated, -1, -1, transform);
        } else {
            for (int i = 0; i + 1 < n; ++i) {
                if (k[i].m_Time <= t && t <= k[i + 1].m_Time) {
                    const int span = k[i + 1].m_Time - k[i].m_Time;
                    const float f = k[i].m_Interpolate && span != 0
                                        ? static_cast<float>(t - k[i].m_Time) / static_cast<float>(span)
                                        : 0.0f;
                    Interpolate(k[i], k[i + 1], f);
                    ApplyKeyPoint(m_Interpolated, -1, -1, transform);
                    break;
                }
            }
        }
        m_LastTime = t;
        return;
    }

    if (n == 1) {
        // A last time of -1 means nothing has been applied since the start or a Stop, so a single
        // key is applied once and its sound is not repeated on later calls.
        if (m_LastTime == -1) ApplyKeyPoint(k[0], 0, -1, transform);
        m_LastTime = t;
        return;
    }

    // The track walk. A track whose last key is not after its first has no
    // pass to repeat and plays once.
    const int mode = HasSpan() ? static_cast<int>(m_LoopMode) : static_cast<int>(ClipLoopClamp);
    const ClipKeyPoint* first = &k[0];
    const ClipKeyPoint* last = &k[n - 1];
    int step = 1;
    if (m_Direction == 1) {
        std::swap(first, last);
        step = -1;
    }
    const int L = m_LastTime;
    long long acc = 0;
    if (L != -1 && mode != ClipLoopClamp) {
        const int d = GetDuration();
        // Skips the whole passes before the last evaluation; the integer division drops the
        // remainder. For a duration of 300 and a last time of 350 the walk starts at 300.
        acc = static_cast<long long>(d) * (L / d);
    }
    const ClipKeyPoint* cursor = first;
    // One step of the walk; false at the end of a clamped track.
    auto advance = [&]() {
        if (cursor == last) {
            if (mode == ClipLoopClamp) return false;
            if (mode == ClipLoopRepeat) {
                cursor = first;
                return true;
            }
            // The turning key was already visited, so the walk reverses and moves straight on to
            // its neighbour. Repeat mode instead visits the first key at the same moment as the
            // last.
            std::swap(first, last);
            step = -step;
        }
        const ClipKeyPoint* next = cursor + step;
        // The step's sign makes the distance positive in both directions, so acc grows with the
        // clock even while key times fall.
        acc += static_cast<long long>(next->m_Time - cursor->m_Time) * step;
        cursor = next;
        return true;
    };
    // Keys up to the last evaluation have been applied already and are passed over without effect.
    // A clamped track that ends here is finished, and the pose stays as it is.
    while (acc <= L)
        if (!advance()) return;
    // Applies each key passed since then, so a slow frame loses no sound or event. With keys at 0,
    // 100 and 300 repeating, last time 350 and time 420, the key at 100 is applied as reached at
    // 400, and the cursor moves to the key due at 600.
    while (acc <= t) {
        ApplyKeyPoint(*cursor, cursor->m_Time, static_cast<int>(acc), transform);
        if (!advance()) {
            m_LastTime = t;
            return;
        }
    }
    // A walk that never left its first key (a clock before the track) has
    // no segment behind the cursor.
    const long index = static_cast<long>(cursor - k) - step;
    if (index < 0 || index >= n) {
        m_LastTime = t;
        return;
    }
    const ClipKeyPoint* prev = k + index;
    const int span = std::abs(cursor->m_Time - prev->m_Time);
    const long long segmentStart = acc - span;
    // Exactly on a key the loop above has already applied it, and a key that does not interpolate
    // holds its pose until the next one. In the example above f is (420 - 400) / 200 = 0.1.
    if (t != segmentStart && prev->m_Interpolate) {
        // Keys at the same time leave no segment to interpolate across.
        const float f = span != 0 ? static_cast<float>(t - segmentStart) / static_cast<float>(span) : 0.0f;
        Interpolate(*prev, *cursor, f);
        ApplyKeyPoint(m_Interpolated, -1, -1, transform);
    }
    m_LastTime = t;
}

// --- play, pause, stop -----------------------------------------------------------

void CClipObject::Play() {
    if (m_State == StatePaused) {
        PruneClipSounds(this);
        PauseClipSounds(this, false);
    }
    if (m_Timer && m_Timer->IsPaused()) m_Timer->Pause(false);
    // One below the clock, so that a key lying exactly at the current time is still applied by the
    // next Evaluate while earlier ones are not fired again.
    m_LastTime = GetTime() - 1;
    m_State = StatePlaying;
}

void CClipObject::Pause() {
    PruneClipSounds(this);
    // Sounds pause once, on entering the paused state, so one Play resumes them.
    if (m_State != StatePaused) PauseClipSounds(this, true);
    if (GetKeyCount() == 0 || !m_KeyPoints) return;
    EnsureTimer();
    if (!m_Timer->IsPaused()) m_Timer->Pause(true);
    m_State = StatePaused;
}

void CClipObject::Stop() {
    StopSounds();
    if (GetKeyCount() == 0 || !m_KeyPoints) return;
    EnsureTimer();
    m_Timer->m_Time = 0;
    if (!m_Timer->IsPaused()) m_Timer->Pause(true);
    // Time 0 differs from -1, so the next UpdateIfTimeChanged evaluates once and shows the pose at
    // the start.
    m_LastTime = -1;
    m_State = StateStopped;
}

// Jumps: keys between the old and the new time are skipped along with their sounds and events.
void CClipObject::SetTime(int ms, bool evaluate, const CClipTransform& transform) {
    if (GetKeyCount() == 0 || !m_KeyPoints) return;
    SetClock(ms);
    m_LastTime = GetTime() - 1;
    if (evaluate) Evaluate(transform);
}

// Keeps m_LastTime, unlike SetTime, so a playing object moved from 100 to 400 also applies its
// keys at 200 and 300 with their sounds and events.
void CClipObject::AdvanceTo(int ms, bool evaluate, const CClipTransform& transform) {
    if (GetKeyCount() == 0 || !m_KeyPoints) return;
    SetClock(ms);
    if (evaluate) Evaluate(transform);
}

void CClipObject::StopSounds() {
    // Pruning first means that only handles still playing are told to stop.
    PruneClipSounds(this);
    StopClipSounds(this);
}

// Running sounds go on silently and can be heard again after unmuting. Sound points passed while
// muted start nothing, and are not made up for later.
void CClipObject::SetMuted(bool muted) {
    const uint8_t value = muted ? 1 : 0;
    if (value == m_Muted) return;
    m_Muted = value;
    PruneClipSounds(this);
    MuteClipSounds(this, muted);
}

} // namespace bf::misc::anim
