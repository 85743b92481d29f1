// What a monitor's EDID says of the monitor: the base block's identity and its name and serial
// descriptors. The bytes come from the monitor (or the X server) and are read as outside input.
#ifndef VELQUOR_HOST_EDID_H
#define VELQUOR_HOST_EDID_H

#include <QByteArray>
#include <QString>

namespace Host {

class Edid {
public:
    // Reads the base block (the first 128 bytes; extensions are skipped). An EDID without the
    // fixed header, with a wrong checksum, of another version than 1 or with a manufacturer code
    // that is not three letters is invalid, and every field is then empty or 0.
    static Edid parse(const QByteArray& bytes);

    bool isValid() const { return m_valid; }
    // Three capital letters ("ODV").
    QString manufacturerCode() const { return m_manufacturer; }
    int productCode() const { return m_productCode; }
    quint32 serialNumber() const { return m_serialNumber; }
    // Week of manufacture 1..54, 0 when not given (or when the year is a model year).
    int week() const { return m_week; }
    // Year of manufacture or model year; 0 when invalid.
    int year() const { return m_year; }
    // The 0xFC and 0xFF descriptors' texts (at most 13 bytes, up to their line feed, trailing
    // spaces cut, unprintable bytes as '-'); empty when the EDID has none.
    QString monitorName() const { return m_name; }
    QString serialText() const { return m_serialText; }

private:
    bool m_valid = false;
    QString m_manufacturer;
    int m_productCode = 0;
    quint32 m_serialNumber = 0;
    int m_week = 0;
    int m_year = 0;
    QString m_name;
    QString m_serialText;
};

} // namespace Host

#endif
