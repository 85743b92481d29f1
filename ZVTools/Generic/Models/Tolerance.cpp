#include "Tolerance.h"

#include <QAbstractProxyModel>

#include <cmath>

Tolerance::Tolerance(const QString& name)
    : name(name)
{
}

Tolerance::Tolerance(const QString& name, double limit)
    : name(name)
    , limit(limit)
    , enabled(true)
{
}

Tolerance::~Tolerance()
{
    qDeleteAll(filters);
    filters.clear();
}

void Tolerance::setSourceModel(QAbstractItemModel* model)
{
    QAbstractItemModel* source = model;
    for (QAbstractProxyModel* filter : filters) {
        filter->setSourceModel(source);
        source = filter;
    }
    m_filteredModel = source;
}

QAbstractItemModel* Tolerance::filteredModel() const
{
    return filters.isEmpty() ? m_filteredModel : filters.last();
}

bool Tolerance::passes() const
{
    return limit >= measured;
}

// Rounding stays in double: a value that is not a number or lies beyond int would make an int
// conversion undefined, and must simply fail.
bool DeltaETolerance::passes() const
{
    return limit >= std::trunc(measured + 0.5);
}

bool JapanDeltaETolerance::passes() const
{
    const double limitTenths = std::trunc(limit * 10);
    if (limitTenths == std::trunc(limit) * 10)
        return DeltaETolerance::passes();
    return std::trunc(measured * 10 + 0.5) <= limitTenths;
}
