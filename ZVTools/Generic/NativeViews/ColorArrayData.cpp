/*
 * Turns a list of engine colours into one byte array for a drag, and back. Encoding asks the
 * engine for the size of a colour, then has it write into space grown by that size. Decoding walks
 * the bytes with one offset and collects new handles in a private list, which reaches the caller
 * only once the whole array has been read; a failure before that releases the list.
 */
#include "ColorArrayData.h"

#include "Kaleon/KLColor.h"
#include "Kaleon/KLColorData.h"

namespace ColorArrayData {

namespace {

quint32 readU32(const unsigned char* p)
{
    // Each byte is widened before its shift: it would otherwise promote to int, and 0x80 or more
    // shifted by 24 would reach the sign bit. Bytes 00 00 01 02 give 258.
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

void appendU32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString mimeType()
{
    return QStringLiteral("com.zevrin.kaleon.zvcolor.array");
}

bool encode(const ZVColorVec_t& colors, QByteArray& out)
{
    out.clear();
    appendU32(out, quint32(colors.size()));
    for (ZVColorRef color : colors) {
        KLStatus status = KL_FAILURE;
        const unsigned long size = ZVColorWriteData(color, nullptr, 0, &status);
        if (status != KL_SUCCESS) {
            out.clear();
            return false;
        }
        appendU32(out, quint32(size));
        const int at = out.size();
        out.resize(at + int(size));
        ZVColorWriteData(color, out.data() + at, size, &status);
        if (status != KL_SUCCESS) {
            out.clear();
            return false;
        }
    }
    return true;
}

bool decode(const QByteArray& data, ZVColorVec_t& out, QString* error)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const quint64 size = quint64(data.size());
    if (size < 4)
        return fail(error, QStringLiteral("the colour array has no item count"));
    const quint32 count = readU32(p);
    // This offset never passes size, so size - at cannot wrap below zero. The 64-bit product below
    // cannot overflow either: a count of 3 in 12 bytes needs 12, more than the 8 left, and is
    // refused.
    quint64 at = 4;
    // Every item takes at least its length field: a count the bytes cannot hold reserves nothing.
    if (quint64(count) * 4 > size - at)
        return fail(error, QStringLiteral("the colour array claims %1 items in %2 bytes").arg(count).arg(size));
    ZVColorVec_t made;
    made.reserve(count);
    auto release = [&made] {
        for (ZVColorRef color : made)
            ZVColorRelease(color);
    };
    for (quint32 i = 0; i < count; ++i) {
        if (size - at < 4) {
            release();
            return fail(error, QStringLiteral("colour %1 is cut short").arg(i));
        }
        const quint32 length = readU32(p + at);
        at += 4;
        // A length of 0 passes this check and is left to the engine to judge.
        if (length == 0xFFFFFFFFu || quint64(length) > size - at) {
            release();
            return fail(error, QStringLiteral("colour %1 is cut short").arg(i));
        }
        KLStatus status = KL_FAILURE;
        ZVColorRef color = ZVColorCreateWithData(p + at, length, &status);
        if (status != KL_SUCCESS || !color) {
            if (color)
                ZVColorRelease(color);
            release();
            return fail(error, QStringLiteral("colour %1 does not read (status %2)").arg(i).arg(status));
        }
        made.push_back(color);
        at += length;
    }
    if (at != size) {
        release();
        return fail(error, QStringLiteral("the colour array has %1 bytes after its last item").arg(size - at));
    }
    out.insert(out.end(), made.begin(), made.end());
    return true;
}

} // namespace ColorArrayData
