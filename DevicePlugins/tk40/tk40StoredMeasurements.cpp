#include "tk40.h"

#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

// Placeholder until the stored-measurement commands land: the base answers 15.
bool tk40::processMeasurementCommand(const std::string& name, const Command&, MutableResponse&)
{
    ZVLogError("[tk40::processCommand] - %s is not built yet\n", name.c_str());
    return false;
}
