/*
 * Converts the viewing illuminant to and from one line of text made of name, source and value,
 * saves ambient measurements as CxF3 files, and supplies the choices for luminance and black
 * point. Writing and reading the line rely on the same name tables and sample range, so both
 * directions must change together. Saving needs a writer installed through setAmbientCxfWriter()
 * first; without one a save is logged and refused. The black point names are built once and shared
 * until the test reset clears them.
 */
#include "LightingInfo.h"

#include <QFileInfo>
#include "FileSave/SaveFile.h"
#include <QStringList>
#include <QTextStream>

#include <iterator>
#include <optional>

#include "Customization.h"
#include "MainLog.h"
#include "MeasuredColorValue.h"
#include "OptionNameTables.h"
#include "PathUtilities.h"
#include "SpectralColorValue.h"

namespace {
// The reader splits at the bare bar and trims the parts, so the spaces carry no meaning.
const QString kFieldSeparator = QStringLiteral(" | ");

// The text form carries no wavelengths: its samples are 36 from 380 nm every 10 nm.
const ZVCT::SpectralRange kTextRange(36, 380.0, 10.0);

// Handed out by reference so that blackPointNames() fills the same object that the test reset
// empties. An empty optional means not built yet.
std::optional<QMap<int, QString>>& blackPointTable()
{
    static std::optional<QMap<int, QString>> table;
    return table;
}

// The comparison is exact, including case. QMap iterates in ascending key order, so if two entries
// share a text the lowest key wins.
int keyOfText(const QMap<int, QString>& table, const QString& text, int fallback)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    return fallback;
}

QVector<double> samplesForText(const ZVCT::SpectralColorValue& curve)
{
    const ZVCT::SpectralRange& range = curve.spectralRange();
    // The text range ends at 380 + 35 * 10 = 730 nm. A curve already on it is returned as it is,
    // without resampling.
    if (range.count == kTextRange.count && range.first == kTextRange.first && range.interval == kTextRange.interval)
        return curve.coordinates();
    // Another range would read back on the wrong wavelengths.
    QVector<double> fitted;
    if (curve.coordinates(kTextRange, fitted))
        return fitted;
    return curve.coordinates();
}

// The CxF3 writer lives in a library above this one, which installs it.
AmbientCxfWriter& ambientWriter()
{
    static AmbientCxfWriter writer;
    return writer;
}

bool serializeAmbientMeasurementToCxf(const ZVCT::MeasuredColorValue& measured, QString& document)
{
    const AmbientCxfWriter& writer = ambientWriter();
    if (!writer) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("saveMeasuredColorAsText(): No CxF3 writer for ambient measurements is available."));
        return false;
    }
    return writer(measured, document);
}
} // namespace

void LightingInfo::reset()
{
    viewIlluminant = ViewingIlluminant();
}

void LightingInfo::setStandardIlluminant(ZVIlluminantType type)
{
    viewIlluminant = ViewingIlluminant(type);
}

QMap<QString, QString> LightingInfo::toAttributeMap() const
{
    return {};
}

// The third field depends on the source: a standard illuminant's name, a colour temperature such
// as "5000.0000", or comma-separated samples. Four decimals are written, so finer detail does not
// come back when the text is read.
QString LightingInfo::viewIlluminantToString() const
{
    const int kind = viewIlluminant.type();
    QString payload;
    switch (kind) {
    case 0:
        payload = standardIlluminantNames().value(viewIlluminant.standardIlluminant());
        break;
    case 1:
        payload = QString::number(viewIlluminant.colorTemperature(), 'f', 4);
        break;
    case 2: {
        QStringList samples;
        for (const double sample : samplesForText(viewIlluminant.spectralCurve))
            samples << QString::number(sample, 'f', 4);
        payload = samples.join(QLatin1Char(','));
        break;
    }
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected illuminant type"));
        break;
    }
    return QStringList { viewIlluminant.name(), illuminantSourceNames().value(kind), payload }.join(kFieldSeparator);
}

// illuminant is replaced only once the whole text has been parsed: the old object is deleted and
// the caller owns the new one. The pointer passed in must therefore be null or come from new. Each
// failure returns before that point and leaves it as it was.
bool LightingInfo::viewIlluminantFromString(const QString& text, ViewingIlluminant*& illuminant)
{
    // Empty parts are kept so that an illuminant without a name still gives three fields. A bar
    // inside the name would give four and be refused, which is why isStorableIlluminantName()
    // rules it out.
    QStringList fields = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (fields.size() != 3) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to parse: Invalid view illuminant string - %1").arg(text));
        return false;
    }
    for (QString& field : fields)
        field = field.trimmed();
    const QString& payload = fields.at(2);

    ViewingIlluminant* parsed = nullptr;
    // A source text that matches no entry falls back to 0, the standard illuminants; the payload
    // must then be a known standard name or the text is refused.
    switch (keyOfText(illuminantSourceNames(), fields.at(1), 0)) {
    case 0: {
        const int type = keyOfText(standardIlluminantNames(), payload, -1);
        if (type < 0) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Failed to parse standard illum type from - %1").arg(payload));
            return false;
        }
        parsed = new ViewingIlluminant(ZVIlluminantType(type));
        break;
    }
    case 1:
        parsed = new ViewingIlluminant(payload.toDouble());
        break;
    case 2: {
        QVector<double> samples;
        if (!payload.isEmpty()) {
            for (const QString& part : payload.split(QLatin1Char(','), Qt::KeepEmptyParts))
                samples << part.toDouble();
        }
        ZVCT::SpectralColorValue curve;
        // An empty list, or a count the text's wavelengths do not have, makes no curve.
        if (samples.isEmpty() || !curve.setCoordinates(samples)) {
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to parse spectrals from - %1").arg(payload));
            return false;
        }
        parsed = new ViewingIlluminant(curve);
        break;
    }
    default:
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected illuminant type"));
        return false;
    }
    parsed->setName(fields.at(0));
    delete illuminant;
    illuminant = parsed;
    return true;
}

// folder must end with a separator, since the path is put together as plain text. For the value
// "a/b/Booth" the file is folder + "Booth.cxf", while the illuminant takes the full "a/b/Booth" as
// its name.
bool LightingInfo::exportViewIlluminant(const QMap<QString, QString>& attributes, const QString& folder)
{
    const QString key = QString::fromLatin1(VIEWING_ILLUMINANT_KEY);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        if (it.key() != key)
            continue;
        // The value comes from a file: it names a file in the folder, never a path elsewhere.
        const QString fileName = QFileInfo(it.value()).fileName();
        if (!fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..")) {
            const QString path = folder + fileName + QStringLiteral(".cxf");
            // A file already there under that name is kept and not written again.
            if (!QFileInfo::exists(path)) {
                ZVCT::MeasuredColorValue measured(eIlluminationAmbient, nullptr);
                measured.addColorValue(new ZVCT::SpectralColorValue(viewIlluminant.spectralCurve));
                saveMeasuredColorAsText(measured, path);
            }
        }
        viewIlluminant.setName(it.value());
    }
    return true;
}

bool LightingInfo::isStorableIlluminantName(const QString& name)
{
    return !name.contains(QLatin1Char('|'));
}

void setAmbientCxfWriter(AmbientCxfWriter writer)
{
    ambientWriter() = std::move(writer);
}

bool saveMeasuredColorAsText(const ZVCT::MeasuredColorValue& measured, const QString& path)
{
    QString document;
    // Serialising comes first, so a missing or failing writer ends the save before the file is
    // opened.
    if (!serializeAmbientMeasurementToCxf(measured, document))
        return false;
    // A failed write leaves any earlier file as it was.
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !PathUtilities::keepPrivate(file)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("saveMeasuredColorAsText(): Cannot open %1: %2").arg(path, file.errorString()));
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    stream << document;
    // QTextStream has a buffer of its own. Without this flush the status test and commit() could
    // run before all the text has reached the file.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !file.commit()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("saveMeasuredColorAsText(): Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// An index outside the table gives -1, which luminancePresetIndex() takes as the end, so a preset
// must never be negative. The positions match choices 0 to 4 in LuminanceSourceTypes::options(): 2
// stands for 120 in both.
int luminancePresetValue(int index)
{
    static const int values[] = { 80, 100, 120, 160, 250 };
    return index >= 0 && index < int(std::size(values)) ? values[index] : -1;
}

// 120 gives 2; 130 is not a preset and gives -1.
int luminancePresetIndex(int value)
{
    for (int index = 0; luminancePresetValue(index) >= 0; ++index) {
        if (luminancePresetValue(index) == value)
            return index;
    }
    return -1;
}

// The first call fixes the translated texts and whether entry 3 is offered, and later calls return
// that same table. Leaving out 3 does not renumber 4 and 5, so entries must be found by key and
// not by position.
QMap<int, QString> blackPointNames()
{
    std::optional<QMap<int, QString>>& table = blackPointTable();
    if (!table) {
        QMap<int, QString> names;
        names.insert(0, QObject::tr("Native"));
        names.insert(1, QObject::tr("Custom..."));
        names.insert(2, QObject::tr("ICC PCS Black point (287:1)"));
        if (Customization::getInstance()->offerPrinterProfileBlackPoint())
            names.insert(3, QObject::tr("From Printer Profile"));
        names.insert(4, QObject::tr("Custom Black Point"));
        names.insert(5, QObject::tr("Measured Black Point"));
        table = names;
    }
    return *table;
}

QMap<int, QString> luminanceMatchTargetNames(bool ambientOnly)
{
    QMap<int, QString> names;
    names.insert(0, QObject::tr("...ambient light"));
    if (!ambientOnly) {
        names.insert(1, QObject::tr("...second display"));
        names.insert(2, QObject::tr("...paper in booth"));
    }
    return names;
}

// The result is a list of pairs because its order matters and the key -1, which marks a separator,
// occurs more than once. The other numbers stay fixed when choices are left out: with screen
// protection active 3 and 4 are missing, and "Native" is still 5.
QList<QPair<int, QString>> LuminanceSourceTypes::options(bool savedAvailable, bool measurementAvailable, bool hideSaved)
{
    const QString separator = QObject::tr("-");
    QList<QPair<int, QString>> choices;
    choices << qMakePair(0, QStringLiteral("  80 cd/m\u00B2")) << qMakePair(1, QStringLiteral("100 cd/m\u00B2"))
            << qMakePair(2, QStringLiteral("120 cd/m\u00B2"));
    if (!Customization::getInstance()->isScreenProtectionActive()) {
        choices << qMakePair(3, QStringLiteral("160 cd/m\u00B2 (ISO 3664 condition P2)"))
                << qMakePair(4, QStringLiteral("250 cd/m\u00B2"));
    }
    choices << qMakePair(-1, separator) << qMakePair(5, QObject::tr("Native")) << qMakePair(-1, separator)
            << qMakePair(6, QObject::tr("Custom..."));
    if (savedAvailable && !hideSaved)
        choices << qMakePair(7, QObject::tr("Saved..."));
    choices << qMakePair(8, QObject::tr("Measure..."));
    if (measurementAvailable)
        choices << qMakePair(-1, separator) << qMakePair(9, QObject::tr("From Measurement"));
    return choices;
}

// The next blackPointNames() call builds the table again, with the customization and language then
// in force.
void resetLightingTablesForTests()
{
    blackPointTable().reset();
}
