// The numbers of the quality criteria: the result text of a line and the column statistics the
// criteria take over their patch subsets.
#ifndef VELQUOR_CRITERIASTATISTICS_H
#define VELQUOR_CRITERIASTATISTICS_H

#include <QString>

class QAbstractItemModel;

// The kinds of criteria, the keys of a standard's tolerances.
enum CriterionKind : int {
    AverageDeltaEAll = 1,
    AverageDeltaEPaper = 2,
    AverageDeltaEIso12642 = 4,
    AverageDeltaEOuterGamut = 5,
    AverageDeltaELowest90 = 6,
    AverageDeltaEHighest10 = 7,
    MaximumDeltaEAll = 8,
    MaximumDeltaEPrimaries = 9,
    MaximumDeltaEPrimariesCmy = 10,
    MaximumDeltaEIso12642 = 11,
    MaximumDeltaELowest95 = 12,
    MaximumDeltaELowest90 = 13,
    AverageDeltaHGrays = 16,
    MaximumDeltaHPrimaries = 17,
    MaximumDeltaHPrimariesCmy = 18,
    MaximumDeltaHGrays = 19,
    StdDevDeltaEAll = 20,
    StdDevDeltaELowest90 = 21,
    StdDevDeltaEHighest10 = 22,
};

// value with two decimals, padded so that the counts of a column line up, then " (count)"; the
// decimal point is the system locale's.
QString formatCriterionResult(double value, int count);

// The largest display value of the column over the top-level rows, never below 0.0.
double columnMaximum(QAbstractItemModel* model, int column);
// The mean and the population standard deviation of the column; 0.0 without rows.
double columnMean(QAbstractItemModel* model, int column);
double columnSpread(QAbstractItemModel* model, int column);
// The same over the rows first..end-1 only (a part of a sorted model, by rank); 0.0 without rows.
double rowsMean(QAbstractItemModel* model, int column, int first, int end);
double rowsSpread(QAbstractItemModel* model, int column, int first, int end);

// The row of a sorted list of n at fraction f: ceil(f * n) - 1, within 0..n-1; -1 for no rows.
int percentileRow(int n, double fraction);

#endif
