#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "Kaleon/KLTypes.h"

// One installed printer as the engine's printer finder reports it.
struct PrinterEntry {
    QString name;
    // Empty when it could not be read.
    QString driverName;
    bool isPostScript = false;
    bool isCmyk = false;
};

// The printers installed on this computer. The list is read once, at the first call that finds
// printers; the single questions ask the print service anew every time.
class PrinterListUtil {
public:
    static PrinterListUtil* instance();
    // Forgets the cached list, so a test sees the print service afresh.
    static void resetForTests();
    // Takes the given list as the cached one, so a test needs no print service; the colour and
    // PostScript questions are then answered from it.
    static void setPrintersForTests(const QList<PrinterEntry>& printers);

    QList<PrinterEntry> printerInfoList();
    QStringList printerNames();
    QStringList cmykPrinterNames();
    QStringList rgbPrinterNames();
    QStringList ferrantPrinterNames();
    QMap<QString, PrinterEntry> ferrantPrinters();
    // Whether the text names a Ferrant 5120 with a PostScript driver.
    static bool isFerrantPrinter(const QString& text);

    // -1 when the print service cannot be asked.
    int printerCount() const;
    // False also when the print service cannot be asked.
    bool isCmykPrinter(const QString& name) const;
    bool isPostScriptPrinter(const QString& name) const;
    // The host name, or else the IP address, of a printer of an open finder; empty on failure.
    QString printerAddress(bool hostName, ZVPrinterFinderRef finder, ZVUniStringRef printerName) const;

private:
    PrinterListUtil() = default;
    // The entry of a printer given by a test; an empty one for a name it did not give.
    PrinterEntry givenEntry(const QString& name) const;

    QList<PrinterEntry> m_printers;
    // The list came from setPrintersForTests: the colour and PostScript questions answer from it.
    bool m_givenForTests = false;
};
