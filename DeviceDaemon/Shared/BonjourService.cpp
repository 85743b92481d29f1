#include "BonjourService.h"

#include "ZevrinDevice/ZVLog.h"

void BonjourService::start()
{
    mStarted = true;
    ZVLogInfo("[BonjourService] - start: %s on port %u is not advertised; the daemon serves 127.0.0.1 only\n",
        mType.c_str(), unsigned(mPort));
}

void BonjourService::stop()
{
    if (mStarted)
        ZVLogInfo("[BonjourService] - stop: nothing is advertised\n");
    mStarted = false;
}
