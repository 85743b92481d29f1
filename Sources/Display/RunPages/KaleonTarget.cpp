/*
 * Fills patch lists for the measuring loop, either from the engine's display profile object or
 * from five built-in RGB colours. The engine's nextList() needs setProfileObject() first, while
 * its uniformity patches are asked for without that object. False covers both an error and an
 * engine that has nothing to give, so a caller learns the difference from the log alone.
 */
#include "KaleonTarget.h"

#include <memory>

#include "Customization.h"
#include "Kaleon/KLColor.h"
#include "Logger.h"
#include "PatchVec.h"
#include "RgbColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

KaleonTarget::~KaleonTarget() = default;

bool KaleonTarget::nextList(QList<ZVCT::Patch>& patches)
{
    if (!m_profileObject) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Must setProfileObject(ZVDisplayProfileObjectRef) first."));
        return false;
    }
    // Starts below zero so that a call that leaves the count untouched is taken as a failure.
    long count = -1;
    KLStatus status = KL_SUCCESS;
    ZVColorRef* colours = ZVDisplayProfileObjectGetNextTarget(m_profileObject, &count, &status);
    if (count < 0 || status != KL_SUCCESS) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("ZVDisplayProfileObjectGetNextTarget failed. Error Code: %1.").arg(status));
        return false;
    }
    // No array, though status and count are good: the request ends without a log line, unlike the
    // errors around it.
    if (!colours)
        return false;
    ZVCT::PatchVec vec(patches);
    if (!vec.zvAddTargets(colours, static_cast<unsigned long>(count))) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed append display target"));
        return false;
    }
    return true;
}

bool KaleonTarget::getUniformityPatches(QList<ZVCT::Patch>& patches)
{
    patches.clear();
    long count = 0;
    KLStatus status = KL_SUCCESS;
    ZVColorRef* colours = ZVDisplayUniformityGetPrimaryTarget(15, 5, &count, &status);
    if (!colours || status != KL_SUCCESS || count <= 0)
        return false;
    for (long i = 0; i < count; ++i) {
        std::unique_ptr<ZVCT::ColorValue> value(colours[i] ? ZVCT::ColorValue::colorValueFactory(colours[i]) : nullptr);
        ZVCT::RgbColorValue* rgb = nullptr;
        ZVCT::Patch patch;
        // One colour that is null or has no RGB form fails the whole request, and the list is
        // emptied again, so the caller gets the full set or nothing.
        if (!value || !value->toRgb(rgb) || !rgb || !patch.setTargetColor(rgb)) {
            patches.clear();
            return false;
        }
        patches.append(patch);
    }
    return true;
}

TestTarget::TestTarget()
{
    static const double rgb[5][3]
        = { { 0, 128, 128 }, { 220, 210, 0 }, { 100, 0, 0 }, { 90, 90, 255 }, { 255, 255, 255 } };
    for (int i = 0; i < 5; ++i) {
        KLStatus status = KL_SUCCESS;
        m_colours[i] = ZVColorCreate(rgb[i], 3, kZVColorSpaceRGB, nullptr, &status);
    }
}

TestTarget::~TestTarget()
{
    for (ZVColorRef colour : m_colours)
        ZVColorRelease(colour);
}

bool TestTarget::nextList(QList<ZVCT::Patch>& patches)
{
    // Checked before anything is appended: one missing colour refuses the request and leaves the
    // caller's list as it was.
    for (ZVColorRef colour : m_colours)
        if (!colour)
            return false;
    ZVCT::PatchVec vec(patches);
    return vec.zvAddTargets(m_colours, 5);
}

bool TestTarget::getUniformityPatches(QList<ZVCT::Patch>& patches)
{
    return nextList(patches);
}
