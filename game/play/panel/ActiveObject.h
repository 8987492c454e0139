#pragma once
// The one item the player carries at the mouse cursor: an inventory item
// picked up to be used on the scene, an object a script puts there, or the
// helper. It refers to scene objects owned by their scenes: the item, and
// the picture drawn for it (the item itself, another object, or a group's
// "__inv" child; never a group). Its identity on the play screen is the
// item's path. The panel updates it every frame and draws it where the
// system cursor is now, kept inside the letterboxed view. Not saved (no
// snapshot is taken while something is held). Main thread only.
#include "quest/QuestRecords.h"

namespace bf {
class CRenderer;
class CTexture;
namespace misc::anim {
class CClip;
}
}

namespace qe {
class CSceneObject;
}

namespace game {

class CActiveObject {
public:
    // Holds the item drawn by the picture; a group picture stands for its
    // "__inv" child. With hideSource the item is hidden in its scene while
    // held. A picture that cannot be drawn (a group without "__inv", none at
    // all, or neither an image nor a clip) is reported and changes nothing:
    // whatever was held stays and the item is not hidden. Answers whether the
    // item is held now.
    bool Take(qe::CSceneObject* item, qe::CSceneObject* picture, bool hideSource);
    bool TakeSelf(qe::CSceneObject* item, bool hideSource) { return Take(item, item, hideSource); }
    // Drops the item; one hidden by its take shows in its scene again.
    void Release();
    // Drops the item without showing it when its path is the object's path.
    bool ReleaseIfSamePath(const qe::CSceneObject* object);

    bool IsEmpty() const { return m_Item == nullptr; }
    qe::CSceneObject* GetItem() const { return m_Item; }
    qe::CSceneObject* GetPicture() const { return m_Picture; }
    // The item's path; empty when nothing is held.
    qe::RecordName GetItemPath() const;
    // The inventory cell the item came from; -1 for none.
    void SetSourceCell(int index) { m_SourceCell = index; }
    int GetSourceCell() const { return m_SourceCell; }

    void Update();
    void Draw(bf::CRenderer& renderer);
    // A window client point in design coordinates, kept inside the part of
    // the window that shows the scaled design area.
    static bf::CPoint ClientToDesign(const bf::CPoint& client, const bf::CRenderer& renderer);

private:
    void Forget();

    qe::CSceneObject* m_Item = nullptr;
    qe::CSceneObject* m_Picture = nullptr;
    bf::misc::anim::CClip* m_Clip = nullptr;
    bf::CTexture* m_Texture = nullptr;
    float m_Scale = 1.0f;
    int m_SourceCell = -1;
    bool m_HidSource = false;
};

} // namespace game
