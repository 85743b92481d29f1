#include "PrinterListUtil.h"

#include <QRegularExpression>

#include <memory>

#include "Customization.h"
#include "Kaleon/KLPrinter.h"
#include "Kaleon/KLString.h"
#include "Logger.h"
#include "PathUtilities.h"

namespace {
PrinterListUtil* s_instance = nullptr;

struct FinderRelease {
    void operator()(ZVPrinterFinderRef finder) const { ZVPrinterFinderRelease(finder); }
};
using Finder = std::unique_ptr<_ZVPrinterFinder, FinderRelease>;

struct StringRelease {
    void operator()(ZVUniStringRef text) const { ZVUniStringRelease(text); }
};
using EngineString = std::unique_ptr<_ZVUniString, StringRelease>;

// Null when the print service cannot be asked.
Finder openFinder()
{
    KLStatus status = KL_SUCCESS;
    Finder finder(ZVPrinterFinderObjectCreate(&status));
    if (status != KL_SUCCESS)
        finder.reset();
    return finder;
}

Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

using PrinterQuestion = bool (*)(ZVPrinterFinderRef, ZVUniStringRef, KLStatus*);

bool askAboutPrinter(const QString& name, PrinterQuestion question)
{
    Finder finder = openFinder();
    if (!finder)
        return false;
    EngineString printer(toZVUniString(name));
    KLStatus status = KL_SUCCESS;
    const bool answer = question(finder.get(), printer.get(), &status);
    return status == KL_SUCCESS && answer;
}
} // namespace

PrinterListUtil* PrinterListUtil::instance()
{
    if (!s_instance)
        s_instance = new PrinterListUtil;
    return s_instance;
}

void PrinterListUtil::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

void PrinterListUtil::setPrintersForTests(const QList<PrinterEntry>& printers)
{
    instance()->m_printers = printers;
    instance()->m_givenForTests = true;
}

QList<PrinterEntry> PrinterListUtil::printerInfoList()
{
    if (!m_printers.isEmpty())
        return m_printers;
    Logger* log = mainLog();
    Finder finder = openFinder();
    if (!finder)
        return m_printers;

    KLStatus status = KL_SUCCESS;
    const int count = ZVPrinterFinderGetNumberOfPrinters(finder.get(), &status);
    if (status != KL_SUCCESS) {
        log->error(VELQUOR_LOCATION, QStringLiteral("Failed to get number of printers. Error Code: %1").arg(status));
        return m_printers;
    }
    for (int i = 0; i < count; ++i) {
        status = KL_SUCCESS;
        EngineString name(ZVPrinterFinderGetPrinterName(finder.get(), i, &status));
        if (!name || status != KL_SUCCESS) {
            log->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get printer name (index: %1). Error Code: %2").arg(i).arg(status));
            continue;
        }
        PrinterEntry entry;
        entry.name = fromZVUniString(name.get());
        log->info(QStringLiteral("%1 PrinterName: %2").arg(i).arg(entry.name));

        status = KL_SUCCESS;
        EngineString driver(ZVPrinterFinderGetDriverName(finder.get(), name.get(), &status));
        if (!driver || status != KL_SUCCESS) {
            log->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to get driver name (index: %1). Error Code: %2").arg(i).arg(status));
        } else {
            entry.driverName = fromZVUniString(driver.get());
            log->info(QStringLiteral("%1 DriverName: %2").arg(i).arg(entry.driverName));
        }

        status = KL_SUCCESS;
        const bool cmyk = ZVPrinterFinderIsCMYKPrinter(finder.get(), name.get(), &status);
        if (status != KL_SUCCESS) {
            log->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to query printer %1 for CMYK. Error Code: %2")
                    .arg(entry.name, QString::number(status)));
        } else {
            entry.isCmyk = cmyk;
        }

        status = KL_SUCCESS;
        const bool postScript = ZVPrinterFinderIsPostscriptPrinter(finder.get(), name.get(), &status);
        if (status != KL_SUCCESS) {
            log->error(VELQUOR_LOCATION,
                QStringLiteral("Failed to query printer %1 for PS. Error Code: %2")
                    .arg(entry.name, QString::number(status)));
        } else {
            entry.isPostScript = postScript;
        }
        m_printers.append(entry);
    }
    return m_printers;
}

QStringList PrinterListUtil::printerNames()
{
    QStringList names;
    for (const PrinterEntry& entry : printerInfoList())
        names << entry.name;
    return names;
}

QStringList PrinterListUtil::cmykPrinterNames()
{
    QStringList names;
    for (const PrinterEntry& entry : printerInfoList()) {
        if (entry.isCmyk)
            names << entry.name;
    }
    return names;
}

QStringList PrinterListUtil::rgbPrinterNames()
{
    QStringList names;
    for (const PrinterEntry& entry : printerInfoList()) {
        if (!entry.isCmyk)
            names << entry.name;
    }
    return names;
}

QStringList PrinterListUtil::ferrantPrinterNames()
{
    QStringList names;
    for (const PrinterEntry& entry : printerInfoList()) {
        if (isFerrantPrinter(entry.driverName))
            names << entry.name;
    }
    return names;
}

QMap<QString, PrinterEntry> PrinterListUtil::ferrantPrinters()
{
    QMap<QString, PrinterEntry> printers;
    for (const PrinterEntry& entry : printerInfoList()) {
        if (isFerrantPrinter(entry.driverName))
            printers.insert(entry.name, entry);
    }
    return printers;
}

bool PrinterListUtil::isFerrantPrinter(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("Ferrant\\s*5120.*PS"), QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

int PrinterListUtil::printerCount() const
{
    Finder finder = openFinder();
    if (!finder)
        return -1;
    KLStatus status = KL_SUCCESS;
    const int count = ZVPrinterFinderGetNumberOfPrinters(finder.get(), &status);
    return status == KL_SUCCESS ? count : -1;
}

bool PrinterListUtil::isCmykPrinter(const QString& name) const
{
    if (m_givenForTests)
        return givenEntry(name).isCmyk;
    return askAboutPrinter(name, &ZVPrinterFinderIsCMYKPrinter);
}

bool PrinterListUtil::isPostScriptPrinter(const QString& name) const
{
    if (m_givenForTests)
        return givenEntry(name).isPostScript;
    return askAboutPrinter(name, &ZVPrinterFinderIsPostscriptPrinter);
}

PrinterEntry PrinterListUtil::givenEntry(const QString& name) const
{
    for (const PrinterEntry& entry : m_printers)
        if (entry.name == name)
            return entry;
    return PrinterEntry();
}

QString PrinterListUtil::printerAddress(bool hostName, ZVPrinterFinderRef finder, ZVUniStringRef printerName) const
{
    KLStatus status = KL_SUCCESS;
    EngineString address(hostName ? ZVPrinterFinderGetHostName(finder, printerName, &status)
                                  : ZVPrinterFinderGetIPAddress(finder, printerName, &status));
    const QString printer = fromZVUniString(printerName);
    if (!address || status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Failed to get host name / ip address for %1). Error Code: %2")
                .arg(printer, QString::number(status)));
        return QString();
    }
    const QString text = fromZVUniString(address.get());
    mainLog()->info(QStringLiteral("Printer: %1 -> IP address: %2").arg(printer, text));
    return text;
}
