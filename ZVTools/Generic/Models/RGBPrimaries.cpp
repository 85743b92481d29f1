#include "RGBPrimaries.h"

namespace {

constexpr int kCustomXy = 7;
constexpr int kCustomUv = 8;

} // namespace

RGBPrimaries::RGBPrimaries(int kind)
    : m_kind(kind)
{
}

bool RGBPrimaries::isCustom() const
{
    return m_kind == kCustomXy || m_kind == kCustomUv;
}

bool RGBPrimaries::setCustomPrimaries(
    double redX, double redY, double greenX, double greenY, double blueX, double blueY)
{
    if (!isCustom())
        return false;
    m_redX = redX;
    m_redY = redY;
    m_greenX = greenX;
    m_greenY = greenY;
    m_blueX = blueX;
    m_blueY = blueY;
    return true;
}

bool RGBPrimaries::customPrimaries(double red[2], double green[2], double blue[2]) const
{
    if (!isCustom())
        return false;
    red[0] = m_redX;
    red[1] = m_redY;
    green[0] = m_greenX;
    green[1] = m_greenY;
    blue[0] = m_blueX;
    blue[1] = m_blueY;
    return true;
}

QMap<int, QString>& rgbPrimariesNames()
{
    static QMap<int, QString> table;
    if (table.isEmpty()) {
        // The names of standards stay untranslated.
        table.insert(0, QStringLiteral("AdobeRGB"));
        table.insert(1, QStringLiteral("sRGB"));
        table.insert(2, QStringLiteral("Rec. 601"));
        table.insert(3, QStringLiteral("Rec. 709"));
        table.insert(4, QStringLiteral("DCI-P3 Emulation"));
        table.insert(5, QStringLiteral("SMPTE-C"));
        table.insert(6, QObject::tr("Native"));
        table.insert(kCustomXy, QObject::tr("Custom xy..."));
        table.insert(kCustomUv, QObject::tr("Custom u'v'..."));
        table.insert(9, QStringLiteral("NTSC"));
        table.insert(10, QStringLiteral("PAL/SECAM"));
    }
    return table;
}
