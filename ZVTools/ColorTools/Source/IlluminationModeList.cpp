/*
 * Turns measurement conditions into display text by looking each one up in the shared name table
 * of the requested format.
 */
#include "IlluminationModeList.h"

#include <QObject>

#include "IlluminationConditionNames.h"

namespace ZVCT {
QString IlluminationModeList::toString(eIllumStringFormat format) const
{
    return toStringList(format).join(QLatin1Char('/'));
}

QStringList IlluminationModeList::toStringList(eIllumStringFormat format) const
{
    const QMap<int, QString>& names = IlluminationConditionNames::getInstance().names(format);
    QStringList texts;
    // One text per condition, named or not, so both lists share their indexes.
    for (eIlluminationMode mode : *this)
        texts << names.value(mode, QObject::tr("<error>"));
    return texts;
}
} // namespace ZVCT
