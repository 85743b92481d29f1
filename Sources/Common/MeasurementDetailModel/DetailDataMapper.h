// Column mappers of the measurement detail table: each knows how to obtain the numbers of one
// group of columns from a patch (or, for the colour differences, from a row of the model). The
// Lab mapper also serves the data-analysis model as the Lab converter of a data set.
#ifndef VELQUOR_DETAILDATAMAPPER_H
#define VELQUOR_DETAILDATAMAPPER_H

#include <QObject>
#include <QStringList>
#include <QVector>

#include "IlluminationModeList.h"
#include "Kaleon/KLTypes.h"

class DataAnalysisModel;
class QAbstractItemModel;

namespace ZVCT {
class Patch;
}

class DetailDataMapper : public QObject {
public:
    // What every value answers for a coordinate it cannot obtain.
    static constexpr double kMissingValue = -9999.999;

    DetailDataMapper(bool visible, int columnCount);
    // The labels are taken without checking their number.
    DetailDataMapper(bool visible, int columnCount, const QStringList& labels);
    DetailDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel);

    virtual int colorSpace() const { return m_colorSpace; }
    virtual bool hasRowResult() const { return m_hasRowResult; }
    // The coordinate of the patch's measured value (of the illumination mode) in the mapper's
    // colour space; kMissingValue when there is none.
    virtual double value(int coordinate, ZVCT::Patch* patch);
    virtual bool intValue(int, int, int& out);
    virtual double result(int row, QAbstractItemModel* model);
    virtual double computeValue(QAbstractItemModel* model, int column);
    virtual bool prepareValue(ZVCT::Patch* patch);
    virtual void setIlluminationMode(eIlluminationMode mode) { m_illuminationMode = mode; }
    virtual eIlluminationMode illuminationMode() const { return m_illuminationMode; }
    virtual bool setIlluminant(int code);
    virtual int illuminant() const { return m_illuminant; }
    virtual bool setObserver(int code);
    virtual int observer() const { return m_observer; }
    virtual void setDataAnalysisModel(DataAnalysisModel* model) { m_dataAnalysisModel = model; }
    virtual DataAnalysisModel* dataAnalysisModel() const { return m_dataAnalysisModel; }
    virtual void setHasRowResult(bool on) { m_hasRowResult = on; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int columnCount() const { return m_columnCount; }
    const QStringList& labels() const { return m_labels; }
    // Only a list of exactly columnCount labels is taken; otherwise an error line.
    void setLabels(const QStringList& labels);
    // The patch of a cell of the source model (role 256); false with an error line when there is
    // no model or the cell is invalid.
    bool getPatchInfo(int row, int column, ZVCT::Patch& out) const;

protected:
    int m_colorSpace = kZVColorSpaceUnset;

private:
    bool m_hasRowResult = false;
    bool m_visible;
    int m_columnCount;
    QStringList m_labels;
    QAbstractItemModel* m_sourceModel = nullptr;
    eIlluminationMode m_illuminationMode = eIlluminationM2;
    int m_observer = kZVObserver2Degree;
    int m_illuminant = kZVIlluminantD50;
    DataAnalysisModel* m_dataAnalysisModel = nullptr;
};

// L*, a*, b* of the measured value: its Lab value, or one derived from its spectral value under
// the mapper's illuminant and observer and kept on the measured value. A derived value is found
// again by its space alone, whatever the illuminant is by then.
class LabDataMapper : public DetailDataMapper {
public:
    LabDataMapper(bool visible, int columnCount);
    LabDataMapper(bool visible, int columnCount, const QStringList& labels);
    LabDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel);

    double value(int coordinate, ZVCT::Patch* patch) override;
    // Derives and keeps the Lab value the patch's measured value lacks; true in every case.
    bool prepareValue(ZVCT::Patch* patch) override;
    // D50 (1) and D65 (3) only.
    bool setIlluminant(int code) override;
    // 2 degrees (0) and 10 degrees (1) only.
    bool setObserver(int code) override;
};

// Device values of the patch's first target colour, whatever its space: C, M, Y, K and up to four
// extra inks.
class CmyknDataMapper : public DetailDataMapper {
public:
    using DetailDataMapper::DetailDataMapper;
    double value(int coordinate, ZVCT::Patch* patch) override;
};

// Device values of the patch's first target colour: R, G, B.
class RgbDataMapper : public DetailDataMapper {
public:
    using DetailDataMapper::DetailDataMapper;
    double value(int coordinate, ZVCT::Patch* patch) override;
};

// X, Y, Z of the measured value, derived from its spectral value (with the engine measurement type
// of the illumination mode) and kept on the measured value when missing.
class XyzDataMapper : public DetailDataMapper {
public:
    XyzDataMapper(bool visible, int columnCount);
    XyzDataMapper(bool visible, int columnCount, const QStringList& labels);
    XyzDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel);
    double value(int coordinate, ZVCT::Patch* patch) override;
};

// Y, x, y of the measured value; when missing, from the spectral value through a temporary XYZ
// value. Only the Yxy value is kept.
class YxyDataMapper : public DetailDataMapper {
public:
    YxyDataMapper(bool visible, int columnCount);
    YxyDataMapper(bool visible, int columnCount, const QStringList& labels);
    YxyDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel);
    double value(int coordinate, ZVCT::Patch* patch) override;
};

// L*, C*, h of the measured value; when missing, from its Lab value, else from its spectral value
// under D50 and the 2 degree observer. The derived values are kept.
class LchDataMapper : public DetailDataMapper {
public:
    LchDataMapper(bool visible, int columnCount);
    LchDataMapper(bool visible, int columnCount, const QStringList& labels);
    LchDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel);
    double value(int coordinate, ZVCT::Patch* patch) override;
};

// The samples of the measured spectral value, in wavelength order.
class SpectralDataMapper : public DetailDataMapper {
public:
    SpectralDataMapper(bool visible, int columnCount);
    SpectralDataMapper(bool visible, int columnCount, const QStringList& labels);
    SpectralDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel);
};

// The patch column of the detail model; never shown. It keeps a per-row table whose owned objects
// go with the entry.
class PatchDataMapper : public DetailDataMapper {
public:
    using DetailDataMapper::DetailDataMapper;
    ~PatchDataMapper() override;

    struct Entry {
        bool flag = false;
        QObject* object = nullptr;
    };
    // Removed entries delete their objects; added ones are cleared.
    void setRowCount(int rows);
    int rowCount() const { return m_rows.size(); }
    // Null outside the table.
    Entry* entryAt(int row) { return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr; }

private:
    QVector<Entry> m_rows;
};

// The mean of a model column (display role as a number; 0 for a value that is none).
class MeanDataMapper : public DetailDataMapper {
public:
    using DetailDataMapper::DetailDataMapper;
    double computeValue(QAbstractItemModel* model, int column) override;
};

// The population standard deviation of a model column about the mean the caller stores first.
class StandardDeviationDataMapper : public DetailDataMapper {
public:
    using DetailDataMapper::DetailDataMapper;
    double computeValue(QAbstractItemModel* model, int column) override;
    void setMean(double mean) { m_mean = mean; }
    double mean() const { return m_mean; }

private:
    double m_mean = 0.0;
};

#endif
