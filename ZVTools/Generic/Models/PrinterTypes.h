// The option tables that describe a printing condition: printer technology and media type.
#ifndef VELQUOR_PRINTERTYPES_H
#define VELQUOR_PRINTERTYPES_H

#include <QMap>
#include <QObject>
#include <QString>

class PrinterTypes : public QObject {
public:
    // The program's one instance, made by its first user and kept for the run.
    static PrinterTypes* getInstance();
    // Deletes the instance so a test starts from a fresh run.
    static void resetForTests();

    // Each built on first request in the language active then.
    const QMap<int, QString>& printerTechnologies();
    const QMap<int, QString>& mediaTypes();

private:
    PrinterTypes() = default;

    QMap<int, QString> m_printerTechnologies;
    QMap<int, QString> m_mediaTypes;
};

#endif
