/*
 * Builds a playable clip from its declaration record and then runs it as one unit. Load fills the
 * path vector first and the child objects second, because children and paths hold raw pointers to
 * entries of that vector; copying therefore has to redirect those pointers. Update moves the
 * children's clocks and tracks, and Draw places and clips the result. One flag,
 * m_AbsoluteTransform, decides where placement happens: ordinary clips are placed by the renderer
 * in Draw, while absolute clips hand their placement to the children, so the setters must also
 * adjust children that are already evaluated.
 */
#include "anim/Clip.h"

#include <cstddef>
#include <utility>

#include "anim/ClipViewObject.h"
#include "anim/ImageObject.h"
#include "anim/ParticleObject.h"
#include "anim/PathObject.h"
#include "anim/TextObject.h"
#include "core/Log.h"
#include "core/Matrix3.h"
#include "graphics/Renderer.h"

namespace bf::misc::anim {

namespace {

const char kChannel[] = "anim";

// Read by Load at the time it runs, so a change affects later loads and leaves clips that are
// already built as they are.
bool g_BuildHiddenItems = false;

// GetName dereferences m_Name without a test, so an unloaded clip points here instead of holding
// null.
const ClipId& EmptyName() {
    static const ClipId empty;
    return empty;
}

// The clips being loaded, outermost first: a clip view that shows a clip
// already on this list would nest without end.
std::vector<const ClipDeclaration*>& LoadingClips() {
    static std::vector<const ClipDeclaration*> loading;
    return loading;
}

// The pop runs on every way out of Load. Scopes nest strictly, so the last entry is the scope's
// own; a copied scope would pop twice, hence the deleted copies.
class LoadingScope {
public:
    explicit LoadingScope(const ClipDeclaration* clip) { LoadingClips().push_back(clip); }
    ~LoadingScope() { LoadingClips().pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

// Comparing addresses is enough, since Find returns a pointer to the record itself inside the
// library blob and not a copy.
bool IsLoading(const ClipDeclaration* clip) {
    for (const ClipDeclaration* open : LoadingClips())
        if (open == clip) return true;
    return false;
}

// The first path of the vector whose item id equals the id.
class PathLookup : public CClipObject::LoadPathHelper {
public:
    // The reference sees the vector as it grows. While Load is still filling it, a path can be
    // bound to one declared before it; by the time the children are loaded all paths are there.
    explicit PathLookup(std::vector<CPathObject>& paths) : m_Paths(paths) {}
    CClipPath* FindPath(const ClipId& id) override {
        // An empty id means the item moves along no path. Without this test it would match the
        // first path that has no id of its own.
        if (id.IsEmpty()) return nullptr;
        for (CPathObject& path : m_Paths)
            if (path.GetId().Equals(id)) return &path;
        return nullptr;
    }

private:
    std::vector<CPathObject>& m_Paths;
};

// A new object of an item's kind, without a clock; null for paths and
// unknown kinds.
CClipObject* CreateObject(int32_t kind) {
    switch (kind) {
    case ClipItemImage:
        return new CImageObject();
    case ClipItemParticle:
        return new CParticleObject();
    case ClipItemView:
        return new CClipViewObject();
    case ClipItemText:
        return new CTextObject();
    // Load skips the null. Paths end here because its earlier pass has already built them in
    // m_Paths.
    default:
        return nullptr;
    }
}

// Restores the renderer state a draw changed.
class RenderStateScope {
public:
    // Draw changes transform, clip region, colour and blend mode without undoing them itself; it
    // relies on the matching pop when the scope ends.
    explicit RenderStateScope(CRenderer& renderer) : m_Renderer(renderer) { m_Renderer.PushState(); }
    ~RenderStateScope() { m_Renderer.PopState(); }
    RenderStateScope(const RenderStateScope&) = delete;
    RenderStateScope& operator=(const RenderStateScope&) = delete;

private:
    CRenderer& m_Renderer;
};

// new / old, or 1 when the old value is 0 (nothing to scale from).
float Ratio(float now, float old) { return old != 0 ? now / old : 1.0f; }

} // namespace

void CClip::SetBuildHiddenItems(bool build) { g_BuildHiddenItems = build; }
bool CClip::GetBuildHiddenItems() { return g_BuildHiddenItems; }

CClip::CClip() : m_Name(&EmptyName()) {}

// m_Children is left out of the initialiser list because the clip owns its children and must clone
// each one. The name is shared: it points at the library's id, not at anything the source clip
// owns.
CClip::CClip(const CClip& other)
    : m_Paths(other.m_Paths),
      m_Declared(other.m_Declared),
      m_Name(other.m_Name),
      m_Position(other.m_Position),
      m_Size(other.m_Size),
      m_Angle(other.m_Angle),
      m_Color(other.m_Color),
      m_Flags(other.m_Flags),
      m_Additive(other.m_Additive),
      m_Muted(other.m_Muted),
      m_AbsoluteTransform(other.m_AbsoluteTransform) {
    m_Children.reserve(other.m_Children.size());
    for (const CClipObject* child : other.m_Children) m_Children.push_back(child->Clone());
    // Must come last: it needs the cloned children and stores pointers into m_Paths, which must
    // not be resized afterwards.
    RebindPaths(other);
}

CClip& CClip::operator=(const CClip& other) {
    if (this == &other) return *this;
    // All cloning is done before this clip is touched, so an exception here leaves it unchanged.
    // After the swaps the copy holds the old children and deletes them when it goes out of scope.
    CClip copy(other);
    // Swapping keeps each vector's storage, so the children's path pointers
    // stay valid.
    std::swap(m_Children, copy.m_Children);
    std::swap(m_Paths, copy.m_Paths);
    m_Declared = copy.m_Declared;
    m_Name = copy.m_Name;
    m_Position = copy.m_Position;
    m_Size = copy.m_Size;
    m_Angle = copy.m_Angle;
    m_Color = copy.m_Color;
    m_Flags = copy.m_Flags;
    m_Additive = copy.m_Additive;
    m_Muted = copy.m_Muted;
    m_AbsoluteTransform = copy.m_AbsoluteTransform;
    return *this;
}

// The children go before the members are destroyed, so m_Paths still exists while objects bound to
// its entries are deleted.
CClip::~CClip() { DeleteChildren(); }

// A clone still points at the source's path. The paths were copied in order, so an index found in
// the source is valid here: a child bound to source path 2 is bound to path 2 of this clip. An
// object without a path, or bound to something outside the source, keeps what it has.
void CClip::RebindPaths(const CClip& source) {
    auto rebind = [&](CClipObject& object) {
        const CClipPath* bound = object.GetPath();
        if (!bound) return;
        for (std::size_t i = 0; i < source.m_Paths.size(); ++i)
            if (bound == static_cast<const CClipPath*>(&source.m_Paths[i])) {
                object.SetPath(&m_Paths[i]);
                return;
            }
    };
    for (CClipObject* child : m_Children) rebind(*child);
    for (CPathObject& path : m_Paths) rebind(path);
}

void CClip::DeleteChildren() {
    for (CClipObject* child : m_Children) delete child;
    // Emptying the list keeps a later Clear, Load or destructor from deleting the same objects
    // again.
    m_Children.clear();
}

void CClip::Clear() {
    // Children first, as they may hold pointers to the paths freed next. Placement, colour and
    // declared rectangle are kept.
    DeleteChildren();
    m_Paths.clear();
}

bool CClip::Load(const CFixedStringBase<char>& id, bool reset) {
    // The old content goes before the lookup, so both failure returns below leave an empty clip
    // with the empty name.
    Clear();
    m_Name = &EmptyName();
    const ClipDeclaration* declaration = CClipDeclarations::GetInstance().Find(id);
    if (!declaration) return false;
    // If a view in A shows B and a view in B shows A, the nested Load of A finds A still on the
    // list and fails, which ends the recursion.
    if (IsLoading(declaration)) {
        CLog::GetInstance().Print(kChannel, 3, "clip '%s' shows itself through its clip views, not loaded",
                                  declaration->m_Id.Chars());
        return false;
    }
    // Stays on the list until Load returns, so clips loaded by the clip views created below are
    // checked against this one.
    const LoadingScope loading(declaration);

    m_Name = &declaration->m_Id;
    // These are the declaration's flags, where bit 0 marks an absolute clip. The clip's own
    // m_Flags are the mirror bits and are unrelated.
    m_AbsoluteTransform = (declaration->m_Flags & 1) ? 1 : 0;
    m_Declared = CRectF(declaration->m_X, declaration->m_Y, declaration->m_Width, declaration->m_Height);

    // Every path first (visible or not), so that children can bind them; the
    // storage is reserved so that paths bound to paths keep their address.
    std::size_t pathCount = 0;
    // The item list has no count. It ends at a size field of 0, the closing zero written at the
    // end of the record.
    for (const ClipItemDeclaration* item = declaration->GetFirstItem(); item->m_Size != 0;
         item = ClipDeclaration::GetNextItem(item))
        if (item->m_Kind == ClipItemPath) ++pathCount;
    m_Paths.reserve(pathCount);
    PathLookup paths(m_Paths);
    for (const ClipItemDeclaration* item = declaration->GetFirstItem(); item->m_Size != 0;
         item = ClipDeclaration::GetNextItem(item)) {
        if (item->m_Kind != ClipItemPath) continue;
        m_Paths.emplace_back();
        m_Paths.back().LoadFromDeclaration(*item, &paths);
    }

    // Children keep declaration order, which is also the order of Update and Draw.
    for (const ClipItemDeclaration* item = declaration->GetFirstItem(); item->m_Size != 0;
         item = ClipDeclaration::GetNextItem(item)) {
        if (!item->m_Visible && !g_BuildHiddenItems) continue;
        CClipObject* object = CreateObject(item->m_Kind);
        if (!object) continue;
        object->LoadFromDeclaration(*item, &paths);
        m_Children.push_back(object);
    }

    // Without reset the placement of the previous clip stays: a clip declared 100 wide under a
    // stored width of 200 is drawn at twice its width.
    if (reset) {
        // Assigned directly and not through the setters, which would shift the children of an
        // absolute clip. AdvanceTo(0) below evaluates them with these values, so the reset has to
        // come before it.
        m_Position = CVector2();
        m_Size = CVector2(m_Declared.width, m_Declared.height);
        m_Angle = 0;
        m_Color = CColor();
        m_Additive = 0;
        m_Flags = 0;
        m_Muted = 0;
    }
    // The pose at time 0 while the children are still stopped (no point
    // fires), then playing: the points at 0 fire at the first Update.
    AdvanceTo(0);
    Play();
    return true;
}

// --- playback -----------------------------------------------------------------

void CClip::Play() {
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) (*it)->Play();
}

void CClip::Pause() {
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) (*it)->Pause();
}

void CClip::Stop() {
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) (*it)->Stop();
}

void CClip::SetTime(int ms) {
    // Taken once, so all children are evaluated against the same placement.
    const CClipTransform transform = GetTransform();
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) (*it)->SetTime(ms, true, transform);
}

void CClip::AdvanceTo(int ms) {
    const CClipTransform transform = GetTransform();
    for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) (*it)->AdvanceTo(ms, true, transform);
}

void CClip::Update() {
    if (m_Children.empty()) return;
    const CClipTransform transform = GetTransform();
    for (CClipObject* child : m_Children) {
        child->Update();
        child->UpdateIfTimeChanged(transform);
    }
}

// Children of an ordinary clip get the identity because Draw multiplies the placement into the
// renderer; giving it to them as well would apply it twice. For an absolute clip Draw uses the
// placement for the clip region and not for the children.
CClipTransform CClip::GetTransform() const {
    return m_AbsoluteTransform ? CClipTransform::FromClip(*this) : CClipTransform::Identity();
}

void CClip::SetMuted(bool muted) {
    m_Muted = muted ? 1 : 0;
    for (CClipObject* child : m_Children) child->SetMuted(muted);
}

void CClip::StopSounds() {
    for (CClipObject* child : m_Children) child->StopSounds();
}

void CClip::RefreshResources() {
    for (CClipObject* child : m_Children) child->RefreshResources();
    for (CPathObject& path : m_Paths) path.RefreshResources();
}

CClipObject* CClip::FindObject(const char* id) const {
    for (CClipObject* child : m_Children)
        if (child->GetId().Compare(id) == 0) return child;
    return nullptr;
}

CPathObject* CClip::FindPath(const char* id) {
    for (CPathObject& path : m_Paths)
        if (path.GetId().Compare(id) == 0) return &path;
    return nullptr;
}

// --- drawing --------------------------------------------------------------------

void CClip::Draw(CRenderer& renderer) {
    if (m_Children.empty()) return;
    const RenderStateScope scope(renderer);

    // The clip's placement as a matrix: declared rectangle's centre onto the
    // position, scaled from the declared size to the stored one, mirrored,
    // turned.
    const CClipTransform placement = CClipTransform::FromClip(*this);
    CMatrix3 centre, scale, move;
    centre.MakeTranslation(placement.m_Origin.x, placement.m_Origin.y);
    scale.MakeScale(placement.m_Scale.x, placement.m_Scale.y);
    move.MakeTranslation(placement.m_Translation.x, placement.m_Translation.y);
    // The factors apply from left to right. The origin shift comes first, so that scaling and
    // turning happen about the centre, and the move comes last, so that it is neither scaled nor
    // turned.
    const CMatrix3 matrix = centre.Multiply(scale).Multiply(CMatrix3::Rotation(placement.m_Angle)).Multiply(move);

    CQuad region;
    region.SetFromRectF(m_Declared);
    if (m_AbsoluteTransform) {
        // The children are in parent space already; only the region is placed.
        renderer.PushTransform();
        renderer.MultTransform(matrix);
        // The region is pushed while the matrix is on the stack; popping the matrix afterwards
        // lets the children draw untransformed.
        renderer.PushClip(region);
        renderer.PopTransform();
    } else {
        renderer.MultTransform(matrix);
        renderer.PushClip(region);
    }

    // Multiplied with the renderer's current colour, so a tint set by the caller carries through
    // to the children.
    renderer.SetColor(renderer.GetColor().Modulated(m_Color));
    // A clip that is not additive sets nothing and so draws with the blend mode its caller left.
    if (m_Additive) renderer.SetBlendMode(BlendAdditive);
    for (CClipObject* child : m_Children) child->Draw(renderer);
}

// --- transform changes ------------------------------------------------------------

void CClip::SetPosition(const CVector2& position) {
    if (m_AbsoluteTransform) {
        const CVector2 delta = position.Subtract(m_Position);
        for (CClipObject* child : m_Children) child->SetPositionOnPath(child->GetPosition().Add(delta));
    }
    m_Position = position;
}

// Turns an absolute clip's children about the clip's position: each child's own angle grows by the
// difference, and its offset from the position is rotated by the same amount. A child 10 units
// away stays 10 units away.
void CClip::SetAngle(float radians) {
    if (m_AbsoluteTransform) {
        const float delta = radians - m_Angle;
        const CMatrix3 turn = CMatrix3::Rotation(delta);
        for (CClipObject* child : m_Children) {
            child->SetAngle(child->GetAngle() + delta);
            const CVector2 offset = child->GetPosition().Subtract(m_Position);
            child->SetPositionOnPath(offset.Transform(turn).Add(m_Position));
        }
    }
    m_Angle = radians;
}

void CClip::SetSize(const CVector2& size) {
    if (m_AbsoluteTransform) {
        // Mirroring stays with the flags: resizing only rescales. The corners
        // are scaled in the clip's frame, as a clip transform of that scale
        // scales them.
        const CVector2 r(Ratio(size.x, m_Size.x), Ratio(size.y, m_Size.y));
        CClipTransform resize;
        resize.m_Scale = r;
        resize.m_Identity = 0;
        // Scaling must follow the clip's own axes. With the clip turned by 90 degrees and r = (2,
        // 1), a child offset of (0, 20) lies on the clip's x axis: it is unturned to length 20
        // along x, doubled to 40 and turned back to (0, 40).
        const CMatrix3 unturn = CMatrix3::Rotation(-m_Angle), turn = CMatrix3::Rotation(m_Angle);
        for (CClipObject* child : m_Children) {
            // The angle is passed relative to the clip: a child at 120 degrees in a clip at 90 has
            // its corners scaled as if turned by 30.
            child->SetCorners(resize.TransformCorners(child->GetCorners(), child->GetAngle() - m_Angle));
            const CVector2 offset = child->GetPosition().Subtract(m_Position).Transform(unturn);
            child->SetPositionOnPath(CVector2(offset.x * r.x, offset.y * r.y).Transform(turn).Add(m_Position));
        }
    }
    // Stored last, because the ratio above divides by the old size.
    m_Size = size;
}

} // namespace bf::misc::anim
