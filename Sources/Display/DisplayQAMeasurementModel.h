// The display QA measurement step's model over the shared QA reference and options records.
#ifndef VELQUOR_DISPLAYQAMEASUREMENTMODEL_H
#define VELQUOR_DISPLAYQAMEASUREMENTMODEL_H

#include <QObject>
#include <QString>

class DisplayProfileOptionsInfo;
class DisplayQAReferenceInfo;

class DisplayQAMeasurementModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayQAMeasurementModel(
        DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }
    DisplayProfileOptionsInfo* options() const { return m_options; }

signals:
    void sgClearDisplayQAMeasurements();
    void sgDisplayQAMeasurements(const DisplayQAReferenceInfo& info);

public slots:
    // The QA comparison comes with the QA measurement step; nothing was measured to compare.
    void onMeasurementsDone(bool) { }
    // The reference page's file becomes the name the report shows.
    void onReferenceFileSelected(const QString& name);

private:
    DisplayQAReferenceInfo* m_info = nullptr;
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
