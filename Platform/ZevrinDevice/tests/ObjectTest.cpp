/*
 * Exercises the object layer under the framework's public types: reference counting, run-time type
 * identity, equality, hashing and copying. Objects come from the C-style create functions and
 * mostly go straight into owning wrappers (own and str), so a test that takes a further reference
 * by hand also has to give it back by hand. Results are read through the public calls, plus a
 * count of live objects that is compared with a reading taken at the start of the test. Null and
 * wrongly typed arguments belong to the tested contract: they give neutral results.
 */
#include <cmath>
#include <functional>
#include <thread>

#include "FrameworkTestSupport.h"

namespace {

using ObjectTest = FrameworkTest;

// A created object starts with one reference, and ZVRetain returns its argument. The live count is
// one above the start after the create, stays there through the retain and the first release, and
// falls back only with the second release.
TEST_F(ObjectTest, LastReleaseFreesAndObjectsThatLiveForTheRunIgnoreCounting)
{
    // Objects made before this test may still be alive, so only the difference from this reading
    // means something.
    const long before = ZVTestGetLiveObjectCount();
    ZVStringRef s = ZVStringCreateWithCString("Spectral");
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before + 1);
    EXPECT_EQ(ZVGetRetainCount(s), 1);
    EXPECT_EQ(ZVRetain(s), s);
    EXPECT_EQ(ZVGetRetainCount(s), 2);
    ZVRelease(s);
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before + 1) << "one reference is left";
    ZVRelease(s);
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before);

    // Null is accepted by retain, release and the count query. Its count reads 0, which keeps it
    // apart from the -1 of a constant.
    EXPECT_EQ(ZVRetain(nullptr), nullptr);
    ZVRelease(nullptr);
    EXPECT_EQ(ZVGetRetainCount(nullptr), 0);

    // Three releases with no matching retain would be too many for a counted object with one
    // reference. The constant reports -1 as its count and its text stays readable.
    for (int i = 0; i < 3; ++i)
        ZVRelease(kZVDeviceIlluminationM0);
    EXPECT_EQ(ZVGetRetainCount(kZVDeviceIlluminationM0), -1);
    EXPECT_EQ(text(kZVDeviceIlluminationM0), "M0") << "a constant survives any number of releases";
    // The center is fetched again after the release, so the check shows that the getter still
    // hands out a live object of the right type.
    ZVRelease(ZVDeviceCenterGetDistributedCenter());
    EXPECT_EQ(ZVGetTypeID(ZVDeviceCenterGetDistributedCenter()), ZVDeviceCenterGetTypeID());
}

// Eight threads each make 20000 retain and release pairs on one string, 160000 pairs in all.
// Updates lost between threads would show as a final count other than 1, or as an early free.
TEST_F(ObjectTest, CountingIsSafeAcrossThreads)
{
    // This reference is held throughout, so the count never reaches 0 and no thread's release can
    // free the string while the others use it.
    auto shared = str("shared");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The lambda captures by reference, so shared has to outlive the threads. The joins below
        // see to that.
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                ZVRetain(shared.get());
                ZVRelease(shared.get());
            }
        });
    }
    // Joining comes before the count is read because it is still moving until then, and because
    // destroying a joinable std::thread ends the program.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(ZVGetRetainCount(shared.get()), 1);
}

// A type has both a number and a name, and the two have to agree. The cast helper takes the name
// as text and returns the same pointer when it fits, otherwise null. The name ZVTypeRef fits every
// object in the table.
TEST_F(ObjectTest, EveryObjectNamesItsTypeAndCastsOnlyToIt)
{
    auto string = str("x");
    auto number = own(ZVNumberCreateWithInteger(1));
    auto array = own(ZVArrayCreate());
    // The copy of a mutable array is an immutable one. It is kept beside the original for the
    // casts at the end.
    auto frozen = own(static_cast<ZVArrayRef>(ZVCopy(array.get())));
    auto dictionary = own(ZVDictionaryCreate());
    auto data = own(ZVDataCreate());
    auto measurement = own(ZVMeasurementCreate());
    auto color = own(ZVMeasurementColorCreate());
    auto set = own(ZVMeasurementSetCreate());
    auto builder = own(ZVMeasurementBuilderCreate(nullptr));
    struct Case {
        ZVTypeRef object;
        ZVTypeID type;
        const char* name;
    };
    const Case cases[] = {
        { string.get(), ZVStringGetTypeID(), "ZVStringRef" },
        { number.get(), ZVNumberGetTypeID(), "ZVNumberRef" },
        { array.get(), ZVArrayGetTypeID(), "ZVArrayRef" },
        { dictionary.get(), ZVDictionaryGetTypeID(), "ZVDictionaryRef" },
        { data.get(), ZVDataGetTypeID(), "ZVDataRef" },
        { measurement.get(), ZVMeasurementGetTypeID(), "ZVMeasurementRef" },
        { color.get(), ZVMeasurementColorGetTypeID(), "ZVMeasurementColorRef" },
        { set.get(), ZVMeasurementSetGetTypeID(), "ZVMeasurementSetRef" },
        { builder.get(), ZVMeasurementBuilderGetTypeID(), "ZVMeasurementBuilderRef" },
        { ZVDeviceCenterGetDistributedCenter(), ZVDeviceCenterGetTypeID(), "ZVDeviceCenterRef" },
        { ZVLogCreate("test"), ZVLogGetTypeID(), "ZVLogRef" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZVGetTypeID(c.object), c.type) << c.name;
        EXPECT_STREQ(ZVGetTypeName(c.type), c.name);
        EXPECT_EQ(ZVDynamicCastHelper(c.object, c.name), c.object);
        EXPECT_EQ(ZVDynamicCastHelper(c.object, "ZVTypeRef"), c.object);
        for (const Case& other : cases) {
            // Skipping equal numbers cannot hide two types that share one: ZVGetTypeName gives a
            // single name for a number, so the name check above would already fail for one of the
            // two.
            if (other.type != c.type) {
                EXPECT_EQ(ZVDynamicCastHelper(c.object, other.name), nullptr) << c.name << " as " << other.name;
            }
        }
    }
    // A cast to a mutable name depends on the object's state as well as its type: array passes as
    // ZVMutableArrayRef, while its copy passes only as ZVArrayRef.
    EXPECT_EQ(ZVDynamicCast(array.get(), ZVMutableArrayRef), array.get());
    EXPECT_EQ(ZVDynamicCast(frozen.get(), ZVArrayRef), frozen.get());
    EXPECT_EQ(ZVDynamicCast(frozen.get(), ZVMutableArrayRef), nullptr) << "a copy is immutable";
    EXPECT_EQ(ZVDynamicCastHelper(dictionary.get(), "ZVMutableDictionaryRef"), dictionary.get());
    EXPECT_EQ(ZVDynamicCastHelper(data.get(), "ZVMutableDataRef"), data.get());
    EXPECT_EQ(ZVDynamicCastHelper(string.get(), "ZVMutableArrayRef"), nullptr);
    EXPECT_EQ(ZVDynamicCastHelper(nullptr, "ZVStringRef"), nullptr);
    EXPECT_EQ(ZVDynamicCastHelper(string.get(), nullptr), nullptr);
    // Null reports type number 0, and that number has no name, so a lookup by the type of a null
    // object ends in null too.
    EXPECT_EQ(ZVGetTypeID(nullptr), 0u);
    EXPECT_EQ(ZVGetTypeName(0), nullptr);
    EXPECT_EQ(ZVGetTypeName(999), nullptr);
}

// The casts silence the compiler, so each call has to check the type of its object at run time.
// The expected answer is the neutral one for the return type: null, 0 or false, and -1 for the run
// loop call.
TEST_F(ObjectTest, AnObjectOfAnotherTypeReadsAsAbsent)
{
    // Number and string both stand for 7, so an accessor that converted one into the other would
    // answer 7 where 0 is expected.
    auto number = own(ZVNumberCreateWithInteger(7));
    auto string = str("7");
    const ZVTypeRef n = number.get();
    const ZVTypeRef s = string.get();
    struct Case {
        const char* what;
        // The call is wrapped in a function so that it runs in the loop below, where a failure can
        // be reported with the name of its case.
        std::function<bool()> absent;
    };
    const Case cases[] = {
        { "string text", [&] { return ZVStringGetCString(static_cast<ZVStringRef>(n)) == nullptr; } },
        { "string length", [&] { return ZVStringGetLength(static_cast<ZVStringRef>(n)) == 0; } },
        { "string number", [&] { return ZVStringGetDoubleValue(static_cast<ZVStringRef>(n)) == 0.0; } },
        { "number", [&] { return ZVNumberGetInteger(static_cast<ZVNumberRef>(s)) == 0; } },
        { "array count", [&] { return ZVArrayGetCount(static_cast<ZVArrayRef>(s)) == 0; } },
        { "array element", [&] { return ZVArrayGetValueAtIndex(static_cast<ZVArrayRef>(s), 0) == nullptr; } },
        { "array append", [&] { return !ZVArrayAppendValue((ZVMutableArrayRef)s, n); } },
        { "dictionary", [&] { return ZVDictionaryGetObjectForKey(static_cast<ZVDictionaryRef>(s), s) == nullptr; } },
        { "dictionary set", [&] { return !ZVDictionarySetObjectForKey((ZVMutableDictionaryRef)s, n, s); } },
        { "data", [&] { return ZVDataGetLength(static_cast<ZVDataRef>(s)) == 0; } },
        { "mode", [&] { return ZVMeasurementGetMode((ZVMeasurementRef)s) == nullptr; } },
        { "colours", [&] { return ZVMeasurementCopyColorSpaces((ZVMeasurementRef)s) == nullptr; } },
        { "colour space", [&] { return ZVMeasurementColorGetColorSpace((ZVMeasurementColorRef)s) == nullptr; } },
        { "values", [&] { return ZVMeasurementColorGetNumberOfValues((ZVMeasurementColorRef)s) == 0; } },
        { "range", [&] { return ZVMeasurementColorCopySpectralRange((ZVMeasurementColorRef)s) == nullptr; } },
        { "set", [&] { return ZVMeasurementSetGetCount((ZVMeasurementSetRef)s) == 0; } },
        { "center", [&] { return ZVDeviceCenterRunLoopOnce((ZVDeviceCenterRef)s) == -1; } },
        { "builder", [&] { return !ZVMeasurementBuilderAddColor((ZVMeasurementBuilderRef)s, "Lab", nullptr, 0); } },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.absent()) << c.what;
}

// Equality looks at content for strings, numbers, arrays, dictionaries and data, but at identity
// for measurements: two fresh ones differ, and one equals itself.
TEST_F(ObjectTest, ValuesCompareByContentAndEqualValuesHashAlike)
{
    auto keysAB = own(ZVDictionaryCreate());
    auto keysBA = own(ZVDictionaryCreate());
    auto one = own(ZVNumberCreateWithInteger(1));
    auto two = own(ZVNumberCreateWithInteger(2));
    // The object comes before the key in this call. The temporary key gives up its reference at
    // the end of the statement, so the entry must not depend on the caller keeping it.
    ZVDictionarySetObjectForKey(keysAB.get(), one.get(), str("a").get());
    ZVDictionarySetObjectForKey(keysAB.get(), two.get(), str("b").get());
    // The same two entries go in the other way round, so neither equality nor the hash may depend
    // on insertion order.
    ZVDictionarySetObjectForKey(keysBA.get(), two.get(), str("b").get());
    ZVDictionarySetObjectForKey(keysBA.get(), one.get(), str("a").get());
    auto m1 = own(ZVMeasurementCreate());
    auto m2 = own(ZVMeasurementCreate());
    auto x = str("x");
    const ZVTypeRef list1[] = { one.get(), x.get() };
    auto array1 = own(ZVArrayCreateWithValues(list1, 2));
    auto array2 = own(ZVArrayCreate());
    ZVArrayAppendValue(array2.get(), one.get());
    // This is a different string object from the x in array1, so the arrays are equal only if
    // their elements are compared by content.
    ZVArrayAppendValue(array2.get(), str("x").get());
    const unsigned char bytes[] = { 1, 2, 3 };

    struct Case {
        const char* what;
        // Each side releases one reference when the table goes away. That is why objects that
        // already have an owner are passed through ZVRetain first.
        Owned<ZVTypeRef> a;
        Owned<ZVTypeRef> b;
        bool equal;
    };
    Case cases[] = {
        { "same text", own<ZVTypeRef>(ZVStringCreateWithCString("Lab")),
            own<ZVTypeRef>(ZVStringCreateWithCString("Lab")), true },
        { "other text", own<ZVTypeRef>(ZVStringCreateWithCString("Lab")),
            own<ZVTypeRef>(ZVStringCreateWithCString("lab")), false },
        { "2 and 2.0", own<ZVTypeRef>(ZVNumberCreateWithInteger(2)), own<ZVTypeRef>(ZVNumberCreateWithDouble(2.0)),
            true },
        { "true and 1", own<ZVTypeRef>(ZVNumberCreateWithBoolean(true)), own<ZVTypeRef>(ZVNumberCreateWithInteger(1)),
            true },
        { "0.1 and 0.1", own<ZVTypeRef>(ZVNumberCreateWithDouble(0.1)), own<ZVTypeRef>(ZVNumberCreateWithDouble(0.1)),
            true },
        { "2 and 2.5", own<ZVTypeRef>(ZVNumberCreateWithInteger(2)), own<ZVTypeRef>(ZVNumberCreateWithDouble(2.5)),
            false },
        { "nan", own<ZVTypeRef>(ZVNumberCreateWithDouble(NAN)), own<ZVTypeRef>(ZVNumberCreateWithDouble(NAN)), false },
        { "text and number", own<ZVTypeRef>(ZVStringCreateWithCString("2")),
            own<ZVTypeRef>(ZVNumberCreateWithInteger(2)), false },
        { "arrays", own<ZVTypeRef>(ZVRetain(array1.get())), own<ZVTypeRef>(ZVRetain(array2.get())), true },
        { "dictionaries in other orders", own<ZVTypeRef>(ZVRetain(keysAB.get())),
            own<ZVTypeRef>(ZVRetain(keysBA.get())), true },
        { "data", own<ZVTypeRef>(ZVDataCreateWithBytes(bytes, 3)), own<ZVTypeRef>(ZVDataCreateWithBytes(bytes, 3)),
            true },
        { "shorter data", own<ZVTypeRef>(ZVDataCreateWithBytes(bytes, 3)),
            own<ZVTypeRef>(ZVDataCreateWithBytes(bytes, 2)), false },
        { "two measurements", own<ZVTypeRef>(ZVRetain(m1.get())), own<ZVTypeRef>(ZVRetain(m2.get())), false },
        { "one measurement", own<ZVTypeRef>(ZVRetain(m1.get())), own<ZVTypeRef>(ZVRetain(m1.get())), true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZVEqual(c.a.get(), c.b.get()), c.equal) << c.what;
        // The hash rule runs one way only. Equal values must hash alike, so integer 2 and double
        // 2.0 need one hash, while unequal values are free to collide and are not checked.
        if (c.equal) {
            EXPECT_EQ(ZVHash(c.a.get()), ZVHash(c.b.get())) << c.what;
        }
    }
    EXPECT_TRUE(ZVEqual(nullptr, nullptr));
    EXPECT_FALSE(ZVEqual(one.get(), nullptr));
}

TEST_F(ObjectTest, StringHashesAreTheSameInEveryProcess)
{
    // 32-bit FNV-1a: other processes (the daemon's lock files) compute the same numbers.
    EXPECT_EQ(ZVHash(str("").get()), int32_t(0x811c9dc5u));
    // One FNV-1a step: the start value 0x811c9dc5 is XORed with 0x61 and multiplied by the prime
    // 0x01000193, keeping 32 bits. The cast makes the result signed, here -468965076.
    EXPECT_EQ(ZVHash(str("a").get()), int32_t(0xe40c292cu));
    EXPECT_EQ(ZVHash(str("foobar").get()), int32_t(0xbf9cf968u));
}

// Copying a mutable value freezes its present content, and copying an immutable one returns the
// same object with one more reference.
TEST_F(ObjectTest, CopiesAreImmutableSnapshotsAndImmutableValuesCopyToThemselves)
{
    auto array = own(ZVArrayCreate());
    ZVArrayAppendValue(array.get(), str("first").get());
    auto snapshot = own(static_cast<ZVArrayRef>(ZVCopy(array.get())));
    // Appending after the copy shows that the snapshot is separate: it still counts 1 element
    // while the original has 2.
    ZVArrayAppendValue(array.get(), str("second").get());
    EXPECT_EQ(ZVArrayGetCount(snapshot.get()), 1);
    // The C cast gets past the compiler, so the refusal has to come from the array itself at run
    // time.
    EXPECT_FALSE(ZVArrayAppendValue((ZVMutableArrayRef)snapshot.get(), str("third").get()));
    EXPECT_EQ(ZVCopy(snapshot.get()), snapshot.get());
    // The copy above returned the snapshot itself with an added reference that no wrapper owns, so
    // it is given back here.
    ZVRelease(snapshot.get());

    auto s = str("text");
    EXPECT_EQ(ZVCopy(s.get()), s.get());
    // One reference belongs to s and one came from ZVCopy, which is released next.
    EXPECT_EQ(ZVGetRetainCount(s.get()), 2);
    ZVRelease(s.get());

    auto measurement = own(ZVMeasurementCreate());
    EXPECT_EQ(ZVCopy(measurement.get()), nullptr) << "only values are copied";
    EXPECT_EQ(ZVCopy(nullptr), nullptr);
}

} // namespace
