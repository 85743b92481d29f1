// Small helpers for the engine tests: owned handles and a fixture that checks nothing leaks.
#ifndef KALEON_ENGINETESTSUPPORT_H
#define KALEON_ENGINETESTSUPPORT_H

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "Kaleon/KLTesting.h"
#include "Kaleon/Kaleon.h"

struct ColorDeleter {
    void operator()(_ZVColor* c) const { ZVColorRelease(c); }
};
using Color = std::unique_ptr<_ZVColor, ColorDeleter>;

struct StringDeleter {
    void operator()(_ZVUniString* s) const { ZVUniStringRelease(s); }
};
using String = std::unique_ptr<_ZVUniString, StringDeleter>;

inline Color makeColor(std::vector<double> coords, ZVColorSpace space)
{
    KLStatus st = -1;
    Color c(ZVColorCreate(coords.data(), coords.size(), space, nullptr, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return c;
}

inline std::vector<double> coordsOf(ZVColorRef c)
{
    KLStatus st = -1;
    std::vector<double> v(ZVColorGetNumberOfCoordinates(c, &st));
    ZVColorGetCoordinates(c, v.data(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    return v;
}

// A process in a locale with a decimal comma, as the program is once Qt has set it up, and the
// previous locale again afterwards. Without a German locale on the machine the process keeps its own.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
        : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE" })
            if (std::setlocale(LC_ALL, name)) {
                m_comma = true;
                break;
            }
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool comma() const { return m_comma; }

private:
    std::string m_previous;
    bool m_comma = false;
};

// Every engine test starts and ends with the same number of live handles.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KLTestClearFailures();
        m_handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles) << "engine handles leaked";
    }

private:
    long m_handles = 0;
};

#endif
