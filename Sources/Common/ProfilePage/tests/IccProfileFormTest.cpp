// The profile page's form as the page builds it: its tree, sizes, initial states, pictures and
// look, and the page behaviour that rests directly on the form.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include "CheckedConnect.h"
#include "GamutWindow.h"
#include "IccProfileView.h"
#include "LutsPlot.h"
#include "PathUtilities.h"
#include "ReadableText.h"
#include "StringsFactory.h"
#include "TestPageModel.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

// Collects Qt's connection warnings while a page is built.
QStringList* g_connectWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void catchConnectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_connectWarnings && type == QtWarningMsg
        && (message.contains(QLatin1String("connectSlotsByName"))
            || message.contains(QLatin1String("QObject::connect"))))
        g_connectWarnings->append(message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// A kind that counts what the base hands on to it.
class FormPageView : public IccProfileView {
public:
    using IccProfileView::IccProfileView;
    void onFocusChanged(QWidget*, QWidget*) override { ++focusChanges; }
    void prepareDisplayLayout() override { ++displayPreparations; }
    void onChromaticityCoordinatesChanged(bool isUPrimeVPrime) override
    {
        coordinateChoices << isUPrimeVPrime;
        IccProfileView::onChromaticityCoordinatesChanged(isUPrimeVPrime);
    }
    QList<bool> coordinateChoices;
    int focusChanges = 0;
    int displayPreparations = 0;
};

class FormModel : public TestPageModel {
public:
    void setIncludeCxfData(bool include) override { cxf = include; }
    bool showAmbientLightControls() const override { return ambient; }
    bool cxf = true;
    bool ambient = false;
};

// Counts the wheel turns that reach the page's parent.
class WheelCounter : public QWidget {
public:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
    int wheels = 0;
};

template <typename T = QWidget> T* child(QWidget& page, const char* name)
{
    T* found = page.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QStringList pageNames(QStackedWidget* stack)
{
    QStringList names;
    for (int i = 0; i < stack->count(); ++i)
        names << stack->widget(i)->objectName();
    return names;
}

bool sameIcon(const QIcon& icon, const char* path)
{
    return icon.pixmap(16, 16).toImage() == QIcon(QLatin1String(path)).pixmap(16, 16).toImage();
}

QString artifact(const char* name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    return QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(name);
}

class IccProfileFormTest : public ::testing::Test {
protected:
    void SetUp() override { WorkflowModel::setCurrentWorkflowType(6, 0); }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        WorkflowModel::resetForTests();
    }
    FormModel model;
};

TEST_F(IccProfileFormTest, TreeSizesAndInitialStates)
{
    QStringList warnings;
    g_connectWarnings = &warnings;
    g_previousHandler = qInstallMessageHandler(catchConnectWarnings);
    const int failedBefore = checkedConnectFailures();
    auto* page = new FormPageView(&model);
    qInstallMessageHandler(g_previousHandler);
    g_connectWarnings = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_EQ(checkedConnectFailures(), failedBefore);

    QWidget& view = *page;
    EXPECT_EQ(view.objectName(), QStringLiteral("_iccProfileView"));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(view.maximumSize(), QSize(4400, 2200));
    EXPECT_EQ(view.styleSheet(), QStringLiteral("setuppage"));
    EXPECT_EQ(pageNames(child<QStackedWidget>(view, "profileViewStackedWidget")),
        (QStringList {
            "profileNotGenPage", "profileGenPage", "optionsPage", "scannerResultsPage", "linkResultsPage" }));
    EXPECT_EQ(pageNames(child<QStackedWidget>(view, "viewStackedWidget")),
        (QStringList { "gamutPage", "resultsPage", "lutsPage", "baPage", "customImagePage" }));
    EXPECT_EQ(child<QStackedWidget>(view, "profileViewStackedWidget")->currentWidget()->objectName(),
        QStringLiteral("profileNotGenPage"));
    EXPECT_EQ(child<QStackedWidget>(view, "viewStackedWidget")->currentIndex(), 1);

    // Combo boxes.
    auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(child<QComboBox>(view, "cbHotFolder")), QStringList { "None" });
    EXPECT_EQ(items(child<QComboBox>(view, "cbProfileReminder")),
        (QStringList { "None", "1 week", "2 weeks", "3 weeks", "4 weeks" }));
    EXPECT_EQ(child<QComboBox>(view, "cbMonitorInterval")->count(), 3);
    EXPECT_EQ(child<QComboBox>(view, "cbMonitorInterval")->currentText(), QStringLiteral("60 minutes"));
    EXPECT_EQ(child<QComboBox>(view, "versionComboBox")->count(), 0);

    // What the page adjusts after the form: open sections, hidden controls, checked toggles.
    for (const char* header : { "profileNameButton", "profileVersionButton", "profileDistributionButton" })
        EXPECT_TRUE(sameIcon(child<QAbstractButton>(view, header)->icon(), ":/Expert open.png")) << header;
    EXPECT_TRUE(page->isNameSectionOpen() && page->isVersionSectionOpen() && page->isDistributionSectionOpen());
    for (const char* hidden : { "_openEditGamutListButton", "beforeButton", "afterButton", "cbPreviewImages",
             "cancelProfileButton", "btnLoadImage", "btnRestoreImage", "hotFolderWarning", "_disableCxfWarningIcn",
             "_disableCxfWarningLbl", "_yellowButton" })
        EXPECT_TRUE(child(view, hidden)->isHidden()) << hidden;
    for (QAbstractButton* ink : page->inkButtons())
        EXPECT_TRUE(ink->isChecked()) << ink->objectName().toStdString();
    EXPECT_FALSE(child(view, "compareProfileButton")->isEnabled());
    EXPECT_TRUE(child<QAbstractButton>(view, "_enableCxfChk")->isChecked());
    EXPECT_FALSE(child(view, "profileNameLineEdit")->testAttribute(Qt::WA_MacShowFocusRect));
    EXPECT_EQ(child(view, "lutsWidget")->metaObject(), child(view, "lutsWidget")->metaObject());
    EXPECT_NE(dynamic_cast<LutsPlot*>(child(view, "lutsWidget")), nullptr);
    EXPECT_NE(dynamic_cast<LutsPlot*>(child(view, "lutsWidget"))->redCurve(), nullptr);
    EXPECT_EQ(child(view, "resultsWidget")->whatsThis(), QStringLiteral("displayProfileResults"));
    EXPECT_EQ(child(view, "scannerResultsPage")->whatsThis(), QStringLiteral("IccScannerProfile"));
    EXPECT_EQ(child(view, "cbHotFolder")->whatsThis(), QStringLiteral("hotfolder"));
    EXPECT_EQ(child<QLabel>(view, "lblOutGamut")->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(child<QLabel>(view, "lblDeltaEAll")->alignment() & Qt::AlignLeft);
    for (const char* drops :
        { "customImagePage", "label_8", "imgDropHintLbl", "viewStackedWidget", "_colorChartWidget" })
        EXPECT_TRUE(child(view, drops)->acceptDrops()) << drops;
    EXPECT_TRUE(view.acceptDrops());
    EXPECT_FALSE(child(view, "_controlWidget")->acceptDrops());

    // Sizes, shown on the result views, at two page widths.
    auto* outer = child<QStackedWidget>(view, "profileViewStackedWidget");
    outer->setCurrentWidget(child(view, "optionsPage"));
    for (int width : { 1076, 2000 }) {
        view.resize(width, 628);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.layout()->activate();
        QCoreApplication::processEvents();
        EXPECT_EQ(child(view, "_controlWidget")->width(), 450) << width;
        EXPECT_GE(child(view, "_colorChartWidget")->width(), 460) << width;
        EXPECT_EQ(child(view, "titleBarWidget")->height(), 28) << width;
        EXPECT_GE(child(view, "viewStackedWidget")->width(), 200) << width;
        EXPECT_GE(child(view, "viewStackedWidget")->height(), 200) << width;
        EXPECT_GE(child(view, "widget_5")->height(), 43) << width;
    }
    const QRect container = child(view, "widgetContainer")->geometry();
    const QRect chart = child(view, "_colorChartWidget")->rect();
    EXPECT_EQ(container.left(), 30);
    EXPECT_EQ(container.top(), 30);
    EXPECT_EQ(chart.width() - container.right() - 1, 30);
    EXPECT_EQ(chart.height() - container.bottom() - 1, 60);
    // A 20 px strip under the action bar, whose buttons keep 20 px above them.
    const QWidget* bar = child(view, "widget_5");
    EXPECT_EQ(container.height() - bar->geometry().bottom() - 1, 20);
    EXPECT_EQ(child(view, "createProfileButton")->geometry().top(), 20);
    delete page;
}

TEST_F(IccProfileFormTest, ButtonGroupsAndSections)
{
    FormPageView view(&model);
    view.setInkButtonsVisible(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The view buttons are one segmented control: one checked, always.
    const QList<QAbstractButton*> views { child<QAbstractButton>(view, "gamutButton"),
        child<QAbstractButton>(view, "resultsButton"), child<QAbstractButton>(view, "lutsButton"),
        child<QAbstractButton>(view, "baButton") };
    EXPECT_TRUE(views.at(1)->isChecked());
    for (QAbstractButton* pressed : views) {
        pressed->click();
        pressed->click();
        for (QAbstractButton* other : views)
            EXPECT_EQ(other->isChecked(), other == pressed) << other->objectName().toStdString();
    }
    auto* before = child<QRadioButton>(view, "beforeButton");
    auto* after = child<QRadioButton>(view, "afterButton");
    EXPECT_TRUE(after->isChecked());
    EXPECT_EQ(before->layoutDirection(), Qt::RightToLeft);
    before->setChecked(true);
    EXPECT_FALSE(after->isChecked());

    // The ink toggles each keep their own state.
    child<QAbstractButton>(view, "_magentaButton")->setEnabled(true);
    child<QAbstractButton>(view, "_cyanButton")->setEnabled(true);
    child<QAbstractButton>(view, "_magentaButton")->click();
    child<QAbstractButton>(view, "_cyanButton")->click();
    EXPECT_TRUE(child<QAbstractButton>(view, "_yellowButton")->isChecked());
    EXPECT_FALSE(child<QAbstractButton>(view, "_magentaButton")->isChecked());
    EXPECT_TRUE(child<QAbstractButton>(view, "_blackButton")->isChecked());
    EXPECT_FALSE(child<QAbstractButton>(view, "_cyanButton")->isChecked());

    // The diagram's coordinate choice reaches the page.
    child<QAbstractButton>(view, "btnUPrimeVPrime")->click();
    child<QAbstractButton>(view, "btnXYZ")->click();
    EXPECT_EQ(view.coordinateChoices, (QList<bool> { true, false }));

    // A header closes and reopens its body.
    auto* header = child<QAbstractButton>(view, "profileVersionButton");
    header->click();
    EXPECT_FALSE(view.isVersionSectionOpen());
    EXPECT_TRUE(child(view, "profileVersionWidget")->isHidden());
    EXPECT_TRUE(sameIcon(header->icon(), ":/Expert close.png"));
    EXPECT_TRUE(view.isNameSectionOpen());
    header->click();
    EXPECT_FALSE(child(view, "profileVersionWidget")->isHidden());
    EXPECT_TRUE(sameIcon(header->icon(), ":/Expert open.png"));

    // The CxF choice shows its warning while off and tells the model.
    auto* cxf = child<QAbstractButton>(view, "_enableCxfChk");
    cxf->click();
    EXPECT_FALSE(model.cxf);
    EXPECT_FALSE(child(view, "_disableCxfWarningLbl")->isHidden());
    cxf->click();
    EXPECT_TRUE(model.cxf);
    EXPECT_TRUE(child(view, "_disableCxfWarningLbl")->isHidden());
}

TEST_F(IccProfileFormTest, DisplayLayoutAndFocusTracking)
{
    FormPageView view(&model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isFocusTrackingConnected());
    int seen = view.focusChanges;
    emit qApp->focusChanged(nullptr, &view);
    EXPECT_EQ(view.focusChanges, seen + 1);
    view.hide();
    EXPECT_FALSE(view.isFocusTrackingConnected());
    seen = view.focusChanges;
    emit qApp->focusChanged(&view, nullptr);
    EXPECT_EQ(view.focusChanges, seen);
    // Shown again: one connection, however often it is shown.
    view.show();
    view.hide();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    seen = view.focusChanges;
    emit qApp->focusChanged(nullptr, &view);
    EXPECT_EQ(view.focusChanges, seen + 1);

    // The display layout: the title bar and the reminder, no hot folder, one save level at least.
    WorkflowSettings::instance()->setSaveToSystemFolder(false);
    WorkflowSettings::instance()->setSaveToUserFolder(false);
    view.onUpdateView();
    auto* system = child<QAbstractButton>(view, "systemLevelCheckBox");
    ASSERT_FALSE(system->isChecked());
    model.ambient = true;
    view.setDisplayProfileLayout(true);
    EXPECT_EQ(view.displayPreparations, 1);
    EXPECT_TRUE(system->isChecked());
    EXPECT_TRUE(WorkflowSettings::instance()->saveToSystemFolder());
    EXPECT_FALSE(child(view, "titleBarWidget")->isHidden());
    EXPECT_TRUE(child(view, "hotFolderWidget")->isHidden());
    EXPECT_FALSE(child(view, "profileReminderWidget")->isHidden());
    EXPECT_FALSE(child(view, "ambientMonitoringWidget")->isHidden());

    model.ambient = false;
    child<QStackedWidget>(view, "viewStackedWidget")->setCurrentIndex(2);
    view.setDisplayProfileLayout(false);
    EXPECT_EQ(view.displayPreparations, 1);
    EXPECT_TRUE(child(view, "titleBarWidget")->isHidden());
    EXPECT_FALSE(child(view, "hotFolderWidget")->isHidden());
    EXPECT_TRUE(child(view, "profileReminderWidget")->isHidden());
    EXPECT_TRUE(child(view, "ambientLightButtonWidget")->isHidden());
    EXPECT_EQ(
        child<QStackedWidget>(view, "viewStackedWidget")->currentWidget()->objectName(), QStringLiteral("gamutPage"));
}

TEST_F(IccProfileFormTest, MouseAndWheelStayOnThePage)
{
    WheelCounter parent;
    auto* view = new FormPageView(&model, &parent);
    parent.resize(1076, 628);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    for (bool gamutShown : { false, true }) {
        if (gamutShown) {
            child<QStackedWidget>(*view, "profileViewStackedWidget")->setCurrentWidget(child(*view, "optionsPage"));
            child<QStackedWidget>(*view, "viewStackedWidget")->setCurrentWidget(child(*view, "gamutPage"));
        }
        QWheelEvent wheel(QPointF(5, 5), view->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    EXPECT_EQ(parent.wheels, 0);
}

TEST_F(IccProfileFormTest, UnwritableFoldersAndTheHotFolder)
{
    // Both folders plain files: under root only that makes them unwritable. The computer-wide
    // folder falls back to the user's, so only private entries may stay in XDG_DATA_DIRS.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QString privateEntry = QDir::cleanPath(QString::fromLocal8Bit(dataDirs).section(':', 0, 0));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(privateEntry));
    const QString user = QDir::cleanPath(WorkspaceUtilities::getUserProfilesFolder());
    const QString color = privateEntry + QStringLiteral("/color");
    ASSERT_TRUE(QDir(user).removeRecursively());
    ASSERT_TRUE(QDir(color).removeRecursively());
    for (const QString& path : { user, color }) {
        QFile plain(path);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    WorkflowSettings::instance()->setSaveToSystemFolder(true);
    WorkflowSettings::instance()->setSaveToUserFolder(true);
    {
        FormPageView view(&model);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        for (const char* box : { "systemLevelCheckBox", "userLevelCheckBox" }) {
            EXPECT_FALSE(child(view, box)->isEnabled()) << box;
            EXPECT_FALSE(child<QAbstractButton>(view, box)->isChecked()) << box;
        }
        // An unchecked level is no warning: no warning sign, a plain line that says why it is off.
        for (const char* icon : { "_disableCxfWarningIcn_2", "_disableCxfWarningIcn_3" })
            EXPECT_FALSE(child(view, icon)->isVisible()) << icon;
        for (const char* line : { "_disableCxfWarningLbl_2", "_disableCxfWarningLbl_3" })
            EXPECT_EQ(child<QLabel>(view, line)->text(), QStringLiteral("Not available: its folder is read-only"));
        // The line's tip names the folder that cannot be written.
        EXPECT_EQ(child(view, "_disableCxfWarningLbl_3")->toolTip(),
            QDir::toNativeSeparators(WorkspaceUtilities::getLocalProfilesFolder()));
        EXPECT_EQ(child(view, "_disableCxfWarningLbl_2")->toolTip(),
            QDir::toNativeSeparators(WorkspaceUtilities::getUserProfilesFolder()));
        EXPECT_FALSE(child(view, "systemLevelWarning")->isHidden());
        EXPECT_FALSE(child(view, "userLevelWarning")->isHidden());
        EXPECT_FALSE(WorkflowSettings::instance()->saveToSystemFolder());
        EXPECT_FALSE(child(view, "createProfileButton")->isEnabled());
        // With no button below, the line above it says what it waits for.
        EXPECT_EQ(child<QLabel>(view, "label_5")->text(),
            QStringLiteral("Choose where to save the profile: check User level or System level, or choose a hot "
                           "folder."));

        // A hot folder in use lets a build start; "None" needs no folder.
        StringsFactory::getInstance()->initStrings(); // the start-up's part
        model.hotFolder = QDir::tempPath();
        model.updateReadyToMakeProfile();
        EXPECT_TRUE(child(view, "createProfileButton")->isEnabled());
        // The button hidden while nothing could be built comes back with the first place to save to.
        EXPECT_TRUE(child(view, "createProfileButton")->isVisible());
        EXPECT_EQ(child<QLabel>(view, "label_5")->text(),
            QStringLiteral("Click the button below to begin creating your new profile."));
        EXPECT_TRUE(view.isHotFolderWritable());
        model.hotFolder = QStringLiteral("None");
        EXPECT_TRUE(view.isHotFolderWritable());
        model.hotFolder.clear();
        EXPECT_TRUE(view.isHotFolderWritable());
        model.hotFolder = user + QStringLiteral("/missing");
        EXPECT_FALSE(view.isHotFolderWritable());
    }
    QFile::remove(user);
    QFile::remove(color);
    QDir().mkpath(user);
    qputenv("XDG_DATA_DIRS", dataDirs);
}

// Every resource the form, the page and the page's style rules name is compiled in.
TEST_F(IccProfileFormTest, EveryNamedResourceExists)
{
    ensureVelquorImages();
    QStringList paths { ":/q5g2style/Profile-icon-disabled-75x75.png",
        ":/q5g2style/workflowbuttons/Profile-icon-75x75.png", ":/Ordvane/Profile-icon-disabled-75x75.png",
        ":/Ordvane/Profile-icon-75x75.png" };
    const QRegularExpression named(QStringLiteral(":/[^<>\"]+?\\.png"));
    for (const char* source : { VELQUOR_FORM_UI, VELQUOR_STYLE_SHEET }) {
        QFile file(QString::fromUtf8(source));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = named.globalMatch(text); it.hasNext();)
            paths << it.next().captured(0);
    }
    paths.removeDuplicates();
    EXPECT_GE(paths.size(), 35);
    for (const QString& path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

// Pictures of the page under the program's style sheet: before a build, while building, the
// display results, the LUT curves and the scanner and device-link results.
TEST_F(IccProfileFormTest, PicturesOfThePage)
{
    ensureVelquorImages();
    QFile sheet(QStringLiteral(VELQUOR_STYLE_SHEET));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    model.name = QStringLiteral("Studio Display");
    FormPageView view(&model);
    view.resize(1076, 628);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The style classes reach their widgets over the page's own rule.
    EXPECT_EQ(child(view, "_titleLabel")->font().pixelSize(), 14);
    EXPECT_TRUE(child(view, "_titleLabel")->font().bold());
    EXPECT_EQ(child(view, "labelProfileName")->font().pixelSize(), 11);
    // The program's grey for secondary and disabled texts on light faces.
    const QColor gray(80, 80, 80);
    EXPECT_EQ(child(view, "label_5")->palette().color(QPalette::Active, QPalette::WindowText), gray);
    EXPECT_EQ(child(view, "lblDeltaEAll")->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(
        child(view, "createProfileButton")->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
    EXPECT_EQ(child(view, "compareProfileButton")->palette().color(QPalette::Disabled, QPalette::ButtonText), gray);
    auto* outer = child<QStackedWidget>(view, "profileViewStackedWidget");
    auto* views = child<QStackedWidget>(view, "viewStackedWidget");
    auto* luts = dynamic_cast<LutsPlot*>(child(view, "lutsWidget"));
    ASSERT_NE(luts, nullptr);
    double x[256], r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) {
        x[i] = i;
        r[i] = qMin(255.0, i * 1.04);
        g[i] = i;
        b[i] = i * 0.93;
    }
    luts->setRedCurve(x, r, 256);
    luts->setGreenCurve(x, g, 256);
    luts->setBlueCurve(x, b, 256);

    struct Shot {
        const char* file;
        const char* page;
        int view;
        bool display;
    };
    for (const Shot& shot : { Shot { "profile-page-not-generated.png", "profileNotGenPage", 1, false },
             Shot { "profile-page-generating.png", "profileGenPage", 1, false },
             Shot { "profile-page-display-results.png", "optionsPage", 1, true },
             Shot { "profile-page-luts.png", "optionsPage", 2, true },
             Shot { "profile-page-custom-image.png", "optionsPage", 4, true },
             Shot { "profile-page-scanner-results.png", "scannerResultsPage", 1, false },
             Shot { "profile-page-link-results.png", "linkResultsPage", 1, false } }) {
        view.setDisplayProfileLayout(shot.display);
        view.setInkButtonsVisible(shot.display);
        // The viewer has no GL context offscreen: never picture the gamut page.
        views->setCurrentIndex(shot.view);
        outer->setCurrentWidget(child(view, shot.page));
        QCoreApplication::processEvents();
        const QImage picture = view.grab().toImage();
        ASSERT_FALSE(picture.isNull()) << shot.file;
        EXPECT_TRUE(picture.save(artifact(shot.file))) << shot.file;
        // The page's grey background from the style sheet, at the settings column's bottom.
        EXPECT_EQ(picture.pixelColor(20, picture.height() - 3), QColor(80, 80, 80)) << shot.file;
        if (!shot.display)
            continue;
        // The title bar's tabs each say what they show, and can be read in every state.
        QWidget* titleBar = child(view, "titleBarWidget");
        QStringList labels;
        for (QAbstractButton* tab : titleBar->findChildren<QAbstractButton*>())
            if (tab->isVisible())
                labels << tab->text();
        EXPECT_EQ(labels, (QStringList { "Gamut", "Results", "Curves", "Before / After" })) << shot.file;
        const QStringList faults = ReadableText::unreadableTexts(titleBar, QLatin1String(shot.file));
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

} // namespace
