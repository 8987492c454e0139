#pragma once
// The objects the typed lookups answer when the asked object is missing or
// of another kind: one of each kind, without a record (empty name, GUID 0,
// no texture, clip, video, corners or children), so callers always have an
// object that draws nothing and is never hit. Main thread only.
#include <memory>

#include "quest/AreaObject.h"
#include "quest/ClipObject.h"
#include "quest/GroupObject.h"
#include "quest/ImageObject.h"
#include "quest/VideoObject.h"

namespace qe {

class CQuest;

class CQuestFallbacks {
public:
    // Builds the five objects in the quest's start scene, else in its first
    // scene (a quest without scenes gets them without a scene).
    void Create(CQuest& quest);
    void Destroy();

    CImageObject* GetImage() const { return m_Image.get(); }
    CClipObject* GetClip() const { return m_Clip.get(); }
    CVideoObject* GetVideo() const { return m_Video.get(); }
    CAreaObject* GetArea() const { return m_Area.get(); }
    CGroupObject* GetGroup() const { return m_Group.get(); }
    template <class Object>
    Object* Get() const;

private:
    std::unique_ptr<CImageObject> m_Image;
    std::unique_ptr<CClipObject> m_Clip;
    std::unique_ptr<CVideoObject> m_Video;
    std::unique_ptr<CAreaObject> m_Area;
    std::unique_ptr<CGroupObject> m_Group;
};

template <>
inline CImageObject* CQuestFallbacks::Get<CImageObject>() const { return GetImage(); }
template <>
inline CClipObject* CQuestFallbacks::Get<CClipObject>() const { return GetClip(); }
template <>
inline CVideoObject* CQuestFallbacks::Get<CVideoObject>() const { return GetVideo(); }
template <>
inline CAreaObject* CQuestFallbacks::Get<CAreaObject>() const { return GetArea(); }
template <>
inline CGroupObject* CQuestFallbacks::Get<CGroupObject>() const { return GetGroup(); }

} // namespace qe
