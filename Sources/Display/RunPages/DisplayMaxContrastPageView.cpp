/*
 * Builds a black page with an indicator window that carries the instruction, and asks the model at
 * each showing whether to appear at all. The constructor only prepares the two windows; showPage
 * places and shows them, and hidePage takes both away. The indicator's next signal goes straight
 * to onNextPageClicked, its previous signal to the inherited onUserPrevious.
 */
#include "DisplayMaxContrastPageView.h"

#include <QLabel>

#include "DisplayMaxContrastPageModel.h"
#include "DisplayMeasurePatchesUtility.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "QualityIndicator.h"
#include "Utilities.h"

DisplayMaxContrastPageView::DisplayMaxContrastPageView(
    DisplayMaxContrastPageModel* model, ScreenPatchesPainter* painter, QWidget* parent)
    : BaseDeviceView(painter, std::string(), parent)
    , m_model(model)
{
    hide();
    m_indicator = new MonitorCalibrationIndicatorWindow(this);
    m_indicator->setTitle(tr("Profile My Display"));
    m_indicator->qualityIndicator()->setIndicatorImages(
        QStringLiteral(":/Contrast1.png"), QStringLiteral(":/Contrast2.png"));
    m_indicator->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Contrast")));
    auto* label = new QLabel(tr("Set the contrast of your display to its maximum using your display's control panel."));
    label->setWordWrap(true);
    QPalette labelPalette = label->palette();
    labelPalette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
    label->setPalette(labelPalette);
    m_indicator->addWidget(label);
    m_indicator->setQualityIndicatorVisible(false);

    QPalette own = palette();
    own.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(own);
    // Qt paints a child widget's background from its palette only when this is set; without it the
    // black brush could stay unseen.
    setAutoFillBackground(true);

    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayMaxContrastPageView::onUserPrevious);
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &DisplayMaxContrastPageView::onNextPageClicked);
}

void DisplayMaxContrastPageView::showPage(ePageAction action)
{
    // The entering action goes on unchanged, so a user stepping back passes this page backwards. A
    // missing model counts as not needed.
    if (!m_model || !m_model->isPageNeeded()) {
        emit sgChangePage(action);
        return;
    }
    setWindowState(Qt::WindowFullScreen);
    m_displayIndex = m_model->displayId();
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    utility->placeIndicatorWindow(m_indicator, m_displayIndex, true);
    m_indicator->setImage(utility->monitorImage());
    // The page comes up before the indicator window, which is then raised, so that the full-screen
    // page does not cover it.
    show();
    m_indicator->show();
    activateWindow();
    m_indicator->activateWindow();
    m_indicator->raise();
}

void DisplayMaxContrastPageView::hidePage()
{
    hide();
    m_indicator->close();
}

void DisplayMaxContrastPageView::onPreviousPageClicked()
{
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hidePage();
    emit sgChangePage(ePageActionPrevious);
}

void DisplayMaxContrastPageView::onNextPageClicked()
{
    // The reverse of the previous-page order: directly connected receivers do their work while
    // this page is still on screen.
    emit sgChangePage(ePageActionNext);
    hidePage();
}
