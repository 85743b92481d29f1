#include "tk40.h"

#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

// Placeholder until the fandeck and file commands land: the base answers 15.
bool tk40::processFileCommand(const std::string& name, const Command&, MutableResponse&)
{
    ZVLogError("[tk40::processCommand] - %s is not built yet\n", name.c_str());
    return false;
}
