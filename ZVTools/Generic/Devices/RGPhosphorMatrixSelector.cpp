/*
 * Names Generic Type 18 as this selector's default technology; the rest is inherited.
 */
#include "RGPhosphorMatrixSelector.h"

RGPhosphorMatrixSelector::RGPhosphorMatrixSelector(QObject* parent)
    : DeviceMatrixSelector(parent)
{
}

QString RGPhosphorMatrixSelector::defaultTechnologyType() const
{
    return QStringLiteral("Generic Type 18");
}
