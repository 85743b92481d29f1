#pragma once

#include "MultiLogger.h"

namespace ZVCT {
// The colour model's logger with streams 0 to 3; all colour-model errors go to stream 0.
class ColorToolsLogger : public MultiLogger {
public:
    // Null when the streams could not be created or a plain MultiLogger is already the instance.
    static ColorToolsLogger* getInstance();
    static LogStream* getStream(int number);
};
} // namespace ZVCT
