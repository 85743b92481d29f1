/*
 * Connects printer profiles with the CxF3 data they are built from. A file object is made either
 * for a path and known version, or from an existing profile, whose embedded document decides the
 * class. Building writes measurements, settings and viewing light into the stream and then lets
 * the engine create the profile from target and measured colours. A profile without a usable
 * document is read through its A2B table instead. Objects made from a profile must have it
 * attached before they load or report a colour space.
 */
#include "Cxf3ProfileFile.h"

#include <QFileInfo>

#include <memory>

#include "ColorToolsLogger.h"
#include "ColorValue.h"
#include "Customization.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLProfileAtoB.h"
#include "Kaleon/KLString.h"
#include "KaleonHandles.h"
#include "KaleonSDKWrapper.h"
#include "LightingInfo.h"
#include "LogStream.h"
#include "Logger.h"
#include "MainLog.h"
#include "PatchVec.h"
#include "ProfileSettingsInfo.h"
#include "SelectMeasurementConditionDialog.h"
#include "TestChartInfo.h"
#include "WorkflowPages.h"

Cxf3ProfileFile::Cxf3ProfileFile(LogStream* logStream)
    : Cxf3MeasurementFile1_1(logStream)
{
}

// m_profile belongs to this object alone, from attachProfile until here.
Cxf3ProfileFile::~Cxf3ProfileFile()
{
    ZVProfileRelease(m_profile);
}

// Opens nothing: the version has to be known already and the path is just stored, later also as
// the place where saveProfile builds. Versions other than 2 and 3 give null.
Cxf3ProfileFile* Cxf3ProfileFile::create(const QString& path, int version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    Cxf3ProfileFile* file = nullptr;
    if (version == 3)
        file = new Cxf3ProfileFile1_1(log);
    else if (version == 2)
        file = new Cxf3ProfileFile(log);
    if (file)
        file->filePath = path;
    return file;
}

Cxf3ProfileFile* Cxf3ProfileFile::openFromProfile(const QString& profilePath, int& version)
{
    LogStream* log = ZVCT::ColorToolsLogger::getStream(0);
    KaleonString path(profilePath);
    KLStatus status = KL_FAILURE;
    ZVUniStringRef buffer = ZVProfileGetCxfDataBuffer(path.toUniString(), &status);
    // The text is copied before the buffer is released. It, and not the status, decides what
    // follows: empty text means there is no document to parse.
    const QString text = KaleonString(buffer).text;
    ZVUniStringRelease(buffer);
    Cxf3ProfileFile* file = nullptr;
    if (text.isEmpty()) {
        version = 1;
        file = new Cxf3ExternalProfileFile(log);
    } else {
        // Version 0, a foreign or unreadable document, takes the same A2B reader as a profile
        // without one, but version stays 0 instead of 1, so the caller can tell the two apart.
        version = textVersion(text);
        switch (version) {
        case 0:
            if (log)
                log->message(QStringLiteral("Unsupported cxf but continue getting patches"));
            file = new Cxf3ExternalProfileFile(log);
            break;
        case 2:
            file = new Cxf3ProfileFile(log);
            break;
        case 3:
            file = new Cxf3ProfileFile1_1(log);
            break;
        default:
            return nullptr;
        }
    }
    // Past the switch file is set on each path. When the profile cannot be opened the object is
    // deleted and null returned, with version still telling what was found.
    if (!file->attachProfile(profilePath, text)) {
        delete file;
        return nullptr;
    }
    return file;
}

// The qualified call goes past the direct base, Cxf3MeasurementFile1_1, to the reader of format
// 1.0. Without it a 1.0 document would be read by the 1.1 loader, which Cxf3ProfileFile1_1::load
// calls.
bool Cxf3ProfileFile::load(TestChartInfo& chart, int workflowType)
{
    return Cxf3MeasurementFile::load(chart, workflowType);
}

// status keeps the value the caller gave it, so after this false it says nothing about the reason.
bool Cxf3ProfileFile::saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, ZVProgressControlRef progress, KLStatus& status)
{
    Q_UNUSED(chart);
    Q_UNUSED(settings);
    Q_UNUSED(lighting);
    Q_UNUSED(progress);
    Q_UNUSED(status);
    logError(VELQUOR_LOCATION,
        QStringLiteral("Cxf3ProfileFile::saveProfile(%1): creating v1.0 profiles is not supported.").arg(filePath));
    return false;
}

// False for an object without an attached profile, such as a new one from create. colorSpace is
// written on success alone.
bool Cxf3ProfileFile::getColorSpace(ZVColorSpace& colorSpace)
{
    if (!m_profile)
        return false;
    KLStatus status = KL_FAILURE;
    const ZVColorSpace space = ZVProfileGetColorSpace(m_profile, &status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("ZVProfileGetColorSpace() failed, error = %1.").arg(status));
        return false;
    }
    colorSpace = space;
    return true;
}

// True for the document classes because saveProfile stores the settings among the custom
// attributes; Cxf3ExternalProfileFile answers false.
bool Cxf3ProfileFile::carriesProfileSettings()
{
    return true;
}

bool Cxf3ProfileFile::attachProfile(const QString& profilePath, const QString& text)
{
    KaleonString path(profilePath);
    KLStatus status = KL_FAILURE;
    // The new profile is opened before the old one is let go, so a failure leaves name, profile
    // and text as they were. A handle returned together with an error status is released too.
    ZVProfileRef opened = ZVProfileFromPathCreate(path.toUniString(), &status);
    if (status != KL_SUCCESS || !opened) {
        ZVProfileRelease(opened);
        return false;
    }
    // completeBaseName drops the last suffix only: "Matte.v2.icc" becomes "Matte.v2".
    setName(QFileInfo(profilePath).completeBaseName());
    ZVProfileRelease(m_profile);
    m_profile = opened;
    cxfText = text;
    m_profilePath = KaleonString(profilePath);
    return true;
}

Cxf3ProfileFile1_1::Cxf3ProfileFile1_1(LogStream* logStream)
    : Cxf3ProfileFile(logStream)
{
}

bool Cxf3ProfileFile1_1::load(TestChartInfo& chart, int workflowType)
{
    return Cxf3MeasurementFile1_1::load(chart, workflowType);
}

// The measurements written to the stream come from the measurement page's model, while the colours
// for the build come from chart, so both have to describe the same measurement when this runs.
bool Cxf3ProfileFile1_1::saveProfile(TestChartInfo& chart, const ProfileSettingsInfo& settings,
    const LightingInfo& lighting, ZVProgressControlRef progress, KLStatus& status)
{
    KaleonSDKWrapper* wrapper = KaleonSDKWrapper::instance();
    KaleonString path(filePath);
    QList<ZVCT::Patch> patches = chart.patches();
    const int count = patches.size();
    ZVCT::PatchVec vec(patches);

    // The colours are checked first, so a chart without them makes nothing; saving the measurements
    // then renews the patches' engine colours, which the patches share with this copy, so the
    // colours for the build are taken again afterwards or they would point at freed ones.
    QVector<ZVColorRef> measured;
    // Parallel to measured: entry i of both belongs to patch i, which is how the engine pairs
    // device colour and measurement.
    QVector<ZVColorRef> targets;
    // Runs twice, so it empties both arrays first; otherwise the second run would append to
    // pointers of the first.
    const auto collect = [&]() {
        measured.clear();
        targets.clear();
        if (!collectMeasuredColors(patches, eIlluminationMode(chart.selectedMeasurementCondition()),
                ZVCT::ColorValue::printMeasurementColorSpaces(), measured)) {
            logError(VELQUOR_LOCATION,
                QStringLiteral(
                    "%1 -> Failed to create measurement ZVColor Array from list of patches in createPrinterProfile()")
                    .arg(VELQUOR_LOCATION));
            return false;
        }
        // The engine gets one count for both arrays. With 100 patches and 99 targets it would read
        // past the end, so a short list is refused here.
        if (!vec.zvTargets(targets) || targets.size() != count) {
            logError(VELQUOR_LOCATION,
                QStringLiteral("%1 -> Failed to create target ZVColor Array from list of patches in createPrinterProfile()")
                    .arg(VELQUOR_LOCATION));
            return false;
        }
        return true;
    };
    if (!collect())
        return false;

    // The handle releases the map on each return below, and it has to live until the build, which
    // takes it as an argument.
    KaleonEngine::MapHandle metadata(ZVNameValueMapCreate(&status));
    wrapper->addProfileMetadata(metadata.get(), status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error attaching meta data"));
        return false;
    }
    if (!saveModelMeasurements(WorkflowPages::instance().measurementModel, {})) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving measurement data"));
        return false;
    }
    if (!collect())
        return false;
    if (!addCustomAttributes(settings.toAttributeMap())) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error adding profile settings attributes"));
        return false;
    }
    // The wrapper releases the parameters when it cannot fill them.
    if (!wrapper->fillPrinterProfileParams(m_printerParams, settings)) {
        // Forgets the released parameters, so the stale pointer is neither used nor released
        // again.
        m_printerParams = nullptr;
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving profile settings info"));
        return false;
    }
    if (!wrapper->setViewIlluminantAndAttributes(m_printerParams, lighting)) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error saving lighting info"));
        return false;
    }
    // Runs once settings and viewing light are both in m_printerParams, which the build then
    // receives as well.
    setProfileParams();

    // The result lies in the file at path; the returned handle serves to check that a profile was
    // made and is released on return.
    KaleonEngine::DeviceProfileHandle built(ZVCxf3CreateProfileAdv(stream, targets.constData(), measured.constData(),
        path.toUniString(), count, m_printerParams, metadata.get(), progress, &status));
    if (built.get() && status == KL_SUCCESS)
        return true;
    // A cancelled build is no error, so the answer is true although no profile may exist. Callers
    // have to look at status for KL_STOPPED before using the file.
    if (status == KL_STOPPED) {
        logError(VELQUOR_LOCATION, QStringLiteral("ZVCxf3CreateProfileAdv() canceled by user. %1").arg(status));
        return true;
    }
    logError(
        VELQUOR_LOCATION, QStringLiteral("Error creating profile in ZVCxf3CreateProfileAdv(). Error %1").arg(status));
    return false;
}

Cxf3ExternalProfileFile::Cxf3ExternalProfileFile(LogStream* logStream)
    : Cxf3ProfileFile(logStream)
{
}

// Parses no document: the A2B table's device colours become the targets and its Lab colours the
// measurements. This is why attachProfile must have set m_profilePath.
bool Cxf3ExternalProfileFile::load(TestChartInfo& chart, int workflowType)
{
    Q_UNUSED(workflowType);
    ZVColorRef* device = nullptr;
    ZVColorRef* lab = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVProfileGetColorDataFromAtoB(m_profilePath.toUniString(), &device, &lab, &count, &status);
    // Both arrays are ours; the patches take copies.
    struct Arrays {
        // References to the locals above, so the destructor releases what the engine put there, on
        // the failure returns too.
        ZVColorRef*& device;
        ZVColorRef*& lab;
        unsigned long& count;
        ~Arrays()
        {
            ZVColorArrayRelease(device, count);
            ZVColorArrayRelease(lab, count);
        }
    } arrays { device, lab, count };
    if (status != KL_SUCCESS || !device || !lab || count == 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to read data from A2B tag for profile %1. Error code: %2")
                .arg(m_profilePath.text)
                .arg(status));
        return false;
    }
    QList<ZVCT::Patch> patches;
    ZVCT::PatchVec vec(patches);
    // Targets go in first because the Lab values are then set on these same patches, one for each
    // in order. The user is asked for the condition after this, so an unreadable profile raises no
    // dialog.
    if (!vec.zvAddTargets(device, count)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to add targets"));
        return false;
    }
    // Compared unsigned: every answer but M0 and M1, negative ones too, reads as M2.
    const unsigned chosen = unsigned(askMeasurementConditionInDialog());
    // An answer of 0 or 1 is used as it is; 2 gives M2, and so does -1, which as unsigned is
    // 4294967295.
    const auto condition = chosen <= 1u ? eIlluminationMode(chosen) : eIlluminationM2;
    if (!vec.zvSetMeasurements(condition, lab, count)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to add measurements"));
        return false;
    }
    // The table does not say under which condition it was measured, so the chart is told the one
    // the Lab values were just filed under; selecting another would look for measurements these
    // patches lack.
    chart.setSelectedMeasurementCondition(condition);
    chart.setPatches(patches, QStringLiteral("Core"));
    return true;
}

// The A2B table yields colours alone, so there are no settings to restore from such a profile.
bool Cxf3ExternalProfileFile::carriesProfileSettings()
{
    return false;
}
