#include "DetailDataMapper.h"

#include <QAbstractItemModel>

#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "SpectralColorValue.h"

DetailDataMapper::DetailDataMapper(bool visible, int columnCount)
    : m_visible(visible)
    , m_columnCount(columnCount)
{
}

DetailDataMapper::DetailDataMapper(bool visible, int columnCount, const QStringList& labels)
    : m_visible(visible)
    , m_columnCount(columnCount)
    , m_labels(labels)
{
}

DetailDataMapper::DetailDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel)
    : m_visible(visible)
    , m_columnCount(columnCount)
    , m_sourceModel(sourceModel)
{
}

double DetailDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    if (!patch || coordinate < 0 || coordinate >= m_columnCount)
        return kMissingValue;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch->measuredColor(m_illuminationMode, measured) || !measured)
        return kMissingValue;
    ZVCT::ColorValue* held = nullptr;
    if (!measured->colorValue(m_colorSpace, held) || !held)
        return kMissingValue;
    const QVector<double>& coordinates = held->coordinates();
    return coordinate < coordinates.size() ? coordinates[coordinate] : kMissingValue;
}

bool DetailDataMapper::intValue(int, int, int& out)
{
    out = 0;
    return false;
}

double DetailDataMapper::result(int, QAbstractItemModel*)
{
    return 0.0;
}

double DetailDataMapper::computeValue(QAbstractItemModel*, int)
{
    return 0.0;
}

bool DetailDataMapper::prepareValue(ZVCT::Patch*)
{
    return false;
}

bool DetailDataMapper::setIlluminant(int code)
{
    m_illuminant = code;
    return true;
}

bool DetailDataMapper::setObserver(int code)
{
    m_observer = code;
    return true;
}

void DetailDataMapper::setLabels(const QStringList& labels)
{
    if (labels.size() != m_columnCount) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Must provide %1 labels to this data mapper.").arg(m_columnCount));
        return;
    }
    m_labels = labels;
}

bool DetailDataMapper::getPatchInfo(int row, int column, ZVCT::Patch& out) const
{
    const QString prefix = QStringLiteral("DetailDataMapper::getPatchInfo(row=%1, col=%2): ").arg(row).arg(column);
    if (!m_sourceModel) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("no model."));
        return false;
    }
    const QModelIndex index = m_sourceModel->index(row, column, QModelIndex());
    if (!index.isValid()) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("index is invalid."));
        return false;
    }
    out = m_sourceModel->data(index, Qt::UserRole).value<ZVCT::Patch>();
    return true;
}

LabDataMapper::LabDataMapper(bool visible, int columnCount)
    : DetailDataMapper(visible, columnCount)
{
    m_colorSpace = kZVColorSpaceLab;
}

LabDataMapper::LabDataMapper(bool visible, int columnCount, const QStringList& labels)
    : DetailDataMapper(visible, columnCount, labels)
{
    m_colorSpace = kZVColorSpaceLab;
}

LabDataMapper::LabDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, columnCount, sourceModel)
{
    m_colorSpace = kZVColorSpaceLab;
}

double LabDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    if (!patch || coordinate < 0 || coordinate >= columnCount())
        return kMissingValue;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch->measuredColor(illuminationMode(), measured) || !measured)
        return kMissingValue;
    ZVCT::ColorValue* held = nullptr;
    if (measured->colorValue(kZVColorSpaceLab, held) && held) {
        const QVector<double>& coordinates = held->coordinates();
        return coordinate < coordinates.size() ? coordinates[coordinate] : kMissingValue;
    }
    ZVCT::ColorValue* spectralValue = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!measured->colorValue(kZVColorSpaceSpectral, spectralValue) || !spectralValue
        || !spectralValue->toSpectral(spectral) || !spectral)
        return kMissingValue;
    auto* lab = new ZVCT::LabColorValue;
    if (!spectral->convertTo(*lab, illuminant(), observer())) {
        delete lab;
        return kMissingValue;
    }
    const QVector<double> coordinates = lab->coordinates();
    if (!measured->addColorValue(lab)) {
        delete lab;
        return kMissingValue;
    }
    return coordinate < coordinates.size() ? coordinates[coordinate] : kMissingValue;
}

bool LabDataMapper::prepareValue(ZVCT::Patch* patch)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* held = nullptr;
    if (patch && patch->measuredColor(illuminationMode(), measured) && measured
        && !(measured->colorValue(kZVColorSpaceLab, held) && held))
        value(0, patch);
    return true;
}

bool LabDataMapper::setIlluminant(int code)
{
    if (code != kZVIlluminantD50 && code != kZVIlluminantD65) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Illuminant type %1 is not supported.").arg(code));
        return false;
    }
    return DetailDataMapper::setIlluminant(code);
}

bool LabDataMapper::setObserver(int code)
{
    if (code != kZVObserver2Degree && code != kZVObserver10Degree) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Observer angle %1 is not supported.").arg(code));
        return false;
    }
    return DetailDataMapper::setObserver(code);
}
