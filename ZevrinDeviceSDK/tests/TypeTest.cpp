/*
 * Checks the reference counting that Type gives the wrappers, using retain counts and the
 * framework's live object count. A wrapper retains its handle once for itself, and one constructed
 * with true also gives back the creator's reference. Copying and assigning share the handle
 * without passing on that ownership, so the creator's reference is released once.
 */
#include "Type.h"
#include "Measurement.h"
#include "SdkTestSupport.h"

namespace {

using ZevrinDevice::Measurement;
using ZevrinDevice::MeasurementRep;
using ZevrinDevice::Type;

using TypeTest = SdkTest;

TEST_F(TypeTest, AnOwningWrapperGivesBackTheCreatorsReferenceToo)
{
    const long before = ZVTestGetLiveObjectCount();
    ZVStringRef created = ZVStringCreateWithCString("owned");
    {
        Type wrapper(created, true);
        EXPECT_EQ(ZVGetRetainCount(created), 2) << "the creator's reference and the wrapper's own";
        EXPECT_TRUE(wrapper.ownsTypeRef());
    }
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before) << "both references went back";
}

TEST_F(TypeTest, ABorrowingWrapperAndEveryCopyGiveBackOnlyTheirOwn)
{
    ZVStringRef borrowed = ZVStringCreateWithCString("borrowed");
    {
        Type wrapper(borrowed, false);
        Type copy(wrapper);
        // One reference each for the creator, wrapper and copy; the last two go back when the
        // block ends, leaving 1.
        EXPECT_EQ(ZVGetRetainCount(borrowed), 3);
        EXPECT_FALSE(copy.ownsTypeRef());
        EXPECT_EQ(copy.typeRef(), borrowed);
        Type owner(ZVStringCreateWithCString("owner"), true);
        Type copyOfOwner(owner);
        EXPECT_FALSE(copyOfOwner.ownsTypeRef()) << "a copy never owns";
    }
    EXPECT_EQ(ZVGetRetainCount(borrowed), 1) << "the caller's reference is untouched";
    ZVRelease(borrowed);
}

TEST_F(TypeTest, AssignmentGivesUpTheOldHandleAndSharesTheNew)
{
    const long before = ZVTestGetLiveObjectCount();
    Type a(ZVStringCreateWithCString("a"), true);
    Type b(ZVStringCreateWithCString("b"), true);
    // a gives back both its references to the first string, which frees it, and then retains the
    // second without owning it.
    a = b;
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before + 1) << "\"a\" is gone";
    EXPECT_EQ(a.typeRef(), b.typeRef());
    EXPECT_FALSE(a.ownsTypeRef());
    EXPECT_TRUE(b.ownsTypeRef());

    Type& self = b;
    // Handled as an ordinary assignment, this would leave b without ownership, since the target of
    // an assignment does not own. The count stays 3: the creator's reference, b's own and a's.
    b = self;
    EXPECT_TRUE(b.ownsTypeRef()) << "assigning to itself keeps handle and ownership";
    EXPECT_EQ(ZVGetRetainCount(b.typeRef()), 3);
}

TEST_F(TypeTest, NullHandlesAreRefusedWithTheirMessages)
{
    EXPECT_EQ(thrownMessage([] { Type t(nullptr, false); }), "NULL value");
    EXPECT_EQ(thrownMessage([] { Measurement m(nullptr, true); }), "NULL value");
    EXPECT_EQ(thrownMessage([] { MeasurementRep r(nullptr, false); }), "NULL value");

    Type t(ZVStringCreateWithCString("t"), true);
    Type other(ZVStringCreateWithCString("other"), true);
    // From here t has no handle, and copying it or assigning in either direction throws, so it
    // cannot be revived. Its destructor still runs at the end of the test and must accept the null
    // handle.
    t.deallocate();
    EXPECT_EQ(t.typeRef(), nullptr);
    EXPECT_FALSE(t.ownsTypeRef());
    EXPECT_EQ(thrownMessage([&] { t.deallocate(); }), "NULL ZVTypeRef") << "a second deallocation";
    EXPECT_EQ(thrownMessage([&] { Type copy(t); }), "NULL ZVTypeRef");
    EXPECT_EQ(thrownMessage([&] { t = other; }), "NULL ZVTypeRef");
    EXPECT_EQ(thrownMessage([&] { other = t; }), "NULL ZVTypeRef");
    EXPECT_EQ(thrownMessage([&] { other.isEqualTo(t); }), "NULL ZVTypeRef");
    EXPECT_EQ(thrownMessage([&] { t.isEqualTo(other); }), "NULL ZVTypeRef");
    EXPECT_NE(other.typeRef(), nullptr) << "a refused assignment changes nothing";
}

TEST_F(TypeTest, EqualityIsTheFrameworksAndCopiesOfAMeasurementCollectAgain)
{
    Measurement m(buildMeasurement("Reflective", { { "Lab", { 1, 2, 3 }, "M0" }, { "Lab", { 1, 2, 3 }, "M2" } }), true);
    EXPECT_TRUE(m.representationAtIndex(0).isEqualTo(m.representationAtIndex(0)));
    // Both colours hold the values 1, 2, 3 and differ in their illumination condition.
    EXPECT_FALSE(m.representationAtIndex(0).isEqualTo(m.representationAtIndex(1))) << "two readings, two colours";

    Measurement copy(m);
    EXPECT_FALSE(copy.ownsTypeRef());
    EXPECT_EQ(copy.representationCount(), 2u);
    EXPECT_EQ(copy.representationAtIndex(1).typeRef(), m.representationAtIndex(1).typeRef());

    Measurement other(buildMeasurement("Emissive", { { "XYZ", { 1, 2, 3 } } }), true);
    // other starts with one XYZ colour, so a list kept from before the assignment would still
    // count 1 instead of 2.
    other = m;
    EXPECT_EQ(other.mode(), "Reflective");
    EXPECT_EQ(other.representationCount(), 2u) << "the representations follow the assigned measurement";
}

} // namespace
