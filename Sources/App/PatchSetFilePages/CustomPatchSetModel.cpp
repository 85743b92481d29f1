/*
 * Turns the bytes of a CxF3 measurement file into patches that a display can show. The text's
 * version is checked first, then the reader fills a local chart, and only after that do the
 * chart's name and patches enter the model. Each patch then gets a Lab value from its first listed
 * measured condition, and the target profile turns that into a device colour set as the patch's
 * target. The target profile path must be set on the model before a load, and sgPatchesChanged
 * goes out only once every patch has its target.
 */
#include "CustomPatchSetModel.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include "Cxf3MeasurementFile.h"
#include "CxfIO.h"
#include "DataAnalysisModel.h"
#include "Exception.h"
#include "IlluminationConditionNames.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"

namespace {

// The measured colour of the first condition of the program's list that the patch holds.
ZVCT::MeasuredColorValue* firstMeasuredColor(const ZVCT::Patch& patch)
{
    // The order of the list decides, not the order in the patch: with M0 listed before M2, a patch
    // holding both gives M0.
    for (int condition : IlluminationConditionNames::getInstance().conditions()) {
        ZVCT::MeasuredColorValue* measured = nullptr;
        if (patch.measuredColor(eIlluminationMode(condition), measured) && measured)
            return measured;
    }
    return nullptr;
}

// The Lab value of a measured colour: from its spectrum (D50, 2 degrees) when it has one.
bool measuredLab(ZVCT::MeasuredColorValue& measured, ZVCT::LabColorValue& lab)
{
    ZVCT::ColorValue* value = nullptr;
    // A spectrum wins over a stored Lab value. If its conversion fails, the result is false, with
    // no fallback to Lab.
    if (measured.colorValue(kZVColorSpaceSpectral, value) && value) {
        ZVCT::SpectralColorValue* spectral = nullptr;
        if (value->toSpectral(spectral) && spectral) {
            if (!spectral->convertTo(lab, kZVIlluminantD50, kZVObserver2Degree)) {
                mainLog()->error(
                    VELQUOR_LOCATION, QStringLiteral("Failed to convert Spectral values to Lab color space."));
                return false;
            }
            return true;
        }
    } else if (!measured.colorValue(kZVColorSpaceLab, value) || !value) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to load Lab or spectral measurements"));
        return false;
    }
    // Reached with the Lab entry, or with a spectral entry that did not cast to a spectrum; the
    // cast decides whether either can be used.
    ZVCT::LabColorValue* held = nullptr;
    if (!value->toLab(held) || !held) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to cast ColorValue to LAB"));
        return false;
    }
    lab = *held;
    return true;
}

// Only a file that carries a known CxF3 version reaches the reader, which would otherwise tell the
// user itself before the page does.
bool isMeasurementDocument(const QByteArray& bytes)
{
    const int version = Cxf3PatchSetFile::textVersion(QString::fromUtf8(bytes));
    return version == 2 || version == 3;
}

} // namespace

CustomPatchSetModel::CustomPatchSetModel(CxfWrapper* cxfWrapper)
    : m_cxfWrapper(cxfWrapper)
{
}

CustomPatchSetModel::~CustomPatchSetModel() = default;

bool CustomPatchSetModel::loadPatchesFromMeasurementFile(const QString& filePath)
{
    QByteArray bytes;
    return CxfIO::readBoundedFile(QDir::toNativeSeparators(filePath), bytes)
        && loadPatchesFromMeasurement(filePath, bytes);
}

bool CustomPatchSetModel::loadPatchesFromMeasurement(const QString& filePath, const QByteArray& bytes)
{
    const QString path = QDir::toNativeSeparators(filePath);
    const QString name = QFileInfo(path).baseName();
    if (!isMeasurementDocument(bytes))
        return false;
    TestChartInfo chart;
    // The reader may throw as well as return null. Both end in false while the chart is still
    // local, so the model keeps its former name and patches.
    try {
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, bytes, version));
        if (!file || !file->load(chart, WorkflowModel::getCurrentWorkflowType()))
            return false;
    } catch (const Exception&) {
        return false;
    }

    // From here on the model is changed: a patch that fails below leaves the new name and list in
    // place, but without the signal.
    setPatchSetName(name);
    patches() = chart.patches();
    const QString profile = targetColorProfilePath();
    for (ZVCT::Patch& patch : patches()) {
        ZVCT::MeasuredColorValue* measured = firstMeasuredColor(patch);
        if (!measured) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to load measurements"));
            return false;
        }
        ZVCT::LabColorValue lab;
        if (!measuredLab(*measured, lab))
            return false;
        ZVCT::ColorValue* device = nullptr;
        if (!lab.convertWithProfile(profile, device) || !device) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to convert LAB values to profile color space. Profiler[ %1 ]").arg(profile));
            return false;
        }
        // The converted value belongs to this pass of the loop and is freed at its end, on success
        // and failure alike.
        const std::unique_ptr<ZVCT::ColorValue> owned(device);
        patch.setTargetColor(owned.get());
    }

    // Data set 1 takes the condition the chart names, which need not be the one firstMeasuredColor
    // took for a patch.
    if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel)
        analysis->setSelectedMeasurementCondition(1, eIlluminationMode(chart.selectedMeasurementCondition()));
    emit sgPatchesChanged();
    return true;
}
