// The workflow object of device-link profiles.
#ifndef VELQUOR_LINKPROFILEWORKFLOW_H
#define VELQUOR_LINKPROFILEWORKFLOW_H

#include "WorkFlow.h"

class LinkProfileWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit LinkProfileWorkflow(eWorkflowType type);
    ~LinkProfileWorkflow() override;

    // Reading and writing this workflow's own file is not built yet: false with an error line, so
    // a file is never reported as loaded or saved when it was not.
    bool saveWorkflow(const QString& path, QMap<QString, QString> attributes) override;
    bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes) override;

protected:
    LinkProfileWorkflow* asLinkProfileWorkflow() override { return this; }
};

#endif
