/*
 * Keeps the viewing illuminant of a shared LightingInfo in step with the current choice: a
 * standard illuminant, a color temperature, a measured spectrum, a saved measurement, a lighting
 * file or a profile. The choices meet in setIlluminant(), and sgUpdateView then tells listeners to
 * read the new state. The measured spectrum is held apart from the illuminant, so it can be chosen
 * again after another selection. Saved measurements are .cxf files in the ambient folder, tied to
 * an illuminant by its name, and WorkflowSettings remembers the last one selected.
 */
#include "LightingParametersModel.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "CalibrationStandardTables.h"
#include "CxfWrapper.h"
#include "LightingInfo.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "PathUtilities.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"

namespace {

const eWorkflowStep kLightingStep = eWorkflowStep(12);
// A measurement text file holds a few dozen numbers; anything much larger is no measurement.
constexpr qint64 kMaxAsciiMeasurementBytes = 64 * 1024;

QString noneText()
{
    return QObject::tr("None");
}

bool staysInside(const QString& folder, const QString& path)
{
    // The closing slash keeps a sibling folder with the same beginning out: for root "/a/amb/",
    // the path "/a/amb2/x.cxf" does not match. Both sides are cleaned first, so ".." parts are
    // resolved before the comparison.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

// The spectral value of a measurement, or null.
ZVCT::SpectralColorValue* spectralOf(const ZVCT::MeasuredColorValue& measured)
{
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!measured.colorValue(kZVColorSpaceSpectral, found) || !found || !found->toSpectral(spectral))
        return nullptr;
    return spectral;
}

} // namespace

LightingParametersModel::LightingParametersModel(CxfWrapper* serializer, TestChartInfo* chart, LightingInfo* lighting)
    : QObject(nullptr)
    , m_serializer(serializer)
    , m_chart(chart)
    , m_lighting(lighting)
    , m_illuminants(standardViewingIlluminants())
{
    // The LightingInfo passed in loses its previous illuminant here and starts at D50.
    if (m_lighting)
        m_lighting->viewIlluminant = m_illuminants.value(kZVIlluminantD50);
}

void LightingParametersModel::restoreDefaults()
{
    // Dropped along with the illuminant, otherwise useMeasuredSpectrum() could bring back the
    // spectrum from before the reset.
    m_measuredSpectrum = ZVCT::SpectralColorValue();
    setIlluminant(m_illuminants.value(kZVIlluminantD50));
    emit sgUpdateView();
}

CxfWrapper* LightingParametersModel::serializer() const
{
    return m_serializer ? m_serializer : CxfWrapper::getInstance();
}

void LightingParametersModel::setIlluminant(const ViewingIlluminant& illuminant)
{
    // Without a LightingInfo the choice is dropped, and currentIlluminant() keeps answering D50.
    if (m_lighting)
        m_lighting->viewIlluminant = illuminant;
}

ViewingIlluminant LightingParametersModel::currentIlluminant() const
{
    return m_lighting ? m_lighting->viewIlluminant : m_illuminants.value(kZVIlluminantD50);
}

int LightingParametersModel::illuminantType() const
{
    // As used in this class, 0 is a standard illuminant, 1 a color temperature and 2 a spectrum;
    // -1 means there is no LightingInfo.
    return m_lighting ? m_lighting->viewIlluminant.type() : -1;
}

int LightingParametersModel::standardIlluminant() const
{
    // A type of 0 implies that m_lighting is set, because illuminantType() gives -1 without it.
    // colorTemperature() relies on the same rule.
    return illuminantType() == 0 ? int(m_lighting->viewIlluminant.standardIlluminant()) : -1;
}

double LightingParametersModel::colorTemperature() const
{
    return illuminantType() == 1 ? m_lighting->viewIlluminant.colorTemperature() : -1.0;
}

QString LightingParametersModel::ambientFolder()
{
    return WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder();
}

QStringList LightingParametersModel::savedMeasurementNames()
{
    QStringList names;
    // Unsorted, so the first name, which removeSavedMeasurement() selects next, is whichever the
    // directory listing yields first.
    for (QString name : QDir(ambientFolder()).entryList(QDir::Files, QDir::NoSort)) {
        name.remove(QStringLiteral(".cxf"));
        names << name;
    }
    return names;
}

bool LightingParametersModel::hasSeveralSavedMeasurements()
{
    return savedMeasurementNames().size() >= 2;
}

QString LightingParametersModel::savedMeasurementPath(const QString& name)
{
    // A name that would have to be altered is refused, not corrected: "sub/lamp" reduces to
    // "lamp", differs from what was asked for, and gives an empty path. Callers holding a raw name
    // pass it through ambientBaseName() first.
    if (name != ambientBaseName(name))
        return QString();
    const QString folder = ambientFolder();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".cxf"));
    return staysInside(folder, path) ? path : QString();
}

// Backslashes become slashes before the split, so a name written as a Windows path is cut to its
// last part on every platform: "x\lamp" gives "lamp".
QString LightingParametersModel::ambientBaseName(const QString& name)
{
    // Names come from lighting files and profiles too: only a plain base name is ever a file.
    const QString base
        = sanitizeFileName(QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

QString LightingParametersModel::lastIlluminantSelection()
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    const QString stored = settings->lastIlluminantSelectionFile();
    // This getter can write: a measured illuminant in use overrides the stored name. With "A"
    // stored and "B" in use, "B" is saved and returned. isMeasuredIlluminant() must be false when
    // m_lighting is null, as the pointer is used right after it.
    if (isMeasuredIlluminant() && m_lighting->viewIlluminant.name() != stored) {
        settings->setLastIlluminantSelectionFile(m_lighting->viewIlluminant.name());
        return m_lighting->viewIlluminant.name();
    }
    return stored;
}

void LightingParametersModel::selectStandardIlluminant(int standard)
{
    // Checked first because value() would hand out a default-constructed illuminant for an unknown
    // key. On refusal the current one stays and no signal is sent.
    if (!m_illuminants.contains(standard)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unknown standard illuminant %1.").arg(standard));
        return;
    }
    setIlluminant(m_illuminants.value(standard));
    emit sgUpdateView();
}

void LightingParametersModel::setColorTemperature(double kelvin)
{
    setIlluminant(ViewingIlluminant(kelvin));
    emit sgUpdateView();
}

void LightingParametersModel::useMeasuredSpectrum()
{
    if (hasMeasuredSpectrum())
        setIlluminant(ViewingIlluminant(m_measuredSpectrum));
    else
        setIlluminant(m_illuminants.value(kZVIlluminantD50));
    emit sgUpdateView();
}

void LightingParametersModel::setMeasuredIlluminant(const ZVCT::MeasuredColorValue& measured)
{
    const ZVCT::SpectralColorValue* spectral = spectralOf(measured);
    if (!spectral) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("LightingParametersView::onDone(): Measured color has no spectral data."));
        return;
    }
    // Stored as well as applied, so useMeasuredSpectrum() can return to it after another choice.
    m_measuredSpectrum = *spectral;
    setIlluminant(ViewingIlluminant(*spectral));
    emit sgUpdateView();
}

void LightingParametersModel::selectSavedMeasurement(const QString& name)
{
    const QString path = savedMeasurementPath(name);
    // The "None" entry, a refused name and a missing file all leave the illuminant as it is and
    // send no signal. The entry is compared in its translated form.
    if (name == noneText() || path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QByteArray text;
    if (!serializer()->readCxfFile(path, text))
        return;
    ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
    double luminance = 0;
    if (!serializer()->deSerializeAmbientMeasurementFromCxf(text, measured, luminance))
        return;
    if (const ZVCT::SpectralColorValue* spectral = spectralOf(measured)) {
        ViewingIlluminant illuminant(ZVCT::SpectralColorValue(spectral->coordinates(), eCalibrationStandardZVGA));
        // lastIlluminantSelection() compares this name with the stored setting, so both are set to
        // the same text.
        illuminant.setName(name);
        setIlluminant(illuminant);
        WorkflowSettings::instance()->setLastIlluminantSelectionFile(name);
    } else {
        // The file was readable but holds no spectrum: the selection is stored as "None" while the
        // illuminant in use stays.
        WorkflowSettings::instance()->setLastIlluminantSelectionFile(noneText());
    }
    emit sgUpdateView();
}

void LightingParametersModel::selectSavedMeasurementFile(const QString& fileName)
{
    // The folder part is discarded, so the measurement is looked up in the ambient folder wherever
    // fileName points. Just the last suffix is cut: "lamp.2.cxf" selects "lamp.2".
    if (fileName.endsWith(QStringLiteral(".cxf"), Qt::CaseInsensitive))
        selectSavedMeasurement(QFileInfo(fileName).completeBaseName());
}

void LightingParametersModel::removeSavedMeasurement(const QString& name)
{
    const QString path = savedMeasurementPath(name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!QFile::remove(path))
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Could not remove the measurement %1.").arg(path));
    // Listed again after the removal, so the deleted name is gone from it. The first remaining
    // measurement becomes the selection; with none left, the illuminant stays as it was.
    const QStringList names = savedMeasurementNames();
    if (!names.isEmpty())
        selectSavedMeasurement(names.first());
    emit sgUpdateView();
}

// Accepts exactly 3 or 36 numbers separated by white space. The target is changed just before the
// success signal, so a refused file leaves it as it was.
bool LightingParametersModel::readMeasurementFromAscii(const QString& fileName, ZVCT::MeasuredColorValue& target)
{
    if (fileName.isEmpty()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("LightingParametersModel::readMeasurementFromAscii(): Empty filename."));
        return false;
    }
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, fileName, QIODevice::ReadOnly | QIODevice::Text, status)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("LightingParametersModel::readMeasurementFromAscii(): Error opening file '%1'.")
                .arg(fileName));
        return false;
    }
    const auto unrecognized = [&](int count) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("LightingParametersModel::readMeasurementFromAscii(): Unrecognized measurement, File='%1', "
                           "coordinates=%2.")
                .arg(fileName)
                .arg(count));
        return false;
    };
    // Asks for one byte over the limit to tell a full file from an oversized one: 65536 bytes
    // pass, 65537 are refused.
    const QByteArray bytes = file.read(kMaxAsciiMeasurementBytes + 1);
    if (bytes.size() > kMaxAsciiMeasurementBytes)
        return unrecognized(0);
    QVector<double> numbers;
    // simplified() folds line breaks, tabs and repeated blanks into single spaces, so rows and
    // columns read alike. An empty file yields one empty token, which is skipped, and ends as
    // unrecognized with 0 coordinates.
    for (const QByteArray& token : bytes.simplified().split(' ')) {
        if (token.isEmpty())
            continue;
        bool ok = false;
        const double value = token.toDouble(&ok);
        // A word among the numbers ends the measurement: it is not one the program knows.
        if (!ok || !std::isfinite(value))
            return unrecognized(numbers.size());
        // Passing through float cuts the value to single precision: 0.1 is kept as about
        // 0.1000000015.
        numbers << double(float(value));
    }
    // The count alone decides the kind: 3 numbers are XYZ, 36 a spectrum. A file with 4 is refused
    // and logged with coordinates=4.
    if (numbers.size() == 3) {
        target.addColorValue(new ZVCT::XYZColorValue(numbers[0], numbers[1], numbers[2]));
    } else if (numbers.size() == 36) {
        target.addColorValue(new ZVCT::SpectralColorValue(numbers, eCalibrationStandardZVGA));
    } else {
        return unrecognized(numbers.size());
    }
    emit sgAnimateUpdate(kLightingStep);
    return true;
}

// Shared by lighting files and profiles. Nothing changes until the text has been read completely
// into a local LightingInfo, so a failed read keeps the current illuminant.
bool LightingParametersModel::applyLightingCxf(const QByteArray& text)
{
    LightingInfo read;
    if (!serializer()->deSerializeLightingFromCxf(text, read))
        return false;
    const ViewingIlluminant illuminant = read.viewIlluminant;
    setIlluminant(illuminant);
    // An unnamed illuminant has no saved file to be found by, so its curve is kept for
    // useMeasuredSpectrum().
    if (illuminant.name().isEmpty())
        m_measuredSpectrum = illuminant.spectralCurve;
    emit sgAnimateUpdate(kLightingStep);
    if (illuminant.type() == 2 && !illuminant.name().isEmpty()) {
        // For the name "dir/lamp" the base is "lamp" and the path ends in "lamp.cxf". The local
        // illuminant keeps the name as read, for the comparison and the log line below.
        const QString base = ambientBaseName(illuminant.name());
        const QString path = savedMeasurementPath(base);
        if (path.isEmpty()) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Measurement file name refused: %1").arg(illuminant.name()));
        } else {
            // Named as its file, so choosing the saved measurement finds it again.
            if (base != illuminant.name() && m_lighting)
                m_lighting->viewIlluminant.setName(base);
            // An existing file of that name is left untouched, even if its spectrum differs from
            // the one just read.
            if (!QFileInfo::exists(path)) {
                ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
                measured.addColorValue(new ZVCT::SpectralColorValue(illuminant.spectralCurve));
                saveMeasuredColorAsText(measured, path);
            }
        }
    }
    emit sgUpdateView();
    return true;
}

bool LightingParametersModel::loadLightingFile(const QString& path)
{
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status)) {
        // An empty refusal means there is no specific reason to show, so the general message is
        // logged instead.
        const QString refusal = filesave::plainFileRefusal(status, path);
        mainLog()->error(VELQUOR_LOCATION,
            refusal.isEmpty() ? QStringLiteral("Failed to read Lighting Settings from file - %1").arg(path) : refusal);
        return false;
    }
    return loadLightingFile(file, path);
}

// Takes a file the caller has already opened. Reading and de-serializing are logged separately, so
// the log tells which stage failed.
bool LightingParametersModel::loadLightingFile(QFile& file, const QString& path)
{
    QByteArray text;
    if (!serializer()->readCxfFile(file, path, text)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to read Lighting Settings from file - %1").arg(path));
        return false;
    }
    if (!applyLightingCxf(text)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to de-serialize Lighting Settings from - %1").arg(path));
        return false;
    }
    return true;
}

bool LightingParametersModel::saveLightingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    LightingInfo lighting;
    lighting.viewIlluminant = currentIlluminant();
    // Serialized before the file is opened, so an illuminant that cannot be written out leaves the
    // target alone.
    const QString text = serializer()->serializeLightingToCxf(lighting);
    if (text.isEmpty()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error serializing to cxf. filename: %1").arg(path));
        return false;
    }
    filesave::SaveFile file(path);
    // keepPrivate() runs on the opened file before any content is written, and its failure stops
    // the save.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error opening file. filename: %1").arg(path));
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // The byte count is compared first, so a short write is not committed.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not save file, error writing file. filename: %1").arg(path));
        return false;
    }
    return true;
}

bool LightingParametersModel::loadFromProfile(const QString& path)
{
    const QString text = serializer()->profileCxfData(path);
    // A profile without lighting data gives false with no log line here; data that is present but
    // cannot be read is logged. Applying it can also save a new measurement file, as with a
    // lighting file.
    if (text.isEmpty())
        return false;
    if (!applyLightingCxf(text.toUtf8())) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to deSerialize and update from profile: %1").arg(path));
        return false;
    }
    return true;
}
