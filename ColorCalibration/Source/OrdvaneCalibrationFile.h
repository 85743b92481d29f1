// The calibration file dialect "calibration_ordvane", schema "1.0": the target colour space, the
// matrix, the uniformity switch and the six tables of one hardware calibration.
#pragma once

#include <QMap>
#include <QXmlStreamAttributes>

#include <vector>

#include "CalibrationFile.h"
#include "ColorValue.h"

namespace ColorCalibration {

class DisplayColorSpace;

inline const QString PARSE_ERROR = QStringLiteral("Calibration parse error: ");
// Longest table a file may declare: more than any monitor stage holds.
constexpr int kMaxGammaCount = 65536;

class OrdvaneAttributeReader {
public:
    explicit OrdvaneAttributeReader(const QXmlStreamAttributes& attributes)
        : _attributes(attributes)
    {
    }
    QString stringValue(const QString& name) const;
    double doubleValue(const QString& name) const;
    int intValue(const QString& name) const;
    bool boolValue(const QString& name) const;
    bool contains(const QString& name) const { return _attributes.hasAttribute(name); }
    CVAL::xyColorValue& xyColorValue(CVAL::xyColorValue& value) const;

private:
    // A copy (shared data): the stream reader hands its attributes out by value.
    const QXmlStreamAttributes _attributes;
};

class OrdvaneCalibrationReader : public CalibrationReader {
public:
    explicit OrdvaneCalibrationReader(const QString& fileName);

protected:
    void readDocument(QXmlStreamReader& reader) override;

    virtual void readCalibration(QXmlStreamReader& reader);
    virtual void readProfile(QXmlStreamReader& reader);
    virtual void readColorSpace(QXmlStreamReader& reader);
    virtual void readPrimary(QXmlStreamReader& reader);
    virtual void readWhitePoint(QXmlStreamReader& reader);
    virtual void readColorMatrix(QXmlStreamReader& reader);
    virtual void readUniformity(QXmlStreamReader& reader);
    virtual void readGamma(QXmlStreamReader& reader);
    virtual void readGamma_End(QXmlStreamReader& reader);
    virtual void readGammaData(QXmlStreamReader& reader);
    virtual void readGammaInputRed(QXmlStreamReader& reader);
    virtual void readGammaInputGreen(QXmlStreamReader& reader);
    virtual void readGammaInputBlue(QXmlStreamReader& reader);
    virtual void readGammaOutputRed(QXmlStreamReader& reader);
    virtual void readGammaOutputGreen(QXmlStreamReader& reader);
    virtual void readGammaOutputBlue(QXmlStreamReader& reader);
    virtual QString tableName();

private:
    using Handler = void (OrdvaneCalibrationReader::*)(QXmlStreamReader&);
    DisplayColorSpace* colorSpace() const;

    QMap<QString, Handler> _startHandlers;
    QMap<QString, Handler> _endHandlers;
    QMap<QString, Handler> _tableHandlers;
    QString _stage;
    QString _color;
    int _count = 0;
    int _itemsRead = 0;
    std::vector<unsigned short> _items;
};

class OrdvaneCalibrationWriter : public CalibrationWriter {
public:
    explicit OrdvaneCalibrationWriter(CalibrationState* state);

protected:
    void writeDocument(QXmlStreamWriter& writer) override;

    virtual void writeProfileLocation(QXmlStreamWriter& writer);
    virtual void writeUniformity(QXmlStreamWriter& writer);
    virtual void writeColorSpace(QXmlStreamWriter& writer);
    virtual void writePrimary(QXmlStreamWriter& writer, const QString& color, CVAL::xyColorValue& value);
    virtual void writeWhitePoint(QXmlStreamWriter& writer, DisplayColorSpace* space);
    virtual void writeColorMatrix(QXmlStreamWriter& writer);
    virtual void writeGammaTables(QXmlStreamWriter& writer);
    virtual void writeGamma(
        QXmlStreamWriter& writer, const QString& stage, const QString& color, std::vector<unsigned short>& table);
};

} // namespace ColorCalibration
