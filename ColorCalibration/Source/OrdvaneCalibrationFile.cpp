/*
 * Reads and writes a calibration state as an XML document. The reader walks the token stream and
 * looks up a member function for each start element, while the end of a Gamma element hands the
 * collected table to the state. Handlers share the state and the fields of the gamma table in
 * progress, so order matters: the colour space must exist before its primaries and white point,
 * and a Gamma start must precede its items. The writer emits the elements in an order that
 * satisfies this, using the same name constants. Both sides give up by throwing CalException,
 * which may leave a state or a document partly filled.
 */
#include "OrdvaneCalibrationFile.h"

#include <QDebug>
#include <QMetaEnum>

#include "CalException.h"
#include "DisplayColorSpace.h"
#include "Logger.h"

namespace ColorCalibration {

namespace {

const QString CAL_ELEM_PROFILE = QStringLiteral("Profile");
const QString CAL_ELEM_COLORSPACE = QStringLiteral("ColorSpace");
const QString CAL_ELEM_PRIMARY = QStringLiteral("Primary");
const QString CAL_ELEM_WHITEPOINT = QStringLiteral("WhitePoint");
const QString CAL_ELEM_COLORMATRIX = QStringLiteral("ColorMatrix");
const QString CAL_ELEM_UNIFORMITY = QStringLiteral("Uniformity");
const QString CAL_ELEM_GAMMA = QStringLiteral("Gamma");
const QString CAL_ELEM_GAMMA_DATA = QStringLiteral("GammaData");
const QString CAL_ATTR_PATH = QStringLiteral("path");
const QString CAL_ATTR_NAME = QStringLiteral("name");
const QString CAL_ATTR_GAMMA = QStringLiteral("gamma");
const QString CAL_ATTR_BRIGHTNESS = QStringLiteral("brightness");
const QString CAL_ATTR_LUMINANCE = QStringLiteral("luminance");
const QString CAL_ATTR_CONTRAST = QStringLiteral("contrast");
const QString CAL_ATTR_COLOR = QStringLiteral("color");
const QString CAL_ATTR_X = QStringLiteral("x");
const QString CAL_ATTR_Y = QStringLiteral("y");
const QString CAL_ATTR_COORDINATES = QStringLiteral("coordinates");
const QString CAL_ATTR_ILLUMINANT = QStringLiteral("illuminant");
const QString CAL_ATTR_ENABLED = QStringLiteral("enabled");
const QString CAL_ATTR_STAGE = QStringLiteral("stage");
const QString CAL_ATTR_COUNT = QStringLiteral("count");
const QString CAL_ATTR_ITEM = QStringLiteral("item");
const QString CAL_ATTR_INPUT = QStringLiteral("input");
const QString CAL_ATTR_OUTPUT = QStringLiteral("output");
const QString CAL_ATTR_RED = QStringLiteral("red");
const QString CAL_ATTR_GREEN = QStringLiteral("green");
const QString CAL_ATTR_BLUE = QStringLiteral("blue");
const QString CAL_VALUE_SRGB = QStringLiteral("sRGB");
const QString CAL_VALUE_NATIVE = QStringLiteral("Native");
const QString CAL_VALUE_XY = QStringLiteral("xy");
const QString CAL_VALUE_TRUE = QStringLiteral("true");
const QString CAL_VALUE_FALSE = QStringLiteral("false");
// The joined names, such as "inputred", are the keys of the reader's table handlers and must match
// what tableName() builds. Constants in one source file are initialised from top to bottom, so
// these have to stay below the parts they join.
const QString CAL_GAMMA_INPUT_RED = CAL_ATTR_INPUT + CAL_ATTR_RED;
const QString CAL_GAMMA_INPUT_GREEN = CAL_ATTR_INPUT + CAL_ATTR_GREEN;
const QString CAL_GAMMA_INPUT_BLUE = CAL_ATTR_INPUT + CAL_ATTR_BLUE;
const QString CAL_GAMMA_OUTPUT_RED = CAL_ATTR_OUTPUT + CAL_ATTR_RED;
const QString CAL_GAMMA_OUTPUT_GREEN = CAL_ATTR_OUTPUT + CAL_ATTR_GREEN;
const QString CAL_GAMMA_OUTPUT_BLUE = CAL_ATTR_OUTPUT + CAL_ATTR_BLUE;
// The names run row by row, so m10 is entry 3 of the matrix vector. Reader and writer both go
// through this array, which keeps their order the same.
const QString CAL_ATTR_M[9] = { QStringLiteral("m00"), QStringLiteral("m01"), QStringLiteral("m02"), QStringLiteral("m10"),
    QStringLiteral("m11"), QStringLiteral("m12"), QStringLiteral("m20"), QStringLiteral("m21"), QStringLiteral("m22") };

// Declared noreturn so that a function such as boolValue may end in this call without a return
// statement.
[[noreturn]] void parseError(const QString& text)
{
    throw CalException(PARSE_ERROR + text);
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// Attributes.

QString OrdvaneAttributeReader::stringValue(const QString& name) const
{
    // A missing attribute and an empty one both give an empty string here, so both are refused.
    const QString value = _attributes.value(name).toString();
    if (value.isEmpty())
        parseError(QStringLiteral("No value for attribute '%1'.").arg(name));
    return value;
}

double OrdvaneAttributeReader::doubleValue(const QString& name) const
{
    // A missing attribute yields an empty string, which fails the conversion, so numeric
    // attributes are required without a separate test.
    const QString value = _attributes.value(name).toString();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        parseError(QStringLiteral("Bad '%1' value '%2'.").arg(name, value));
    return d;
}

int OrdvaneAttributeReader::intValue(const QString& name) const
{
    const QString value = _attributes.value(name).toString();
    bool ok = false;
    const int i = value.toInt(&ok, 10);
    if (!ok)
        parseError(QStringLiteral("Bad '%1' value '%2'.").arg(name, value));
    return i;
}

// Only the exact lower-case words the writer uses are accepted; "True" or "1" throws.
bool OrdvaneAttributeReader::boolValue(const QString& name) const
{
    const QString value = _attributes.value(name).toString();
    if (value == CAL_VALUE_TRUE)
        return true;
    if (value == CAL_VALUE_FALSE)
        return false;
    parseError(QStringLiteral("Attribute '%1', expected boolean value, found '%2'.").arg(name, value));
}

// Fills the caller's object and returns it, so the result can go straight into a setter. If x or y
// is missing or is no number, the exception comes before the value or the setter is touched.
CVAL::xyColorValue& OrdvaneAttributeReader::xyColorValue(CVAL::xyColorValue& value) const
{
    value.setValue(doubleValue(CAL_ATTR_X), doubleValue(CAL_ATTR_Y));
    return value;
}

// Reader.

OrdvaneCalibrationReader::OrdvaneCalibrationReader(const QString& fileName)
    : CalibrationReader(fileName)
{
    // readDocument refuses a start element that is not in this map, so a new element needs an
    // entry even if it carries nothing to read.
    _startHandlers.insert(CAL_ELEM_CALIBRATION, &OrdvaneCalibrationReader::readCalibration);
    _startHandlers.insert(CAL_ELEM_COLORSPACE, &OrdvaneCalibrationReader::readColorSpace);
    _startHandlers.insert(CAL_ELEM_COLORMATRIX, &OrdvaneCalibrationReader::readColorMatrix);
    _startHandlers.insert(CAL_ELEM_PROFILE, &OrdvaneCalibrationReader::readProfile);
    _startHandlers.insert(CAL_ELEM_PRIMARY, &OrdvaneCalibrationReader::readPrimary);
    _startHandlers.insert(CAL_ELEM_GAMMA, &OrdvaneCalibrationReader::readGamma);
    _startHandlers.insert(CAL_ELEM_GAMMA_DATA, &OrdvaneCalibrationReader::readGammaData);
    _startHandlers.insert(CAL_ELEM_WHITEPOINT, &OrdvaneCalibrationReader::readWhitePoint);
    _startHandlers.insert(CAL_ELEM_UNIFORMITY, &OrdvaneCalibrationReader::readUniformity);
    // End elements are looked up leniently. Gamma is the one that needs work at its end, because
    // its items are complete only then.
    _endHandlers.insert(CAL_ELEM_GAMMA, &OrdvaneCalibrationReader::readGamma_End);
    // Keyed by stage and colour joined together; readGamma_End uses the key to pick where the
    // finished table goes.
    _tableHandlers.insert(CAL_GAMMA_INPUT_RED, &OrdvaneCalibrationReader::readGammaInputRed);
    _tableHandlers.insert(CAL_GAMMA_INPUT_GREEN, &OrdvaneCalibrationReader::readGammaInputGreen);
    _tableHandlers.insert(CAL_GAMMA_INPUT_BLUE, &OrdvaneCalibrationReader::readGammaInputBlue);
    _tableHandlers.insert(CAL_GAMMA_OUTPUT_RED, &OrdvaneCalibrationReader::readGammaOutputRed);
    _tableHandlers.insert(CAL_GAMMA_OUTPUT_GREEN, &OrdvaneCalibrationReader::readGammaOutputGreen);
    _tableHandlers.insert(CAL_GAMMA_OUTPUT_BLUE, &OrdvaneCalibrationReader::readGammaOutputBlue);
}

// Gives handlers a space that is not null, or throws. A Primary or WhitePoint that arrives while
// the state has no colour space ends the read here.
DisplayColorSpace* OrdvaneCalibrationReader::colorSpace() const
{
    DisplayColorSpace* space = _state->colorSpace();
    if (!space)
        parseError(QStringLiteral("Colorspace has not been defined."));
    return space;
}

void OrdvaneCalibrationReader::readDocument(QXmlStreamReader& reader)
{
    // atEnd() also turns true after an XML error, so the loop ends on broken input and the error
    // is told apart from a normal end below.
    while (!reader.atEnd()) {
        reader.readNext();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            const auto handler = _startHandlers.constFind(name);
            if (handler == _startHandlers.constEnd())
                parseError(QStringLiteral("Unknown start element '%1'.").arg(name));
            (this->*handler.value())(reader);
            break;
        }
        case QXmlStreamReader::EndElement: {
            // An end element without a handler is normal and is passed over. The end of a
            // GammaData element does not arrive here, since readGammaData consumes it.
            const auto handler = _endHandlers.constFind(reader.name().toString());
            if (handler != _endHandlers.constEnd())
                (this->*handler.value())(reader);
            break;
        }
        // Text between elements, such as line breaks, carries no data and is skipped; the digits
        // of a gamma item are taken inside readGammaData.
        case QXmlStreamReader::Characters:
            break;
        case QXmlStreamReader::DTD:
            refuseDtd(reader);
            break;
        default:
            qDebug().noquote() << "token =" << reader.tokenString();
            break;
        }
    }
    // Covers malformed and cut-off XML. The message carries the number of the stream reader's
    // error, not its text.
    if (reader.hasError())
        parseError(QStringLiteral("%1.").arg(int(reader.error())));
}

// Does nothing, but has to be registered: without an entry the root element would be refused as
// unknown.
void OrdvaneCalibrationReader::readCalibration(QXmlStreamReader&)
{
}

void OrdvaneCalibrationReader::readProfile(QXmlStreamReader& reader)
{
    _state->profilePath = OrdvaneAttributeReader(reader.attributes()).stringValue(CAL_ATTR_PATH).trimmed();
}

void OrdvaneCalibrationReader::readColorSpace(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const OrdvaneAttributeReader a(attributes);
    const QString name = a.stringValue(CAL_ATTR_NAME);
    // The name is checked before the state changes, so an unknown space leaves the state's colour
    // space as it was.
    const DisplayColorSpace::Space kind = DisplayColorSpace::type(name);
    if (kind == ColorCalibrator::CS_UNKNOWN)
        parseError(QStringLiteral("Unknown colorspace '%1'.").arg(name));
    // The space has to be set in the state first, because the setters below work on the object
    // that colorSpace() then returns.
    _state->setColorSpace(kind);
    DisplayColorSpace* space = colorSpace();
    // The word has to be tested before the number, since doubleValue would throw on "Native". The
    // gamma below follows the same pattern with "sRGB".
    if (attributes.value(CAL_ATTR_LUMINANCE) == CAL_VALUE_NATIVE)
        space->setNativeLuminance();
    else
        space->setLuminance(a.doubleValue(CAL_ATTR_LUMINANCE));
    space->setBrightness(a.doubleValue(CAL_ATTR_BRIGHTNESS));
    const QString gamma = attributes.value(CAL_ATTR_GAMMA).toString();
    if (gamma == CAL_VALUE_SRGB) {
        space->setsRGBGamma();
    } else {
        bool ok = false;
        const double value = gamma.toDouble(&ok);
        // An absent gamma attribute also lands here, because an empty text is no number.
        if (!ok)
            parseError(QStringLiteral("Unrecognized gamma value '%1'.").arg(gamma));
        space->setGamma(value);
    }
    const double contrast = a.doubleValue(CAL_ATTR_CONTRAST);
    // The bounds are included, so 0 and 100 are taken. A value such as 120 is only logged: the
    // state keeps the contrast it had and the read goes on, unlike the other bad values in this
    // element.
    if (contrast >= 0 && contrast <= 100)
        _state->optimumContrast = contrast;
    else
        Logger::getInstance()->message(QStringLiteral("Optimum contrast %1 is out of range.").arg(contrast));
}

// The colour attribute picks the setter, so the three primaries may come in any order, and a
// repeated one replaces the earlier value.
void OrdvaneCalibrationReader::readPrimary(QXmlStreamReader& reader)
{
    const OrdvaneAttributeReader a(reader.attributes());
    const QString color = a.stringValue(CAL_ATTR_COLOR);
    DisplayColorSpace* space = colorSpace();
    CVAL::xyColorValue value;
    if (color == CAL_ATTR_RED)
        space->setRedPrimary(a.xyColorValue(value));
    else if (color == CAL_ATTR_GREEN)
        space->setGreenPrimary(a.xyColorValue(value));
    else if (color == CAL_ATTR_BLUE)
        space->setBluePrimary(a.xyColorValue(value));
    else
        parseError(QStringLiteral("Invalid primary '%1'.").arg(color));
}

void OrdvaneCalibrationReader::readWhitePoint(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const OrdvaneAttributeReader a(attributes);
    DisplayColorSpace* space = colorSpace();
    // An illuminant takes precedence: when both attributes are present the coordinates are not
    // looked at. With neither, the space keeps the white point it has.
    if (a.contains(CAL_ATTR_ILLUMINANT)) {
        const QString illuminant = a.stringValue(CAL_ATTR_ILLUMINANT);
        if (!space->setWhitePointIlluminant(illuminant))
            parseError(QStringLiteral("Unrecognized whitepoint illuminant '%1'.").arg(illuminant));
    } else if (a.contains(CAL_ATTR_COORDINATES)) {
        const QString coordinates = attributes.value(CAL_ATTR_COORDINATES).toString();
        CVAL::xyColorValue value;
        // "Native" needs no numbers, while "xy" requires the x and y attributes as well; another
        // word throws.
        if (coordinates == CAL_VALUE_NATIVE)
            space->setWhitePointNative();
        else if (coordinates == CAL_VALUE_XY)
            space->setWhitePoint(a.xyColorValue(value));
        else
            parseError(QStringLiteral("Unrecognized whitepoint."));
    }
}

void OrdvaneCalibrationReader::readColorMatrix(QXmlStreamReader& reader)
{
    const OrdvaneAttributeReader a(reader.attributes());
    // Collected locally first, so a missing or bad coefficient throws before the state's matrix is
    // replaced.
    std::vector<double> matrix;
    for (const QString& name : CAL_ATTR_M)
        matrix.push_back(a.doubleValue(name));
    _state->matrix = matrix;
}

void OrdvaneCalibrationReader::readUniformity(QXmlStreamReader& reader)
{
    _state->uniformity = OrdvaneAttributeReader(reader.attributes()).boolValue(CAL_ATTR_ENABLED);
}

// Opens a table: stage, colour and size are remembered for the GammaData elements that follow and
// for readGamma_End. A wrong stage or colour is noticed only at the end, when the joined name is
// looked up.
void OrdvaneCalibrationReader::readGamma(QXmlStreamReader& reader)
{
    const OrdvaneAttributeReader a(reader.attributes());
    _stage = a.stringValue(CAL_ATTR_STAGE);
    _color = a.stringValue(CAL_ATTR_COLOR);
    const int count = a.intValue(CAL_ATTR_COUNT);
    // The count sizes a buffer: a file cannot ask for more than a table can hold.
    if (count < 0 || count > kMaxGammaCount)
        parseError(QStringLiteral("Bad '%1' value '%2'.").arg(CAL_ATTR_COUNT).arg(count));
    // _count bounds the item indexes, and _itemsRead starts again from zero so that the previous
    // table's items are not counted for this one.
    _count = count;
    _items.resize(size_t(count));
    _itemsRead = 0;
}

// Closes a table. Stage "input" with colour "green" gives "inputgreen", whose handler copies the
// items to preLut[1].
void OrdvaneCalibrationReader::readGamma_End(QXmlStreamReader& reader)
{
    const QString name = tableName();
    const auto handler = _tableHandlers.constFind(name);
    if (handler == _tableHandlers.constEnd())
        parseError(QStringLiteral("Unknown gamma table '%1'.").arg(name));
    // A table announced with 256 items that brought 255 is refused before it reaches the state. A
    // count of 0 without items passes and stores an empty table.
    if (_itemsRead != _count)
        parseError(QStringLiteral("Incorrect number of '%1' table items. Expected %2, found %3.")
                       .arg(name)
                       .arg(_count)
                       .arg(_itemsRead));
    (this->*handler.value())(reader);
}

// Reads one item and leaves the stream on that item's end element, so readDocument goes on with
// whatever follows it.
void OrdvaneCalibrationReader::readGammaData(QXmlStreamReader& reader)
{
    const int index = OrdvaneAttributeReader(reader.attributes()).intValue(CAL_ATTR_ITEM);
    // The index is used to write into _items, which holds _count entries; with a count of 256 the
    // last one allowed is 255.
    if (index < 0 || index >= _count)
        parseError(QStringLiteral("Gamma index %1 out-of-range.").arg(index));
    // The digits must come directly after the start tag. An empty element or a nested one gives
    // another token and throws.
    if (reader.readNext() != QXmlStreamReader::Characters)
        throw CalException(QStringLiteral("Undefined GammaData content"));
    const QString text = reader.text().toString();
    if (text.isEmpty())
        parseError(QStringLiteral("No gamma data for %1 item[%2].").arg(tableName()).arg(index));
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        parseError(QStringLiteral("Bad gamma data for %1 item[%2].").arg(tableName()).arg(index));
    // Nothing but the number may stand in the element, so the next token has to be its end.
    if (reader.readNext() != QXmlStreamReader::EndElement)
        throw CalException(QStringLiteral("Expected GammaData End."));
    _items[size_t(index)] = (unsigned short)(value & 0xFFFF);
    ++_itemsRead;
}

// This handler and its five siblings copy the buffer, which leaves _items free for the next table.
// The index is the colour channel: 0 red, 1 green, 2 blue.
void OrdvaneCalibrationReader::readGammaInputRed(QXmlStreamReader&)
{
    _state->preLut[0] = _items;
}

void OrdvaneCalibrationReader::readGammaInputGreen(QXmlStreamReader&)
{
    _state->preLut[1] = _items;
}

void OrdvaneCalibrationReader::readGammaInputBlue(QXmlStreamReader&)
{
    _state->preLut[2] = _items;
}

// The output stage goes to postLut with the same channel order as the input stage.
void OrdvaneCalibrationReader::readGammaOutputRed(QXmlStreamReader&)
{
    _state->postLut[0] = _items;
}

void OrdvaneCalibrationReader::readGammaOutputGreen(QXmlStreamReader&)
{
    _state->postLut[1] = _items;
}

void OrdvaneCalibrationReader::readGammaOutputBlue(QXmlStreamReader&)
{
    _state->postLut[2] = _items;
}

// Joins in the same order as the CAL_GAMMA constants, stage before colour; the other way round no
// handler would be found.
QString OrdvaneCalibrationReader::tableName()
{
    return _stage + _color;
}

// Writer.

OrdvaneCalibrationWriter::OrdvaneCalibrationWriter(CalibrationState* state)
    : CalibrationWriter(state)
{
}

// Writes the colour space with its children in one piece, which suits a reader that needs the
// space before they come. A part that throws leaves the document unfinished, so the output counts
// only when this returns normally.
void OrdvaneCalibrationWriter::writeDocument(QXmlStreamWriter& writer)
{
    writeHeader(writer);
    writer.writeStartElement(CAL_ELEM_CALIBRATION);
    writeProfileLocation(writer);
    writeColorSpace(writer);
    writeColorMatrix(writer);
    writeUniformity(writer);
    writeGammaTables(writer);
    writer.writeEndElement();
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeEndDocument();
}

// The path should not be empty: it would be written as an empty attribute, which readProfile
// refuses.
void OrdvaneCalibrationWriter::writeProfileLocation(QXmlStreamWriter& writer)
{
    writer.writeEmptyElement(CAL_ELEM_PROFILE);
    writer.writeAttribute(CAL_ATTR_PATH, _state->profilePath);
}

void OrdvaneCalibrationWriter::writeUniformity(QXmlStreamWriter& writer)
{
    writer.writeEmptyElement(CAL_ELEM_UNIFORMITY);
    writer.writeAttribute(CAL_ATTR_ENABLED, _state->uniformity ? CAL_VALUE_TRUE : CAL_VALUE_FALSE);
}

void OrdvaneCalibrationWriter::writeColorSpace(QXmlStreamWriter& writer)
{
    // Checked before the element is opened, since the name, gamma and primaries below are all
    // taken from this object.
    DisplayColorSpace* space = _state->colorSpace();
    if (!space)
        throw CalException(QStringLiteral("Colorspace has not been set."));
    writer.writeStartElement(CAL_ELEM_COLORSPACE);
    writer.writeAttribute(CAL_ATTR_NAME, space->name());
    // A special setting is written as its word instead of a number, and readColorSpace turns the
    // word back into the same setting.
    writer.writeAttribute(CAL_ATTR_GAMMA, space->isSrgbGamma() ? CAL_VALUE_SRGB : number(space->gamma()));
    writer.writeAttribute(CAL_ATTR_BRIGHTNESS, number(space->brightness()));
    writer.writeAttribute(CAL_ATTR_LUMINANCE, space->isNativeLuminance() ? CAL_VALUE_NATIVE : number(space->luminance()));
    // The fraction is dropped, not rounded: 87.6 is written as "87".
    writer.writeAttribute(CAL_ATTR_CONTRAST, QString::number((unsigned short)int(_state->optimumContrast)));
    // Named copies are needed because writePrimary takes a reference that is not const, to which a
    // temporary cannot bind.
    CVAL::xyColorValue red = space->redPrimary(), green = space->greenPrimary(), blue = space->bluePrimary();
    writePrimary(writer, CAL_ATTR_RED, red);
    writePrimary(writer, CAL_ATTR_GREEN, green);
    writePrimary(writer, CAL_ATTR_BLUE, blue);
    writeWhitePoint(writer, space);
    writer.writeEndElement();
}

void OrdvaneCalibrationWriter::writePrimary(QXmlStreamWriter& writer, const QString& color, CVAL::xyColorValue& value)
{
    writer.writeEmptyElement(CAL_ELEM_PRIMARY);
    writer.writeAttribute(CAL_ATTR_COLOR, color);
    writer.writeAttribute(CAL_ATTR_X, number(value.x()));
    writer.writeAttribute(CAL_ATTR_Y, number(value.y()));
}

// The type selects one of three forms that readWhitePoint understands: 0 as xy coordinates, 2 as
// the name of an illuminant, 3 as native. A type without a form here throws instead of leaving the
// element out.
void OrdvaneCalibrationWriter::writeWhitePoint(QXmlStreamWriter& writer, DisplayColorSpace* space)
{
    switch (space->whitePointType()) {
    case 0:
        writer.writeEmptyElement(CAL_ELEM_WHITEPOINT);
        writer.writeAttribute(CAL_ATTR_COORDINATES, CAL_VALUE_XY);
        writer.writeAttribute(CAL_ATTR_X, number(space->whitePoint().x()));
        writer.writeAttribute(CAL_ATTR_Y, number(space->whitePoint().y()));
        break;
    case 2: {
        QString name;
        space->whitePointName(name);
        writer.writeEmptyElement(CAL_ELEM_WHITEPOINT);
        writer.writeAttribute(CAL_ATTR_ILLUMINANT, name);
        break;
    }
    case 3:
        writer.writeEmptyElement(CAL_ELEM_WHITEPOINT);
        writer.writeAttribute(CAL_ATTR_COORDINATES, CAL_VALUE_NATIVE);
        break;
    default:
        throw CalException(QStringLiteral("Unknown white point type %1.").arg(space->whitePointType()));
    }
}

void OrdvaneCalibrationWriter::writeColorMatrix(QXmlStreamWriter& writer)
{
    // The reader requires all nine coefficients, so a matrix of another size, including an empty
    // one, is refused before the element is started.
    if (_state->matrix.size() != 9)
        throw CalException(QStringLiteral("Failed to get color matrix data."));
    writer.writeEmptyElement(CAL_ELEM_COLORMATRIX);
    for (size_t i = 0; i < 9; ++i)
        writer.writeAttribute(CAL_ATTR_M[i], number(_state->matrix[i]));
}

// Writes six tables, the input stage before the output stage and red, green, blue within each. The
// reader finds a table by its attributes, so it does not rely on this order.
void OrdvaneCalibrationWriter::writeGammaTables(QXmlStreamWriter& writer)
{
    const QString colors[3] = { CAL_ATTR_RED, CAL_ATTR_GREEN, CAL_ATTR_BLUE };
    for (int c = 0; c < 3; ++c) {
        std::vector<unsigned short> table = _state->preLut[c];
        writeGamma(writer, CAL_ATTR_INPUT, colors[c], table);
    }
    for (int c = 0; c < 3; ++c) {
        std::vector<unsigned short> table = _state->postLut[c];
        writeGamma(writer, CAL_ATTR_OUTPUT, colors[c], table);
    }
}

void OrdvaneCalibrationWriter::writeGamma(
    QXmlStreamWriter& writer, const QString& stage, const QString& color, std::vector<unsigned short>& table)
{
    writer.writeStartElement(CAL_ELEM_GAMMA);
    writer.writeAttribute(CAL_ATTR_STAGE, stage);
    writer.writeAttribute(CAL_ATTR_COLOR, color);
    // The count goes into the start tag because the reader sizes its buffer from it before the
    // first item arrives. A table of 0 and 512 gives count 2, then item 0 with "0" and item 1 with
    // "512".
    writer.writeAttribute(CAL_ATTR_COUNT, QString::number(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        // The number is the element's only content, with no space or line break added around it
        // here, because readGammaData expects text and then the end tag.
        writer.writeStartElement(CAL_ELEM_GAMMA_DATA);
        writer.writeAttribute(CAL_ATTR_ITEM, QString::number(i));
        writer.writeCharacters(QString::number(table[i]));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace ColorCalibration
