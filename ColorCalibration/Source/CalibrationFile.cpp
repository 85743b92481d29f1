#include "CalibrationFile.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QFile>

#include <array>
#include <exception>
#include <mutex>
#include <utility>

#include "CalException.h"
#include "Logger.h"
#include "OrdvaneCalibrationFile.h"
#include "XmlSafety/XmlSafety.h"

namespace ColorCalibration {

namespace {

void logError(const char* location, const QString& text)
{
    Logger::getInstance()->error(QLatin1String(location), text);
}
void logMessage(const QString& text)
{
    Logger::getInstance()->message(text);
}

// Three substitutions of the bytes UTF-8 text holds (never 0, 0xc0, 0xc1, 0xf5..0xff) onto the
// codes 1..255 without '?': the scrambled text has no zero and no "?>".
struct Tables {
    std::array<std::array<unsigned char, 256>, 3> forward {};
    std::array<std::array<unsigned char, 256>, 3> inverse {};
    Tables()
    {
        std::vector<int> inputs;
        for (int b = 1; b < 256; ++b)
            if (b != 0xc0 && b != 0xc1 && b < 0xf5)
                inputs.push_back(b);
        std::vector<int> outputs;
        for (int b = 1; b < 256; ++b)
            if (b != '?')
                outputs.push_back(b);
        static const int steps[3] = { 3, 5, 7 };
        static const int offsets[3] = { 101, 17, 203 };
        for (size_t t = 0; t < 3; ++t)
            for (size_t j = 0; j < inputs.size(); ++j) {
                const int out = outputs[(j * size_t(steps[t]) + size_t(offsets[t])) % outputs.size()];
                forward[t][size_t(inputs[j])] = (unsigned char)out;
                inverse[t][size_t(out)] = (unsigned char)inputs[j];
            }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

QString decodeUpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
}

} // namespace

void encrypt(QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QString out;
    out.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char b = tables().forward[size_t(i % 3)][(unsigned char)bytes[i]];
        if (b == 0)
            break;
        out.append(QChar(ushort(b)));
    }
    text = out;
}

void decrypt(QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (int i = 0; i < text.size(); ++i)
        bytes.append(char(tables().inverse[size_t(i % 3)][text[i].unicode() & 0xff]));
    text = decodeUpToZero(bytes);
}

bool isValidDisplayIdentifier(const QString& identifier)
{
    for (QChar c : identifier)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == QLatin1Char('"') || c == QLatin1Char('='))
            return false;
    // The reader finds the body at the first "Calibration" of the text.
    return !identifier.contains(QStringLiteral("?>")) && !identifier.contains(CAL_ELEM_CALIBRATION);
}

CalibrationReader::CalibrationReader(const QString& fileName)
    : _fileName(fileName)
{
}

CalibrationReader::~CalibrationReader() = default;

void CalibrationReader::refuseCostlyMarkup(const QString& text)
{
    const QString refused = xmlsafety::refusalOf(QStringView(text));
    if (!refused.isEmpty())
        throw CalException(refused);
}

QString CalibrationReader::readBounded(const QString& path)
{
    QByteArray bytes;
    const filesave::PlainRead read = filesave::readPlainFile(path, kMaxFileSize, bytes);
    if (read == filesave::PlainRead::TooLarge)
        throw CalException(QStringLiteral("Calibration file '%1' is larger than %2 MB: such a file is not read.")
                               .arg(path)
                               .arg(kMaxFileSize / (1024 * 1024)));
    if (read == filesave::PlainRead::NotPlain || read == filesave::PlainRead::Grew)
        throw CalException(filesave::plainFileRefusal(read, path));
    if (read != filesave::PlainRead::Read)
        throw CalException(QStringLiteral("Could not open calibration file '%1'.").arg(path));
    return decodeUpToZero(bytes);
}

void CalibrationReader::refuseDtd(QXmlStreamReader& reader)
{
    if (xmlsafety::refuseDeclarations(reader))
        throw CalException(reader.errorString());
}

QString CalibrationReader::getAttributeData(const QString& name, const QXmlStreamReader& reader)
{
    const QStringList pieces = reader.processingInstructionData().toString().trimmed().split(QLatin1Char('='));
    for (int i = 0; i + 1 < pieces.size(); ++i)
        if (pieces[i].trimmed() == name)
            return QString(pieces[i + 1]).remove(QLatin1Char('"')).trimmed();
    throw CalException(QStringLiteral("Calibration file does not contain '%1' information.").arg(name));
}

bool CalibrationReader::readHeader(const QString& path, QString& schema, QString& variant, QString& identifier)
{
    QString text;
    return readHeaderText(path, text) && readHeaderOf(text, schema, variant, identifier);
}

bool CalibrationReader::readHeaderText(const QString& path, QString& text)
{
    logMessage(QStringLiteral("Check version of file '%1'...").arg(path));
    try {
        text = readBounded(path);
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
    } catch (const std::exception& e) {
        // A file that needs more memory than there is, among others: a file not read.
        logError(CC_LOCATION, QStringLiteral("Calibration file not read: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    logMessage(QStringLiteral("Error reading calibration header."));
    return false;
}

bool CalibrationReader::readHeaderOf(const QString& text, QString& schema, QString& variant, QString& identifier)
{
    try {
        refuseCostlyMarkup(text);
        QXmlStreamReader reader(text);
        bool haveVariant = false;
        bool haveIdentifier = false;
        while (!reader.atEnd() && !(haveVariant && haveIdentifier)) {
            reader.readNext();
            refuseDtd(reader);
            if (reader.tokenType() != QXmlStreamReader::ProcessingInstruction)
                continue;
            const QString target = reader.processingInstructionTarget().toString().trimmed();
            if (target == CAL_PI_ORDVANE_VARIANT) {
                variant = target;
                schema = getAttributeData(CAL_ATTR_SCHEMA, reader);
                haveVariant = true;
            } else if (target == CAL_PI_DISPLAY_ID) {
                identifier = getAttributeData(CAL_ATTR_ID, reader);
                haveIdentifier = true;
            } else {
                throw CalException(QStringLiteral("Unknown processing instruction '%1'.").arg(target));
            }
        }
        if (reader.hasError())
            throw CalException(QStringLiteral("Error parsing calibration file."));
        if (!haveVariant || !haveIdentifier)
            throw CalException(QStringLiteral("Calibration file header not found."));
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        logMessage(QStringLiteral("Error reading calibration header."));
        return false;
    } catch (const std::exception& e) {
        logError(CC_LOCATION, QStringLiteral("Calibration file not read: %1").arg(QString::fromLocal8Bit(e.what())));
        logMessage(QStringLiteral("Error reading calibration header."));
        return false;
    }
}

CalibrationReader* CalibrationReader::factory(const QString& path, const QString& expectedIdentifier)
{
    QString schema;
    QString variant;
    QString identifier;
    // Read once: the reader takes the same text for the body.
    QString text;
    const bool header = readHeaderText(path, text) && readHeaderOf(text, schema, variant, identifier);
    if (!header || (!expectedIdentifier.isEmpty() && expectedIdentifier != identifier)
        || variant != CAL_PI_ORDVANE_VARIANT || schema != CAL_VAL_SCHEMA_10)
        throw CalException(QStringLiteral("No reader selected: variant='%1' schema='%2', identifier='%3'.")
                               .arg(variant, schema, identifier));
    auto* reader = new OrdvaneCalibrationReader(path);
    reader->_text = std::move(text);
    reader->_haveText = true;
    return reader;
}

QString CalibrationReader::takeText()
{
    if (!_haveText)
        return readBounded(_fileName);
    _haveText = false;
    return std::exchange(_text, QString());
}

void CalibrationReader::xmlFormat(QString& text)
{
    const int end = text.lastIndexOf(QStringLiteral("?>"));
    const int split = end >= 0 ? end + 3 : 2;
    QString body = text.mid(split);
    decrypt(body);
    text = text.left(split) + body;
}

bool CalibrationReader::read(CalibrationState* state)
{
    logMessage(QStringLiteral("Loading calibration from file '%1'...").arg(_fileName));
    try {
        QString text = takeText();
        xmlFormat(text);
        _state = state;
        // No document type with declarations anywhere, nor hundreds of attributes: found in the
        // text before the one parse, and the dialect refuses a document type it meets as well.
        refuseCostlyMarkup(text);
        QXmlStreamReader reader(text);
        readDocument(reader);
        if (reader.hasError())
            throw CalException(QStringLiteral("Error parsing calibration file."));
        logMessage(QStringLiteral("Calibration loaded."));
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        logMessage(QStringLiteral("Calibration not loaded."));
        _state = nullptr;
        return false;
    } catch (const std::exception& e) {
        logError(CC_LOCATION, QStringLiteral("Calibration file not read: %1").arg(QString::fromLocal8Bit(e.what())));
        logMessage(QStringLiteral("Calibration not loaded."));
        _state = nullptr;
        return false;
    }
}

bool CalibrationReader::readText(QString& text)
{
    logMessage(QStringLiteral("Opening calibration from file '%1'...").arg(_fileName));
    try {
        text = takeText();
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
    xmlFormat(text);
    return true;
}

CalibrationWriter::CalibrationWriter(CalibrationState* state)
    : _state(state)
{
}

CalibrationWriter::~CalibrationWriter() = default;

CalibrationWriter* CalibrationWriter::factory(CalibrationState* state, const QString& version)
{
    if (version != CAL_VAL_SCHEMA_10)
        throw CalException(QStringLiteral("CalibrationWriter::factory() failed."));
    return new OrdvaneCalibrationWriter(state);
}

void CalibrationWriter::xmlFormat(QString& text)
{
    text.replace(QStringLiteral("><"), QStringLiteral(">\n<"));
    const int at = text.indexOf(CAL_ELEM_CALIBRATION);
    const int open = at >= 0 ? text.lastIndexOf(QLatin1Char('<'), at) : -1;
    if (open < 0)
        return;
    QString body = text.mid(open);
    encrypt(body);
    text = text.left(open) + body;
}

void CalibrationWriter::writeHeader(QXmlStreamWriter& writer)
{
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeProcessingInstruction(
        CAL_PI_ORDVANE_VARIANT, QStringLiteral("%1=\"%2\"").arg(CAL_ATTR_SCHEMA, CAL_VAL_SCHEMA_10));
    writer.writeProcessingInstruction(
        CAL_PI_DISPLAY_ID, QStringLiteral("%1=\"%2\"").arg(CAL_ATTR_ID, _state->displayIdentifier));
}

bool CalibrationWriter::write(const QString& path)
{
    logMessage(QStringLiteral("Saving calibration to file '%1'...").arg(path));
    try {
        // The identifier goes into the plain header and is read back by splitting at '='.
        if (!isValidDisplayIdentifier(_state->displayIdentifier))
            throw CalException(
                QStringLiteral("Display identifier '%1' cannot be stored.").arg(_state->displayIdentifier));
        QString text;
        QXmlStreamWriter writer(&text);
        writeDocument(writer);
        xmlFormat(text);
        // The old file stays until the new one is complete.
        filesave::SaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || (_ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)))
            throw CalException(QStringLiteral("Could not open calibration file '%1'.").arg(path));
        QByteArray bytes = text.toUtf8();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw CalException(QStringLiteral("Could not open calibration file '%1'.").arg(path));
        logMessage(QStringLiteral("Calibration saved."));
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        logMessage(QStringLiteral("Calibration not saved."));
        return false;
    }
}

} // namespace ColorCalibration
