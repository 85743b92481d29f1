// One QA criterion: a named limit, the value measured for it and the chain of filter models that
// selects its patches. The subclasses differ only in how they round before comparing.
#ifndef VELQUOR_TOLERANCE_H
#define VELQUOR_TOLERANCE_H

#include <QList>
#include <QObject>
#include <QString>

class QAbstractItemModel;
class QAbstractProxyModel;

class Tolerance : public QObject {
public:
    // Without a limit the criterion is disabled.
    explicit Tolerance(const QString& name);
    Tolerance(const QString& name, double limit);
    // Deletes the filter chain.
    ~Tolerance() override;

    // Chains the filters in list order onto the model.
    void setSourceModel(QAbstractItemModel* model);
    // The last filter, else the model given to setSourceModel.
    QAbstractItemModel* filteredModel() const;

    // Whether the measured value lies within the limit; a value that is not a number fails. The
    // enabled flag is the caller's business.
    virtual bool passes() const;

    QString name;
    QString description;
    double limit = 0;
    bool enabled = false;
    double measured = 0;
    // Owned.
    QList<QAbstractProxyModel*> filters;

private:
    QAbstractItemModel* m_filteredModel = nullptr;
};

// Compares the measured value rounded half up to a whole number.
class DeltaETolerance : public Tolerance {
public:
    using Tolerance::Tolerance;
    bool passes() const override;
};

// A limit with tenths is compared in tenths; a whole limit as DeltaETolerance.
class JapanDeltaETolerance : public DeltaETolerance {
public:
    using DeltaETolerance::DeltaETolerance;
    bool passes() const override;
};

#endif
