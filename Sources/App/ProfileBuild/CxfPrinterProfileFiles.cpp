/*
 * Connects the printer-profile builds to the CxF3 file classes and installs the build parts at
 * start-up. Each save creates a file object for the path, hands the work to it and destroys it on
 * return. If no file object can be made, the save throws, whereas a failed save is reported
 * through the result and status.
 */
#include "CxfPrinterProfileFiles.h"

#include <memory>

#include "ColorToolsLogger.h"
#include "CreateProfileThread.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3OBCProfileFile.h"
#include "Cxf3ProfileFile.h"
#include "Exception.h"
#include "LinkWorkflowFiles.h"
#include "Logger.h"

bool CxfPrinterProfileFiles::saveProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings,
    LightingInfo& lighting, ZVProgressControlRef progress, KLStatus& status)
{
    std::unique_ptr<Cxf3ProfileFile> file(Cxf3ProfileFile::create(path, 3));
    // The exception carries the code location and path, and keeps the null pointer from being used
    // below.
    if (!file)
        throw Exception(QStringLiteral("%1 -> No CxF3 profile file for %2.").arg(VELQUOR_LOCATION, path));
    return file->saveProfile(chart, settings, lighting, progress, status);
}

bool CxfPrinterProfileFiles::saveOBCProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings,
    LightingInfo& lighting, OBCInfo& obc, ZVProgressControlRef progress, KLStatus& status)
{
    std::unique_ptr<Cxf3OBCProfileFile> file(Cxf3OBCProfileFile::create(path, 3));
    if (!file)
        throw Exception(
            QStringLiteral("%1 -> No CxF3 optical-brightener profile file for %2.").arg(VELQUOR_LOCATION, path));
    return file->saveProfile(chart, settings, lighting, obc, progress, status);
}

int CxfPrinterProfileFiles::profileDocumentVersion(const QString& profilePath)
{
    int version = 0;
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::openFromProfile(profilePath, version));
    // Without a file the answer is never positive: a version of 2 becomes 0, while a negative one
    // is passed on unchanged.
    return file ? version : qMin(version, 0);
}

QString CxfPrinterProfileFiles::objectTypeName(int condition, const QString& base)
{
    Cxf3MeasurementFile1_1 file(ZVCT::ColorToolsLogger::getStream(0));
    QString id;
    // On failure the id is dropped and an empty string returned, whatever the call left in it.
    return file.measurementId(condition, base, id) ? id : QString();
}

bool CxfPrinterProfileFiles::collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode condition,
    const QVector<ZVColorSpace>& spaces, QVector<ZVColorRef>& colors)
{
    return Cxf3MeasurementFile::collectMeasuredColors(patches, condition, spaces, colors);
}

// Declared here without a header, so the signatures must match the definitions for the program to
// link.
void installDisplayMeasurementText();
void installUniformityFiles();

void installProfileBuild()
{
    installDisplayMeasurementText();
    installUniformityFiles();
    installPrinterProfileFiles(std::make_unique<CxfPrinterProfileFiles>());
    // The thread is created without a parent, so whoever asks the factory for it has to delete it.
    ProfileBuildThread::setFactory([](int kind) -> ProfileBuildThread* { return new CreateProfileThread(kind); });
    installLinkWorkflowFiles();
}
