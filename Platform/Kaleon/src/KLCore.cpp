// Handle accounting, failure injection and the spectrum sampler.
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLTesting.h"

namespace kaleon {

// Null until the thread first counts a handle, and null again once ShareReturn has run at the
// thread's end.
__thread HandleShare* t_handleShare = nullptr;

namespace {

// Shares are never freed: a thread's share goes back to the pool when the thread ends, and its
// count to the total of ended threads. Leaked on purpose, so handles released during static
// destruction still find them.
struct HandleShares {
    std::mutex lock;
    std::vector<HandleShare*> all;
    std::vector<HandleShare*> unused;
    long ended = 0;
};
HandleShares& handleShares()
{
    static HandleShares* shares = new HandleShares;
    return *shares;
}

// A plain bool has no destructor, so it stays readable after ShareReturn has run; without it a
// late count would claim a share that nothing gives back.
thread_local bool t_ended = false;

struct ShareReturn {
    ~ShareReturn()
    {
        HandleShares& shares = handleShares();
        std::lock_guard<std::mutex> guard(shares.lock);
        if (!t_handleShare)
            return;
        // The share stays in all, so its count must drop to zero as it moves: with ended at 5 and
        // a count of 2, ended becomes 7 and the live sum does not change.
        shares.ended += t_handleShare->count.exchange(0, std::memory_order_relaxed);
        shares.unused.push_back(t_handleShare); // room reserved when the share was made
        t_handleShare = nullptr;
        t_ended = true;
    }
};

HandleShare* claimShare()
{
    HandleShares& shares = handleShares();
    std::lock_guard<std::mutex> guard(shares.lock);
    if (!shares.unused.empty()) {
        HandleShare* share = shares.unused.back();
        shares.unused.pop_back();
        return share;
    }
    // Both vectors grow before the share exists, so the push below cannot throw and lose it, and
    // unused has room for every share when threads end.
    shares.all.reserve(shares.all.size() + 1);
    shares.unused.reserve(shares.all.size() + 1);
    shares.all.push_back(new HandleShare);
    return shares.all.back();
}
} // namespace

void countHandlesFirst(long delta) noexcept
{
    HandleShares& shares = handleShares();
    if (!t_ended) {
        try {
            t_handleShare = claimShare();
            // Constructed on the thread's first pass through here, which registers the destructor
            // that returns the share.
            thread_local ShareReturn giveBack;
            (void)giveBack;
            countHandles(delta);
            return;
        } catch (...) {
            t_handleShare = nullptr;
        }
    }
    // After the thread's end (or without memory for a share) the count goes to the total.
    std::lock_guard<std::mutex> guard(shares.lock);
    shares.ended += delta;
}

long liveHandleCount()
{
    HandleShares& shares = handleShares();
    // The lock keeps a share from moving into ended halfway through the sum, which could count it
    // twice or miss it.
    std::lock_guard<std::mutex> guard(shares.lock);
    long sum = shares.ended;
    for (const HandleShare* share : shares.all)
        sum += share->count.load(std::memory_order_relaxed);
    return sum;
}

namespace {
std::mutex failureLock;
std::map<std::string, KLStatus>& failures()
{
    static std::map<std::string, KLStatus> pending;
    return pending;
}
} // namespace

// Mirrors whether the map of pending failures holds anything, so ordinary calls skip the lock. It
// is written under failureLock.
std::atomic<bool> failureArmed { false };

bool injectedFailure(const char* function, KLStatus* status)
{
    if (!failureArmed.load(std::memory_order_relaxed))
        return false;
    std::lock_guard<std::mutex> lock(failureLock);
    auto it = failures().find(function);
    if (it == failures().end())
        return false;
    setStatus(status, it->second);
    // A failure fires once; the flag stays set while other functions still have one pending.
    failures().erase(it);
    failureArmed = !failures().empty();
    return true;
}

double sampleAt(const SampleView& s, double nm)
{
    if (s.count == 0 || s.step <= 0)
        return 0.0;
    // Position in steps from the first sample: with first 400 and step 10, 415 nm gives 1.5,
    // halfway between values[1] and values[2].
    const double pos = (nm - s.first) / s.step;
    if (pos < -1e-9 || pos > double(s.count - 1) + 1e-9)
        return 0.0;
    // The tolerance lets a position rounded to just under a whole number land on that sample. At
    // the last sample there is no right neighbour to read, so its value is returned directly.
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
    kaleon::failureArmed = true;
}

KL_API void KLTestClearFailures(void)
{
    std::lock_guard<std::mutex> lock(kaleon::failureLock);
    kaleon::failures().clear();
    kaleon::failureArmed = false;
}

KL_API long KLTestLiveHandleCount(void)
{
    return kaleon::liveHandleCount();
}
}
