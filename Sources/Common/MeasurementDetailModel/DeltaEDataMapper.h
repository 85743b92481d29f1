// The colour-difference columns of the detail table: per row, how far data set B's patch (column 1)
// lies from data set A's (column 0), with the Lab values taken through the two Lab converters of the
// data-analysis model. Results are cached per row; a failed row is tried again on the next request.
#ifndef VELQUOR_DELTAEDATAMAPPER_H
#define VELQUOR_DELTAEDATAMAPPER_H

#include <QVector>

#include "DetailDataMapper.h"

// The Lab converter of data set 1 (A) or 2 (B) of a data-analysis model. The data-analysis library,
// which sits above this one, installs the lookup when it makes its first model.
using LabConverterLookup = LabDataMapper* (*)(DataAnalysisModel* model, int dataSet);
void installLabConverterLookup(LabConverterLookup lookup);
LabDataMapper* labConverterOf(DataAnalysisModel* model, int dataSet);

struct DeltaECacheEntry {
    bool computed = false;
    double value = 0.0;
};

class AbstractDeltaEDataMapper : public DetailDataMapper {
public:
    AbstractDeltaEDataMapper(bool visible, const QString& label, QAbstractItemModel* sourceModel);

    double result(int row, QAbstractItemModel* model) override = 0;
    // Lab A and Lab B of the row; false (logged) when either cannot be had.
    virtual bool getLabs(int row, QAbstractItemModel* model);

    // Keeps the computed entries; added ones are not computed.
    void setSize(int rows);
    int size() const { return m_cache.size(); }
    // Every row is computed again on its next request.
    void resetPatchMarks();
    // The L*a*b* of the patch as the converter sees it; a Lab value derived from the spectrum is
    // added to the patch. lab is left as it was on failure.
    static bool getLabData(ZVCT::Patch& patch, DetailDataMapper* converter, QVector<double>& lab);

    const QVector<double>& labA() const { return m_labA; }
    const QVector<double>& labB() const { return m_labB; }

protected:
    // The common course of result: cache, Labs, engine; prefix names the mapper in the log.
    using Difference = bool (*)(const QVector<double>& a, const QVector<double>& b, double& out);
    double cachedResult(
        int row, QAbstractItemModel* model, const QString& prefix, Difference difference, bool sizeFromModel);

private:
    QVector<DeltaECacheEntry> m_cache;
    QVector<double> m_labA { 0.0, 0.0, 0.0 };
    QVector<double> m_labB { 0.0, 0.0, 0.0 };
};

// CIEDE2000 with kL = kC = kH = 1.
class DeltaE2000DataMapper : public AbstractDeltaEDataMapper {
public:
    using AbstractDeltaEDataMapper::AbstractDeltaEDataMapper;
    double result(int row, QAbstractItemModel* model) override;
};

// CIE94 with the engine's three weights at 1.
class DeltaE94DataMapper : public AbstractDeltaEDataMapper {
public:
    using AbstractDeltaEDataMapper::AbstractDeltaEDataMapper;
    double result(int row, QAbstractItemModel* model) override;
};

// CMC(1:1).
class DeltaECMCDataMapper : public AbstractDeltaEDataMapper {
public:
    using AbstractDeltaEDataMapper::AbstractDeltaEDataMapper;
    double result(int row, QAbstractItemModel* model) override;
};

// CIE76; sizes its cache from the model when it was never sized.
class DeltaE76DataMapper : public AbstractDeltaEDataMapper {
public:
    using AbstractDeltaEDataMapper::AbstractDeltaEDataMapper;
    double result(int row, QAbstractItemModel* model) override;
};

// The hue difference from the CIE76 difference, L* and C*: sqrt(dE^2 - dL^2 - dC^2). The inner CIE76
// mapper holds the data-analysis model of the pair.
class DeltaHDataMapper : public DetailDataMapper {
public:
    DeltaHDataMapper(bool visible, QAbstractItemModel* sourceModel);

    double result(int row, QAbstractItemModel* model) override;
    void setDataAnalysisModel(DataAnalysisModel* model) override;
    DataAnalysisModel* dataAnalysisModel() const override;

private:
    QVector<DeltaECacheEntry> m_cache;
    DeltaE76DataMapper m_deltaE76;
};

#endif
