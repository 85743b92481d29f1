#include "Host/Edid.h"

namespace Host {

namespace {

constexpr int kBlockSize = 128;
constexpr int kDescriptorsAt = 54;
constexpr int kDescriptorSize = 18;
constexpr int kDescriptorText = 13;

quint8 byteAt(const QByteArray& bytes, int at)
{
    return static_cast<quint8>(bytes.at(at));
}

QString descriptorText(const QByteArray& bytes, int at)
{
    QByteArray text;
    for (int i = 0; i < kDescriptorText; ++i) {
        const quint8 c = byteAt(bytes, at + 5 + i);
        if (c == 0x0a)
            break;
        text.append(c >= 0x20 && c <= 0x7e ? char(c) : '-');
    }
    while (text.endsWith(' '))
        text.chop(1);
    return QString::fromLatin1(text);
}

} // namespace

Edid Edid::parse(const QByteArray& bytes)
{
    Edid edid;
    static const char header[8] = { 0, char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), char(0xff), 0 };
    if (bytes.size() < kBlockSize || !bytes.startsWith(QByteArray::fromRawData(header, 8)))
        return edid;
    unsigned sum = 0;
    for (int i = 0; i < kBlockSize; ++i)
        sum += byteAt(bytes, i);
    if (sum % 256 != 0 || byteAt(bytes, 18) != 1)
        return edid;
    // Three letters of five bits each, 'A' = 1, big-endian; the top bit is reserved.
    const unsigned code = (unsigned(byteAt(bytes, 8)) << 8) | byteAt(bytes, 9);
    QString manufacturer;
    for (int shift = 10; shift >= 0; shift -= 5) {
        const unsigned letter = (code >> shift) & 0x1f;
        if (letter < 1 || letter > 26)
            return edid;
        manufacturer.append(QChar(char('A' + letter - 1)));
    }
    if (code & 0x8000)
        return edid;

    edid.m_valid = true;
    edid.m_manufacturer = manufacturer;
    edid.m_productCode = byteAt(bytes, 10) | (byteAt(bytes, 11) << 8);
    edid.m_serialNumber = quint32(byteAt(bytes, 12)) | (quint32(byteAt(bytes, 13)) << 8)
        | (quint32(byteAt(bytes, 14)) << 16) | (quint32(byteAt(bytes, 15)) << 24);
    const int week = byteAt(bytes, 16);
    edid.m_week = week <= 54 ? week : 0;
    edid.m_year = 1990 + byteAt(bytes, 17);
    for (int at = kDescriptorsAt; at < kDescriptorsAt + 4 * kDescriptorSize; at += kDescriptorSize) {
        // A display descriptor starts with three zero bytes; a detailed timing has a pixel clock.
        if (byteAt(bytes, at) != 0 || byteAt(bytes, at + 1) != 0 || byteAt(bytes, at + 2) != 0)
            continue;
        const quint8 tag = byteAt(bytes, at + 3);
        if (tag == 0xfc && edid.m_name.isEmpty())
            edid.m_name = descriptorText(bytes, at);
        else if (tag == 0xff && edid.m_serialText.isEmpty())
            edid.m_serialText = descriptorText(bytes, at);
    }
    return edid;
}

} // namespace Host
