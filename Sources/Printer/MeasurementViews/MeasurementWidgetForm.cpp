/*
 * Hosts one measurement page at a time in the step's grid and swaps it when the selector names
 * another. The two callbacks are shared by the whole process, while each form holds the pages
 * built for it. The constructor, each show and the page's own signal lead to onUpdateDeviceView,
 * which detaches the old page before it links the new one. Import, save, drop and load requests
 * pass through hosted(), which logs and refuses while there is no page.
 */
#include "MeasurementWidgetForm.h"

#include <QGridLayout>
#include <QSet>

#include "Exception.h"
#include "MainLog.h"
#include "MeasurementViewBase.h"
#include "ReferenceQASettingsModel.h"
#include "WorkFlow.h"
#include "ui_MeasurementWidgetForm.h"

namespace {

struct Registry {
    MeasurementWidgetForm::PageRegistryBuilder builder;
    MeasurementWidgetForm::PageSelector selector;
};

// The static is created on first use, so the callbacks can be installed at any point of start-up.
// Until then both are empty and are tested before each call.
Registry& registry()
{
    static Registry installed;
    return installed;
}

// Turns the exception for a missing workflow into null, so the form can be built and shown without
// one.
WorkFlow* activeWorkflow()
{
    try {
        return WorkFlow::getInstance();
    } catch (const Exception&) {
        return nullptr;
    }
}

} // namespace

// Forms that already exist keep their pages, but their next onUpdateDeviceView applies the new
// selector to them.
void MeasurementWidgetForm::setPageRegistry(PageRegistryBuilder builder, PageSelector selector)
{
    registry().builder = std::move(builder);
    registry().selector = std::move(selector);
}

MeasurementWidgetForm::MeasurementWidgetForm(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::MeasurementWidgetForm>())
    , m_pages(std::make_unique<MeasurementViewMap_t>())
{
    m_ui->setupUi(this);
    // The map must be filled before the first selection below, which looks the page up in it.
    if (registry().builder)
        *m_pages = registry().builder();
    onUpdateDeviceView();
}

MeasurementWidgetForm::~MeasurementWidgetForm()
{
    unlink();
    // Pages never placed have no parent; a page serving several kinds is deleted once.
    QSet<MeasurementViewBase*> unplaced;
    // Placing a page in the grid gives it a parent that deletes it, and taking it out of the
    // layout does not undo that. A page never placed but stored under keys 5 to 8 is met four
    // times here and enters the set once.
    for (MeasurementViewBase* page : qAsConst(*m_pages))
        if (page && !page->parent())
            unplaced.insert(page);
    qDeleteAll(unplaced);
}

bool MeasurementWidgetForm::hosted(const char* what) const
{
    if (m_page)
        return true;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("No measurement page is hosted for the chart's instrument: %1.").arg(QLatin1String(what)));
    return false;
}

// Each connection must go into m_links. One left out would survive a swap, and a page hosted,
// replaced and hosted again would then report twice.
void MeasurementWidgetForm::link(MeasurementViewBase* page)
{
    m_links << connect(page, &MeasurementViewBase::sgRefreshAssetView, this, &MeasurementWidgetForm::sgRefreshAssetView)
            << connect(page, &MeasurementViewBase::sgRebuildAssetView, this, &MeasurementWidgetForm::sgRebuildAssetView)
            << connect(page, &MeasurementViewBase::sgWorkflowStepSetGreen, this,
                   &MeasurementWidgetForm::sgWorkflowStepSetGreen)
            << connect(page, &MeasurementViewBase::sgEnableIterativeWorkflow, this,
                   &MeasurementWidgetForm::sgEnableIterativeWorkflow)
            << connect(page, &MeasurementViewBase::sgMeasurementInProgress, this,
                   &MeasurementWidgetForm::sgMeasurementInProgress)
            << connect(page, &MeasurementViewBase::sgEnableWorkflowButton, this,
                   &MeasurementWidgetForm::sgEnableWorkflowButton);
    if (ReferenceQASettingsModel* reference = WorkflowPages::instance().referenceQASettingsModel)
        m_links << connect(
            reference, &ReferenceQASettingsModel::sgUpdateView, page, &MeasurementViewBase::onUpdateView);
    // The page may be swapped out during its own signal. It is only hidden then, not deleted, so
    // it still exists when control returns to it.
    m_links << connect(
        page, &MeasurementViewBase::sgUpdateDeviceView, this, &MeasurementWidgetForm::onUpdateDeviceView);
}

void MeasurementWidgetForm::unlink()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_links))
        disconnect(connection);
    m_links.clear();
}

void MeasurementWidgetForm::onUpdateDeviceView()
{
    WorkFlow* workflow = activeWorkflow();
    MeasurementViewBase* chosen = registry().selector && workflow ? registry().selector(*m_pages, workflow) : nullptr;
    // A change of kind from 5 to 6 finds the same page object, so its links and place stay and
    // only the model is refreshed. The null test keeps two null pointers from matching and being
    // dereferenced.
    if (chosen && chosen == m_page) {
        m_page->setModel(workflow->getMeasurementModel());
        return;
    }
    if (m_page) {
        // Unlinked first, so nothing the old page emits while it is detached and hidden is
        // relayed.
        unlink();
        m_page->disconnectModelSignals();
        m_ui->gridLayout_2->removeWidget(m_page);
        m_page->hide();
    }
    m_page = chosen;
    if (!m_page)
        return;
    m_page->setModel(workflow->getMeasurementModel());
    link(m_page);
    m_ui->gridLayout_2->addWidget(m_page, 0, 0);
    m_page->show();
}

void MeasurementWidgetForm::connectViews()
{
    WorkFlow* workflow = activeWorkflow();
    if (!workflow || !m_page)
        return;
    // The workflow may have changed since the page was hosted, so the page gets the current model
    // before it connects to the model's signals.
    m_page->setModel(workflow->getMeasurementModel());
    m_page->connectModelSignals();
}

void MeasurementWidgetForm::disconnectViews()
{
    if (m_page)
        m_page->disconnectModelSignals();
}

void MeasurementWidgetForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The chart or the instrument may have changed while the form was hidden.
    onUpdateDeviceView();
}

void MeasurementWidgetForm::onImportButtonPressed(eWorkflowStep step)
{
    // The step is tested first, so a request for another step does not log a missing page.
    if (step == eStepMeasurement && hosted("no measurement is loaded"))
        m_page->onImportButtonPressed(step);
}

void MeasurementWidgetForm::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == eStepMeasurement && hosted("the measurements are not saved"))
        m_page->onSaveButtonPressed(step);
}

bool MeasurementWidgetForm::onProfileDropped(const QString& path)
{
    if (!hosted("no measurement is taken from the profile"))
        return false;
    m_page->onProfileDropped(path);
    // True means the page was given the path, not that the file was accepted.
    return true;
}

bool MeasurementWidgetForm::onMeasurementDropped(const QString& path)
{
    if (!hosted("the measurement is not loaded"))
        return false;
    m_page->onMeasurementDropped(path);
    return true;
}

bool MeasurementWidgetForm::onMeasurementsDropped(const QStringList& paths)
{
    if (!hosted("the measurements are not loaded"))
        return false;
    m_page->onMeasurementsDropped(paths);
    return true;
}

bool MeasurementWidgetForm::onLoadInMeasurementPage(const QString& path)
{
    if (!hosted("the measurement is not loaded"))
        return false;
    // The ending alone decides, in any letter case: "a.ICC" is taken as a profile, "a.txt" or a
    // name without an ending as a measurement.
    if (path.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive))
        m_page->onProfileDropped(path);
    else
        m_page->onMeasurementDropped(path);
    return true;
}

void MeasurementWidgetForm::onUpdateView()
{
    // A refresh without a page loses nothing, so it is skipped without a log line.
    if (m_page)
        m_page->onUpdateView();
}
