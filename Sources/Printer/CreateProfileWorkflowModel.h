// Saves and opens the printer and printer QA workflow files; holds the printer chart.
#ifndef VELQUOR_CREATEPROFILEWORKFLOWMODEL_H
#define VELQUOR_CREATEPROFILEWORKFLOWMODEL_H

#include <QMap>
#include <QObject>
#include <QString>

#include "TestChartInfo.h"

class PrinterQAInfo;

class CreateProfileWorkflowModel : public QObject {
    Q_OBJECT
public:
    explicit CreateProfileWorkflowModel(QObject* parent = nullptr);
    ~CreateProfileWorkflowModel() override;

    TestChartInfo& chart() { return m_chart; }

    // The printer workflow file readers and writers are not built yet: false with an error line,
    // so a file is never reported as read or written when it was not.
    virtual bool saveWorkflow(const QString& path, QMap<QString, QString>& attributes);
    virtual bool saveQAWorkflow(const QString& path, PrinterQAInfo* qa, const QMap<QString, QString>& attributes);
    virtual bool loadWorkflow(const QString& path, PrinterQAInfo* qa, QMap<QString, QString>& attributes);

private:
    TestChartInfo m_chart;
};

#endif
