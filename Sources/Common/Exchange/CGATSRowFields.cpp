#include "CGATSRowFields.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {
bool isRowSpace(ushort c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Longer numbers are read through QString, which takes any length.
constexpr int kNumberBuffer = 64;

// The number of a text such as -12.345: a sign, at most 15 digits and a point, no exponent. Its
// digits and the power of ten are exact doubles, so one division rounds it correctly, as every
// other reader does; anything else is left to the full reader.
bool plainDecimal(const char* first, const char* last, double& value)
{
    static constexpr double kPowers[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const bool negative = *first == '-';
    if (negative || *first == '+')
        ++first;
    quint64 digits = 0;
    int count = 0;
    int decimals = -1;
    for (; first < last; ++first) {
        const char c = *first;
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return false;
            digits = digits * 10 + quint64(c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    const double magnitude = double(digits) / kPowers[decimals < 0 ? 0 : decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}
} // namespace

void CGATSRowFields::split(const QString& row, bool commaAsPoint)
{
    m_row = row.constData();
    m_commaAsPoint = commaAsPoint;
    m_fields.clear();
    const int size = row.size();
    int at = 0;
    while (at < size && isRowSpace(m_row[at].unicode()))
        ++at;
    while (at < size) {
        const int start = at;
        while (at < size && !isRowSpace(m_row[at].unicode()))
            ++at;
        m_fields.append({ start, at - start });
        while (at < size && isRowSpace(m_row[at].unicode()))
            ++at;
    }
    if (size == 0 || isRowSpace(m_row[size - 1].unicode()))
        m_fields.append({ size, 0 });
}

QString CGATSRowFields::text(int field) const
{
    if (field < 0 || field >= size())
        return QString();
    const Span& span = m_fields[field];
    QString text(m_row + span.start, span.length);
    if (m_commaAsPoint)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

bool CGATSRowFields::number(int field, double& value) const
{
    if (field < 0 || field >= size())
        return false;
    const Span& span = m_fields[field];
    const QChar* begin = m_row + span.start;
    const QChar* end = begin + span.length;
    // Only white space beyond ASCII can be left around a field.
    while (begin < end && begin->unicode() >= 0x80 && begin->isSpace())
        ++begin;
    while (end > begin && (end - 1)->unicode() >= 0x80 && (end - 1)->isSpace())
        --end;
    const int length = int(end - begin);
    if (length == 0)
        return false;
    if (length > kNumberBuffer) {
        bool ok = false;
        value = text(field).toDouble(&ok);
        return ok && std::isfinite(value);
    }

    // The C locale's digits, signs, point and exponent are ASCII, but for the minus sign U+2212.
    char buffer[kNumberBuffer];
    for (int i = 0; i < length; ++i) {
        const ushort c = begin[i].unicode();
        if (c >= 0x80) {
            if (c != 0x2212)
                return false;
            buffer[i] = '-';
        } else {
            buffer[i] = c == ',' && m_commaAsPoint ? '.' : char(c);
        }
    }
    const char* first = buffer;
    const char* last = buffer + length;
    if (plainDecimal(first, last, value))
        return true;
    // std::from_chars takes no plus sign; one sign at most.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '+' || *first == '-')
            return false;
    }
    // An underflow to zero or an overflow is refused, as by QString::toDouble.
    const std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}
