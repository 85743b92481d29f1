/*
 * Passes drops and button clicks to the model and draws what the model then holds. No handler
 * touches the grid itself: the model's sgPatchesChanged comes back to onUpdateView, which redraws,
 * picks the stack page, sets the remove button and sends the name and patches on through
 * sgViewPatchesChanged. An addition the model turns down ends in a message box instead.
 */
#include "SpotColorPatchSetView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>

#include "Customization.h"
#include "FileChoiceService.h"
#include "OverrideCursor.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "SpotColorPatchSetModel.h"
#include "ui_SpotColorPatchSetForm.h"

SpotColorPatchSetView::SpotColorPatchSetView(SpotColorPatchSetModel* model, QWidget* parent)
    : BasePatchSetView(parent)
    , m_model(model)
    , m_form(std::make_unique<Ui::SpotColorPatchSetForm>())
{
    // This comes first because the lines below use the widgets it creates. It also ties the on__
    // slots to the form's objects by name, so renaming a slot or an object undoes the connection
    // without a compile error.
    m_form->setupUi(this);
    m_patchScene = new QGraphicsScene(this);
    initGraphicsView(m_patchScene, m_form->_spotPatchView);
    m_form->_spotStackWidget->setCurrentIndex(kDropHintPage);
    connect(m_model, &BasePatchSetModel::sgPatchesChanged, this, &SpotColorPatchSetView::onUpdateView);
}

SpotColorPatchSetView::~SpotColorPatchSetView() = default;

PatchList_t& SpotColorPatchSetView::patches()
{
    return m_model->patches();
}

void SpotColorPatchSetView::showEvent(QShowEvent*)
{
    // The constructor leaves this button alone, so the first show brings it in line with the
    // model.
    m_form->_removeSpotBtn->setEnabled(!m_model->patches().isEmpty());
    resizeView();
}

void SpotColorPatchSetView::on__spotDropAreaWidget_filesDropped(QStringList& files)
{
    if (!files.isEmpty())
        loadSpotColorFile(files.first());
}

void SpotColorPatchSetView::on__spotDropAreaWidget_colorsDropped(ZVColorVec_t& colors)
{
    if (!m_model->addSpotColors(colors))
        PromptService::information(QApplication::activeWindow(), tr("Error"),
            m_model->loadRefusal().isEmpty() ? tr("Unable to extract color(s)") : m_model->loadRefusal());
}

void SpotColorPatchSetView::on__loadSpotBtn_clicked(bool)
{
    if (m_lastFolder.isEmpty())
        m_lastFolder = PathUtilities::organizationSupportFolder() + Customization::getInstance()->applicationName()
            + QLatin1Char('/') + QStringLiteral("SpotColors") + QLatin1Char('/');
    const QString path
        = FileChoiceService::getOpenFileName(this, tr("Select a CxF File"), m_lastFolder, tr("CxF Library (*.cxf )"));
    // Choosing /a/b/lib.cxf keeps /a/b for the next dialog. A cancelled dialog empties the folder,
    // and the next click starts from the SpotColors folder again.
    m_lastFolder = path.isEmpty() ? QString() : QFileInfo(path).canonicalPath();
    loadSpotColorFile(path);
}

void SpotColorPatchSetView::on__removeSpotBtn_clicked(bool)
{
    m_model->clearPatches(true);
}

void SpotColorPatchSetView::loadSpotColorFile(const QString& filePath)
{
    // A cancelled dialog arrives here as an empty path and must not raise a message.
    if (filePath.isEmpty())
        return;
    bool loaded = false;
    {
        // The block ends the wait cursor before a message box can open.
        const OverrideCursor cursor(Qt::WaitCursor);
        loaded = m_model->loadSpotColorsFromFile(filePath);
    }
    if (!loaded)
        PromptService::information(QApplication::activeWindow(), tr("Error"),
            m_model->loadRefusal().isEmpty()
                ? tr("Unable to extract color(s) from file %1").arg(QFileInfo(filePath).fileName())
                : m_model->loadRefusal());
}

void SpotColorPatchSetView::onUpdateView()
{
    drawPatches(m_form->_spotPatchView);
    if (m_model->patches().isEmpty()) {
        m_form->_spotStackWidget->setCurrentIndex(kDropHintPage);
    } else {
        m_form->_spotStackWidget->setCurrentIndex(kDisplayPage);
        resizeView();
    }
    // Sent for an empty set too, so listeners also learn of a removal.
    notifyPatchesChanged();
}

void SpotColorPatchSetView::resizeView()
{
    m_form->_spotPatchView->fitInView(QRectF(0, 0, kSceneSide, kSceneSide), Qt::KeepAspectRatio);
}

void SpotColorPatchSetView::notifyPatchesChanged()
{
    m_form->_removeSpotBtn->setEnabled(!m_model->patches().isEmpty());
    emit sgViewPatchesChanged(m_model->patchSetName(), m_model->patches());
}
