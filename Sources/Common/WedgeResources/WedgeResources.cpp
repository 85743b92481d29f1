/*
 * Registers two Qt resource collections on the first call; later calls find the static already
 * set.
 */
#include "WedgeResources.h"

#include <QtGlobal>

static void registerWedgeResources()
{
    Q_INIT_RESOURCE(WedgeResources);
    Q_INIT_RESOURCE(ReferenceTables);
}

void ensureWedgeResources()
{
    static const bool registered = (registerWedgeResources(), true);
    Q_UNUSED(registered);
}
