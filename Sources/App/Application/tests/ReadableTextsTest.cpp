// Every text a new user sees can be read: the real program (program_main) on a fresh home, the
// landing page, the display road's steps up to the Measurement step with its instrument panel absent,
// ready and measuring, the full-screen run's pages, every step of every road, the profile pages'
// profile list, the monitor pages Load Calibration and Advanced Calibration Editor, and the
// program's boxes and dialogs, Qt's file dialogs over the pages that ask for files, each shown as its
// page shows it; each enabled and disabled, the window's own buttons disabled one by one, each button
// under the mouse and pressed, each visible text (the items of lists, trees and tables, group box
// titles, tabs and the plots' titles and axes too) against its ground at 4.5:1; and each radio
// button's checked indicator told from its unchecked one over most of its face, not by a dot alone.
// One row per edition; the program's singletons live for the process, so each row is a test of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>

#include <lcms2.h>

#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include "CGATSOptionsDialog.h"
#include "ConfirmationMessage.h"
#include "CustomWhitePointDialog.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "DisplayDeviceFactory.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasurementView.h"
#include "DragIntroWidget.h"
#include "Exception.h"
#include "FileChoiceService.h"
#include "FullScreenStackedWidget.h"
#include "HeadsUpHelpWidget.h"
#include "IDEAllianceOptionsDialog.h"
#include "IlluminationModeList.h"
#include "Instruments/InstrumentClient.h"
#include "LandingsView.h"
#include "LinkProfileModel.h"
#include "LinkProfileView.h"
#include "LutsErrorView.h"
#include "MainFrame.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "ProgramEdition.h"
#include "ProgramMain.h"
#include "ProgramRun.h"
#include "ProgramSimulation.h"
#include "PromptService.h"
#include "ReadableText.h"
#include "ResolveMismatchDialog.h"
#include "ScopedEnv.h"
#include "SelectMeasurementConditionDialog.h"
#include "SlidingStackedWidget.h"
#include "StepPages.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

namespace {

using ProgramRun::click;
using ProgramRun::FreshHome;
using ProgramRun::RecordingPrompts;
using ProgramRun::waitFor;

// A plot's titles and its axes' titles and labels, each taken off by drawing it in no colour, which
// leaves the plot's layout as it is.
ReadableText::ShownText plotText(QWidget* widget)
{
    const auto unseen = [](QwtText text) {
        text.setColor(Qt::transparent);
        return text;
    };
    if (auto* label = qobject_cast<QwtTextLabel*>(widget)) {
        const QwtText text = label->text();
        if (text.text().trimmed().isEmpty())
            return {};
        return { text.text(), [label, blank = unseen(text)] { label->setText(blank); },
            [label, text] { label->setText(text); } };
    }
    auto* scale = qobject_cast<QwtScaleWidget*>(widget);
    QwtScaleDraw* draw = scale ? scale->scaleDraw() : nullptr;
    if (!draw)
        return {};
    const QwtText title = scale->title();
    const bool labels = draw->hasComponent(QwtAbstractScaleDraw::Labels);
    QStringList texts { title.text() };
    if (labels)
        for (double tick : draw->scaleDiv().ticks(QwtScaleDiv::MajorTick))
            texts << draw->label(tick).text();
    // The title first, while the labels still hold their place, so that nothing moves.
    return { texts.join(QLatin1Char(' ')).trimmed(),
        [scale, draw, blank = unseen(title)] {
            scale->setTitle(blank);
            draw->enableComponent(QwtAbstractScaleDraw::Labels, false);
            scale->update();
        },
        [scale, draw, title, labels] {
            draw->enableComponent(QwtAbstractScaleDraw::Labels, labels);
            scale->setTitle(title);
            scale->update();
        } };
}

struct Edition {
    const char* name;
    std::function<Customization*()> make;
};

void PrintTo(const Edition& edition, std::ostream* out)
{
    *out << edition.name;
}

const Edition kEditions[] = {
    // The two programs' editions: the monitor maker's, and the suite's with every hook's default answer.
    { "Ordvane", [] { return makeEdition(ProgramEdition::MonitorMaker); } },
    { "Suite", [] { return makeEdition(ProgramEdition::Suite); } },
};

// What the walk read, and what could not be read.
class Reading {
public:
    explicit Reading(const char* edition)
        : m_edition(QString::fromLatin1(edition))
    {
    }

    // The window's texts as they are, then the page's once more with the page disabled.
    void window(QWidget* window, const QString& page, QWidget* disabledPart = nullptr)
    {
        QApplication::processEvents();
        save(window, page);
        m_faults << ReadableText::unreadableTexts(window, page, &m_read);
        // Each list once, the first time its box is seen open to the user.
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            const QString name = ReadableText::describe(box);
            if (box->isVisible() && box->isEnabled() && box->count() > 0 && !m_openedLists.contains(name)) {
                m_openedLists.insert(name);
                m_faults << ReadableText::unreadablePopupItems(box, page + QLatin1Char(' ') + name, &m_read);
            }
        }
        radioButtons(window, page);
        if (!disabledPart)
            return;
        disabledButtons(window, disabledPart, page);
        disabledPart->setEnabled(false);
        QApplication::processEvents();
        save(window, page + QStringLiteral(" disabled"));
        m_faults << ReadableText::unreadableTexts(disabledPart, page + QStringLiteral(" disabled"), &m_read);
        disabledPart->setEnabled(true);
        QApplication::processEvents();
    }

    // The window's own buttons around the page (Save, Next, the selector's entries), each once, disabled
    // as a step leaves them when it cannot act yet, with the labels they hold.
    void disabledButtons(QWidget* window, QWidget* page, const QString& name)
    {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            const QString described = ReadableText::describe(button);
            if (!button->isVisible() || !button->isEnabled() || page->isAncestorOf(button)
                || m_disabledButtons.contains(described))
                continue;
            m_disabledButtons.insert(described);
            button->setEnabled(false);
            QApplication::processEvents();
            m_faults << ReadableText::unreadableTexts(button, name + QStringLiteral(" disabled button"), &m_read);
            button->setEnabled(true);
        }
        QApplication::processEvents();
    }

    // Each radio button once: its checked state stands out from its unchecked one over most of the
    // indicator, and the unchecked one from its ground.
    void radioButtons(QWidget* window, const QString& page)
    {
        for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
            const QString described = ReadableText::describe(radio);
            if (!radio->isVisible() || m_radios.contains(described))
                continue;
            m_radios.insert(described);
            ++m_read;
            if (const QString fault = ReadableText::radioShortfall(ReadableText::compareRadioStates(radio));
                !fault.isEmpty())
                m_faults << page + QStringLiteral(": ") + described + QStringLiteral(" \"") + radio->text().left(40)
                        + QStringLiteral("\"") + (radio->isEnabled() ? QString() : QStringLiteral(" (disabled)"))
                        + fault;
        }
    }

    // A file dialog as Qt makes it for a page: read while it is open, then cancelled.
    void fileDialog(const QString& page)
    {
        QFileDialog* dialog = nullptr;
        EXPECT_TRUE(waitFor([&dialog] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        })) << page.toStdString();
        if (!dialog)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        window(dialog, QStringLiteral("file dialog ") + page, dialog);
        dialog->reject();
    }

    void mainWindow(MainFrame& frame, const QString& page)
    {
        // The side panel is read once it stands still, the step bar's mark once it is on its step.
        SlidingStackedWidget* panel = frame.ui.leftAssetStackWidget;
        EXPECT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
        QParallelAnimationGroup* mark = frame.ui._workflowFrame->indicatorAnimation();
        EXPECT_TRUE(waitFor([mark] { return !mark || mark->state() != QAbstractAnimation::Running; }));
        // A help overlay is read by itself; the page's texts once it has gone, as the user reads them.
        QList<QWidget*> overlays;
        for (QWidget* overlay : frame.findChildren<QWidget*>())
            if ((qobject_cast<HeadsUpHelpWidget*>(overlay) || qobject_cast<DragIntroWidget*>(overlay))
                && overlay->isVisible())
                overlays << overlay;
        for (QWidget* overlay : overlays)
            m_faults << ReadableText::unreadableTexts(overlay, page + QStringLiteral(" help"), &m_read);
        for (QWidget* overlay : overlays)
            overlay->hide();
        window(&frame, page, frame.ui._scrollArea->widget());
        for (QWidget* overlay : overlays)
            overlay->show();
        if (onPage && frame.ui._scrollArea->widget())
            onPage(frame.ui._scrollArea->widget());
    }

    // One part of a window, read where the window draws it.
    void part(QWidget* part, const QString& page)
    {
        QApplication::processEvents();
        save(part->window(), page);
        m_faults << ReadableText::unreadableTexts(part, page, &m_read);
    }

    // What else is read of each page the main window shows.
    std::function<void(QWidget*)> onPage;

    // A box or dialog the program runs, shown as it would be shown but not modally, read and closed.
    void dialog(QDialog& dialog)
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QString name = QLatin1String(dialog.metaObject()->className()) + QLatin1Char(' ') + dialog.windowTitle();
        window(&dialog, QStringLiteral("dialog ") + name.simplified(), &dialog);
        dialog.hide();
    }

    const QStringList& faults() const { return m_faults; }
    int read() const { return m_read; }

private:
    void save(QWidget* window, const QString& page)
    {
        QString name = page;
        for (QChar& c : name)
            if (!c.isLetterOrNumber())
                c = QLatin1Char('-');
        ProgramRun::savePicture(*window,
            ProgramRun::artifactPath(
                QStringLiteral("readable-texts/") + m_edition, name.toLower() + QStringLiteral(".png")));
    }

    QString m_edition;
    QSet<QString> m_openedLists;
    QSet<QString> m_disabledButtons;
    QSet<QString> m_radios;
    QStringList m_faults;
    int m_read = 0;
};

// Boxes written down as the recording service does, and each box and dialog the program runs read
// on the way: the boxes as the program's own prompt service makes them.
class ReadingPrompts : public RecordingPrompts {
public:
    explicit ReadingPrompts(Reading& reading)
        : m_reading(reading)
    {
    }
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        MessageBoxPromptService::prompt(parent, icon, title, text, buttons, defaultButton);
        return RecordingPrompts::prompt(parent, icon, title, text, buttons, defaultButton);
    }
    int exec(QDialog& dialog) override
    {
        m_reading.dialog(dialog);
        return RecordingPrompts::exec(dialog);
    }

private:
    Reading& m_reading;
};

// The file dialogs the program shows, each read while it is open and then cancelled.
class ReadingFileDialogs : public FileDialogChoiceService {
public:
    explicit ReadingFileDialogs(Reading& reading)
        : m_reading(reading)
    {
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        readWhenOpen(caption);
        return FileDialogChoiceService::openFileName(parent, caption, folder, filter);
    }
    QString openFileNameWithFilter(QWidget* parent, const QString& caption, const QString& folder,
        const QString& filter, QString* selectedFilter) override
    {
        readWhenOpen(caption);
        return FileDialogChoiceService::openFileNameWithFilter(parent, caption, folder, filter, selectedFilter);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        readWhenOpen(caption);
        return FileChoiceService::saveFileName(parent, caption, folder, filter);
    }
    QString saveFileNameWithFilter(QWidget* parent, const QString& caption, const QString& folder,
        const QString& filter, QString* selectedFilter) override
    {
        readWhenOpen(caption);
        return FileDialogChoiceService::saveFileNameWithFilter(parent, caption, folder, filter, selectedFilter);
    }
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder) override
    {
        readWhenOpen(caption);
        return FileChoiceService::existingDirectory(parent, caption, folder);
    }
    int shown = 0;

private:
    void readWhenOpen(const QString& caption)
    {
        ++shown;
        QTimer::singleShot(0, [this, caption] { m_reading.fileDialog(caption); });
    }
    Reading& m_reading;
};

// The files a page asks for, opened and saved with the page as the dialogs' parent, as its buttons
// open them; once for each kind of page.
void readTheFileDialogs(QWidget* page, ReadingFileDialogs& files, QSet<QString>& read)
{
    const QString name = QLatin1String(page->metaObject()->className());
    if (read.contains(name))
        return;
    read << name;
    const QString folder = QDir::homePath();
    const int before = files.shown;
    FileChoiceService::getOpenFileName(
        page, QStringLiteral("Open ") + name, folder, QStringLiteral("ICC Profiles (*.icc *.icm)"));
    FileChoiceService::getSaveFileName(
        page, QStringLiteral("Save ") + name, folder, QStringLiteral("PDF Files (*.pdf)"));
    FileChoiceService::getExistingDirectory(page, QStringLiteral("Folder ") + name, folder);
    EXPECT_EQ(files.shown, before + 3);
}

DisplayMeasurementView* measurementPage(MainFrame& window)
{
    return qobject_cast<DisplayMeasurementView*>(window.ui._scrollArea->widget());
}

// The instrument panel's title of the Measurement step that is visible.
QString instrumentTitle(QWidget* page)
{
    for (QLabel* title : page->findChildren<QLabel*>(QStringLiteral("lblTitle")))
        if (title->isVisible())
            return title->text();
    return QString();
}

void walkTheDisplayRoad(MainFrame& window, RecordingPrompts& prompts, Reading& reading, QSet<int>& read)
{
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    // Large enough for each page to show most of its texts unscrolled.
    window.resize(1600, 1100);
    reading.mainWindow(window, QStringLiteral("landing"));
    // The selector's list of every workflow, as the Advanced user mode shows it.
    auto* advanced = window.findChild<QRadioButton*>(QStringLiteral("_proModeButton"));
    auto* basic = window.findChild<QRadioButton*>(QStringLiteral("_easyModeButton"));
    ASSERT_NE(advanced, nullptr);
    ASSERT_NE(basic, nullptr);
    click(advanced);
    EXPECT_TRUE(advanced->isChecked());
    reading.mainWindow(window, QStringLiteral("landing advanced"));
    click(basic);
    EXPECT_TRUE(basic->isChecked());
    // The application information with the update button.
    auto* info = window.findChild<QAbstractButton*>(QStringLiteral("_appInfoButton"));
    ASSERT_NE(info, nullptr);
    click(info);
    auto* update = window.findChild<QAbstractButton*>(QStringLiteral("_btnCheckUpdate"));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(waitFor([update] { return update->isVisible(); }));
    reading.mainWindow(window, QStringLiteral("landing application info"));

    click(window.ui._displayProfilingButton);
    ASSERT_NE(window.currentStep(), eStepLandingsPage) << "the display workflow did not open";
    for (int steps = 0; steps < 6 && !measurementPage(window); ++steps) {
        const eWorkflowStep before = window.currentStep();
        read << before;
        reading.mainWindow(window, QStringLiteral("display step %1").arg(int(before)));
        click(window.ui._nextButton);
        ASSERT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
        ASSERT_NE(window.currentStep(), before) << "step " << int(before) << " refused to go on";
    }
    DisplayMeasurementView* page = measurementPage(window);
    ASSERT_NE(page, nullptr);
    read << window.currentStep();

    // The instrument panel in each of its states: ready, absent, ready again.
    EXPECT_TRUE(waitFor([page] { return instrumentTitle(page) == QStringLiteral("Device ready"); }))
        << instrumentTitle(page).toStdString();
    reading.mainWindow(window, QStringLiteral("measurement ready"));
    Instruments::InstrumentClient* colorimeter = simulatedInstrument("lm3");
    ASSERT_NE(colorimeter, nullptr);
    colorimeter->instrument().unplug();
    EXPECT_TRUE(waitFor([page] { return instrumentTitle(page) != QStringLiteral("Device ready"); }));
    reading.mainWindow(window, QStringLiteral("measurement absent"));
    colorimeter->instrument().plug();
    EXPECT_TRUE(waitFor([page] { return instrumentTitle(page) == QStringLiteral("Device ready"); }))
        << instrumentTitle(page).toStdString();

    // Measuring: the full-screen run's pages, each read once as it comes up.
    auto* start = page->findChild<QPushButton*>(QStringLiteral("btnStartMeasurement"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(waitFor([start] { return start->isVisible() && start->isEnabled(); }));
    FullScreenStackedWidget* run = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FullScreenStackedWidget*>(top))
            run = found;
    ASSERT_NE(run, nullptr);
    bool ended = false;
    QObject::connect(
        run, qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone), run, [&ended](bool) { ended = true; });
    QObject::connect(run, &FullScreenStackedWidget::sgProcessComplete, run, [&ended] { ended = true; });
    click(start);
    reading.mainWindow(window, QStringLiteral("measurement measuring"));
    QStringList seen;
    waitFor(
        [&] {
            QObject* current = run->devices() ? run->devices()->currentPage() : nullptr;
            auto* shown = qobject_cast<QWidget*>(current);
            const QString name = current ? QLatin1String(current->metaObject()->className()) : QString();
            if (shown && shown->isVisible() && !seen.contains(name)) {
                seen << name;
                // The run's pages are windows of their own, the indicator with Previous and Next inside.
                reading.window(shown->window(), QStringLiteral("run ") + name, shown);
            }
            // The user goes on where a page asks for it (instructions, the brightness loop).
            auto* indicator = shown ? shown->findChild<MonitorCalibrationIndicatorWindow*>() : nullptr;
            if (auto* instruction = qobject_cast<DisplayInstructionPageView*>(current))
                indicator = instruction->indicatorWindow();
            if (indicator && indicator->isVisible() && indicator->nextButton()->isVisible()
                && indicator->nextButton()->isEnabled())
                indicator->nextButton()->click();
            return ended;
        },
        120000);
    EXPECT_TRUE(ended) << "run pages seen: " << seen.join(' ').toStdString();
    EXPECT_FALSE(seen.isEmpty());
    ASSERT_TRUE(waitFor([page] { return page->isVisible(); }));
    reading.mainWindow(window, QStringLiteral("measurement measured"));
    // Each sentence a run that did not complete leaves on the page, where the user learns what happened.
    for (const eRunEnd why : { eRunEnd::Cancelled, eRunEnd::InstrumentLost, eRunEnd::StepFailed })
        for (const bool restored : { true, false }) {
            page->showRunEnd(why, restored);
            EXPECT_TRUE(page->runEndLabel()->isVisible());
            reading.part(page->runEndLabel(),
                QStringLiteral("measurement run end %1 %2").arg(int(why)).arg(restored ? "back" : "not back"));
        }
    page->showRunEnd(eRunEnd::Completed, true);
    if (ended && window.ui._nextButton->isEnabled()) {
        click(window.ui._nextButton);
        read << window.currentStep();
        reading.mainWindow(window, QStringLiteral("display step %1").arg(int(window.currentStep())));
    }
    prompts.boxes.clear();
}

// The profile page's list of profiles to compare, opened as its compare button opens it, where the page
// has one; once per page.
void readTheProfileList(QWidget* page, Reading& reading, QSet<QString>& opened)
{
    QWidget* profile = page->inherits("IccProfileView") ? page : nullptr;
    for (QWidget* child : page->findChildren<QWidget*>())
        if (!profile && child->inherits("IccProfileView"))
            profile = child;
    const QString name = profile ? QLatin1String(profile->metaObject()->className()) : QString();
    if (!profile || opened.contains(name))
        return;
    opened << name;
    ASSERT_TRUE(QMetaObject::invokeMethod(profile, "on_compareProfileButton_clicked"));
    QDialog* list = nullptr;
    for (QDialog* dialog : profile->findChildren<QDialog*>())
        if (dialog->inherits("EditProfileList"))
            list = dialog;
    if (!list || !list->isVisible())
        return;
    reading.window(list, QStringLiteral("profile list ") + name, list);
    list->hide();
}

// Every step of the open road the step bar lists, shown as its step button shows it; a step the bar
// does not take yet (it waits for data) by the window's own step switch, and a page the window does
// not show then, as laid out in its centre for the reading only.
void readEveryStep(MainFrame& window, RecordingPrompts& prompts, Reading& reading, const QString& road, QSet<int> read,
    QSet<QString>& profileLists)
{
    const QList<WorkflowButton*> steps = window.ui._workflowFrame->stepList();
    EXPECT_FALSE(steps.isEmpty()) << road.toStdString();
    const int type = WorkflowModel::getCurrentWorkflowType();
    for (WorkflowButton* button : steps) {
        const eWorkflowStep step = button->workflowStep;
        if (read.contains(step))
            continue;
        read << step;
        if (window.currentStep() != step && button->isVisible() && button->isEnabled())
            click(button);
        if (window.currentStep() != step)
            window.onWorkflowButtonPressed(step);
        prompts.boxes.clear();
        const QString name = QStringLiteral("%1 step %2").arg(road).arg(int(step));
        QScrollArea* centre = window.ui._scrollArea;
        QWidget* page = window.stepPage(stepPageRow(step, type, false).page);
        const bool lent = window.currentStep() != step && page && centre->widget() != page;
        QWidget* shown = lent ? centre->takeWidget() : nullptr;
        if (lent) {
            centre->setWidget(page);
            page->show();
        }
        EXPECT_NE(centre->widget(), nullptr) << name.toStdString() << " shows no page";
        if (centre->widget()) {
            reading.mainWindow(window, name);
            readTheProfileList(centre->widget(), reading, profileLists);
        }
        if (lent) {
            centre->takeWidget();
            if (shown)
                centre->setWidget(shown);
        }
    }
}

// The other roads of the landing page and the selector, each read through every step.
const struct {
    const char* name;
    void (MainFrame::*start)();
} kRoads[] = {
    { "display qa", &MainFrame::on_btnDisplayQA_clicked },
    { "display uniformity", &MainFrame::on_btnDisplayUniformity_clicked },
    { "projector profiling", &MainFrame::on_btnProjectorProfiling_clicked },
    { "projector qa", &MainFrame::on_btnProjectorQA_clicked },
    { "printer profiling", &MainFrame::on_btnPrinterProfiling_clicked },
    { "printer qa", &MainFrame::on_btnPrinterQA_clicked },
    { "printer linearization", &MainFrame::on_btnPrinterLinearization_clicked },
    { "printer obc profiling", &MainFrame::on_btnPrinterOBCProfiling_clicked },
    { "printer profile optimization", &MainFrame::on_btnPrinterProfileOptimization_clicked },
    { "printer measure chart", &MainFrame::on_btnPrinterMeasureChart_clicked },
    { "lighting", &MainFrame::on_btnLighting_clicked },
    { "mosaix proof", &MainFrame::on_btnMosaixProof_clicked },
    { "scanner profiling", &MainFrame::on_btnScannerProfiling_clicked },
    { "device link", &MainFrame::on_btnLinkProfiling_clicked },
    { "data analysis", &MainFrame::on_btnDataAnalysis_clicked },
    { "patch set editor", &MainFrame::on_btnPatchSetEditor_clicked },
};

void goHome(MainFrame& window)
{
    if (window.currentStep() == eStepLandingsPage)
        return;
    click(window.homeButton());
    ASSERT_TRUE(waitFor([&window] { return window.currentStep() == eStepLandingsPage; }));
}

void readTheOtherRoads(MainFrame& window, RecordingPrompts& prompts, Reading& reading, QSet<QString>& profileLists)
{
    for (const auto& road : kRoads) {
        goHome(window);
        if (::testing::Test::HasFatalFailure())
            return;
        prompts.boxes.clear();
        (window.*road.start)();
        EXPECT_NE(window.currentStep(), eStepLandingsPage) << road.name << " did not open";
        if (window.currentStep() != eStepLandingsPage)
            readEveryStep(window, prompts, reading, QLatin1String(road.name), {}, profileLists);
        prompts.boxes.clear();
    }
}

void readTheMonitorPages(MainFrame& window, Reading& reading)
{
    goHome(window);
    window.on_btnLoadCalibration_clicked();
    if (QWidget* page = window.stepPage(QStringLiteral("LoadCalibrationView")); page && page->isVisible())
        reading.mainWindow(window, QStringLiteral("load calibration"));
    goHome(window);
    window.on_btnAdvancedEditor_clicked();
    if (QWidget* page = window.stepPage(QStringLiteral("AdvancedEditorView")); page && page->isVisible())
        reading.mainWindow(window, QStringLiteral("advanced calibration editor"));
}

// The program's dialogs, each made and run as the page that asks opens it; the menu bar's by its
// menu.
const struct {
    const char* name;
    std::function<void(MainFrame&)> open;
} kDialogs[] = {
    { "about", [](MainFrame& window) { window.menuAction(QStringLiteral("actionAbout"))->trigger(); } },
    { "preferences", [](MainFrame& window) { window.menuAction(QStringLiteral("actionPreferences"))->trigger(); } },
    { "measurement condition", [](MainFrame&) { askMeasurementConditionInDialog(); } },
    { "calibration standard",
        [](MainFrame&) {
            // What the program recommends for imported spectral data of no known standard.
            int target = 6, source = 0;
            try {
                CxfWrapper::getInstance()->askCalibrationStandard(target, source, true, false, 0);
            } catch (const Exception&) {
            }
        } },
    { "declared standard",
        [](MainFrame&) {
            int target = 0, source = 0;
            try {
                CxfWrapper::getInstance()->askDeclaredStandard(
                    QStringLiteral("The measurement file does not name its calibration standard."), target, source);
            } catch (const Exception&) {
            }
        } },
    { "measurement group",
        [](MainFrame&) {
            QString chosen;
            CxfWrapper::getInstance()->askMeasurementType(
                { QStringLiteral("M0_Measurement"), QStringLiteral("M1_Measurement") }, chosen);
        } },
    { "training video",
        [](MainFrame& window) {
            if (auto* landing = window.findChild<LandingsView*>())
                landing->pickVideo({ QStringLiteral("Display Profiling"), QStringLiteral("Printer Profiling") });
        } },
    { "export options",
        [](MainFrame&) {
            TestChartInfo chart;
            CGATSOptionsDialog dialog(&chart, CGATSOptionsInfo(), QApplication::activeWindow());
            PromptService::run(dialog);
        } },
    { "tab delimited file",
        [](MainFrame&) {
            TestChartInfo chart;
            TabDelimitedFileDialog dialog(&chart, TabDelimitedInfo(), QApplication::activeWindow());
            PromptService::run(dialog);
        } },
    { "job information",
        [](MainFrame&) {
            IDEAllianceOptionsDialog dialog(IDEAllianceOptionsInfo(), QApplication::activeWindow());
            PromptService::run(dialog);
        } },
    { "measurement condition mismatch",
        [](MainFrame&) {
            ResolveMismatchDialog dialog(QApplication::activeWindow());
            dialog.setMessage(QObject::tr("Measurement Condition Mismatch.\n\nThis can increase color deviations on "
                                          "papers that contain Optical Brightening Agents.\n"));
            ZVCT::IlluminationModeList conditions;
            conditions << eIlluminationM0 << eIlluminationM1 << eIlluminationM2;
            for (int choice : { 1, 2 }) {
                dialog.setLabel(choice, choice == 1 ? QObject::tr("Reference") : QObject::tr("Sample"));
                dialog.loadChoices(choice, conditions.toStringList(eIllumStringLong));
                dialog.setCurrentChoice(choice, choice - 1);
            }
            dialog.setAdvice(QObject::tr("\nFor best results, select a pair of measurement conditions that match."));
            PromptService::run(dialog);
        } },
    { "install as printer color mode",
        [](MainFrame&) {
            // The driver list asks a print service: one nobody runs, never the machine's.
            const ScopedEnv cups(
                "CUPS_SERVER", QFile::encodeName(QDir::home().filePath(QStringLiteral("nobody.sock"))));
            const QString link = QDir::home().filePath(QStringLiteral("Built Link.icc"));
            cmsHPROFILE profile = cmsCreate_sRGBProfile();
            ASSERT_TRUE(cmsSaveProfileToFile(profile, QFile::encodeName(link).constData()));
            cmsCloseProfile(profile);
            LinkProfileModel model;
            LinkProfileView page(&model);
            model.setCurrentProfilePath(link);
            page.onInstallColorMode();
        } },
    { "custom white point",
        [](MainFrame&) {
            CustomWhitePointDialog dialog(QApplication::activeWindow());
            PromptService::run(dialog);
        } },
    { "profile install error",
        [](MainFrame&) {
            LutsErrorView view(QApplication::activeWindow(), QStringLiteral("The profile could not be installed."));
            PromptService::run(view);
        } },
    { "saved measurements note",
        [](MainFrame&) {
            ConfirmationMessage message(QMessageBox::Information, Customization::getInstance()->applicationName(),
                QObject::tr("Please note: It is not recommended to use saved measurements to create display profiles."),
                QObject::tr("Do not remind me again"), QMessageBox::Ok, QApplication::activeWindow());
            PromptService::run(message);
        } },
};

void readTheDialogs(MainFrame& window, RecordingPrompts& prompts)
{
    goHome(window);
    window.activateWindow();
    EXPECT_TRUE(waitFor([&window] { return QApplication::activeWindow() == &window; }));
    for (const auto& dialog : kDialogs) {
        prompts.boxes.clear();
        dialog.open(window);
        EXPECT_FALSE(prompts.boxes.isEmpty()) << dialog.name << " did not open";
    }
    prompts.boxes.clear();
}

class ReadableTexts : public ::testing::TestWithParam<Edition> { };

TEST_P(ReadableTexts, EveryTextOfEveryPageStandsOutFromItsGround)
{
    FreshHome home;
    ASSERT_TRUE(home.isValid());
    // The plots' texts are read too.
    ReadableText::textReaders() = { plotText };
    Customization::setInstanceForTests(GetParam().make());
    Reading reading(GetParam().name);
    ReadingPrompts prompts(reading);
    PromptService::setInstance(&prompts);
    ReadingFileDialogs files(reading);
    FileChoiceService::setInstance(&files);
    QSet<QString> fileDialogPages;
    reading.onPage = [&](QWidget* page) { readTheFileDialogs(page, files, fileDialogPages); };

    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        QSet<int> displaySteps;
        QSet<QString> profileLists;
        walkTheDisplayRoad(window, prompts, reading, displaySteps);
        if (!::testing::Test::HasFatalFailure())
            readEveryStep(window, prompts, reading, QStringLiteral("display"), displaySteps, profileLists);
        readTheMonitorPages(window, reading);
        readTheOtherRoads(window, prompts, reading, profileLists);
        readTheDialogs(window, prompts);
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    PromptService::setInstance(nullptr);
    FileChoiceService::setInstance(nullptr);
    EXPECT_GT(files.shown, 0);
    EXPECT_GT(reading.read(), 0);
    EXPECT_TRUE(reading.faults().isEmpty()) << reading.faults().size() << " texts cannot be read:\n"
                                            << reading.faults().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editions, ReadableTexts, ::testing::ValuesIn(kEditions),
    [](const ::testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

} // namespace
