// The EDID reader of the display registry on arbitrary bytes.
#include "Host/Edid.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Host::Edid edid = Host::Edid::parse(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (!edid.isValid())
        return 0;
    // What a valid EDID gives stays inside what the format can hold.
    const QString code = edid.manufacturerCode();
    bool letters = code.size() == 3;
    for (const QChar c : code)
        letters = letters && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    const auto printable = [](const QString& text) {
        bool ok = text.size() <= 13 && !text.endsWith(QLatin1Char(' '));
        for (const QChar c : text)
            ok = ok && c.unicode() >= 0x20 && c.unicode() <= 0x7e;
        return ok;
    };
    if (!letters || edid.productCode() < 0 || edid.productCode() > 0xffff || edid.week() < 0 || edid.week() > 54
        || edid.year() < 1990 || edid.year() > 2245 || !printable(edid.monitorName()) || !printable(edid.serialText()))
        __builtin_trap();
    return 0;
}
