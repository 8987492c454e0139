/*
 * Follows the count of an intrusively counted object through its holders: copied, adopted, stored
 * in bulk and released. Tracked objects add one to a counter in the test when they are destroyed,
 * so the tests see the moment of destruction without touching freed memory.
 */
#include "core/RefCounted.h"

#include <gtest/gtest.h>

#include <vector>

namespace bf::misc {
namespace {

struct Tracked : CRefCountedObj {
    explicit Tracked(int* destroyed) : m_Destroyed(destroyed) {}
    ~Tracked() override { ++*m_Destroyed; }
    int* m_Destroyed;
};

TEST(RefCountedObj, LastHolderDestroysTheObject) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 0u);
    {
        boost::intrusive_ptr<Tracked> first(object);
        EXPECT_EQ(object->GetRefCount(), 1u);
        boost::intrusive_ptr<Tracked> second = first;
        boost::intrusive_ptr<CRefCountedObj> asBase = first;
        EXPECT_EQ(object->GetRefCount(), 3u);
        second.reset();
        asBase.reset();
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObj, AdoptingWithoutAddRef) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    object->AddRef();
    // The false argument takes over the reference added above without adding another, so the count
    // stays at 1 and one reset destroys the object.
    boost::intrusive_ptr<Tracked> adopted(object, false);
    EXPECT_EQ(object->GetRefCount(), 1u);
    adopted.reset();
    EXPECT_EQ(destroyed, 1);

    auto* direct = new Tracked(&destroyed);
    direct->AddRef();
    ReleaseRefCounted(direct);
    EXPECT_EQ(destroyed, 2);
}

TEST(RefCountedObj, ManyHoldersKeepTheObjectAlive) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    // The temporary holder is gone once this statement ends, which leaves 300 references, not 301.
    std::vector<boost::intrusive_ptr<Tracked>> holders(300, boost::intrusive_ptr<Tracked>(object));
    EXPECT_EQ(object->GetRefCount(), 300u);
    holders.resize(1);
    EXPECT_EQ(destroyed, 0);
    holders.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObj, ACopyStartsWithoutHolders) {
    int destroyed = 0;
    boost::intrusive_ptr<Tracked> original(new Tracked(&destroyed));
    // The copy shares the pointer to destroyed but starts with a count of zero, so releasing it
    // leaves the original alone.
    auto* copy = new Tracked(*original);
    EXPECT_EQ(copy->GetRefCount(), 0u);
    boost::intrusive_ptr<Tracked> held(copy);
    held.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(original->GetRefCount(), 1u);
}

}  // namespace
}  // namespace bf::misc
