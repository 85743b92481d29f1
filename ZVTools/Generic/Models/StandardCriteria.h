// One printing standard's QA criteria: a name and its tolerances by criterion key.
#ifndef VELQUOR_STANDARDCRITERIA_H
#define VELQUOR_STANDARDCRITERIA_H

#include <QMap>
#include <QObject>
#include <QString>

class Tolerance;

class StandardCriteria : public QObject {
public:
    StandardCriteria() = default;
    // Deletes every tolerance.
    ~StandardCriteria() override;

    // The limit of the criterion of that key; whether it is judged stays as it was. An unknown key
    // is logged and changes nothing.
    void setTolerance(int kind, double limit);

    QString name;
    // Keys are chosen by the QA page; owned.
    QMap<int, Tolerance*> tolerances;
};

#endif
