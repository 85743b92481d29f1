// The simulated backend installed as the process's backend, with instruments in a private store.
#ifndef SKARNELL_LOWLEVEL_TESTS_SIMULATEDFIXTURE_H
#define SKARNELL_LOWLEVEL_TESTS_SIMULATEDFIXTURE_H

#include "LowLevel/Simulation/SimulatedUsbBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace SkarnellTest {

using namespace Korvath::DeviceDriver::Skarnell::LowLevel;

// Makes a fresh folder per call: mkdtemp overwrites the six X's inside base, so base then holds
// the real path. An empty string means the folder could not be made, and callers must test for it.
inline std::string privateFolder(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = std::string(runtime ? runtime : "/tmp") + "/skarnell-" + name + "-XXXXXX";
    if (!::mkdtemp(base.data()))
        return std::string();
    return base;
}

class SimulatedFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = privateFolder("store");
        // A fatal failure here keeps the test body from running, so no instrument ever gets a
        // store path starting at the root.
        ASSERT_FALSE(store.empty());
        backend = std::make_shared<SimulatedUsbBackend>();
        UsbBackend::SetCurrent(backend);
    }
    // The current backend is process-wide; clearing it keeps this test's instruments out of the
    // next one.
    void TearDown() override { UsbBackend::SetCurrent(nullptr); }

    // The path doubles as the instrument's folder name below store, so a test can place files in
    // store/path before attaching.
    std::shared_ptr<SimulatedTk40> attach(const std::string& path, long product = kSkarnellProductId)
    {
        auto instrument = std::make_shared<SimulatedTk40>(path, store + "/" + path, kSkarnellVendorId, product);
        backend->Attach(instrument);
        return instrument;
    }

    std::string store;
    std::shared_ptr<SimulatedUsbBackend> backend;
};

inline ByteVector bytes(std::initializer_list<int> values)
{
    ByteVector out;
    for (int v : values)
        out.push_back(static_cast<Byte>(v));
    return out;
}

// A reply: two bytes not examined, the status word, then data.
inline ByteVector reply(std::uint16_t status, const ByteVector& data = {})
{
    ByteVector out(4 + data.size(), 0);
    // High byte first: status 0x3301 gives 0x33 at index 2 and 0x01 at index 3.
    out[2] = static_cast<Byte>(status >> 8);
    out[3] = static_cast<Byte>(status & 0xFF);
    std::copy(data.begin(), data.end(), out.begin() + 4);
    return out;
}

} // namespace SkarnellTest

#endif
