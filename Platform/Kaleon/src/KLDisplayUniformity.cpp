// The colours a display uniformity check measures at each grid cell.
#include <mutex>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLDisplayProfile.h"

namespace {

std::mutex s_lock;
// The last list handed out. Never destroyed: it stays reachable to the end, and no colour is
// released while other statics go away.
std::vector<ZVColorRef>& s_targets = *new std::vector<ZVColorRef>();
ZVColorRef s_empty[1] = { nullptr };

} // namespace

KL_API ZVColorRef* ZVDisplayUniformityGetPrimaryTarget(int table, int colourCount, long* count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (table != 15 || colourCount < 1 || colourCount > 5) {
        kaleon::setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        static const double colours[5][3]
            = { { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 0, 0, 0 } };
        std::vector<ZVColorRef> made;
        for (int i = 0; i < colourCount; ++i)
            made.push_back(kaleon::makeColor3(kZVColorSpaceRGB, colours[i][0], colours[i][1], colours[i][2]));
        std::lock_guard<std::mutex> guard(s_lock);
        for (ZVColorRef c : s_targets)
            ZVColorRelease(c);
        s_targets = std::move(made);
        if (count)
            *count = long(s_targets.size());
        kaleon::setStatus(status, KL_SUCCESS);
        return s_targets.empty() ? s_empty : s_targets.data();
    });
}
