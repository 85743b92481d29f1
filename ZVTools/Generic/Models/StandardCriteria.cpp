#include "StandardCriteria.h"

#include "MainLog.h"
#include "Tolerance.h"

StandardCriteria::~StandardCriteria()
{
    qDeleteAll(tolerances);
    tolerances.clear();
}

void StandardCriteria::setTolerance(int kind, double limit)
{
    Tolerance* tolerance = tolerances.value(kind);
    if (!tolerance) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("StandardCriteria::setTolerance(): unknown tolerance %1.").arg(kind));
        return;
    }
    tolerance->limit = limit;
}
