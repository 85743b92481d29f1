#include "StandardCriteria.h"

#include "Tolerance.h"

StandardCriteria::~StandardCriteria()
{
    qDeleteAll(tolerances);
    tolerances.clear();
}
