// The plug-in side's wrappers against the real framework, one case a row.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "DevicePlugins/Base/Wrappers.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVNumber.h"

using namespace ZevrinDevice;

namespace {

// One row of the table: a name that becomes part of the test's name, and a check that makes its
// own gtest expectations. The checks capture nothing, so a row shares no variable with another;
// what they do share is the framework's process-wide state.
struct WrapperCase {
    const char* name;
    std::function<void()> check;
};

// gtest finds this by argument-dependent lookup and prints the case's name for the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const WrapperCase& c, std::ostream* out)
{
    *out << c.name;
}

// FrameworkTest supplies the fixture and the second base adds only GetParam(), so whatever
// FrameworkTest sets up and tears down happens around every row.
class WrappersTest : public FrameworkTest, public ::testing::WithParamInterface<WrapperCase> {};

// The record a second client reads: a client of its own on the same hub.
struct SecondClient {
    ZVDeviceCenterRef center = ZVDeviceCenterCreate();
    ZVDeviceRef last = nullptr;
    int closes = 0;
    // Member initializers run before this body, so the center already exists when the observer is
    // registered. The object's address is the registration key, and the destructor unregisters
    // with the same one before it releases the center.
    SecondClient() { ZVDeviceCenterRegisterDeviceObserver(center, this, nullptr, &onDevice); }
    ~SecondClient()
    {
        ZVDeviceCenterUnregisterObserver(center, this);
        ZVRelease(last);
        ZVRelease(center);
    }
    // Keeps the newest record and counts the disappearances. The new record is retained before the
    // old one is released: when both are the same object, the opposite order could drop its last
    // reference before it is stored again.
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind kind)
    {
        auto* c = static_cast<SecondClient*>(self);
        ZVRetain(device);
        ZVRelease(c->last);
        c->last = device;
        c->closes += kind == kZVDeviceNotificationDisappeared ? 1 : 0;
    }
};

// Turns the two run loops alternately, because a post by one center reaches the other's observer
// only when both get their turn. Twenty rounds is a fixed allowance and not a wait on a condition,
// so callers check the client's state afterwards.
void pumpBoth(SecondClient& client)
{
    for (int i = 0; i < 20; ++i) {
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
        ZVDeviceCenterRunLoopOnce(client.center);
    }
}

const WrapperCase kCases[] = {
    { "ModesSkipANonStringAndKeepTheOrder",
        [] {
            MutableDevice d;
            ZVMutableArrayRef modes = ZVArrayCreate();
            auto a = str("SingleEmission");
            auto n = own(ZVNumberCreateWithInteger(4));
            // The number sits between the two strings, so a reader that stopped at the first
            // non-string would lose the second mode and fail the case.
            auto b = str("SingleAmbientLight");
            ZVArrayAppendValue(modes, a.get());
            ZVArrayAppendValue(modes, n.get());
            ZVArrayAppendValue(modes, b.get());
            ZVDeviceSetModes(d.handle(), modes);
            ZVRelease(modes);
            // The vector starts with an element of its own to show that modes() appends to what
            // the caller passes and does not clear it.
            std::vector<std::string> out { "kept" };
            d.modes(out);
            EXPECT_EQ(out, (std::vector<std::string> { "kept", "SingleEmission", "SingleAmbientLight" }));
        } },
    { "SetDeviceNameAlsoSetsTheDeviceArgument",
        [] {
            Command c("Measure");
            c.setDeviceName("X");
            EXPECT_STREQ(c.argumentForKey("Device"), "X");
            // Reads the name back through the C call too, since the wrapper has to fill two
            // places: the command's device name and its "Device" argument.
            EXPECT_EQ(text(ZVDeviceCommandGetDeviceName(c.handle())), "X");
        } },
    { "AnEmptyLockHolderIsNull",
        [] {
            MutableDevice d;
            d.setLockHolder("42");
            EXPECT_STREQ(d.lockHolder(), "42");
            d.setLockHolder("");
            // The two getters differ on purpose here: the C call reports no holder as null, while
            // the wrapper turns that into an empty string that callers can compare without a null
            // check.
            EXPECT_EQ(ZVDeviceGetLockHolder(d.handle()), nullptr);
            EXPECT_STREQ(d.lockHolder(), "");
        } },
    { "DeviceByNameKeepsItsPointerWhenTheFrameworkForgets",
        [] {
            DeviceCenter center(ZVDeviceCenterGetDistributedCenter(), false);
            // Asked before anything is posted, so an unknown name is shown to give null and not an
            // empty Device.
            EXPECT_EQ(center.deviceByName("Nobody"), nullptr);
            {
                MutableDevice d;
                d.setName("Cached");
                ZVDeviceSetPath(d.handle(), str("/sim/cached/1").get());
                d.postStatus();
                for (int i = 0; i < 5; ++i)
                    ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
                // This pointer is the reference for the comparison after the close. It has to be
                // fetched while the device is announced, hence the loop turns between postStatus()
                // and this call.
                Device* first = center.deviceByName("Cached");
                ASSERT_NE(first, nullptr);
                d.postClose();
                for (int i = 0; i < 5; ++i)
                    ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
                // Compares addresses only: a caller that kept the Device pointer from before the
                // close must still find the same object behind the name.
                EXPECT_EQ(center.deviceByName("Cached"), first);
            }
        } },
    { "FillingAReceiptTwiceDropsTheFirst",
        [] {
            MutableDevice d;
            d.setName("Receipts");
            Command first("Status");
            Command second("Status");
            ZVDeviceSendCommand(d.handle(), first.handle());
            ZVDeviceSendCommand(d.handle(), second.handle());
            ZVReceiptRef one = ZVDeviceCommandGetReceipt(first.handle());
            ASSERT_NE(one, nullptr);
            // Taken after both sends, because the framework may hold references of its own; the
            // expectations below are therefore relative to this count and not absolute.
            const ZVIndex before = ZVGetRetainCount(one);
            {
                Receipt r;
                first.receipt(r);
                EXPECT_EQ(ZVGetRetainCount(one), before + 1);
                // Filling the same Receipt again has to release what it held. With a starting
                // count of n, the first fill makes it n + 1 and this one brings it back to n; a
                // missing release would leave n + 1, a leak.
                second.receipt(r);
                EXPECT_EQ(ZVGetRetainCount(one), before);
                EXPECT_EQ(r.handle(), ZVDeviceCommandGetReceipt(second.handle()));
            }
        } },
    { "ThirtySixValuesComeBackAsSet",
        [] {
            // Values run from 1/3 to about 0.6833. A third has no exact binary form, so a detour
            // through float would already be off by about 1e-8 and miss the 1e-9 tolerance below.
            std::vector<double> in;
            for (int i = 0; i < 36; ++i)
                in.push_back(0.01 * i + 1.0 / 3.0);
            ColorRepresentation c;
            c.setColorSpace("Spectral");
            c.setValues(in.begin(), in.end());
            std::vector<double> out;
            c.values(out);
            // Fatal on purpose: the loop below indexes both vectors by the input's size.
            ASSERT_EQ(out.size(), in.size());
            for (size_t i = 0; i < in.size(); ++i)
                EXPECT_NEAR(out[i], in[i], 1e-9) << i;
            EXPECT_STREQ(c.colorSpace(), "Spectral");
        } },
    { "PostCloseLeavesTheRecordUnavailableForAnotherClient",
        [] {
            // Registered before the device posts anything, so the client sees the record appear
            // and later sees it close.
            SecondClient client;
            MutableDevice d;
            d.setName("Closing");
            ZVDeviceSetPath(d.handle(), str("/sim/closing/1").get());
            d.postStatus();
            pumpBoth(client);
            // The availability calls need a record, so the case stops here if the first post never
            // arrived.
            ASSERT_NE(client.last, nullptr);
            EXPECT_TRUE(ZVDeviceGetAvailable(client.last));
            d.postClose();
            pumpBoth(client);
            // The last record is kept after the close and must itself say that the device is
            // neither available nor connected; a client that only looks at the record learns of
            // the close this way.
            EXPECT_FALSE(ZVDeviceGetAvailable(client.last));
            EXPECT_FALSE(ZVDeviceGetConnected(client.last));
        } },
    { "AMeasurementHoldsItsRepresentationsInOrder",
        [] {
            Measurement m;
            m.setMode("Emissive");
            ColorRepresentation a;
            a.setColorSpace("yxY");
            ColorRepresentation b;
            b.setColorSpace("XYZ");
            // The value comes first and the key second: this stores "D50" under "Ill", which is
            // how it is read back at the end.
            b.setAttributeForKey("D50", "Ill");
            m.addColorRepresentation(a);
            m.addColorRepresentation(b);
            MutableMeasurementSet set;
            set.addMeasurement(m);
            Measurement back;
            // Fills the caller's object from the set, so the checks below read what went through
            // the set and not the measurement built above.
            set.measurementAtIndex(0, back);
            EXPECT_STREQ(back.mode(), "Emissive");
            ColorRepresentation second;
            back.colorRepresentationAtIndex(1, second);
            EXPECT_STREQ(second.colorSpace(), "XYZ");
            // The lookup by space must reach the same entry as index 1. The attribute is checked
            // instead of the space name because only the second representation carries it.
            ColorRepresentation bySpace;
            back.colorRepsentationForColorSpace("XYZ", bySpace);
            EXPECT_STREQ(bySpace.attributeForKey("Ill"), "D50");
        } },
    { "DataAppendsAndCreatedDataIsDeletable",
        [] {
            // The create form hands out a heap object that the caller must delete, while
            // dataWithBytes() below returns a value that cleans up by itself.
            Data* d = Data::createDataWithBytes("ab", 2);
            ASSERT_NE(d, nullptr);
            d->appendBytes("cd", 2);
            // Fatal, since the comparison below reads four bytes. It uses memcmp because the data
            // is counted bytes and no terminator is assumed.
            ASSERT_EQ(d->length(), 4u);
            EXPECT_EQ(std::memcmp(d->bytes(), "abcd", 4), 0);
            delete d;
            Data byValue = Data::dataWithBytes("xyz", 3);
            EXPECT_EQ(byValue.length(), 3u);
        } },
};

// An ASSERT inside a check returns from that lambda only, not from this body. That does no harm as
// long as the call stays the last statement here.
TEST_P(WrappersTest, Holds)
{
    GetParam().check();
}

// The last argument names each test after its row instead of its index. gtest requires these names
// to be unique and made of letters, digits and underscores, so a new row has to follow that.
INSTANTIATE_TEST_SUITE_P(
    Framework, WrappersTest, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

} // namespace
