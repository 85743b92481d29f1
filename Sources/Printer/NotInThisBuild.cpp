/*
 * Lets a caller log a refusal and return false in one statement.
 */
#include "NotInThisBuild.h"

#include "MainLog.h"

bool reportNotInThisBuild(const QString& text)
{
    mainLog()->error(VELQUOR_LOCATION, text);
    return false;
}
