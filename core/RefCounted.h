// Reference-counted base of objects held by boost::intrusive_ptr.
#pragma once

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

namespace bf::misc {

// Created with new, held by boost::intrusive_ptr, destroyed with the last
// holder. The count is plain (not atomic): main thread only.
class CRefCountedObj {
public:
    CRefCountedObj() = default;
    // A copy is a new object: it has no holders yet.
    CRefCountedObj(const CRefCountedObj&) {}
    CRefCountedObj& operator=(const CRefCountedObj&) { return *this; }
    virtual ~CRefCountedObj() = default;

    void AddRef() { ++m_RefCount; }
    // Drops one holder; the last one destroys the object.
    void Release() {
        if (m_RefCount-- == 1) delete this;
    }
    uint32_t GetRefCount() const { return m_RefCount; }

private:
    uint32_t m_RefCount = 0;
};

inline void ReleaseRefCounted(CRefCountedObj* object) { object->Release(); }

// Hooks of boost::intrusive_ptr, found by argument-dependent lookup for every
// class derived from CRefCountedObj.
inline void intrusive_ptr_add_ref(CRefCountedObj* object) { object->AddRef(); }
inline void intrusive_ptr_release(CRefCountedObj* object) { ReleaseRefCounted(object); }

}  // namespace bf::misc
