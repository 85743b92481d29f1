// The display QA reference step's model over the shared QA reference and options records.
#ifndef VELQUOR_DISPLAYQAREFERENCEMODEL_H
#define VELQUOR_DISPLAYQAREFERENCEMODEL_H

#include <QObject>

#include "WorkflowTypes.h"

class DisplayProfileOptionsInfo;
class DisplayQAReferenceInfo;

class DisplayQAReferenceModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayQAReferenceModel(
        DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }
    DisplayProfileOptionsInfo* options() const { return m_options; }

    // A new QA run clears the display's calibration and tells its page the workflow type.
    void resetReference();

signals:
    void sgWorkFlowTypeChanged(eWorkflowType type);

private:
    DisplayQAReferenceInfo* m_info = nullptr;
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
