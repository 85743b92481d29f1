#include "PrinterTypes.h"

namespace {
PrinterTypes* s_instance = nullptr;
} // namespace

PrinterTypes* PrinterTypes::getInstance()
{
    if (!s_instance)
        s_instance = new PrinterTypes;
    return s_instance;
}

void PrinterTypes::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

const QMap<int, QString>& PrinterTypes::printerTechnologies()
{
    if (m_printerTechnologies.isEmpty()) {
        m_printerTechnologies.insert(0, QObject::tr("Not specified (default)"));
        m_printerTechnologies.insert(1, QObject::tr("Laser"));
        m_printerTechnologies.insert(2, QObject::tr("Solvent inkjet"));
        m_printerTechnologies.insert(3, QObject::tr("UV inkjet"));
        m_printerTechnologies.insert(4, QObject::tr("Thermo transfer"));
        m_printerTechnologies.insert(5, QObject::tr("Sheet-offset printing"));
        m_printerTechnologies.insert(6, QObject::tr("Coldset-offset printing"));
        m_printerTechnologies.insert(7, QObject::tr("Heatset-offset printing"));
        m_printerTechnologies.insert(8, QObject::tr("Gravure"));
        m_printerTechnologies.insert(9, QObject::tr("Screen Printing"));
        m_printerTechnologies.insert(10, QObject::tr("Pad printing"));
        m_printerTechnologies.insert(11, QObject::tr("Flexographic printing"));
    }
    return m_printerTechnologies;
}

const QMap<int, QString>& PrinterTypes::mediaTypes()
{
    if (m_mediaTypes.isEmpty()) {
        m_mediaTypes.insert(0, QObject::tr("Not Specified (default)"));
        m_mediaTypes.insert(1, QObject::tr("Photo paper | glossy"));
        m_mediaTypes.insert(2, QObject::tr("Photo paper | semi-gloss"));
        m_mediaTypes.insert(3, QObject::tr("Photo paper | semi-matte"));
        m_mediaTypes.insert(4, QObject::tr("Photo paper | matte"));
        m_mediaTypes.insert(5, QObject::tr("Coated offset paper | glossy"));
        m_mediaTypes.insert(6, QObject::tr("Coated offset paper | matte"));
        m_mediaTypes.insert(7, QObject::tr("Copy paper | matte"));
        m_mediaTypes.insert(8, QObject::tr("Uncoated offset paper | matte"));
        m_mediaTypes.insert(9, QObject::tr("Light weight coated(LWC) | matte"));
        m_mediaTypes.insert(10, QObject::tr("Light weight coated(LWC) | glossy"));
        m_mediaTypes.insert(11, QObject::tr("Newsprint | uncoated"));
        m_mediaTypes.insert(12, QObject::tr("Improved newsprint | uncoated"));
        m_mediaTypes.insert(13, QObject::tr("Machine finished coated(MFC)"));
        m_mediaTypes.insert(14, QObject::tr("Super calandered(SC) | uncoated"));
    }
    return m_mediaTypes;
}
