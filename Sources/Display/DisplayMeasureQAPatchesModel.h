// The model of the full-screen run's QA patch page, over the shared QA reference record.
#ifndef VELQUOR_DISPLAYMEASUREQAPATCHESMODEL_H
#define VELQUOR_DISPLAYMEASUREQAPATCHESMODEL_H

#include <QObject>

class DisplayQAReferenceInfo;

class DisplayMeasureQAPatchesModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayMeasureQAPatchesModel(DisplayQAReferenceInfo* info, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }

signals:
    void sgMeasurementsDone(bool ok);

private:
    DisplayQAReferenceInfo* m_info = nullptr;
};

#endif
