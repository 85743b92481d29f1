// The job information of the XML print-quality report, as the user types it before the export.
// Not persisted: every export starts from an empty record.
#ifndef VELQUOR_IDEALLIANCEOPTIONSINFO_H
#define VELQUOR_IDEALLIANCEOPTIONSINFO_H

#include <QObject>
#include <QString>

class IDEAllianceOptionsInfo : public QObject {
public:
    IDEAllianceOptionsInfo() = default;
    ~IDEAllianceOptionsInfo() override = default;
    IDEAllianceOptionsInfo& operator=(const IDEAllianceOptionsInfo& other);

    QString companyName;
    QString locationName;
    QString clientName;
    QString brandName;
    QString jobIDName;
    QString substrateName;
    // A date in Qt's text date form.
    QString printedOn;
    QString description;
};

#endif
