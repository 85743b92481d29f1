// The colour array of a drag: engine colours as one "com.zevrin.kaleon.zvcolor.array" item.
//
// Layout (big-endian, as QDataStream writes a QList<QByteArray>): uint32 item count, then per item
// a uint32 byte length and that many bytes, each one colour as ZVColorWriteData writes it. A
// length of 0xFFFFFFFF (a null array) is refused. Colours of another engine's serialisation do
// not read.
#ifndef VELQUOR_COLORARRAYDATA_H
#define VELQUOR_COLORARRAYDATA_H

#include <QByteArray>
#include <QString>

#include <vector>

#include "Kaleon/KLTypes.h"

typedef std::vector<ZVColorRef> ZVColorVec_t;

namespace ColorArrayData {

QString mimeType();

// Empty and false when a colour cannot be written.
bool encode(const ZVColorVec_t& colors, QByteArray& out);

// Appends the colours, in order, to out (which the caller then owns) and returns true; on the first
// bad item releases every colour it made, leaves out as it was and returns false with the reason.
bool decode(const QByteArray& data, ZVColorVec_t& out, QString* error = nullptr);

} // namespace ColorArrayData

#endif
