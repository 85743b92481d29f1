#include "VelquorData.h"

#include <QtGlobal>

static void registerVelquorData()
{
    Q_INIT_RESOURCE(VelquorData);
}

void ensureVelquorData()
{
    static const bool registered = (registerVelquorData(), true);
    Q_UNUSED(registered);
}

QStringList velquorDefaultDataFiles()
{
    return { QStringLiteral("displayTechTypes.xml") };
}
