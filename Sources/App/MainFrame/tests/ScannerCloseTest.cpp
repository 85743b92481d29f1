// The window's close (the window manager's delete, a close event the program did not send) on the
// scanner profiling workflow's profile page once its profile is built: the first close acts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include "CreateProfileThread.h"
#include "FileChoiceService.h"
#include "IccProfileModel.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "ProfileBuildThread.h"
#include "ScannerIccProfileView.h"
#include "ScannerProfileWorkflow.h"
#include "ScannerTargetPages.h"
#include "StringsFactory.h"
#include "SyntheticScan.h"
#include "WorkFlow.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ui_MainFrameForm.h"

namespace {

// Answers file-open requests with a preset path instead of showing a dialog. It registers itself
// as the shared service while it lives and leaves none registered afterwards, so two must not
// overlap.
class ReferenceFile : public FileChoiceService {
public:
    ReferenceFile() { FileChoiceService::setInstance(this); }
    ~ReferenceFile() override { FileChoiceService::setInstance(nullptr); }
    // All arguments are ignored. The path is empty until the test sets file, which must happen
    // before the button that asks for it is clicked.
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QString file;
};

// Delivers a drop without a preceding drag-enter. The event is handled before the call returns, so
// the mime data can live on the stack.
void drop(QWidget* page, const QString& path)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected but QObject::event is public, hence the cast. The call is
    // virtual and still reaches the page's own handler.
    static_cast<QObject*>(page)->event(&event);
}

// The close the window manager sends reaches the window's platform window, not the widget; a
// window under a modal one never gets it.
bool closeFromTheWindowManager(QWidget& window)
{
    // The handle is null until the native window has been created, so the window must have been
    // shown first.
    QWindow* handle = window.windowHandle();
    if (!handle || QGuiApplication::modalWindow())
        return false;
    QCloseEvent close;
    QCoreApplication::sendEvent(handle, &close);
    QCoreApplication::processEvents();
    // Visibility decides the result: a close that was refused leaves the window on screen and
    // gives false.
    return !window.isVisible();
}

// The windows still shown, which keep the program running after its main window closed.
QStringList shownWindows()
{
    QStringList shown;
    // topLevelWidgets also lists hidden widgets, so only visible ones are kept. Class and object
    // name identify a leftover window in the failure message.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown << QStringLiteral("%1 %2").arg(
                QLatin1String(widget->metaObject()->className()), widget->objectName());
    return shown;
}

} // namespace

TEST_F(MainFrameTest, TheFirstCloseOfTheWindowOnABuiltScannerProfileActs)
{
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    installProfileBuild();
    // Runs before noneText is read for the hot folder settings below.
    StringsFactory::getInstance()->initStrings();
    WorkflowSettings::instance()->setSaveToUserFolder(true);
    WorkflowSettings::instance()->setSaveToSystemFolder(false);
    WorkflowSettings::instance()->setHotFolders({ StringsFactory::getInstance()->noneText });
    WorkflowSettings::instance()->setLastHotFolderSelected(StringsFactory::getInstance()->noneText);
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReferenceFile files;
    QStringList asked;
    // Every dialog is answered with Yes, but only message boxes leave their text in asked, which
    // the failure messages below print.
    ScriptedDialogs dialogs([&](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            asked << box->text();
        return int(QMessageBox::Yes);
    });
    {
        // The inner block destroys the window before the shared state is reset at the end, while
        // the factories it was given still exist.
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.resize(1280, 800);
        window.show();
        window.ui.btnScannerProfiling->click();
        ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 16);
        auto* load = qobject_cast<ScannerLoadTargetView*>(window.stepPage(QStringLiteral("ScannerLoadTargetView")));
        auto* reference = qobject_cast<ScannerReferenceView*>(window.stepPage(QStringLiteral("ScannerReferenceView")));
        ASSERT_TRUE(load && reference);

        SyntheticScan::Options options;
        options.bits = 16;
        SyntheticScan::Scan scan;
        // make fills scan, and the reference file is then written from that same scan, so the two
        // belong together.
        ASSERT_TRUE(SyntheticScan::make(dir.filePath(QStringLiteral("Scanner.tif")), options, scan));
        files.file = dir.filePath(QStringLiteral("Scanner.txt"));
        ASSERT_TRUE(SyntheticScan::writeReference(files.file, 2, scan));
        drop(load, scan.path);
        window.onWorkflowButtonPressed(eStepScannerReference);
        // The click asks the file service for a path and gets files.file, set above.
        reference->form().btnSelectReference->click();
        ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
        ASSERT_TRUE(workflow && workflow->isReadyToBuildProfile()) << asked.join('|').toStdString();

        window.onWorkflowButtonPressed(eStepIccScannerProfile);
        auto* page = qobject_cast<ScannerIccProfileView*>(window.stepPage(QStringLiteral("ScannerIccProfileView")));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
        // The spy is in place before the click, so a signal emitted during the click is counted
        // too.
        QSignalSpy finished(&workflow->scannerProfileModel, &IccProfileModel::sgProfileCreationFinish);
        page->findChild<QPushButton*>(QStringLiteral("createProfileButton"))->click();
        // The count is tested first because wait only sees a new emission: if the build had
        // already finished, waiting would run the full 60 seconds and fail.
        ASSERT_TRUE(finished.count() > 0 || finished.wait(60000)) << asked.join('|').toStdString();
        // The signal's first argument tells whether the build succeeded.
        ASSERT_TRUE(finished.first().at(0).toBool());
        // Lets events still queued from the build be handled before the close is sent.
        QCoreApplication::processEvents();

        // Earlier questions are dropped, so the message below lists only those raised by the
        // close.
        asked.clear();
        EXPECT_TRUE(closeFromTheWindowManager(window))
            << "the first close was not taken; asked: " << asked.join('|').toStdString();
        EXPECT_TRUE(shownWindows().isEmpty()) << shownWindows().join(", ").toStdString();
        // The profile is written outside the temporary folder, so QTemporaryDir does not remove
        // it. The checks above are EXPECTs, so this line is reached even when the close fails.
        QFile::remove(QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(QStringLiteral("Scanner.icc")));
    }
    // This and the build thread's factory are static state that outlives the test, so both are
    // reset for the tests that follow.
    WorkFlow::createInstance(eWorkflowType(0));
    ProfileBuildThread::setFactory(nullptr);
    delete factory.getMeasurementModel();
}
