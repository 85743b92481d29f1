/*
 * Turns the pair of patches in a table row into one number and remembers it. A mapper's result
 * hands its formula to cachedResult, which fetches both Lab values through getLabs, calls the
 * engine and stores the answer in the row's cache entry. getLabs needs a data-analysis model and
 * an installed converter lookup before it can read any Lab value. The hue mapper runs its own
 * course, drawing on an inner CIE76 mapper and two temporary LCh mappers.
 */
#include "DeltaEDataMapper.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <cmath>
#include <memory>

#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "MeasurementDetailModel.h"
#include "Patch.h"
#include "SpectralColorValue.h"

namespace {

// Returned by reference so that the installer can write the one shared slot and labConverterOf can
// read it; null until an installer has run.
LabConverterLookup& lookupSlot()
{
    static LabConverterLookup lookup = nullptr;
    return lookup;
}

} // namespace

void installLabConverterLookup(LabConverterLookup lookup)
{
    lookupSlot() = lookup;
}

LabDataMapper* labConverterOf(DataAnalysisModel* model, int dataSet)
{
    return model && lookupSlot() ? lookupSlot()(model, dataSet) : nullptr;
}

AbstractDeltaEDataMapper::AbstractDeltaEDataMapper(bool visible, const QString& label, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, 1, sourceModel)
{
    setLabels({ label });
    setHasRowResult(true);
}

// An empty cache is what cachedResult takes as never sized, so a size of zero or below brings the
// mapper back to that state.
void AbstractDeltaEDataMapper::setSize(int rows)
{
    m_cache.resize(std::max(rows, 0));
}

void AbstractDeltaEDataMapper::resetPatchMarks()
{
    for (DeltaECacheEntry& entry : m_cache)
        entry.computed = false;
}

bool AbstractDeltaEDataMapper::getLabs(int row, QAbstractItemModel* model)
{
    if (!model)
        return false;
    const QModelIndex indexA = model->index(row, 0, QModelIndex());
    const QModelIndex indexB = model->index(row, 1, QModelIndex());
    if (!indexA.isValid() || !indexB.isValid()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("AbstractDeltaEDataMapper::getLabs(row=%1): index is invalid.").arg(row));
        return false;
    }
    ZVCT::Patch patchA = model->data(indexA, Qt::UserRole).value<ZVCT::Patch>();
    ZVCT::Patch patchB = model->data(indexB, Qt::UserRole).value<ZVCT::Patch>();
    DataAnalysisModel* analysis = dataAnalysisModel();
    if (!analysis) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("AbstractDeltaEDataMapper::getLabs(): DataAnalysisModel is not set; Labs not retrieved."));
        return false;
    }
    // Both sides are tried before the results are joined, so a failure of A does not skip B. After
    // a false return m_labA and m_labB may therefore come from different rows.
    const bool gotA = getLabData(patchA, labConverterOf(analysis, 1), m_labA);
    const bool gotB = getLabData(patchB, labConverterOf(analysis, 2), m_labB);
    return gotA && gotB;
}

bool AbstractDeltaEDataMapper::getLabData(ZVCT::Patch& patch, DetailDataMapper* converter, QVector<double>& lab)
{
    if (!converter)
        return false;
    ZVCT::MeasuredColorValue* measured = nullptr;
    if (!patch.measuredColor(converter->illuminationMode(), measured) || !measured)
        return false;
    ZVCT::ColorValue* held = nullptr;
    // A held Lab value is taken as it is, without regard to the converter's illuminant; one
    // without exactly three coordinates is passed over in favour of the spectrum.
    if (measured->colorValue(kZVColorSpaceLab, held) && held && held->coordinates().size() == 3) {
        lab = held->coordinates();
        return true;
    }
    ZVCT::ColorValue* spectralValue = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    auto derived = std::make_unique<ZVCT::LabColorValue>();
    if (measured->colorValue(kZVColorSpaceSpectral, spectralValue) && spectralValue
        && spectralValue->toSpectral(spectral) && spectral
        && spectral->convertTo(*derived, converter->illuminant(), converter->observer())
        && derived->coordinates().size() == 3) {
        // Copied while derived is surely alive: a refused value is deleted by the unique_ptr, an
        // accepted one belongs to the measured value and must be released here to avoid a second
        // delete. The Lab numbers are delivered in both cases.
        const QVector<double> coordinates = derived->coordinates();
        if (measured->addColorValue(derived.get()))
            derived.release();
        lab = coordinates;
        return true;
    }
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("AbstractDeltaEDataMapper::getLabData(): spectral-to-lab conversion failed."));
    return false;
}

double AbstractDeltaEDataMapper::cachedResult(
    int row, QAbstractItemModel* model, const QString& prefix, Difference difference, bool sizeFromModel)
{
    // Only a mapper with sizeFromModel sizes itself here. A model with no rows leaves the cache
    // empty, so the row count is asked for again on the next call.
    if (m_cache.isEmpty()) {
        if (!sizeFromModel) {
            mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("need to setSize()."));
            return 0.0;
        }
        setSize(model ? model->rowCount(QModelIndex()) : 0);
    }
    // Callers ask only for the model's rows; anything else is answered without touching the cache.
    const bool inCache = row >= 0 && row < m_cache.size();
    if (inCache && m_cache[row].computed)
        return m_cache[row].value;
    // Failures return 0.0 without marking the entry, which is why the row is tried again; the log
    // line is what tells this 0.0 from that of two equal colours.
    if (!getLabs(row, model)) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("getLabs failed."));
        return 0.0;
    }
    double value = 0.0;
    if (!difference(m_labA, m_labB, value)) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("deltaE failed."));
        return 0.0;
    }
    if (inCache)
        m_cache[row] = { true, value };
    return value;
}

// Difference is a plain function pointer, so the lambda must not capture anything. The final false
// makes setSize a precondition of the first request.
double DeltaE2000DataMapper::result(int row, QAbstractItemModel* model)
{
    return cachedResult(
        row, model, QStringLiteral("DeltaE2000DataMapper::result(row=%1): ").arg(row),
        [](const QVector<double>& a, const QVector<double>& b, double& out) {
            return KaleonSDKWrapper::instance()->calculateDeltaE2000(a, b, 1.0, 1.0, 1.0, out);
        },
        false);
}

double DeltaE94DataMapper::result(int row, QAbstractItemModel* model)
{
    return cachedResult(
        row, model, QStringLiteral("DeltaE94DataMapper::result(row=%1): ").arg(row),
        [](const QVector<double>& a, const QVector<double>& b, double& out) {
            return KaleonSDKWrapper::instance()->calculateDeltaE94(a, b, 1.0, 1.0, 1.0, out);
        },
        false);
}

double DeltaECMCDataMapper::result(int row, QAbstractItemModel* model)
{
    return cachedResult(
        row, model, QStringLiteral("DeltaECMCDataMapper::result(row=%1): ").arg(row),
        [](const QVector<double>& a, const QVector<double>& b, double& out) {
            return KaleonSDKWrapper::instance()->calculateDeltaECMC(a, b, 1.0, 1.0, out);
        },
        false);
}

// The final true lets the hue mapper use its inner CIE76 mapper without ever sizing it. Log lines
// of this method carry the name DeltaEABDataMapper.
double DeltaE76DataMapper::result(int row, QAbstractItemModel* model)
{
    return cachedResult(
        row, model, QStringLiteral("DeltaEABDataMapper::result(row=%1): ").arg(row),
        [](const QVector<double>& a, const QVector<double>& b, double& out) {
            return KaleonSDKWrapper::instance()->calculateDeltaE(a, b, out);
        },
        true);
}

DeltaHDataMapper::DeltaHDataMapper(bool visible, QAbstractItemModel* sourceModel)
    : DetailDataMapper(visible, 1, sourceModel)
    , m_deltaE76(false, QStringLiteral("DeltaE76"), sourceModel)
{
    setHasRowResult(true);
}

// Passed on and not stored in the base, so the getter below and the inner mapper share one
// pointer.
void DeltaHDataMapper::setDataAnalysisModel(DataAnalysisModel* model)
{
    m_deltaE76.setDataAnalysisModel(model);
}

DataAnalysisModel* DeltaHDataMapper::dataAnalysisModel() const
{
    return m_deltaE76.dataAnalysisModel();
}

// The patches come from the source model given to the constructor, the CIE76 difference from the
// model argument, so both must be the same model for the terms to describe one row.
double DeltaHDataMapper::result(int row, QAbstractItemModel* model)
{
    const QString prefix = QStringLiteral("DeltaHDataMapper::result(row=%1): ").arg(row);
    if (m_cache.isEmpty())
        m_cache.resize(model ? std::max(model->rowCount(QModelIndex()), 0) : 0);
    const bool inCache = row >= 0 && row < m_cache.size();
    if (inCache && m_cache[row].computed)
        return m_cache[row].value;
    ZVCT::Patch patchA;
    if (!getPatchInfo(row, 0, patchA)) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("no Patch at col=0"));
        return 0.0;
    }
    ZVCT::Patch patchB;
    if (!getPatchInfo(row, 1, patchB)) {
        mainLog()->error(VELQUOR_LOCATION, prefix + QStringLiteral("no Patch at col=1"));
        return 0.0;
    }
    const double dE = m_deltaE76.result(row, model);
    DataAnalysisModel* analysis = dataAnalysisModel();
    LabDataMapper* converterA = labConverterOf(analysis, 1);
    LabDataMapper* converterB = labConverterOf(analysis, 2);
    if (!converterA || !converterB)
        return 0.0;
    // L*C*h derived here from a spectrum is always D50 and 2 degrees.
    LchDataMapper lchA(false, 3);
    LchDataMapper lchB(false, 3);
    lchA.setIlluminationMode(converterA->illuminationMode());
    lchB.setIlluminationMode(converterB->illuminationMode());
    const double lightnessB = lchB.value(0, &patchB);
    const double lightnessA = lchA.value(0, &patchA);
    const double chromaB = lchB.value(1, &patchB);
    const double chromaA = lchA.value(1, &patchA);
    const double dL = lightnessB - lightnessA;
    const double dC = chromaB - chromaA;
    // With dE = 5, dL = 3 and dC = 0 this is 25 - 9 - 0 = 16, a hue difference of 4. At dE = 5 the
    // rounding allowance below is 2.5e-8, so a total of -1e-8 counts as zero.
    double total = dE * dE - dL * dL - dC * dC;
    // A hue term of zero comes out a rounding step below it; only a clearly negative one is wrong.
    if (total < 0 && total > -1e-9 * std::max(1.0, dE * dE))
        total = 0;
    double hue = 0.0;
    if (total >= 0) {
        hue = std::sqrt(total);
    } else {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DeltaH calculation not valid: row = %1, DeltaE(76)=%2, DeltaL=%3, DeltaC=%4, total=%5.")
                .arg(row)
                .arg(dE, 0, 'g', 6)
                .arg(dL, 0, 'g', 6)
                .arg(dC, 0, 'g', 6)
                .arg(total, 0, 'g', 6));
    }
    // The 0.0 of an invalid total is stored too, so a cached row logs that error once; the early
    // returns above store nothing and are tried again.
    if (inCache)
        m_cache[row] = { true, hue };
    return hue;
}
