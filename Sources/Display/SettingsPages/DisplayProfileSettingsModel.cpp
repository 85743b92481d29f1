/*
 * Keeps three profile choices, held as int keys, in step between the texts the user picks, the
 * shared options record, the native settings and files. A setter finds the key with keyOf, writes
 * it to the record and hands it to storeNative. Loading turns a settings file or an ICC profile
 * into a parameter object, which loadParams moves into the record. Only a reset or a successful
 * load emits sgUpdateView; the setters stay silent.
 */
#include "DisplayProfileSettingsModel.h"

#include <QFileInfo>
#include "FileSave/SaveFile.h"
#include <QSettings>
#include <QTextStream>

#include <memory>

#include "Customization.h"
#include "CxfWrapper.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Logger.h"
#include "OptionNameTables.h"
#include "OptionTables.h"
#include "PathUtilities.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Matches the whole text, case included, and returns the lowest matching key because QMap iterates
// in key order: with "A" under both 1 and 2, the result is 1. A result of 0 can mean key 0 or no
// match.
int keyOf(const QMap<int, QString>& table, const QString& text)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.value() == text)
            return it.key();
    return 0;
}

// unique_ptr calls its deleter only for a non-null pointer, so the release function is not reached
// with null.
struct ParamsRelease {
    void operator()(ZVProfileParamsRef params) const { ZVProfileParamsRelease(params); }
};
using ParamsHandle = std::unique_ptr<std::remove_pointer_t<ZVProfileParamsRef>, ParamsRelease>;

constexpr int kProfileSettingsStep = 17;

} // namespace

DisplayProfileSettingsModel::DisplayProfileSettingsModel(DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
}

// With field "ProfileType", type 1 writes "DisplayProfileType" and type 2 writes
// "ProjectorProfileType". Types 3 and 4 write those same keys only when resetTypes is true. For
// other types nothing is stored and the choice lives in the record alone.
void DisplayProfileSettingsModel::storeNative(const QString& field, const QVariant& value, bool resetTypes) const
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    QString prefix;
    if (type == 1 || (resetTypes && type == 3))
        prefix = QStringLiteral("Display");
    else if (type == 2 || (resetTypes && type == 4))
        prefix = QStringLiteral("Projector");
    else
        return;
    VelquorSettings::instance()->setValue(prefix + field, value);
}

void DisplayProfileSettingsModel::setUseDefaults(bool useDefaults)
{
    m_options->useDefaults = useDefaults;
    storeNative(QStringLiteral("UseDefaults"), useDefaults, false);
}

bool DisplayProfileSettingsModel::getUseDefaults() const
{
    return m_options->useDefaults;
}

void DisplayProfileSettingsModel::setChromaticAdaptation(const QString& text)
{
    m_options->chromaticAdaptation = keyOf(chromaticAdaptationNames(), text);
    storeNative(QStringLiteral("ChromaticAdaptation"), m_options->chromaticAdaptation, false);
}

int DisplayProfileSettingsModel::getChromaticAdaptation() const
{
    return m_options->chromaticAdaptation;
}

void DisplayProfileSettingsModel::setProfileVersion(const QString& text)
{
    m_options->profileVersion = keyOf(iccVersionNames(), text);
    storeNative(QStringLiteral("ProfileVersion"), m_options->profileVersion, false);
}

int DisplayProfileSettingsModel::getProfileVersion() const
{
    return m_options->profileVersion;
}

// Must not emit sgUpdateView: the view calls this setter from its handler of that signal, so an
// emission here would loop.
void DisplayProfileSettingsModel::setProfileType(const QString& text)
{
    m_options->profileType = keyOf(displayProfileTypeNames(), text);
    storeNative(QStringLiteral("ProfileType"), m_options->profileType, false);
}

int DisplayProfileSettingsModel::getProfileType() const
{
    return m_options->profileType;
}

bool DisplayProfileSettingsModel::getUseCiecam02() const
{
    return m_options->useCiecam02;
}

// Passes resetTypes as true, so types 3 and 4 store the defaults as well. The useDefaults flag is
// left alone, and the signal comes last so that listeners read the new keys.
void DisplayProfileSettingsModel::resetToDefaults()
{
    m_options->chromaticAdaptation = 0;
    m_options->profileVersion = 1;
    m_options->profileType = 1;
    storeNative(QStringLiteral("ChromaticAdaptation"), 0, true);
    storeNative(QStringLiteral("ProfileVersion"), 1, true);
    storeNative(QStringLiteral("ProfileType"), 1, true);
    emit sgUpdateView();
}

bool DisplayProfileSettingsModel::saveProfileSettings(const QString& path)
{
    const QString text = CxfWrapper::getInstance()->serializeDisplayProfileOptionsToCxf(
        *m_options, WorkflowModel::getCurrentWorkflowType());
    if (text.isEmpty()) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, work space data is empty. filename: %1").arg(path));
        return false;
    }
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << text;
    // QTextStream buffers its output, so the text has to be pushed to the file before the status
    // is tested and the file committed. A bad status skips commit, which leaves the earlier file
    // in place.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error writing file. filename: %1").arg(path));
        return false;
    }
    return true;
}

// The handle takes ownership first, so each return below releases the object. Null or a kind other
// than 2 is refused before the cast, which is valid only for display parameters.
bool DisplayProfileSettingsModel::loadParams(ZVProfileParamsRef raw)
{
    ParamsHandle params(raw);
    if (!params || ZVProfileParamsGetKind(params.get()) != 2)
        return false;
    if (!m_options->loadFromAttributes(reinterpret_cast<ZVProfileDisplayParamsRef>(params.get()), kProfileSettingsStep))
        return false;
    emit sgUpdateView();
    return true;
}

bool DisplayProfileSettingsModel::loadProfileSettings(const QString& path)
{
    QFile file;
    return DisplayProfileOptionsModel::openSettingsFile(file, path) && loadProfileSettings(file, path);
}

bool DisplayProfileSettingsModel::loadProfileSettings(QFile& file, const QString& path)
{
    QByteArray text;
    if (!CxfWrapper::getInstance()->readCxfFile(file, path, text)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to read profile configuration file - %1").arg(path));
        return false;
    }
    // Emitted once the file has been read but before its parameters are parsed, so listeners can
    // receive it even when loadParams then returns false.
    emit sgAnimateUpdate(eWorkflowStep(kProfileSettingsStep));
    return loadParams(CxfWrapper::getInstance()->profileParamsFromCxf(text));
}

bool DisplayProfileSettingsModel::loadFromIccProfile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Profile not found - %1").arg(path));
        return false;
    }
    emit sgAnimateUpdate(eWorkflowStep(kProfileSettingsStep));
    return loadParams(CxfWrapper::getInstance()->profileParamsFromProfile(path));
}
