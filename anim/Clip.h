#pragma once
// A playing instance of a declared clip: one object per visible item of the
// declaration (image, particle emitter, clip view, text) and the clip's
// paths, played, updated and drawn as one unit with its own position, size,
// angle, colour, mirror flags and blending.
//
// The children of an ordinary clip live in declaration space and the whole
// clip is placed by the renderer's transform when drawn; the children of an
// absolute clip are evaluated in the clip's parent space directly. Either
// way drawing is clipped to the declared rectangle. Main thread only.
#include <cstdint>
#include <vector>

#include "anim/ClipLibrary.h"
#include "anim/ClipObject.h"
#include "core/Color.h"
#include "core/FixedString.h"
#include "core/Geometry.h"

namespace bf {
class CRenderer;
}

namespace bf::misc::anim {

class CPathObject;

class CClip {
public:
    CClip();
    // Clones every child and copies the paths; children moving along a path
    // of the source move along the copy's own path.
    CClip(const CClip& other);
    CClip& operator=(const CClip& other);
    ~CClip();

    // While on, Load also builds the items declared invisible. Off at start.
    static void SetBuildHiddenItems(bool build);
    static bool GetBuildHiddenItems();

    // Builds the clip of that id from the clip library and plays it from
    // time 0; reset puts position, size (the declared one), angle, colour,
    // flags, blending and muting back to their start values. False, leaving
    // the clip empty, when no clip has that id or the clip would show itself
    // through its clip views.
    bool Load(const CFixedStringBase<char>& id, bool reset);
    bool Load(const char* id, bool reset) { return Load(ClipId(id), reset); }
    // Deletes the children and the paths.
    void Clear();

    // Each visits the children from the last to the first.
    void Play();
    void Pause();
    void Stop();
    // A jump: only points exactly at ms fire.
    void SetTime(int ms);
    // Every point passed since the last evaluation fires.
    void AdvanceTo(int ms);
    // Once per frame: each child's own update, then its track when its clock
    // moved; first child to last.
    void Update();
    void Draw(CRenderer& renderer);

    void SetPosition(const CVector2& position);
    const CVector2& GetPosition() const { return m_Position; }
    void SetSize(const CVector2& size);
    // The size last set (the declared size after a resetting load).
    const CVector2& GetStoredSize() const { return m_Size; }
    // The declared width and height.
    CVector2 GetSize() const { return CVector2(m_Declared.width, m_Declared.height); }
    void SetAngle(float radians);
    float GetAngle() const { return m_Angle; }
    void SetColor(const CColor& color) { m_Color = color; }
    const CColor& GetColor() const { return m_Color; }
    // Bit 0 mirrors left-right, bit 1 top-bottom; applied at the next Draw.
    void SetFlags(int flags) { m_Flags = flags; }
    void AddFlags(int bits) { m_Flags |= bits; }
    int GetFlags() const { return m_Flags; }
    void SetAdditive(bool additive) { m_Additive = additive ? 1 : 0; }
    bool IsAdditive() const { return m_Additive != 0; }
    void SetMuted(bool muted);
    bool IsMuted() const { return m_Muted != 0; }
    void StopSounds();
    void RefreshResources();

    // The first child (path) whose item id equals the id, else null.
    CClipObject* FindObject(const char* id) const;
    CPathObject* FindPath(const char* id);

    // The transform the children are evaluated with: the clip's placement
    // for an absolute clip, else the identity.
    CClipTransform GetTransform() const;

    const std::vector<CClipObject*>& GetObjects() const { return m_Children; }
    const std::vector<CPathObject>& GetPaths() const { return m_Paths; }
    // The declaration's id; empty before loading.
    const ClipId& GetName() const { return *m_Name; }
    const CRectF& GetDeclaredRect() const { return m_Declared; }
    bool IsAbsoluteTransform() const { return m_AbsoluteTransform != 0; }

private:
    void DeleteChildren();
    // Points the copied children and paths that moved along a path of the
    // source at the path of the same place here.
    void RebindPaths(const CClip& source);

    std::vector<CClipObject*> m_Children;
    std::vector<CPathObject> m_Paths;
    CRectF m_Declared;
    const ClipId* m_Name;
    CVector2 m_Position;
    CVector2 m_Size;
    float m_Angle = 0;
    CColor m_Color;
    int m_Flags = 0;
    uint8_t m_Additive = 0;
    uint8_t m_Muted = 0;
    uint8_t m_AbsoluteTransform = 0;
};

} // namespace bf::misc::anim
