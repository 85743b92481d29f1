#include "tk40.h"

#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

// Placeholder until the measurement lands: measuring fails clearly.
Error tk40::measure(MutableMeasurementSet&)
{
    ZVLogError("[tk40::measure] - measurement is not built yet\n");
    return 6;
}

bool tk40::wantsAdvancedMeasurements()
{
    return false;
}

void tk40::advancedMeasure(const Command& command)
{
    ZVLogError("[tk40::advancedMeasure] - measurement is not built yet\n");
    MutableResponse response(command);
    response.setCode(6);
    response.setMessage("");
    response.send();
}

void tk40::processMeasurementCallback()
{
    ZVLogError("[tk40::processMeasurementCallback] - measurement is not built yet\n");
}
