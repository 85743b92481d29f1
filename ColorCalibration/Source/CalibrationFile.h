// The frame of a calibration file: a plain header (XML declaration, the dialect and schema, the
// monitor's identifier) and the scrambled body that the dialect writes and reads.
#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "CalibrationState.h"

namespace ColorCalibration {

inline const QString CAL_VAL_SCHEMA_10 = QStringLiteral("1.0");
inline const QString CAL_PI_ORDVANE_VARIANT = QStringLiteral("calibration_ordvane");
inline const QString CAL_PI_DISPLAY_ID = QStringLiteral("display_identifier");
inline const QString CAL_ELEM_CALIBRATION = QStringLiteral("Calibration");
inline const QString CAL_ATTR_SCHEMA = QStringLiteral("schema");
inline const QString CAL_ATTR_ID = QStringLiteral("id");

// The body's scrambler: a fixed byte substitution without a key. It keeps the body from being
// read in a text editor; it protects nothing.
void encrypt(QString& text);
void decrypt(QString& text);
// An identifier that can stand in the header: printable ASCII without '"', '=', "?>" or
// "Calibration".
bool isValidDisplayIdentifier(const QString& identifier);

class CalibrationReader : public QObject {
public:
    // A file beyond this size is refused unread: our largest tables make a file of a few hundred
    // kilobytes.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    explicit CalibrationReader(const QString& fileName);
    ~CalibrationReader() override;

    // The reader of the file's dialect, holding the text read for its header: its read() or
    // readText() reads the file no more.
    static CalibrationReader* factory(const QString& path, const QString& expectedIdentifier);
    static bool readHeader(const QString& path, QString& schema, QString& variant, QString& identifier);
    static QString getAttributeData(const QString& name, const QXmlStreamReader& reader);
    static void xmlFormat(QString& text);

    virtual bool read(CalibrationState* state);
    virtual bool readText(QString& text);

protected:
    // Reads the body into _state; failures are thrown as CalException.
    virtual void readDocument(QXmlStreamReader& reader) = 0;
    // A reader that refuses a document type declaration (its entities stay within Qt's limits).
    static void refuseDtd(QXmlStreamReader& reader);
    // The same from the text before any reader parses it, and a start tag of more attributes (or
    // an element of more namespaces in scope) than a calibration file ever holds.
    static void refuseCostlyMarkup(const QString& text);
    // The text of the file up to its first zero; a file that cannot be opened, is no plain file,
    // grows while it is read or is beyond the size bound is thrown out.
    static QString readBounded(const QString& path);
    // The whole text of the file, bounded; false (with a log line) when it cannot be read.
    static bool readHeaderText(const QString& path, QString& text);
    // The header of the text; false (with a log line) when it is refused or incomplete.
    static bool readHeaderOf(const QString& text, QString& schema, QString& variant, QString& identifier);
    // The file's text as read, or read now (a bound beyond the size is thrown out); the text kept
    // from the factory is handed out once.
    QString takeText();

    QString _fileName;
    QString _text;
    bool _haveText = false;
    CalibrationState* _state = nullptr;
};

class CalibrationWriter : public QObject {
public:
    explicit CalibrationWriter(CalibrationState* state);
    ~CalibrationWriter() override;

    static CalibrationWriter* factory(CalibrationState* state, const QString& version);
    static void xmlFormat(QString& text);

    virtual bool write(const QString& path);
    // The file readable and writable by its owner only (0600), whatever the umask.
    void setOwnerOnly(bool on) { _ownerOnly = on; }

protected:
    // The whole document: declaration, the two processing instructions, the Calibration element.
    virtual void writeDocument(QXmlStreamWriter& writer) = 0;
    // The plain header of the state's identifier.
    void writeHeader(QXmlStreamWriter& writer);

    CalibrationState* _state;
    bool _ownerOnly = false;
};

} // namespace ColorCalibration
