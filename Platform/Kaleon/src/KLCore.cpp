// Handle accounting, failure injection and the spectrum sampler.
#include <cmath>
#include <map>
#include <mutex>

#include "Internal.h"
#include "Kaleon/KLTesting.h"

namespace kaleon {

std::atomic<long>& liveHandles()
{
    static std::atomic<long> count { 0 };
    return count;
}

namespace {
std::mutex failureLock;
std::map<std::string, KLStatus>& failures()
{
    static std::map<std::string, KLStatus> pending;
    return pending;
}
std::atomic<bool> anyFailure { false };
} // namespace

bool injectedFailure(const char* function, KLStatus* status)
{
    if (!anyFailure.load(std::memory_order_relaxed))
        return false;
    std::lock_guard<std::mutex> lock(failureLock);
    auto it = failures().find(function);
    if (it == failures().end())
        return false;
    setStatus(status, it->second);
    failures().erase(it);
    anyFailure = !failures().empty();
    return true;
}

double sampleAt(const SampleView& s, double nm)
{
    if (s.count == 0 || s.step <= 0)
        return 0.0;
    const double pos = (nm - s.first) / s.step;
    if (pos < -1e-9 || pos > double(s.count - 1) + 1e-9)
        return 0.0;
    const auto i = static_cast<size_t>(std::floor(pos + 1e-9));
    if (i + 1 >= s.count)
        return s.values[s.count - 1];
    const double t = pos - double(i);
    return s.values[i] + (s.values[i + 1] - s.values[i]) * t;
}

double Spectrum::at(double nm) const
{
    return sampleAt(view(), nm);
}

} // namespace kaleon

extern "C" {

KL_API void KLTestFailNextCall(const char* function, KLStatus status)
{
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(kaleon::failureLock);
    kaleon::failures()[function] = status;
    kaleon::anyFailure = true;
}

KL_API void KLTestClearFailures(void)
{
    std::lock_guard<std::mutex> lock(kaleon::failureLock);
    kaleon::failures().clear();
    kaleon::anyFailure = false;
}

KL_API long KLTestLiveHandleCount(void)
{
    return kaleon::liveHandles().load();
}
}
