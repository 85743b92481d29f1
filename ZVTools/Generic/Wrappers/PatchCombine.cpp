/*
 * Walks the patches in list order and each patch's measured values by index, collecting the engine
 * handle behind each first colour value, and gives up with a logged error at the first link that
 * is missing.
 */
#include "PatchCombine.h"

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "LogStream.h"
#include "MeasuredColorValue.h"
#include "Patch.h"

namespace ZVCT {
namespace {

// With no stream 0 the text is dropped, and the caller's false is then the only sign of the
// failure.
void logError(int line, const QString& text)
{
    ColorToolsLogger::getInstance();
    if (LogStream* stream = ColorToolsLogger::getStream(0))
        stream->error(QStringLiteral("PatchCombine.h:%1").arg(line), text);
}

} // namespace

bool zvCombineMeasurements(const QList<Patch>& patches, QVector<_ZVColor*>& out)
{
    for (const Patch& patch : patches) {
        const int count = patch.measuredColors().size();
        for (int position = 0; position < count; ++position) {
            MeasuredColorValue* measured = nullptr;
            if (!patch.measuredColorByIndex(static_cast<unsigned long>(position), measured) || !measured) {
                logError(__LINE__, QStringLiteral("PatchVec::zvCombineMeasurements(): measuredColorByIndex() failed."));
                return false;
            }
            ColorValue* value = nullptr;
            if (!measured->colorValueByIndex(0, value) || !value) {
                logError(__LINE__, QStringLiteral("PatchVec::zvCombineMeasurements(): colorValue() failed."));
                return false;
            }
            _ZVColor* handle = static_cast<_ZVColor*>(*value);
            if (!handle) {
                logError(__LINE__, QStringLiteral("PatchVec::zvCombineMeasurements(): colorValue() failed."));
                return false;
            }
            // out is never cleared, so a second call adds behind what it already holds; the
            // pointer is borrowed and must not be released through out.
            out.append(handle);
        }
    }
    return true;
}

} // namespace ZVCT
