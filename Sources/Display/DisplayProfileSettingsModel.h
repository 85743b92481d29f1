// The display profile settings step's model over the shared options record.
#ifndef VELQUOR_DISPLAYPROFILESETTINGSMODEL_H
#define VELQUOR_DISPLAYPROFILESETTINGSMODEL_H

#include <QObject>

#include "WorkflowTypes.h"

class DisplayProfileOptionsInfo;

class DisplayProfileSettingsModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayProfileSettingsModel(DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }

signals:
    void sgUpdateView();
    void sgAnimateUpdate(eWorkflowStep step);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
