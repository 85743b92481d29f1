/*
 * Creates the colour model's logger on first use and keeps it as the shared instance. If a stream
 * cannot be added, the instance is cleared again, so a later call starts afresh.
 */
#include "ColorToolsLogger.h"

#include <QString>

namespace ZVCT {
ColorToolsLogger* ColorToolsLogger::getInstance()
{
    if (!_instance) {
        auto* logger = new ColorToolsLogger;
        _instance = logger;
        bool added = true;
        // The condition on added ends the loop at the first failure.
        for (int number = 0; number < 4 && added; ++number)
            added = logger->addStream(number, QStringLiteral("ColorTools"));
        if (!added) {
            // Streams added before the failure stay registered.
            delete logger;
            _instance = nullptr;
            return nullptr;
        }
    }
    return dynamic_cast<ColorToolsLogger*>(_instance);
}

LogStream* ColorToolsLogger::getStream(int number)
{
    return MultiLogger::getStream(number);
}
} // namespace ZVCT
