// The monitor profile lookup: the test override, bad indices and a machine without the colour daemon.
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "EngineTestSupport.h"

namespace {

// Sets or clears a variable for the scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value)
        : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class DisplayProfileTest : public EngineTest {
protected:
    // No system bus at all, whatever this machine has.
    ScopedEnv noBus { "DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kaleon-test/system_bus_socket" };
    ScopedEnv noOverride0 { "KALEON_DISPLAY_PROFILE_0", nullptr };
    ScopedEnv noOverride1 { "KALEON_DISPLAY_PROFILE_1", nullptr };
};

TEST_F(DisplayProfileTest, VariableNamesTheProfileOfItsMonitorOnly)
{
    ScopedEnv second("KALEON_DISPLAY_PROFILE_1", "/profiles/Second Monitor ä.icc");
    KLStatus status = -1;
    String path(ZVDisplayProfileGetPathWithMonitorIndex(1, &status));
    EXPECT_EQ(status, KL_SUCCESS);
    ASSERT_TRUE(path);
    EXPECT_STREQ(ZVUniStringToUtf8(path.get()), "/profiles/Second Monitor ä.icc");

    status = -1;
    EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(0, &status), nullptr);
    EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC);

    // An empty value is no override.
    ScopedEnv empty("KALEON_DISPLAY_PROFILE_1", "");
    status = -1;
    EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(1, &status), nullptr);
    EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC);
}

TEST_F(DisplayProfileTest, NegativeIndexIsBadParameter)
{
    ScopedEnv trap("KALEON_DISPLAY_PROFILE_-1", "/profiles/negative.icc");
    for (int index : { -1, INT_MIN }) {
        KLStatus status = -1;
        EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(index, &status), nullptr) << index;
        EXPECT_EQ(status, KL_BAD_PARAMETER) << index;
    }
}

TEST_F(DisplayProfileTest, NoBusMeansNoProfile)
{
    for (int index : { 0, 1, INT_MAX }) {
        KLStatus status = -1;
        EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(index, &status), nullptr) << index;
        EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC) << index;
    }
}

// The real system bus: without the colour daemon or a display device the answer is "none".
TEST_F(DisplayProfileTest, ThisMachine)
{
    ScopedEnv realBus("DBUS_SYSTEM_BUS_ADDRESS", nullptr);
    for (int index : { 0, 1000 }) {
        KLStatus status = -1;
        String path(ZVDisplayProfileGetPathWithMonitorIndex(index, &status));
        if (path) {
            EXPECT_EQ(status, KL_SUCCESS) << index;
            EXPECT_STRNE(ZVUniStringToUtf8(path.get()), "") << index;
        } else {
            EXPECT_EQ(status, KL_NO_COLORGROUP_FOR_COLORSPEC) << index;
        }
    }
}

TEST_F(DisplayProfileTest, InjectedFailureComesFirst)
{
    ScopedEnv first("KALEON_DISPLAY_PROFILE_0", "/profiles/first.icc");
    KLTestFailNextCall("ZVDisplayProfileGetPathWithMonitorIndex", 76);
    KLStatus status = -1;
    EXPECT_EQ(ZVDisplayProfileGetPathWithMonitorIndex(0, &status), nullptr);
    EXPECT_EQ(status, 76);

    // Only the next call fails.
    String path(ZVDisplayProfileGetPathWithMonitorIndex(0, &status));
    EXPECT_EQ(status, KL_SUCCESS);
    EXPECT_TRUE(path);
}

} // namespace
