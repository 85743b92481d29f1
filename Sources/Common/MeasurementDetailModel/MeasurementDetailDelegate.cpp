#include "MeasurementDetailDelegate.h"

#include <QLocale>

MeasurementDetailDelegate::MeasurementDetailDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString MeasurementDetailDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // Row numbers, colour values and differences alike; a value that is no number shows as 0.
    return locale.toString(value.toDouble(), 'g', 3);
}
