/*
 * Exercises named property sets that are linked into groups and searched together. A lookup starts
 * at the set asked, goes on through its group and ends at the global set. Values may be stored or
 * supplied by getter and setter functions, and refused operations are recognised by the number in
 * the exception. The remaining tests cover the text dump and lookups on one thread while sets are
 * created and destroyed on another.
 */
#include "Utilities/Configuration/Properties.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Korvath::DeviceDriver::Skarnell::Utilities::Configuration;
using Korvath::DeviceDriver::Skarnell::SkarnellException;

namespace {

// Runs the action and returns the number of the SkarnellException it throws, or 0 if it throws
// nothing. Other exception classes pass through and fail the calling test.
std::int64_t failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SkarnellException& e) {
        return e.GetNumber();
    }
    return 0;
}

} // namespace

TEST(Properties, LookupFallsBackThroughGroupToGlobal)
{
    Properties lowLevel(nullptr, "LowLevelInterface");
    Properties device(&lowLevel, "Device");
    Properties other(nullptr, "Other");
    Properties::GlobalProperties()->AddProperty<std::string>("FallbackName", "global", false);
    lowLevel.AddProperty<std::string>("SerialNumber", "low", false);
    device.AddProperty<std::string>("FallbackName", "device", false);

    struct Case {
        const Properties* set;
        const char* name;
        const char* value;
    };
    // The search goes both ways inside a group: device gets "low" from its parent, and lowLevel,
    // which has no FallbackName of its own, gets "device" from its child before the global set is
    // asked. other belongs to neither, so it ends at "global".
    const Case cases[] = {
        { &device, "SerialNumber", "low" },
        { &lowLevel, "FallbackName", "device" },
        { &device, "FallbackName", "device" },
        { &other, "FallbackName", "global" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.set->GetValue<std::string>(c.name), c.value) << c.set->GetName() << " " << c.name;
    EXPECT_FALSE(other.HasProperty("SerialNumber"));
    EXPECT_FALSE(device.HasProperty(""));
    EXPECT_EQ(failureOf([&] { device.GetValue<std::string>(""); }), kPropertyMissing);
    // A disabled set is skipped in lookups, so the same question to lowLevel now gets "global"
    // instead of "device".
    device.SetEnabled(false);
    EXPECT_EQ(lowLevel.GetValue<std::string>("FallbackName"), "global");
}

TEST(Properties, RefusalsKeepTheValue)
{
    Properties set(nullptr, "Refusals");
    // With a stored value the last argument makes the property read-only. In the overload with
    // getter and setter, the last argument switches caching on instead.
    set.AddProperty<std::string>("Fixed", "1", true);
    set.AddPropertyWithCheck<std::string>("Checked", "ok", [](const std::string& v) { return !v.empty(); });
    set.AddProperty<std::string>("GetterOnly", std::function<std::string()>([] { return std::string("g"); }),
        std::function<void(const std::string&)>(), false);

    struct Case {
        const char* name;
        const char* value;
        std::int64_t failure;
        const char* kept;
    };
    // A property without a setter is refused with the same number as a read-only one. The null in
    // the last row means there is no value to read back.
    const Case cases[] = {
        { "Fixed", "2", kPropertyReadOnly, "1" },
        { "Checked", "", kPropertyCheckFailed, "ok" },
        { "GetterOnly", "x", kPropertyReadOnly, "g" },
        { "Missing", "x", kPropertyMissing, nullptr },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf([&] { set.SetValue(c.name, std::string(c.value)); }), c.failure) << c.name;
        if (c.kept) {
            EXPECT_EQ(set.GetValue<std::string>(c.name), c.kept) << c.name;
        }
    }
    // The check covers the initial value as well, and a property refused here must not stay behind
    // in the set.
    EXPECT_EQ(failureOf([&] {
        set.AddPropertyWithCheck<std::string>("Bad", "", [](const std::string& v) { return !v.empty(); });
    }),
        kPropertyCheckFailed);
    EXPECT_FALSE(set.HasProperty("Bad"));
}

TEST(Properties, DynamicPropertyCaching)
{
    Properties set(nullptr, "Dynamic");
    // Both properties share this counter, so the numbers run on: Live reads v1 and v2, then Cached
    // reads v3. Its second read is v3 again, which shows that the getter wasn't called; a call
    // would have given v4.
    int calls = 0;
    std::string written;
    const std::function<std::string()> getter = [&] {
        ++calls;
        return std::string("v") + std::to_string(calls);
    };
    const std::function<void(const std::string&)> setter = [&](const std::string& v) { written = v; };
    set.AddProperty<std::string>("Live", getter, setter, false);
    set.AddProperty<std::string>("Cached", getter, setter, true);
    EXPECT_EQ(set.GetValue<std::string>("Live"), "v1");
    EXPECT_EQ(set.GetValue<std::string>("Live"), "v2");
    EXPECT_EQ(set.GetValue<std::string>("Cached"), "v3");
    EXPECT_EQ(set.GetValue<std::string>("Cached"), "v3");
    // Writing a cached property calls the setter and also replaces the cached value. The next read
    // gives "w", without asking the getter.
    set.SetValue("Cached", std::string("w"));
    EXPECT_EQ(written, "w");
    EXPECT_EQ(set.GetValue<std::string>("Cached"), "w");
    set.AddProperty<std::string>("SetterOnly", std::function<std::string()>(), setter, false);
    EXPECT_EQ(failureOf([&] { set.GetValue<std::string>("SetterOnly"); }), kDynamicPropertyUnset);
}

TEST(Properties, DumpShowsLostGroupsAndFailingGetters)
{
    std::string dump;
    {
        auto first = std::make_unique<Properties>(nullptr, "DumpFirst");
        {
            Properties lost(nullptr, "DumpLost");
        }
        // The getter's exception must not escape from Dump(); the property is listed with "-" as
        // its value.
        first->AddProperty<std::string>("Broken",
            std::function<std::string()>([]() -> std::string { throw std::runtime_error("no"); }),
            std::function<void(const std::string&)>(), false);
        first->AddProperty<std::string>("Plain", "x", false);
        // Taken while first still exists, because a destroyed set would no longer be listed with
        // its properties.
        dump = Properties::Dump();
    }
    EXPECT_NE(
        dump.find("    DumpFirst: enabled (2)\n      Broken: -\n      Plain: x\n  Subset (0)\n"), std::string::npos)
        << dump;
    // rfind with position 0 tests whether the dump starts with this text.
    EXPECT_EQ(dump.rfind("Assosciated: (", 0), 0u);
}

// An instrument's event thread looks up its serial number through its group while another
// instrument's device set goes; the lookup passes through that set's group on its way.
TEST(Properties, LookupsWhileAnotherGroupsSetsComeAndGo)
{
    Properties goingRoot(nullptr, "LowLevelInterface");
    Properties stayingRoot(nullptr, "LowLevelInterface");
    Properties staying(&stayingRoot, "SkarnellDevice");
    stayingRoot.AddProperty<std::string>("SerialNumber", "staying", false);

    std::atomic<bool> done { false };
    std::atomic<int> lookups { 0 };
    std::atomic<int> wrong { 0 };
    std::thread reader([&] {
        // Waiting for at least one lookup keeps the final check independent of scheduling, even if
        // the main thread finishes its rounds before this one starts.
        while (!done || lookups == 0) {
            // The other group holds the same property name with the value "going", so an answer
            // taken from the wrong group is counted here.
            if (staying.GetValue<std::string>("SerialNumber") != "staying")
                ++wrong;
            if (Properties::Dump().find("staying") == std::string::npos)
                ++wrong;
            ++lookups;
        }
    });
    // Each round builds a set, links it to goingRoot and destroys it again, while the reader walks
    // the groups.
    for (int i = 0; i < 2000; ++i) {
        Properties going(&goingRoot, "SkarnellDevice");
        going.AddProperty<std::string>("SerialNumber", "going", false);
    }
    // Must be set before the join, or the reader would never leave its loop. The join in turn must
    // come before the sets and counters go out of scope, since the reader uses them by reference.
    done = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lookups, 0);
}
