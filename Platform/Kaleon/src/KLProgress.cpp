// Progress controls: reference counted, with an atomic value and stop flag, so the thread that
// polls and stops never races the thread that builds.
#include <atomic>
#include <deque>
#include <mutex>

#include "Kaleon/KLTesting.h"
#include "ProgressInternal.h"

using kaleon::setStatus;

namespace {

// Values a test scripted for the next reads of any control.
std::mutex scriptLock;
// Mirrors whether the queue holds values. It changes under scriptLock but is read without it, so
// ordinary reads skip the lock.
std::atomic<bool> scriptArmed { false };
// Built on first use; both callers hold scriptLock while they touch the queue.
std::deque<int>& script()
{
    static std::deque<int> values;
    return values;
}

} // namespace

namespace kaleon {

void retainProgress(ZVProgressControlRef control)
{
    if (control)
        control->refs.fetch_add(1);
}

// fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
// reference, and just one thread can see that.
void releaseProgress(ZVProgressControlRef control)
{
    if (control && control->refs.fetch_sub(1) == 1)
        delete control;
}

} // namespace kaleon

extern "C" {

KL_API ZVProgressControlRef ZVProgressControlObjectCreate(int steps, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (steps < 1 || steps > 1000000) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVProgressControlRef>(status, nullptr, [&]() {
        auto* control = new _ZVProgressControl;
        control->steps = steps;
        setStatus(status, KL_SUCCESS);
        return control;
    });
}

KL_API int ZVProgressControlGetCurrentValue(ZVProgressControlRef control, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!control) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    setStatus(status, KL_SUCCESS);
    // The flag is a hint: another reader may take the last value before the lock is ours, hence
    // the second test. A script of 10, 50 serves two reads, of whichever controls, then real
    // values return.
    if (scriptArmed.load(std::memory_order_relaxed)) {
        std::lock_guard<std::mutex> lock(scriptLock);
        if (!script().empty()) {
            const int scripted = script().front();
            script().pop_front();
            scriptArmed = !script().empty();
            return scripted;
        }
    }
    return control->value.load();
}

// Raises a flag and returns at once; the building thread has to look at it.
KL_API void ZVProgressControlStopProcess(ZVProgressControlRef control, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!control) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    control->stopped.store(true);
    setStatus(status, KL_SUCCESS);
}

KL_API void ZVProgressControlRetain(ZVProgressControlRef control)
{
    kaleon::retainProgress(control);
}

KL_API void ZVProgressControlObjectRelease(ZVProgressControlRef control)
{
    kaleon::releaseProgress(control);
}

// Replaces what is left of an earlier script. Null values or a count of 0 end scripting.
KL_API void KLTestScriptProgressValues(const int* values, long count)
{
    std::lock_guard<std::mutex> lock(scriptLock);
    script().clear();
    for (long i = 0; values && i < count; ++i)
        script().push_back(values[i]);
    scriptArmed = !script().empty();
}
}
