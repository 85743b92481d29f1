#include "TargetKinds.h"

#include <QCoreApplication>

#include "ImageProcessor.h"

namespace {
QString kindName(const char* text)
{
    return QCoreApplication::translate("TargetImage", text);
}

// 7 for the 264 colours of a chart without its ramp, 10 for any other count.
int it8EngineType(int patchCount)
{
    return patchCount == 264 ? 7 : 10;
}
} // namespace

ZevrinMosaix24Image::ZevrinMosaix24Image(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Zevrin Mosaix 24"))
    , m_description(QStringLiteral("Mosaix 24 ") + reflectiveSuffix)
{
    processor->fixedInset = true;
}

int ZevrinMosaix24Image::engineTargetType(int patchCount) const
{
    Q_UNUSED(patchCount);
    return 0;
}

ZevrinMosaixSGImage::ZevrinMosaixSGImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Zevrin Mosaix SG"))
    , m_description(QStringLiteral("Mosaix SG ") + reflectiveSuffix)
{
    processor->fixedInset = true;
}

int ZevrinMosaixSGImage::engineTargetType(int patchCount) const
{
    Q_UNUSED(patchCount);
    return 1;
}

ZevrinReflectiveImage::ZevrinReflectiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Zevrin Reflective"))
    , m_description(QStringLiteral("IT8.7/2") + reflectiveSuffix)
{
}

int ZevrinReflectiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

ZevrinTransmissiveImage::ZevrinTransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Zevrin Transparency 4x5"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix)
{
}

int ZevrinTransmissiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

KodakReflectiveImage::KodakReflectiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Kodak Reflective"))
    , m_description(QStringLiteral("IT8.7/2") + reflectiveSuffix + QStringLiteral(", ") + QStringLiteral("Q60"))
{
}

int KodakReflectiveImage::engineTargetType(int patchCount) const
{
    Q_UNUSED(patchCount);
    return 7;
}

KodakTransmissiveImage::KodakTransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Kodak Transparency 4x5"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix + QStringLiteral(", ") + QStringLiteral("Q60"))
{
}

int KodakTransmissiveImage::engineTargetType(int patchCount) const
{
    Q_UNUSED(patchCount);
    return 7;
}

Kodak35mmTransmissiveImage::Kodak35mmTransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Kodak Transparency 35mm"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix + QStringLiteral(", ") + QStringLiteral("Q60E3"))
{
}

int Kodak35mmTransmissiveImage::engineTargetType(int patchCount) const
{
    Q_UNUSED(patchCount);
    return 7;
}

VestrandReflectiveImage::VestrandReflectiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Vestrand Reflective"))
    , m_description(QStringLiteral("IT8.7/2") + reflectiveSuffix)
{
}

int VestrandReflectiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

Vestrand4x5TransmissiveImage::Vestrand4x5TransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Vestrand Transparency 4x5"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix)
{
}

int Vestrand4x5TransmissiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

Vestrand35mmTransmissiveImage::Vestrand35mmTransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("Vestrand Transparency 35mm"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix)
{
}

int Vestrand35mmTransmissiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

LaserSoftReflectiveImage::LaserSoftReflectiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("LaserSoft Reflective"))
    , m_description(QStringLiteral("IT8.7/2") + reflectiveSuffix)
{
}

int LaserSoftReflectiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

LaserSoft4x5TransmissiveImage::LaserSoft4x5TransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("LaserSoft Transparency 4x5"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix)
{
}

int LaserSoft4x5TransmissiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

LaserSoft35mmTransmissiveImage::LaserSoft35mmTransmissiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("LaserSoft Transparency 35mm"))
    , m_description(QStringLiteral("IT8.7/1") + transmissiveSuffix)
{
}

int LaserSoft35mmTransmissiveImage::engineTargetType(int patchCount) const
{
    return it8EngineType(patchCount);
}

HutchColorHCTReflectiveImage::HutchColorHCTReflectiveImage(const QString& path)
    : TargetImage(path)
    , m_name(kindName("HutchColor HCT Reflective"))
    , m_description(QStringLiteral("HCT ") + reflectiveSuffix)
{
}

int HutchColorHCTReflectiveImage::engineTargetType(int patchCount) const
{
    Q_UNUSED(patchCount);
    return 11;
}

HutchColorHCTTransmissiveImage::HutchColorHCTTransmissiveImage(const QString& path)
    : HutchColorHCTReflectiveImage(path)
{
    m_name = kindName("HutchColor HCT 4x5 Transmissive");
    m_description = QStringLiteral("HCT 4x5") + transmissiveSuffix;
}

HutchColorHCT35mmTransmissiveImage::HutchColorHCT35mmTransmissiveImage(const QString& path)
    : HutchColorHCTReflectiveImage(path)
{
    m_name = kindName("HutchColor HCT 35mm Transmissive");
    m_description = QStringLiteral("HCT 35mm") + transmissiveSuffix;
}
