#include "tk40.h"

#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

// Placeholders until the file transfer lands: every transfer fails with 13 and touches nothing.
SK_ResultType tk40::readFile(const char*, Data&)
{
    ZVLogError("[tk40::readFile] - file transfer is not built yet\n");
    return SK_RESULT_BAD_PARAMETER;
}

SK_ResultType tk40::writeFile(const sFileMetaData&, const Data&)
{
    ZVLogError("[tk40::writeFile] - file transfer is not built yet\n");
    return SK_RESULT_BAD_PARAMETER;
}

SK_ResultType tk40::writeSyncImageFromBuffer()
{
    ZVLogError("[tk40::writeSyncImageFromBuffer] - file transfer is not built yet\n");
    return SK_RESULT_BAD_PARAMETER;
}

bool tk40::fileNameForKind(int, const std::string&, std::string&)
{
    return false;
}
