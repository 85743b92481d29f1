/*
 * Runs one pass over working copies of the reference patches and turns the readings into Lab D50.
 * onPageShown must come first: it fills the list and resets the index and the time estimate. The
 * caller then alternates nextPatchColor and addMeasurement until the latter returns false; storing
 * the last patch starts the conversion. The shared record receives the result only when every
 * patch has converted, so its measurement list stays empty after a run that broke off or failed.
 */
#include "DisplayMeasureQAPatchesModel.h"

#include <QApplication>

#include <memory>

#include "Customization.h"
#include "DisplayQAReferenceInfo.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "Utilities.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// arg fills the lowest numbered marker still left, so the row number goes into %0 and the three
// values follow, parted by tabs.
QString row(int number, double a, double b, double c)
{
    return QStringLiteral("%0\t%1\t%2\t%3\n").arg(number).arg(a).arg(b).arg(c);
}

void criticalBox(const QString& text)
{
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
        Customization::getInstance()->applicationName(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

// Finds the patch's emissive reading and then its value in the given colour space. True only with
// a non-null value, so callers use it without a further check.
bool emissiveValue(const ZVCT::Patch& patch, ZVColorSpace space, ZVCT::ColorValue*& value)
{
    ZVCT::MeasuredColorValue* measured = nullptr;
    return patch.measuredColor(eIlluminationEmissive, measured) && measured && measured->colorValue(space, value)
        && value;
}

} // namespace

DisplayMeasureQAPatchesModel::DisplayMeasureQAPatchesModel(DisplayQAReferenceInfo* info, QObject* parent)
    : QObject(parent)
    , m_info(info)
{
}

int DisplayMeasureQAPatchesModel::screenIndex() const
{
    return m_info ? m_info->displayIndex : -1;
}

void DisplayMeasureQAPatchesModel::onPageShown()
{
    // The working list is emptied even without a record. addMeasurement then refuses every
    // reading, so finishMeasurements is not reached with a null record.
    m_currentIndex = 0;
    m_patches.clear();
    m_measuredCount = 0;
    m_totalTimeMs = 0;
    m_patchCount = 0;
    if (!m_info)
        return;
    for (const ZVCT::Patch& reference : m_info->referencePatches) {
        ZVCT::Patch copy(reference);
        // Readings already on a reference patch must not be taken for results of this run.
        copy.clearMeasurements();
        m_patches.append(copy);
    }
    // Emptied at the start, so that a run which stops early does not leave an earlier run's result
    // behind.
    m_info->measurementPatches.clear();
    m_patchCount = m_info->referencePatches.size();
    // The estimate is in milliseconds: updateRemainingTime divides by 60000 to get minutes.
    m_totalTimeMs = int(Utilities::estimateDisplayMeasuringTime(m_patchCount));
}

QColor DisplayMeasureQAPatchesModel::nextPatchColor() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_patches.size()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Not enough patches in the list or the index is wrong."));
        return QColor(Qt::black);
    }
    ZVCT::ColorValue* target = nullptr;
    ZVCT::RgbColorValue* rgb = nullptr;
    if (!m_patches.at(m_currentIndex).targetColor(kZVColorSpaceRGB, target) || !target || !target->toRgb(rgb) || !rgb) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("There is no next RGB patch available to display on screen."));
        return QColor(Qt::black);
    }
    return QColor(*rgb);
}

bool DisplayMeasureQAPatchesModel::addMeasurement(const ZVCT::MeasuredColorValue& measurement)
{
    // A reading with no patch to go to (an empty reference list) is not stored.
    if (m_currentIndex < 0 || m_currentIndex >= m_patches.size())
        return false;
    // Copied to the heap because the caller's object may be a local one, as it is in the
    // full-screen page.
    m_patches[m_currentIndex].addMeasuredColor(new ZVCT::MeasuredColorValue(measurement));
    // The index stays on the last patch after the end, so with 24 patches it stops at 23.
    if (m_currentIndex == m_patches.size() - 1) {
        finishMeasurements(m_patches);
        return false;
    }
    ++m_currentIndex;
    updateRemainingTime();
    return true;
}

void DisplayMeasureQAPatchesModel::updateRemainingTime()
{
    // The patch just stored is counted first. With 600000 ms for 4 patches, one stored leaves
    // 450000 ms, which is 7.5 minutes, cut to 7 and shown as 8. Below 60000 ms the other text
    // appears. The divisor is at least 2 here, since the last patch does not come this way.
    ++m_measuredCount;
    const float remaining = float(m_totalTimeMs) * (1.0f - float(m_measuredCount) / float(m_patchCount));
    const int minutes = int(double(remaining) / 60000.0);
    if (minutes <= 0)
        emit sgStatusMessage(tr("Less than 1 minute remaining..."));
    else
        emit sgStatusMessage(tr("Approximately %1 minutes remaining...").arg(minutes + 1));
}

// Works on its own copy of the list and returns at the first failure without touching the record's
// measurement list. addMeasurement returns false either way, so that list is where success shows.
void DisplayMeasureQAPatchesModel::finishMeasurements(PatchList_t patches)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    // The size is checked as well as the result, because elements 0 to 2 are read below without a
    // further check.
    if (!wrapper->profileLuminanceXYZ(m_info->profilePath, m_info->profileWhite) || m_info->profileWhite.size() != 3) {
        criticalBox(tr("Failed to read the Luminance tag from the display profile - %1.").arg(m_info->profilePath));
        return;
    }
    if (!wrapper->profileChromaticAdaptation(m_info->profilePath, m_info->chromaticAdaptation)
        || m_info->chromaticAdaptation.size() != 9) {
        criticalBox(tr("Failed to read the chromatic adaptation matrix from the display profile - %1.")
                        .arg(m_info->profilePath));
        return;
    }
    ZVCT::XYZColorValue white(m_info->profileWhite[0], m_info->profileWhite[1], m_info->profileWhite[2]);
    QVector<double> matrix;
    for (double v : m_info->chromaticAdaptation)
        matrix << v;

    for (ZVCT::Patch& patch : patches) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (!patch.measuredColor(eIlluminationEmissive, measured) || !measured) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get emissive measured colors from display measured patches"));
            return;
        }
        // The unique_ptr frees the Lab value on the early returns; release below gives it up once
        // the value is handed to the reading.
        auto lab = std::make_unique<ZVCT::LabColorValue>();
        ZVCT::ColorValue* value = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ZVCT::XYZColorValue* xyz = nullptr;
        // A spectrum is preferred, and XYZ serves only when there is none. A spectrum that fails
        // to convert ends the method; it does not fall back to XYZ.
        if (measured->colorValue(kZVColorSpaceSpectral, value) && value && value->toSpectral(spectral) && spectral) {
            if (!spectral->convertToD50(*lab, white, matrix)) {
                displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to convert Spectrals to Lab"));
                return;
            }
        } else if (measured->colorValue(kZVColorSpaceXYZ, value) && value && value->toXYZ(xyz) && xyz) {
            if (!xyz->convertToD50(*lab, white, matrix)) {
                displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to convert xyz to Lab"));
                return;
            }
        } else {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Neither spectrals nor XYZ data available"));
            return;
        }
        // A patch measured brighter than the profile's luminance white can give an L above 100;
        // 101.3 becomes 100.
        if (lab->L() > 100.0)
            lab->setL(100.0);
        lab->setParentPatch(measured->parentPatch());
        measured->setColorValue(lab.release());
    }
    // logMeasurements reads the readings from the record, so they must be stored there first.
    m_info->measurementPatches = patches;
    logMeasurements();
}

// Builds the whole report as one log entry. Patches without a usable value are skipped, and the
// number counts the rows written, not the list position: if the patch at position 2 is skipped,
// the one at position 3 gets number 2.
void DisplayMeasureQAPatchesModel::logMeasurements()
{
    QString text = QStringLiteral("----------Reference Labs------------------- \n");
    int line = 0;
    for (const ZVCT::Patch& patch : m_info->referencePatches) {
        ZVCT::ColorValue* value = nullptr;
        ZVCT::LabColorValue* lab = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        ZVCT::LabColorValue converted;
        // A stored Lab target is used as it is; otherwise one is computed from the spectrum for
        // D50 and the 2 degree observer.
        if (patch.targetColor(kZVColorSpaceLab, value) && value && value->toLab(lab) && lab) {
            text += row(line++, lab->L(), lab->a(), lab->b());
        } else if (patch.targetColor(kZVColorSpaceSpectral, value) && value && value->toSpectral(spectral) && spectral
            && spectral->convertTo(converted, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree))) {
            text += row(line++, converted.L(), converted.a(), converted.b());
        }
    }
    text += QStringLiteral("----------Reference RGBS------------------- \n");
    line = 0;
    for (const ZVCT::Patch& patch : m_info->referencePatches) {
        ZVCT::ColorValue* value = nullptr;
        if (patch.targetColor(kZVColorSpaceRGB, value) && value && value->coordinates().size() == 3)
            text += row(line++, value->coordinates()[0], value->coordinates()[1], value->coordinates()[2]);
    }
    text += QStringLiteral("----------Measured XYZ values------------------- \n");
    line = 0;
    for (const ZVCT::Patch& patch : m_info->measurementPatches) {
        ZVCT::ColorValue* value = nullptr;
        if (emissiveValue(patch, kZVColorSpaceXYZ, value) && value->coordinates().size() == 3)
            text += row(line++, value->coordinates()[0], value->coordinates()[1], value->coordinates()[2]);
    }
    text += QStringLiteral("----------Measured lab values------------------- \n");
    line = 0;
    for (const ZVCT::Patch& patch : m_info->measurementPatches) {
        ZVCT::ColorValue* value = nullptr;
        if (emissiveValue(patch, kZVColorSpaceLab, value) && value->coordinates().size() == 3)
            text += row(line++, value->coordinates()[0], value->coordinates()[1], value->coordinates()[2]);
    }
    text += QStringLiteral("----------Measured RGB values------------------- \n");
    line = 0;
    for (const ZVCT::Patch& patch : m_info->measurementPatches) {
        ZVCT::ColorValue* value = nullptr;
        if (emissiveValue(patch, kZVColorSpaceXYZ, value)) {
            // Computed from the measured XYZ for the display under test; QColor gives each channel
            // as 0 to 1.
            const QColor rgb = value->displayRGB(screenIndex());
            text += row(line++, rgb.redF(), rgb.greenF(), rgb.blueF());
        }
    }
    displayLog()->info(text);
}
