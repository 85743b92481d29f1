// The display settings step's page (steps 16 and 21). Its settings come with that step; what
// it would load answers with an error line.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSVIEW_H
#define VELQUOR_DISPLAYPROFILEOPTIONSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayProfileOptionsModel;

class DisplayProfileOptionsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayProfileOptionsView(DisplayProfileOptionsModel* model, QWidget* parent = nullptr);

    DisplayProfileOptionsModel* model() const { return m_model; }
    // The title a model announced for the page.
    QString pageTitle() const { return m_pageTitle; }

signals:
    // The main window's moves, passed on to the page's measuring windows.
    void sgMoveMainFrame();
    void sgRebuildAssetView(eWorkflowType type);
    void sgMeasurementInProgress(bool inProgress);
    void sgEnableSaveButton(bool enable);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);

public slots:
    void onSetDisplaySettingsTitleString(const QString& title);
    void onDisplayProfileOptionsDropped(const QString& path);
    void onIccProfileDropped(const QString& path);
    void onLoadInDisplayProfileOptionsPage(const QString& path);
    void onImportButtonPressed(eWorkflowStep step);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateView() { }

private:
    DisplayProfileOptionsModel* m_model = nullptr;
    QString m_pageTitle;
};

#endif
