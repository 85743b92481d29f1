/*
 * Computes the figures behind the quality criteria from one column of an item model and formats
 * them as text. The functions keep no state and read the display value of top-level rows, where a
 * value that is not a number counts as 0.0. The row-range functions work by rank and so expect a
 * model already sorted on the column.
 */
#include "CriteriaStatistics.h"

#include <QAbstractItemModel>
#include <QLocale>

#include <cmath>

QString formatCriterionResult(double value, int count)
{
    const QString digits = QString::number(value, 'g', 6);
    const int point = digits.indexOf(QLatin1Char('.'));
    const int before = point < 0 ? digits.size() : point;
    // A negative width pads on the right. 3.14159 has one digit before the point, so the width is
    // -12 and "3.14" gets eight spaces; 12.5 has two, so "12.50" gets six.
    QString text = QStringLiteral("%1 (%2)").arg(value, before - 13, 'f', 2, QLatin1Char(' ')).arg(count);
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

double columnMaximum(QAbstractItemModel* model, int column)
{
    double maximum = 0.0;
    if (!model)
        return maximum;
    for (int row = 0; row < model->rowCount(); ++row) {
        const double value = model->data(model->index(row, column)).toDouble();
        if (value > maximum)
            maximum = value;
    }
    return maximum;
}

double columnMean(QAbstractItemModel* model, int column)
{
    const int n = model ? model->rowCount() : 0;
    if (n <= 0)
        return 0.0;
    double sum = 0.0;
    for (int row = 0; row < n; ++row)
        sum += model->data(model->index(row, column)).toDouble();
    return sum / n;
}

double columnSpread(QAbstractItemModel* model, int column)
{
    const int n = model ? model->rowCount() : 0;
    if (n <= 0)
        return 0.0;
    const double mean = columnMean(model, column);
    double sum = 0.0;
    for (int row = 0; row < n; ++row) {
        const double d = model->data(model->index(row, column)).toDouble() - mean;
        sum += d * d;
    }
    // Divides by n, not n - 1: the values 1 and 3 have mean 2, squares summing to 2, and a spread
    // of 1.
    return std::sqrt(sum / n);
}

double rowsMean(QAbstractItemModel* model, int column, int first, int end)
{
    // end is exclusive and may equal the row count. A range that does not fit gives 0.0 and is not
    // cut to size.
    if (!model || first < 0 || end > model->rowCount() || end <= first)
        return 0.0;
    double sum = 0.0;
    for (int row = first; row < end; ++row)
        sum += model->data(model->index(row, column)).toDouble();
    return sum / (end - first);
}

double rowsSpread(QAbstractItemModel* model, int column, int first, int end)
{
    if (!model || first < 0 || end > model->rowCount() || end <= first)
        return 0.0;
    // Uses the same range, already checked above, so this mean is over at least one row.
    const double mean = rowsMean(model, column, first, end);
    double sum = 0.0;
    for (int row = first; row < end; ++row) {
        const double d = model->data(model->index(row, column)).toDouble() - mean;
        sum += d * d;
    }
    return std::sqrt(sum / (end - first));
}

int percentileRow(int n, double fraction)
{
    if (n <= 0)
        return -1;
    // A nudge keeps 0.9 * 20 at 18 and not 18.000000000000004.
    const int row = int(std::ceil(fraction * n - 1e-9)) - 1;
    // For n = 20 and fraction 0.9 the row is 17, the last of the lowest 18. A fraction of 0 would
    // give -1 and is raised to row 0.
    return qBound(0, row, n - 1);
}
