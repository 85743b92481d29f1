// The display-technology list "displayTechTypes.xml": display hardware identifier to the
// colorimeter correction to use. Read once per run.
#ifndef VELQUOR_MATRIXXMLPARSER_H
#define VELQUOR_MATRIXXMLPARSER_H

#include <QMap>
#include <QObject>
#include <QString>

class MatrixXMLParser : public QObject {
    Q_OBJECT
public:
    // A list beyond this size is refused unread: the one we ship is half a kilobyte.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // Created, and the list read, on first call.
    static MatrixXMLParser* instance();
    // Deletes the list so a test starts afresh.
    static void resetForTests();

    // Reads the list file at path into the map; false with errorText when it cannot be read whole.
    bool parse(const QString& path, QString& errorText);
    // The type of the first listed key equal to the identifier ignoring case; "Generic Type 9" for none.
    QString technologyType(const QString& hardwareId) const;

private:
    MatrixXMLParser();
    void load();
    bool parseFile(const QString& path, QString& errorText);

    QMap<QString, QString> m_technologyTypes;
    QString m_path;
};

#endif
