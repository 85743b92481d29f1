// The "Measurement" step page of the printer workflows (step 8): it hosts the measurement page of
// one instrument at a time, chosen for the chart's instrument, relays the main window's requests to
// it and its reports to the main window.
#ifndef VELQUOR_MEASUREMENTWIDGETFORM_H
#define VELQUOR_MEASUREMENTWIDGETFORM_H

#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "WorkflowPages.h"
#include "WorkflowTypes.h"

class MeasurementViewBase;

namespace Ui {
class MeasurementWidgetForm;
}

// Instrument kind to its page.
using MeasurementViewMap_t = QMap<int, MeasurementViewBase*>;

class MeasurementWidgetForm : public QWidget, public WorkflowMeasurementPage {
    Q_OBJECT
public:
    explicit MeasurementWidgetForm(QWidget* parent = nullptr);
    ~MeasurementWidgetForm() override;

    // The instrument pages come from the library above (their registry and the rule that picks
    // one for the chart and the attached instrument); without them no page is hosted.
    using PageRegistryBuilder = std::function<MeasurementViewMap_t()>;
    using PageSelector = std::function<MeasurementViewBase*(const MeasurementViewMap_t& pages, WorkFlow* workflow)>;
    static void setPageRegistry(PageRegistryBuilder builder, PageSelector selector);

    MeasurementViewBase* hostedPage() const { return m_page; }
    const MeasurementViewMap_t& pages() const { return *m_pages; }

    virtual void connectViews();
    virtual void disconnectViews();
    void connectMeasurementView(WorkFlow*) override { connectViews(); }
    void disconnectMeasurementView(WorkFlow*) override { disconnectViews(); }

signals:
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgRebuildAssetView(eWorkflowType type);
    void sgEnableIterativeWorkflow(bool enable);
    void sgMeasurementInProgress(bool running);
    void sgUpdatePatchWedgeView();
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);

public slots:
    // Each is false, with a line, while no page is hosted.
    void onImportButtonPressed(eWorkflowStep step);
    bool onProfileDropped(const QString& path);
    bool onMeasurementDropped(const QString& path);
    bool onMeasurementsDropped(const QStringList& paths);
    bool onLoadInMeasurementPage(const QString& path);
    void onSaveButtonPressed(eWorkflowStep step);
    void onUpdateDeviceView();
    void onUpdateView();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool hosted(const char* what) const;
    void link(MeasurementViewBase* page);
    void unlink();

    std::unique_ptr<Ui::MeasurementWidgetForm> m_ui;
    std::unique_ptr<MeasurementViewMap_t> m_pages;
    MeasurementViewBase* m_page = nullptr;
    QList<QMetaObject::Connection> m_links;
};

#endif
