#include "VelquorImages.h"

#include <QtGlobal>

static void registerVelquorImages()
{
    Q_INIT_RESOURCE(VelquorImages);
}

void ensureVelquorImages()
{
    static const bool registered = (registerVelquorImages(), true);
    Q_UNUSED(registered);
}
