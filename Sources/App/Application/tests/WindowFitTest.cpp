// Each step page of every workflow of both programs as a user starts them (program_main, a fresh
// home with the simulation on), in the Basic and the Advanced user mode, in the main window as it
// first opens on a 1280 x 1024 screen without a window manager (offscreen, the frame is the window),
// grown as it grows for its pages: no widget of the page is cut at the window's edge or by the box it
// sits in, no text of a button, box or label is cut short, and no button lies over another.
// Each page is looked at with the help panel beside it, the Measurement pages with their instrument
// panels, the Lighting page with its spectrum and then with its light panel as it opens, calibrated
// and with a light measured; no label's picture is larger than its label. The
// pictures are kept under <build>/test-artifacts/window-fit/. One program run per case: the
// program's singletons live for the process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "EditionStarts.h"
#include "LightingParametersView.h"
#include "MainFrame.h"
#include "MeasurementViewBase.h"
#include "MeasurementWidgetForm.h"
#include "ProgramEdition.h"
#include "ProgramRun.h"
#include "PromptService.h"
#include "WorkflowButton.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

namespace {

using namespace EditionStarts;
using ProgramRun::click;
using ProgramRun::waitFor;

const QRect kScreen(0, 0, 1280, 1024);

QString describe(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    else if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(label->text().left(40));
    return name;
}

QRect inWindow(const QWidget* widget, const QWidget& window)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// Inside an area of its own that scrolls (a list, a text, a view): what it shows is that area's to scroll.
bool scrolledByItsOwnArea(const QWidget* widget, const QWidget* page)
{
    for (const QWidget* up = widget->parentWidget(); up && up != page; up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget()))
            if (area->viewport() == up)
                return true;
    }
    return false;
}

// Where the widget draws, in the window: a label only where its text or picture is (an empty one
// draws nothing; a picture smaller than its label sits where the label aligns it).
QRect drawnPart(const QWidget* widget, const QWidget& window)
{
    const QRect whole = inWindow(widget, window);
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || !label->text().isEmpty() || label->hasScaledContents())
        return whole;
    const QPixmap picture = label->pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return QRect();
    const QRect inside = label->contentsRect().translated(whole.topLeft());
    return QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
        picture.size() / picture.devicePixelRatio(), inside)
        .intersected(inside);
}

// The text a control cannot show whole at its width (or, wrapped, at its height); 0 when it can.
int textShortBy(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return 0;
        if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QCheckBox*>(widget)
            || qobject_cast<const QRadioButton*>(widget))
            return std::max(0, button->sizeHint().width() - button->width());
        return 0;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || label->hasScaledContents())
            return 0;
        if (label->wordWrap())
            return std::max(0, label->heightForWidth(label->width()) - label->height());
        return std::max(0, label->sizeHint().width() - label->width());
    }
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        if (box->currentText().isEmpty())
            return 0;
        // The text shows in the box's field, beside its arrow and within its frame.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        return std::max(0, box->fontMetrics().horizontalAdvance(box->currentText()) - field.width());
    }
    return 0;
}

// The part of a label's picture its label cannot show (the larger of the width and height lacking); 0
// when it shows whole.
int pictureShortBy(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label || label->hasScaledContents())
        return 0;
    const QPixmap picture = label->pixmap(Qt::ReturnByValue);
    if (picture.isNull())
        return 0;
    const QSize size = picture.size() / picture.devicePixelRatio();
    const QRect room = label->contentsRect();
    return std::max({ 0, size.width() - room.width(), size.height() - room.height() });
}

// Every button of the page that lies over another beside it: a row squeezed below what its
// buttons need lays them over each other, each still whole ("Keep Measuren|Save As...").
QStringList buttonsOverEachOther(const QWidget* page)
{
    QStringList over;
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->isWindow())
            continue;
        for (const QObject* sibling : button->parent()->children()) {
            const auto* other = qobject_cast<const QAbstractButton*>(sibling);
            // Each pair once, the right one named first.
            if (!other || other == button || !other->isVisible() || other->isWindow()
                || other->geometry().x() < button->geometry().x()
                || (other->geometry().x() == button->geometry().x() && other < button))
                continue;
            const QRect both = button->geometry().intersected(other->geometry());
            if (!both.isEmpty())
                over << QStringLiteral("%1 lies over %2 by %3 px")
                            .arg(describe(other), describe(button))
                            .arg(both.width());
        }
    }
    return over;
}

// Every visible widget of the page that the window's edge, the box around it or its own width cuts:
// one line each, with by how much.
QStringList cutWidgets(const MainFrame& window, QWidget* page)
{
    const QScrollArea* area = window.ui._scrollArea;
    const QRect viewport = inWindow(area->viewport(), window).intersected(window.rect());
    // A page that scrolls down shows its lower part when scrolled: only its sides must fit.
    const bool scrolls = area->verticalScrollBar()->isVisible();
    QStringList cut;
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0 || widget->isWindow())
            continue;
        if (scrolledByItsOwnArea(widget, page))
            continue;
        const QRect shown = drawnPart(widget, window);
        if (shown.isEmpty())
            continue;
        const QString name = describe(widget);
        const int right = shown.right() - viewport.right();
        const int left = viewport.left() - shown.left();
        const int below = scrolls ? 0 : shown.bottom() - viewport.bottom();
        if (right > 0)
            cut << QStringLiteral("%1: %2 px past the window's right edge").arg(name).arg(right);
        if (left > 0)
            cut << QStringLiteral("%1: %2 px past the page's left edge").arg(name).arg(left);
        if (below > 0)
            cut << QStringLiteral("%1: %2 px below the window's bottom").arg(name).arg(below);
        const QWidget* box = widget->parentWidget();
        if (box) {
            const QRect room = inWindow(box, window);
            const int past = std::max({ shown.right() - room.right(), room.left() - shown.left(),
                shown.bottom() - room.bottom(), room.top() - shown.top() });
            if (past > 0 && right <= 0 && left <= 0 && below <= 0)
                cut << QStringLiteral("%1: %2 px outside %3").arg(name).arg(past).arg(describe(box));
        }
        if (const int lacks = textShortBy(widget); lacks > 0)
            cut << QStringLiteral("%1: its text lacks %2 px").arg(name).arg(lacks);
        if (const int lacks = pictureShortBy(widget); lacks > 0)
            cut << QStringLiteral("%1: its picture lacks %2 px").arg(name).arg(lacks);
    }
    cut << buttonsOverEachOther(page);
    return cut;
}

// The states of a page's panels that are looked at: the page as the step shows it (0), then the
// printer Measurement page with the instrument's panel (the simulated hand-held is plugged at
// start), and the Lighting page's light panel as it opens, calibrated and with a light measured.
int panelStates(QWidget* page)
{
    if (qobject_cast<MeasurementWidgetForm*>(page))
        return 2;
    if (qobject_cast<LightingParametersView*>(page))
        return 4;
    return 1;
}

QPushButton* shownButton(QWidget* panel, const char* text)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->isVisible() && button->isEnabled() && button->text() == QLatin1String(text))
            return button;
    return nullptr;
}

// Brings the page's panels into the state (1 and up) after the one before.
void reachPanelState(QWidget* page, int state)
{
    if (auto* measuring = qobject_cast<MeasurementWidgetForm*>(page)) {
        EXPECT_TRUE(waitFor([measuring] { return measuring->hostedPage() && measuring->hostedPage()->isVisible(); }))
            << "the Measurement page hosts no instrument panel";
    }
    auto* lighting = qobject_cast<LightingParametersView*>(page);
    if (!lighting)
        return;
    QWidget* light = lighting->findChild<QWidget*>(QStringLiteral("devicePage"));
    ASSERT_NE(light, nullptr);
    if (state == 1) {
        auto* sources = lighting->findChild<QComboBox*>(QStringLiteral("cbIlluminantType"));
        ASSERT_NE(sources, nullptr);
        auto* panels = lighting->findChild<QStackedWidget*>(QStringLiteral("illuminantStackedWidget"));
        ASSERT_NE(panels, nullptr);
        // The fourth source measures the light with the instrument's panel.
        ASSERT_GT(sources->count(), 3);
        sources->setCurrentIndex(3);
        QMetaObject::invokeMethod(sources, "activated", Q_ARG(int, 3));
        EXPECT_TRUE(waitFor([panels, light] { return panels->currentWidget() == light && light->isVisible(); }))
            << "the light panel did not open";
        waitFor([&] { return shownButton(light, "Calibrate") || shownButton(light, "Keep Measurement"); }, 5000);
        return;
    }
    if (state == 2) {
        if (QPushButton* calibrate = shownButton(light, "Calibrate"))
            click(calibrate);
        EXPECT_TRUE(waitFor([light] {
            auto* keep = light->findChild<QPushButton*>(QStringLiteral("keepMeasurementButton"));
            return keep && keep->isVisible();
        })) << "the light panel shows no reading to keep";
        return;
    }
    EXPECT_TRUE(waitFor([light] { return shownButton(light, "Measure"); })) << "the light panel offers no Measure";
    if (QPushButton* measure = shownButton(light, "Measure"))
        click(measure);
    EXPECT_TRUE(waitFor([light] { return shownButton(light, "Keep Measurement"); }))
        << "the light panel keeps no measured light";
}

// The Lighting page's light panel closed again, so that the instrument leaves it.
void closeThePanels(QWidget* page)
{
    if (auto* lighting = qobject_cast<LightingParametersView*>(page)) {
        auto* sources = lighting->findChild<QComboBox*>(QStringLiteral("cbIlluminantType"));
        sources->setCurrentIndex(0);
        QMetaObject::invokeMethod(sources, "activated", Q_ARG(int, 0));
    }
}

// Each step of the open workflow as the step bar shows it, the window at the screen's size.
void walkTheSteps(MainFrame& window, const QString& folder, const QString& start, QStringList& cuts, int& pages)
{
    QList<int> steps;
    for (WorkflowButton* button : window.ui._workflowFrame->stepList())
        steps << int(button->workflowStep);
    for (int step : steps) {
        SCOPED_TRACE(step);
        WorkflowButton* button = nullptr;
        for (WorkflowButton* shown : window.ui._workflowFrame->stepList())
            if (int(shown->workflowStep) == step)
                button = shown;
        if (button && window.currentStep() != step && button->isVisible() && button->isEnabled())
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        // A step that waits for data is opened by the window's own step switch.
        if (window.currentStep() != step)
            window.onWorkflowButtonPressed(eWorkflowStep(step));
        QWidget* page = window.ui._scrollArea->widget();
        if (window.currentStep() != step || !page)
            continue;
        // The help beside the page, the widest of the left panels.
        if (window.ui.leftAssetStackWidget->currentWidget() != window.ui.helpPage) {
            MainFrame::helpPanelShown = false;
            window.onHelpButtonClicked();
            settle(window);
        }
        // As the step shows it, then in each state of the page's panels.
        const int states = panelStates(page);
        for (int state = 0; state < states; ++state) {
            QApplication::processEvents();
            if (state > 0)
                reachPanelState(page, state);
            window.growToShowPage(kScreen);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
            ++pages;
            EXPECT_TRUE(kScreen.contains(window.frameGeometry())) << "the window leaves the screen";
            const QString shown = QStringLiteral("%1-step-%2%3")
                                      .arg(start)
                                      .arg(step)
                                      .arg(state > 0 ? QStringLiteral("-panels-%1").arg(state) : QString());
            for (const QString& line : cutWidgets(window, page))
                cuts << QStringLiteral("%1 (%2): %3").arg(shown, QLatin1String(page->metaObject()->className()), line);
            ProgramRun::savePicture(window, ProgramRun::artifactPath(folder, shown + QStringLiteral(".png")));
        }
        closeThePanels(page);
    }
}

void goHome(MainFrame& window)
{
    click(window.homeButton());
    EXPECT_TRUE(waitFor([&window] { return window.currentStep() == eStepLandingsPage; }));
    settle(window);
}

void walkEveryWorkflow(MainFrame& window, ProgramEdition edition, bool advanced, const QString& folder)
{
    // The size and place the window first opens at on that screen, which a user without a window
    // manager cannot change.
    window.fitFirstWindow(kScreen);
    QApplication::processEvents();
    ASSERT_TRUE(kScreen.contains(window.frameGeometry()));
    const QRect opened = window.frameGeometry();
    QStringList cuts;
    int pages = 0;
    QList<const Start*> starts;
    if (advanced) {
        auto* mode = window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton"));
        click(mode);
        settle(window);
        openTheSections(window);
        settle(window);
        // The printer starts are for the printer type chosen: a CMYK printer has them all.
        if (window.ui.cbColorSpace->isVisible())
            ProgramRun::choose(window.ui.cbColorSpace, window.ui.cbColorSpace->itemText(1));
        for (const Start& start : kSelectorStarts)
            starts << &start;
    } else {
        for (const Start& start : kLandingStarts)
            starts << &start;
    }
    for (const Start* start : starts) {
        if (!offered(*start, edition))
            continue;
        SCOPED_TRACE(start->control);
        auto* control = window.findChild<QAbstractButton*>(QLatin1String(start->control));
        // The editor is offered once the firmware check has found the edition's monitor.
        if (!control || !control->isVisible())
            continue;
        click(control);
        if (!waitFor([&window] { return window.currentStep() != eStepLandingsPage; }))
            continue;
        settle(window);
        walkTheSteps(window, folder, QLatin1String(start->control), cuts, pages);
        goHome(window);
        if (WorkflowSettings::instance()->useEasyMode() == advanced) {
            click(window.findChild<QAbstractButton*>(advanced ? QStringLiteral("_proModeButton")
                                                               : QStringLiteral("_easyModeButton")));
            settle(window);
            if (advanced)
                openTheSections(window);
        }
    }
    EXPECT_GE(pages, 4);
    EXPECT_TRUE(cuts.isEmpty()) << cuts.size() << " cut in the window opened at " << opened.x() << ',' << opened.y()
                                << ' ' << opened.width() << 'x' << opened.height() << ":\n"
                                << cuts.join('\n').toStdString();
}

void runTheProgram(ProgramEdition edition, bool advanced, const char* folder)
{
    ProgramRun::FreshHome home;
    ASSERT_TRUE(home.isValid());
    chooseProgramEdition(edition);
    Customization::resetForTests();
    ProgramRun::RecordingPrompts prompts;
    PromptService::setInstance(&prompts);
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] {
        WorkflowSettings::instance()->setCheckUpdatesAtStartup(false);
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        walkEveryWorkflow(window, edition, advanced, QStringLiteral("window-fit/") + QLatin1String(folder));
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
    chooseProgramEdition(ProgramEdition::MonitorMaker);
}

TEST(WindowFit, EveryPageOfTheSuitesBasicWorkflowsFitTheFirstWindowOnA1280By1024Screen)
{
    runTheProgram(ProgramEdition::Suite, false, "velquor-basic");
}

TEST(WindowFit, EveryPageOfTheSuitesAdvancedWorkflowsFitTheFirstWindowOnA1280By1024Screen)
{
    runTheProgram(ProgramEdition::Suite, true, "velquor-advanced");
}

TEST(WindowFit, EveryPageOfTheMonitorMakersBasicWorkflowsFitTheFirstWindowOnA1280By1024Screen)
{
    runTheProgram(ProgramEdition::MonitorMaker, false, "tonemill-basic");
}

TEST(WindowFit, EveryPageOfTheMonitorMakersAdvancedWorkflowsFitTheFirstWindowOnA1280By1024Screen)
{
    runTheProgram(ProgramEdition::MonitorMaker, true, "tonemill-advanced");
}

} // namespace
