/*
 * Reads the numbers of a table column from a patch. A value call finds the measured value for the
 * mapper's illumination mode and prefers a colour value already held in the wanted space. Failing
 * that, the Lab, XYZ, Yxy and LCh mappers derive one and give it to the measured value, so a read
 * can change the patch. Device columns read the target colour instead, and the mean and deviation
 * mappers work on a whole model column.
 */
#include "DetailDataMapper.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <cmath>
#include <memory>

#include "LabColorValue.h"
#include "LchColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "PaperWhite.h"
#include "Patch.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {

double coordinateOf(const ZVCT::ColorValue& value, int coordinate)
{
    const QVector<double>& coordinates = value.coordinates();
    return coordinate >= 0 && coordinate < coordinates.size() ? coordinates[coordinate]
                                                              : DetailDataMapper::kMissingValue;
}

ZVCT::MeasuredColorValue* measuredOf(ZVCT::Patch* patch, eIlluminationMode mode)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch || !patch->measuredColor(mode, measured))
        return nullptr;
    return measured;
}

// Null stands for a null measured value, a failed lookup and an empty result alike, so callers
// need a single test. The pointer is borrowed and must not be deleted.
ZVCT::ColorValue* heldValue(ZVCT::MeasuredColorValue* measured, int space)
{
    ZVCT::ColorValue* held = nullptr;
    if (!measured || !measured->colorValue(space, held))
        return nullptr;
    return held;
}

ZVCT::SpectralColorValue* spectralOf(ZVCT::MeasuredColorValue* measured)
{
    ZVCT::ColorValue* held = heldValue(measured, kZVColorSpaceSpectral);
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!held || !held->toSpectral(spectral))
        return nullptr;
    return spectral;
}

// Hands a derived value to the measured value; the coordinate is read first, as the measured value
// owns it afterwards.
double keep(ZVCT::MeasuredColorValue* measured, std::unique_ptr<ZVCT::ColorValue> value, int coordinate)
{
    const double answer = coordinateOf(*value, coordinate);
    // A refused value stays with the unique_ptr and is deleted on return, and the coordinate
    // already read is dropped. Only an accepted value is released, as it then belongs to the
    // measured value.
    if (!measured->addColorValue(value.get()))
        return DetailDataMapper::kMissingValue;
    value.release();
    return answer;
}

// columnCount limits the answer even when the target has more coordinates: a mapper of three
// columns answers kMissingValue for index 3 of a four-ink colour.
double targetCoordinate(ZVCT::Patch* patch, int coordinate, int columnCount)
{
    if (!patch || coordinate < 0 || coordinate >= columnCount)
        return DetailDataMapper::kMissingValue;
    ZVCT::ColorValue* target = nullptr;
    if (!patch->targetColor(target) || !target)
        return DetailDataMapper::kMissingValue;
    return coordinateOf(*target, coordinate);
}

} // namespace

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

// Reads only what is held and derives nothing. It works for any mapper that sets m_colorSpace; the
// spectral mapper has no value of its own and relies on this one.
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

// The defaults from here to prepareValue give neutral answers, so a mapper overrides just the
// calls its columns need; out is set even though the answer is false.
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
    // A wrong count leaves the former labels in place: two labels for a one-column mapper are
    // logged and dropped.
    if (labels.size() != m_columnCount) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Must provide %1 labels to this data mapper.").arg(m_columnCount));
        return;
    }
    m_labels = labels;
}

// Needs the constructor that takes a source model; with the other two m_sourceModel stays null and
// the call fails. On failure out is untouched.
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
    // A valid cell whose data holds no Patch gives a default-constructed Patch and still true, so
    // true does not prove that there is a measurement.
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
    // A plain pointer: until addColorValue accepts it, each way out has to delete it, and
    // afterwards the measured value owns it. The coordinates are copied before that call because a
    // refused object is deleted.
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
    // value is called for its side effect of storing the derived Lab value; its answer is dropped,
    // and with it any sign of failure. Coordinate 0 is in range for a mapper with at least one
    // column.
    if (patch && patch->measuredColor(illuminationMode(), measured) && measured
        && !(measured->colorValue(kZVColorSpaceLab, held) && held))
        value(0, patch);
    return true;
}

// A refused code returns false and leaves the former illuminant in force.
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

double CmyknDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    return targetCoordinate(patch, coordinate, columnCount());
}

double RgbDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    return targetCoordinate(patch, coordinate, columnCount());
}

XyzDataMapper::XyzDataMapper(bool visible, int columnCount)
    : DetailDataMapper(visible, columnCount)
{
    m_colorSpace = kZVColorSpaceXYZ;
}

XyzDataMapper::XyzDataMapper(bool visible, int columnCount, const QStringList& labels)
    : DetailDataMapper(visible, columnCount, labels)
{
    m_colorSpace = kZVColorSpaceXYZ;
}

XyzDataMapper::XyzDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, columnCount, sourceModel)
{
    m_colorSpace = kZVColorSpaceXYZ;
}

double XyzDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    if (coordinate < 0 || coordinate >= columnCount())
        return kMissingValue;
    ZVCT::MeasuredColorValue* measured = measuredOf(patch, illuminationMode());
    if (!measured)
        return kMissingValue;
    if (ZVCT::ColorValue* held = heldValue(measured, kZVColorSpaceXYZ))
        return coordinateOf(*held, coordinate);
    ZVCT::SpectralColorValue* spectral = spectralOf(measured);
    auto xyz = std::make_unique<ZVCT::XYZColorValue>();
    // The conversion is steered by the measurement type of the illumination mode; the mapper's own
    // illuminant and observer play no part. Without a spectrum convertTo is not reached.
    if (!spectral || !spectral->convertTo(*xyz, measurementTypeForIlluminationMode(illuminationMode())))
        return kMissingValue;
    return keep(measured, std::move(xyz), coordinate);
}

YxyDataMapper::YxyDataMapper(bool visible, int columnCount)
    : DetailDataMapper(visible, columnCount)
{
    m_colorSpace = kZVColorSpaceYxy;
}

YxyDataMapper::YxyDataMapper(bool visible, int columnCount, const QStringList& labels)
    : DetailDataMapper(visible, columnCount, labels)
{
    m_colorSpace = kZVColorSpaceYxy;
}

YxyDataMapper::YxyDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, columnCount, sourceModel)
{
    m_colorSpace = kZVColorSpaceYxy;
}

double YxyDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    if (coordinate < 0 || coordinate >= columnCount())
        return kMissingValue;
    ZVCT::MeasuredColorValue* measured = measuredOf(patch, illuminationMode());
    if (!measured)
        return kMissingValue;
    if (ZVCT::ColorValue* held = heldValue(measured, kZVColorSpaceYxy))
        return coordinateOf(*held, coordinate);
    ZVCT::SpectralColorValue* spectral = spectralOf(measured);
    // A stack value that serves as the step between spectrum and Yxy and is gone on return. An XYZ
    // value already held by the measured value is not looked for.
    ZVCT::XYZColorValue xyz;
    auto yxy = std::make_unique<ZVCT::YxyColorValue>();
    if (!spectral || !spectral->convertTo(xyz, measurementTypeForIlluminationMode(illuminationMode()))
        || !xyz.convertTo(*yxy))
        return kMissingValue;
    return keep(measured, std::move(yxy), coordinate);
}

LchDataMapper::LchDataMapper(bool visible, int columnCount)
    : DetailDataMapper(visible, columnCount)
{
    m_colorSpace = kZVColorSpaceLCh;
}

LchDataMapper::LchDataMapper(bool visible, int columnCount, const QStringList& labels)
    : DetailDataMapper(visible, columnCount, labels)
{
    m_colorSpace = kZVColorSpaceLCh;
}

LchDataMapper::LchDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, columnCount, sourceModel)
{
    m_colorSpace = kZVColorSpaceLCh;
}

// Tries three sources in order: a held LCh value, a held Lab value, then the spectrum. The held
// Lab is used as it stands, so the LCh value follows whatever illuminant that Lab was made with.
double LchDataMapper::value(int coordinate, ZVCT::Patch* patch)
{
    if (coordinate < 0 || coordinate >= columnCount()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("LchDataMapper: invalid coordinate index %1.").arg(coordinate));
        return kMissingValue;
    }
    ZVCT::MeasuredColorValue* measured = measuredOf(patch, illuminationMode());
    if (!measured)
        return kMissingValue;
    if (ZVCT::ColorValue* held = heldValue(measured, kZVColorSpaceLCh))
        return coordinateOf(*held, coordinate);
    auto lch = std::make_unique<ZVCT::LchColorValue>();
    ZVCT::LabColorValue* heldLab = nullptr;
    ZVCT::ColorValue* held = heldValue(measured, kZVColorSpaceLab);
    if (held && held->toLab(heldLab) && heldLab->convertTo(*lch))
        return keep(measured, std::move(lch), coordinate);
    ZVCT::SpectralColorValue* spectral = spectralOf(measured);
    auto lab = std::make_unique<ZVCT::LabColorValue>();
    if (!spectral || !spectral->convertTo(*lab, kZVIlluminantD50, kZVObserver2Degree) || !lab->convertTo(*lch))
        return kMissingValue;
    // The Lab value goes in before the LCh value, and a refusal here ends the call with neither
    // stored. Once in, it stays even if keep fails, and a later LabDataMapper call finds it
    // instead of deriving one for its own illuminant.
    if (!measured->addColorValue(lab.get()))
        return kMissingValue;
    lab.release();
    return keep(measured, std::move(lch), coordinate);
}

SpectralDataMapper::SpectralDataMapper(bool visible, int columnCount)
    : DetailDataMapper(visible, columnCount)
{
    m_colorSpace = kZVColorSpaceSpectral;
}

SpectralDataMapper::SpectralDataMapper(bool visible, int columnCount, const QStringList& labels)
    : DetailDataMapper(visible, columnCount, labels)
{
    m_colorSpace = kZVColorSpaceSpectral;
}

SpectralDataMapper::SpectralDataMapper(bool visible, int columnCount, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, columnCount, sourceModel)
{
    m_colorSpace = kZVColorSpaceSpectral;
}

PatchDataMapper::~PatchDataMapper()
{
    setRowCount(0);
}

void PatchDataMapper::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    // Must run before the resize, which discards the pointers. Going from 5 rows to 3 deletes the
    // objects of rows 3 and 4; when growing, the loop does nothing. Pointers from entryAt must not
    // be kept across this call, as the vector may move its entries.
    for (int row = rows; row < m_rows.size(); ++row)
        delete m_rows[row].object;
    m_rows.resize(rows);
}

double MeanDataMapper::computeValue(QAbstractItemModel* model, int column)
{
    const int rows = model ? model->rowCount(QModelIndex()) : 0;
    if (rows <= 0)
        return 0.0;
    double sum = 0.0;
    // Cells that are no number add 0 but still count as rows: 2, 4 and a text give 6 / 3 = 2.
    for (int row = 0; row < rows; ++row)
        sum += model->data(model->index(row, column, QModelIndex()), Qt::DisplayRole).toDouble();
    return sum / rows;
}

// setMean has to come first, as the mean is not computed here. For 2, 4 and 6 with a mean of 4 the
// squares add up to 8, and the root of 8 / 3 is about 1.63; with m_mean left at 0 the result would
// be about 4.32.
double StandardDeviationDataMapper::computeValue(QAbstractItemModel* model, int column)
{
    const int rows = model ? model->rowCount(QModelIndex()) : 0;
    if (rows <= 0)
        return 0.0;
    double sum = 0.0;
    for (int row = 0; row < rows; ++row) {
        const double x = model->data(model->index(row, column, QModelIndex()), Qt::DisplayRole).toDouble();
        sum += (x - m_mean) * (x - m_mean);
    }
    return std::sqrt(sum / rows);
}
