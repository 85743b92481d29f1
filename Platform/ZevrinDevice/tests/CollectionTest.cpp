/*
 * Drives the ZV array, dictionary and data collections through their C functions and checks
 * ownership, order, lookup by value and refusals. The tests build a collection, change it step by
 * step and compare its whole content with a list, using texts() for arrays, so the expected values
 * depend on the steps before them. Refused calls are followed by a check of content or count,
 * because a refusal must leave the collection as it was. Immutable objects are cast to their
 * mutable reference types to show that the refusal happens at run time.
 */
#include <cstring>

#include "FrameworkTestSupport.h"

namespace {

using CollectionTest = FrameworkTest;

// Turns an array into its elements' texts, so that one comparison checks count, order and content
// together. An empty array gives an empty vector.
std::vector<std::string> texts(ZVArrayRef array)
{
    std::vector<std::string> out;
    for (ZVIndex i = 0; i < ZVArrayGetCount(array); ++i)
        out.push_back(text(ZVArrayGetValueAtIndex(array, i)));
    return out;
}

TEST_F(CollectionTest, ArraysKeepOrderAndHoldTheirElements)
{
    auto array = own(ZVArrayCreate());
    // Created without own(), so that the release below gives up the test's reference and the
    // array's hold is the one the next read depends on.
    ZVStringRef b = ZVStringCreateWithCString("b");
    EXPECT_TRUE(ZVArrayAppendValue(array.get(), b));
    ZVRelease(b);
    EXPECT_EQ(text(ZVArrayGetValueAtIndex(array.get(), 0)), "b") << "the array keeps its element alive";
    // The string from str() lives only to the end of this statement, so the later comparisons also
    // show that inserted elements are held.
    EXPECT_TRUE(ZVArrayInsertValueAtIndex(array.get(), 0, str("a").get()));
    EXPECT_TRUE(ZVArrayInsertValueAtIndex(array.get(), 2, str("d").get())) << "inserting at the end appends";
    // The array is a, b, d here; inserting at 2 moves d to index 3 and gives a, b, c, d.
    EXPECT_TRUE(ZVArrayInsertValueAtIndex(array.get(), 2, str("c").get()));
    EXPECT_EQ(texts(array.get()), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_TRUE(ZVArraySetValueAtIndex(array.get(), 3, str("D").get()));
    EXPECT_TRUE(ZVArrayRemoveValueAtIndex(array.get(), 0));
    EXPECT_EQ(texts(array.get()), (std::vector<std::string> { "b", "c", "D" }));
    EXPECT_EQ(ZVArrayGetFirstIndexOfValue(array.get(), str("c").get()), 1) << "found by value";
    EXPECT_EQ(ZVArrayGetFirstIndexOfValue(array.get(), str("x").get()), kZVNotFound);

    struct Refusal {
        const char* what;
        bool result;
    };
    auto value = str("v");
    // The calls run while this table is initialized, in the order listed and against the three
    // elements b, c, D. So 3 is the count: reading, setting or removing there is refused, and 4 is
    // the first index past the end for an insert.
    const Refusal refusals[] = {
        { "read before 0", ZVArrayGetValueAtIndex(array.get(), -1) != nullptr },
        { "read at count", ZVArrayGetValueAtIndex(array.get(), 3) != nullptr },
        { "insert past count", ZVArrayInsertValueAtIndex(array.get(), 4, value.get()) },
        { "insert before 0", ZVArrayInsertValueAtIndex(array.get(), -1, value.get()) },
        { "set at count", ZVArraySetValueAtIndex(array.get(), 3, value.get()) },
        { "remove at count", ZVArrayRemoveValueAtIndex(array.get(), 3) },
        { "append null", ZVArrayAppendValue(array.get(), nullptr) },
        { "append itself", ZVArrayAppendValue(array.get(), array.get()) },
        { "set null", ZVArraySetValueAtIndex(array.get(), 0, nullptr) },
    };
    for (const Refusal& r : refusals)
        EXPECT_FALSE(r.result) << r.what;
    EXPECT_EQ(texts(array.get()), (std::vector<std::string> { "b", "c", "D" })) << "refusals change nothing";
    EXPECT_TRUE(ZVArrayRemoveAllValues(array.get()));
    EXPECT_EQ(ZVArrayGetCount(array.get()), 0);
}

TEST_F(CollectionTest, ImmutableArraysRefuseEveryChange)
{
    auto a = str("a");
    const ZVTypeRef values[] = { a.get() };
    auto array = own(ZVArrayCreateWithValues(values, 1));
    // The cast changes only the static type. The object is still immutable, so the functions have
    // to recognize that themselves.
    auto mutableView = (ZVMutableArrayRef)array.get();
    EXPECT_FALSE(ZVArrayAppendValue(mutableView, a.get()));
    EXPECT_FALSE(ZVArrayInsertValueAtIndex(mutableView, 0, a.get()));
    // Index 0 exists in this one-element array, so the range cannot be the reason for the refusal
    // here or in the removal below.
    EXPECT_FALSE(ZVArraySetValueAtIndex(mutableView, 0, a.get()));
    EXPECT_FALSE(ZVArrayRemoveValueAtIndex(mutableView, 0));
    EXPECT_FALSE(ZVArrayRemoveAllValues(mutableView));
    EXPECT_EQ(texts(array.get()), (std::vector<std::string> { "a" }));

    const ZVTypeRef withNull[] = { a.get(), nullptr };
    EXPECT_EQ(ZVArrayCreateWithValues(withNull, 2), nullptr);
    EXPECT_EQ(ZVArrayCreateWithValues(nullptr, 1), nullptr);
    EXPECT_EQ(ZVArrayCreateWithValues(values, -1), nullptr);
    // A null pointer is accepted when the count is 0 and gives an empty array, unlike the null
    // with a count of 1 above.
    auto empty = own(ZVArrayCreateWithValues(nullptr, 0));
    EXPECT_EQ(ZVArrayGetCount(empty.get()), 0);
}

TEST_F(CollectionTest, DictionariesKeepInsertionOrderAndFindKeysByValue)
{
    auto dictionary = own(ZVDictionaryCreate());
    auto m0 = str("M0");
    // The object comes before the key in the argument list: "M0" is stored under "Illumination".
    EXPECT_TRUE(ZVDictionarySetObjectForKey(dictionary.get(), m0.get(), str("Illumination").get()));
    EXPECT_TRUE(ZVDictionarySetObjectForKey(dictionary.get(), str("E").get(), str("HardwareRevision").get()));
    EXPECT_TRUE(ZVDictionarySetObjectForKey(dictionary.get(), str("M2").get(), str("Illumination").get()))
        << "a present key gets the new object";
    EXPECT_EQ(ZVDictionaryGetCount(dictionary.get()), 2);
    EXPECT_EQ(text(ZVDictionaryGetKeyAtIndex(dictionary.get(), 0)), "Illumination") << "and keeps its place";
    EXPECT_EQ(text(ZVDictionaryGetObjectAtIndex(dictionary.get(), 0)), "M2");
    EXPECT_EQ(text(ZVDictionaryGetObjectForKey(dictionary.get(), kZVDeviceAttributeIllumination)), "M2");
    // Keys are compared with case, so the lower-case spelling finds nothing.
    EXPECT_EQ(ZVDictionaryGetObjectForKey(dictionary.get(), str("illumination").get()), nullptr);
    EXPECT_EQ(ZVDictionaryGetKeyAtIndex(dictionary.get(), 2), nullptr);
    auto keys = own(ZVDictionaryCopyAllKeys(dictionary.get()));
    EXPECT_EQ(texts(keys.get()), (std::vector<std::string> { "Illumination", "HardwareRevision" }));

    EXPECT_TRUE(ZVDictionaryRemoveObjectForKey(dictionary.get(), str("Illumination").get()));
    // A second removal reports false because the key is already gone.
    EXPECT_FALSE(ZVDictionaryRemoveObjectForKey(dictionary.get(), str("Illumination").get()));
    // The later entry moves down from index 1 to 0, so indexes held across a removal go stale.
    EXPECT_EQ(text(ZVDictionaryGetKeyAtIndex(dictionary.get(), 0)), "HardwareRevision");
    EXPECT_TRUE(ZVDictionaryRemoveAllObjects(dictionary.get()));
    EXPECT_EQ(ZVDictionaryGetCount(dictionary.get()), 0);
}

TEST_F(CollectionTest, DictionaryKeysAreSnapshotsAndOnlyValuesCanBeKeys)
{
    auto dictionary = own(ZVDictionaryCreate());
    auto key = own(ZVArrayCreate());
    ZVArrayAppendValue(key.get(), str("x").get());
    EXPECT_TRUE(ZVDictionarySetObjectForKey(dictionary.get(), str("found").get(), key.get()));
    // Changes the caller's array after it served as a key. The dictionary must go on matching the
    // content it saw at insertion, which was x alone.
    ZVArrayAppendValue(key.get(), str("y").get());
    EXPECT_EQ(ZVDictionaryGetObjectForKey(dictionary.get(), key.get()), nullptr) << "the changed key is another key";
    auto original = str("x");
    const ZVTypeRef content[] = { original.get() };
    // An immutable array with the old content finds the entry, so neither identity nor mutability
    // of the key matters to the lookup.
    auto sameAsBefore = own(ZVArrayCreateWithValues(content, 1));
    EXPECT_EQ(text(ZVDictionaryGetObjectForKey(dictionary.get(), sameAsBefore.get())), "found");

    auto measurement = own(ZVMeasurementCreate());
    auto value = str("v");
    EXPECT_FALSE(ZVDictionarySetObjectForKey(dictionary.get(), value.get(), measurement.get())) << "not a value";
    EXPECT_FALSE(ZVDictionarySetObjectForKey(dictionary.get(), dictionary.get(), value.get())) << "itself";
    EXPECT_FALSE(ZVDictionarySetObjectForKey(dictionary.get(), nullptr, value.get()));
    EXPECT_FALSE(ZVDictionarySetObjectForKey(dictionary.get(), value.get(), nullptr));
    // The copy of a mutable dictionary is immutable. Its count of 1 below shows that the refused
    // insertions above left no entry behind.
    auto frozen = own(static_cast<ZVDictionaryRef>(ZVCopy(dictionary.get())));
    EXPECT_FALSE(ZVDictionarySetObjectForKey((ZVMutableDictionaryRef)frozen.get(), value.get(), value.get()));
    EXPECT_FALSE(ZVDictionaryRemoveAllObjects((ZVMutableDictionaryRef)frozen.get()));
    EXPECT_EQ(ZVDictionaryGetCount(frozen.get()), 1);
}

TEST_F(CollectionTest, DataGrowsWithinTheLimitOfOnePacket)
{
    const char bytes[] = "abcdef";
    auto data = own(ZVDataCreateWithBytes(bytes, 3));
    EXPECT_EQ(ZVDataGetLength(data.get()), 3);
    EXPECT_TRUE(ZVDataAppendBytes(data.get(), bytes + 3, 3));
    // Source and destination are the same object: the append has to survive its own buffer
    // growing, taking the length from 6 to 12.
    EXPECT_TRUE(ZVDataAppendBytes(data.get(), ZVDataGetBytes(data.get()), 6)) << "its own bytes";
    // The length is passed explicitly because the stored bytes carry no terminating zero.
    EXPECT_EQ(std::string(static_cast<const char*>(ZVDataGetBytes(data.get())), 12), "abcdefabcdef");

    EXPECT_EQ(ZVDataCreateWithBytes(bytes, -1), nullptr);
    EXPECT_EQ(ZVDataCreateWithBytes(nullptr, 1), nullptr);
    EXPECT_EQ(ZVDataCreateWithBytes(bytes, ZVIndex(kZVDataMaxLength) + 1), nullptr);
    // With 12 bytes present, adding the maximum less 11 gives the maximum plus 1. The array bytes
    // holds only seven chars, so the length has to be refused before anything is read from it.
    EXPECT_FALSE(ZVDataAppendBytes(data.get(), bytes, ZVIndex(kZVDataMaxLength) - 11)) << "the total counts";
    EXPECT_FALSE(ZVDataAppendBytes(data.get(), nullptr, 2));
    // Null is fine for an append of nothing, and counts as success.
    EXPECT_TRUE(ZVDataAppendBytes(data.get(), nullptr, 0));
    EXPECT_EQ(ZVDataGetLength(data.get()), 12);

    auto empty = own(ZVDataCreate());
    EXPECT_EQ(ZVDataGetBytes(empty.get()), nullptr);
    EXPECT_EQ(ZVDataGetLength(empty.get()), 0);
    auto frozen = own(static_cast<ZVDataRef>(ZVCopy(data.get())));
    EXPECT_FALSE(ZVDataAppendBytes((ZVMutableDataRef)frozen.get(), bytes, 1));
    // Equality goes by content: the immutable copy equals its mutable source.
    EXPECT_TRUE(ZVEqual(frozen.get(), data.get()));
}

} // namespace
