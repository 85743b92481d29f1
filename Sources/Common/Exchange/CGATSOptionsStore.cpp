// The "CGATS_OPTIONS" store of CGATSWrapper: opened and closed within each call.
#include <QSettings>
#include <QStringList>

#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "Customization.h"
#include "Logger.h"
#include "SettingsFile.h"
#include "SettingsValues.h"

namespace {

const QString kSelectedCGATSVersion = QStringLiteral("SelectedCGATSVersion");
const QString kSelectedMeasurementCondition = QStringLiteral("SelectedMeasurementCondition");
const QString kUse0_1Scale = QStringLiteral("Use0_1Scale");
const QString kUse380_730Range = QStringLiteral("Use380_730Range");
const QString kUsePeriodSeparator = QStringLiteral("UsePeriodSeparator");
const QString kWriteSampleID = QStringLiteral("WriteSampleID");
const QString kWriteInkColorValues = QStringLiteral("WriteInkColorValues");
const QString kWriteLab = QStringLiteral("WriteLab");
const QString kWriteLch = QStringLiteral("WriteLch");
const QString kWriteSAMPLE_NAME = QStringLiteral("WriteSAMPLE_NAME");
const QString kWriteSAMPLE_NAMELocationCode = QStringLiteral("WriteSAMPLE_NAMELocationCode");
const QString kWriteSpectrum = QStringLiteral("WriteSpectrum");
const QString kWritexyY = QStringLiteral("WritexyY");
const QString kWriteXYZ = QStringLiteral("WriteXYZ");
const QString kWriteDensity = QStringLiteral("WriteDensity");
const QString kWriteMinusPaper = QStringLiteral("WriteMinusPaper");

// The dialect a store without the key gives is the custom one, unlike a fresh options record.
constexpr int kStoredVersionDefault = 2;

void readOptions(const QSettings& store, CGATSOptionsInfo& options)
{
    options.SelectedCGATSVersion = readIntSetting(store, kSelectedCGATSVersion, kStoredVersionDefault);
    options.SelectedMeasurementCondition = readIntSetting(store, kSelectedMeasurementCondition, -1);
    options.Use0_1Scale = readBoolSetting(store, kUse0_1Scale, true);
    options.Use380_730Range = readBoolSetting(store, kUse380_730Range, true);
    options.UsePeriodSeparator = readBoolSetting(store, kUsePeriodSeparator, true);
    options.WriteSampleID = readBoolSetting(store, kWriteSampleID, true);
    options.WriteInkColorValues = readBoolSetting(store, kWriteInkColorValues, true);
    options.WriteLab = readBoolSetting(store, kWriteLab, false);
    options.WriteLch = readBoolSetting(store, kWriteLch, false);
    options.WriteSAMPLE_NAME = readBoolSetting(store, kWriteSAMPLE_NAME, true);
    options.WriteSAMPLE_NAMELocationCode = readBoolSetting(store, kWriteSAMPLE_NAMELocationCode, true);
    options.WriteSpectrum = readBoolSetting(store, kWriteSpectrum, true);
    options.WritexyY = readBoolSetting(store, kWritexyY, false);
    options.WriteXYZ = readBoolSetting(store, kWriteXYZ, false);
    options.WriteDensity = readBoolSetting(store, kWriteDensity, false);
    options.WriteMinusPaper = readBoolSetting(store, kWriteMinusPaper, false);
}

void writeOptions(QSettings& store, const CGATSOptionsInfo& options)
{
    store.setValue(kSelectedCGATSVersion, options.SelectedCGATSVersion);
    store.setValue(kSelectedMeasurementCondition, options.SelectedMeasurementCondition);
    store.setValue(kUse0_1Scale, options.Use0_1Scale);
    store.setValue(kUse380_730Range, options.Use380_730Range);
    store.setValue(kUsePeriodSeparator, options.UsePeriodSeparator);
    store.setValue(kWriteSampleID, options.WriteSampleID);
    store.setValue(kWriteInkColorValues, options.WriteInkColorValues);
    store.setValue(kWriteLab, options.WriteLab);
    store.setValue(kWriteLch, options.WriteLch);
    store.setValue(kWriteSAMPLE_NAME, options.WriteSAMPLE_NAME);
    store.setValue(kWriteSAMPLE_NAMELocationCode, options.WriteSAMPLE_NAMELocationCode);
    store.setValue(kWriteSpectrum, options.WriteSpectrum);
    store.setValue(kWritexyY, options.WritexyY);
    store.setValue(kWriteXYZ, options.WriteXYZ);
    store.setValue(kWriteDensity, options.WriteDensity);
    store.setValue(kWriteMinusPaper, options.WriteMinusPaper);
}

} // namespace

const QStringList& CGATSWrapper::optionKeys()
{
    static const QStringList keys { kSelectedCGATSVersion, kSelectedMeasurementCondition, kUse0_1Scale,
        kUse380_730Range, kUsePeriodSeparator, kWriteSampleID, kWriteInkColorValues, kWriteLab, kWriteLch,
        kWriteSAMPLE_NAME, kWriteSAMPLE_NAMELocationCode, kWriteSpectrum, kWritexyY, kWriteXYZ, kWriteDensity,
        kWriteMinusPaper };
    return keys;
}

QString CGATSWrapper::optionsStorePath()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Customization::getInstance()->applicationName(),
        QStringLiteral("CGATS_OPTIONS"))
        .fileName();
}

void CGATSWrapper::loadOptions(CGATSOptionsInfo& options)
{
    const QString path = optionsStorePath();
    const QString problem = settingsFileProblem(path);
    if (problem.isEmpty()) {
        const QSettings store(path, QSettings::IniFormat);
        readOptions(store, options);
        return;
    }
    logSettingsError(VELQUOR_LOCATION,
        QStringLiteral("%1 is left untouched because %2; the CGATS options are read from what can be read of it.")
            .arg(path, problem));
    QSettings readable(memorySettingsPath(path), QSettings::IniFormat);
    copyReadableSettings(path, readable);
    readOptions(readable, options);
}

void CGATSWrapper::saveOptions(const CGATSOptionsInfo& options)
{
    const QString path = optionsStorePath();
    const QString problem = settingsFileProblem(path);
    if (!problem.isEmpty()) {
        logSettingsError(VELQUOR_LOCATION,
            QStringLiteral("%1 is left untouched because %2; the CGATS options are not saved.").arg(path, problem));
        return;
    }
    QSettings store(path, QSettings::IniFormat);
    writeOptions(store, options);
    writeBackAndReport(store);
}
