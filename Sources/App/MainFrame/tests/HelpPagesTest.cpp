// The help pages the program ships: every topic a step or a control asks for has its page in the
// built Help folder, and the help panel shows that page instead of "not found".
#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <algorithm>

#include "Customization.h"
#include "HelpView.h"
#include "HelpWindow.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "ProgramEdition.h"
#include "StepPages.h"
#include "WorkFlow.h"
#include "WorkflowView.h"

namespace {

const QString kBuiltHelp = QStringLiteral(VELQUOR_HELP_PROGRAM_FOLDER "/Help/en");

QString notFound(const QString& topic)
{
    return QStringLiteral("Topic '%1' not found.").arg(topic);
}

// The source folders whose forms and pages make up the program.
QStringList sourceFolders()
{
    const QDir root(QStringLiteral(VELQUOR_SOURCE_DIR));
    return { root.filePath(QStringLiteral("Sources")), root.filePath(QStringLiteral("FerrantMatch")),
        root.filePath(QStringLiteral("ZVTools")) };
}

// The What's This texts of every form, as the forms' Ui classes set them.
QSet<QString> formTopics()
{
    QSet<QString> topics;
    for (const QString& folder : sourceFolders()) {
        QDirIterator forms(folder, { QStringLiteral("*.ui") }, QDir::Files, QDirIterator::Subdirectories);
        while (forms.hasNext()) {
            QFile form(forms.next());
            EXPECT_TRUE(form.open(QIODevice::ReadOnly)) << form.fileName().toStdString();
            QXmlStreamReader xml(&form);
            bool inWhatsThis = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("property"))
                    inWhatsThis = xml.attributes().value(QLatin1String("name")) == QLatin1String("whatsThis");
                else if (inWhatsThis && xml.isStartElement() && xml.name() == QLatin1String("string"))
                    topics.insert(xml.readElementText().trimmed());
                else if (xml.isEndElement() && xml.name() == QLatin1String("property"))
                    inWhatsThis = false;
            }
            EXPECT_FALSE(xml.hasError()) << form.fileName().toStdString();
        }
    }
    topics.remove(QString());
    return topics;
}

// The topics the pages' code names outright, whatever state shows them.
QSet<QString> codeTopics()
{
    static const QRegularExpression named(QStringLiteral(
        R"re((?:setWhatsThis\(\s*(?:QStringLiteral|QLatin1String)\(|\bhelp\(\w+,\s*|\bsectionHeader\([^;]*,\s*)"([^"]+)"\))re"));
    QSet<QString> topics;
    for (const QString& folder : sourceFolders()) {
        QDirIterator sources(folder, { QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            const QString path = sources.next();
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("-tests/")))
                continue;
            QFile source(path);
            EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(source.readAll());
            for (auto match = named.globalMatch(text); match.hasNext();)
                topics.insert(match.next().captured(1));
        }
    }
    return topics;
}

void collectWhatsThis(QWidget* root, QSet<QString>& topics)
{
    if (!root)
        return;
    if (!root->whatsThis().isEmpty())
        topics.insert(root->whatsThis());
    for (QWidget* child : root->findChildren<QWidget*>())
        if (!child->whatsThis().isEmpty())
            topics.insert(child->whatsThis());
}

QString shownHelp(MainFrame& window)
{
    return window.helpView()->_textEdit->toPlainText();
}

// The help panel reads the pages copied beside the program.
class HelpPagesTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        qputenv("VELQUOR_APP_DIR", VELQUOR_HELP_PROGRAM_FOLDER);
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    }
    void TearDown() override
    {
        qunsetenv("VELQUOR_APP_DIR");
        MainFrameTest::TearDown();
    }

    // The page the panel shows for a topic is the built one, with its heading.
    void expectPageShown(HelpView& view, const QString& topic)
    {
        const QString file = view.pageFile(topic);
        EXPECT_EQ(file.toStdString(), QDir(kBuiltHelp).filePath(topic + QStringLiteral(".htm")).toStdString());
        view.showTopic(topic);
        EXPECT_NE(view._textEdit->toPlainText(), notFound(topic)) << topic.toStdString();
        EXPECT_TRUE(view._textEdit->toHtml().contains(QLatin1String("<h2"))) << topic.toStdString();
    }
};

// Every workflow type of the program, from the landing page's choices to the tools.
const int kWorkflowTypes[]
    = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28 };

} // namespace

TEST_F(HelpPagesTest, EveryStepOfEveryWorkflowShowsItsPage)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    QSet<QString> widgetTopics;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.resize(1085, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QSet<QString> stepTopics;
        for (int type : kWorkflowTypes) {
            SCOPED_TRACE(testing::Message() << "type " << type);
            WorkFlow::createInstance(eWorkflowType(type));
            window.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(1));
            QList<int> steps { firstStepOfType(type) };
            for (const WorkflowButton* button : window.ui._workflowFrame->stepList())
                if (!steps.contains(button->workflowStep))
                    steps << button->workflowStep;
            for (int step : steps) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                window.onWorkflowButtonPressed(eWorkflowStep(step));
                collectWhatsThis(&window, widgetTopics);
                const QString topic = helpTopicForStep(type, step, WorkflowModel::workflowStepName(eWorkflowStep(step)),
                    WorkFlow::getInstance()->helpTopic());
                // A step without a name asks for no page.
                if (topic.isEmpty())
                    continue;
                stepTopics.insert(topic);
                window.updateHelpForStep();
                EXPECT_NE(shownHelp(window), notFound(topic));
                expectPageShown(*window.helpView(), topic);
            }
        }
        // The chart steps and the projector, scanner and calibration roads are among them.
        for (const char* topic : { "DefineChart", "DefineReference", "projDisplayMeasurement", "scannerloadtargetform",
                 "qaresultforprinter", "loadcalibrationpage", "advancededitorpage", "patchseteditor" })
            EXPECT_TRUE(stepTopics.contains(QLatin1String(topic))) << topic;
        for (const QString& key : stepPageKeys())
            collectWhatsThis(window.stepPage(key), widgetTopics);
    }
    delete factory.getMeasurementModel();

    // Each control's topic, whether its page was reached above or only its form or code names it.
    HelpView view;
    const QSet<QString> topics = widgetTopics + formTopics() + codeTopics();
    for (const char* topic : { "patchsetinklimiting", "averagedeltahresult", "klstart", "inksetup", "loadcalpreset" })
        EXPECT_TRUE(topics.contains(QLatin1String(topic))) << topic;
    for (const QString& topic : topics)
        expectPageShown(view, topic);
}

TEST_F(HelpPagesTest, PagesNameTheEditionAndStayInTheirFolder)
{
    HelpView view;
    view.showTopic(QStringLiteral("DisplayProfileOptions"));
    const QString shown = view._textEdit->toPlainText();
    EXPECT_TRUE(shown.contains(Customization::getInstance()->applicationName())) << shown.toStdString();
    // An unknown topic still says so.
    view.showTopic(QStringLiteral("nosuchtopic"));
    EXPECT_EQ(view._textEdit->toPlainText(), notFound(QStringLiteral("nosuchtopic")));

    // Plain pages: no scripts, no pictures or links that leave the folder.
    const QRegularExpression outside(QStringLiteral(R"re(<script|<img|<iframe|<link|href\s*=\s*"(?:[a-z]+:|/|\.\.))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList pages = QDir(kBuiltHelp).entryList({ QStringLiteral("*.htm") }, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& name : pages) {
        QFile page(QDir(kBuiltHelp).filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_FALSE(outside.match(html).hasMatch()) << name.toStdString();
        EXPECT_TRUE(html.contains(QLatin1String("<h2>"))) << name.toStdString();
        // A button's "..." ends no sentence with a full stop of its own ("Start Measurement....").
        QString text = html;
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        EXPECT_FALSE(text.contains(QLatin1String("...."))) << name.toStdString();
    }
}

// The display profile step's help names what the page shows, in both modes of both editions: each
// control it names is on the page, and each section the page opens is named.
TEST_F(HelpPagesTest, TheDisplayProfileHelpNamesOnlyWhatThePageShows)
{
    QFile page(QDir(kBuiltHelp).filePath(QStringLiteral("IccDisplayProfile.htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QStringList named;
    QRegularExpressionMatchIterator items = QRegularExpression(QStringLiteral("<li><b>([^<]+)</b>")).globalMatch(html);
    while (items.hasNext())
        named << items.next().captured(1);
    ASSERT_FALSE(named.isEmpty());
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    struct EditionBack {
        ~EditionBack()
        {
            Customization::resetForTests();
            installEditionHooks();
        }
    } editionBack;
    for (const ProgramEdition edition : { ProgramEdition::MonitorMaker, ProgramEdition::Suite }) {
        Customization::setInstanceForTests(makeEdition(edition));
        installEditionHooks();
        SCOPED_TRACE(Customization::getInstance()->applicationName().toStdString());
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (int type : { 1, 3 }) {
            SCOPED_TRACE(testing::Message() << "type " << type);
            WorkFlow::createInstance(eWorkflowType(type));
            window.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(1));
            window.onWorkflowButtonPressed(eWorkflowStep(20));
            QWidget* icc = window.stepPage(QStringLiteral("DisplayIccProfileView"));
            ASSERT_NE(icc, nullptr);
            ASSERT_TRUE(icc->isVisible());
            QStringList shown;
            for (const QAbstractButton* button : icc->findChildren<QAbstractButton*>())
                if (button->isVisible())
                    shown << button->text().trimmed();
            for (const QString& name : named)
                EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " is not on the page: "
                                                  << shown.join(QLatin1Char('|')).toStdString();
            // The page's sections, by their headers: each one shown is named, each one named is shown.
            const struct {
                const char* header;
                const char* widget;
            } sections[] = { { "Profile Name", "profileNameButton" }, { "Profile Version", "profileVersionButton" },
                { "Profile Distribution", "profileDistributionButton" },
                { "Profile Reminder", "profileReminderWidget" },
                { "Ambient Light Monitoring", "ambientLightButtonWidget" } };
            for (const auto& section : sections) {
                auto* widget = icc->findChild<QWidget*>(QLatin1String(section.widget));
                ASSERT_NE(widget, nullptr) << section.widget;
                EXPECT_EQ(named.contains(QLatin1String(section.header)), widget->isVisible()) << section.header;
            }
            // No tray program in this build: nothing on the page would act on a reminder or the monitoring.
            for (const char* widget :
                { "profileReminderWidget", "ambientLightButtonWidget", "ambientMonitoringWidget" })
                EXPECT_FALSE(icc->findChild<QWidget*>(QLatin1String(widget))->isVisible()) << widget;
        }
    }
    delete factory.getMeasurementModel();
}

// Basic's printer road as a new user reads its help beside each page: the Printer page's help fits
// its panel (nothing cut at the right edge), the chart sizes are told with the sheets they take, and
// the Measurement and ICC Profile pages' help names only what Basic shows (no Averaging, no Profile
// Settings step, no CxF choice, no profile version).
TEST_F(HelpPagesTest, BasicPrinterHelpFitsItsPanelAndNamesOnlyWhatBasicHas)
{
    // As the program looks: its style sheet sets the help panel's fonts and frame.
    QFile sheet(QStringLiteral(VELQUOR_STYLE_SHEET));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    struct PlainLook {
        ~PlainLook() { qApp->setStyleSheet(QString()); }
    } plainAfter;
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.ui.leftAssetStackWidget->setSpeed(1);
        window.resize(1152, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        WorkFlow::createInstance(eWorkflowType(5));
        window.onWorkFlowTypeChanged(eWorkflowType(5), TestChartColorSpace(1));
        settle(window.ui.leftAssetStackWidget);
        window.onHelpButtonClicked();
        settle(window.ui.leftAssetStackWidget);
        ASSERT_EQ(window.ui.leftAssetStackWidget->currentWidget()->objectName(), QStringLiteral("helpPage"));
        const struct {
            int step;
            const char* heading;
            const char* picture;
        } steps[] = { { 5, "Printer", "help-basic-printer.png" }, { 8, "Measurement", "help-basic-measurement.png" },
            { 14, "ICC Profile", "help-basic-icc-profile.png" } };
        for (const auto& c : steps) {
            SCOPED_TRACE(c.heading);
            window.onWorkflowButtonPressed(eWorkflowStep(c.step));
            window.updateHelpForStep();
            settle(window.ui.leftAssetStackWidget);
            QTextBrowser* text = window.helpView()->_textEdit;
            const QString shown = shownHelp(window);
            EXPECT_TRUE(shown.startsWith(QLatin1String(c.heading))) << shown.toStdString();
            EXPECT_TRUE(text->isVisible());
            // Inside the frame's 2-pixel border: the title and the text paint nothing over it.
            QWidget* frame = window.helpView()->findChild<QWidget*>(QStringLiteral("frame"));
            ASSERT_NE(frame, nullptr);
            for (QWidget* inside :
                { static_cast<QWidget*>(window.helpView()->findChild<QLabel*>(QStringLiteral("title"))),
                    static_cast<QWidget*>(text) }) {
                ASSERT_NE(inside, nullptr);
                const QRect at(inside->mapTo(frame, QPoint(0, 0)), inside->size());
                EXPECT_TRUE(frame->rect().adjusted(2, 2, -2, -2).contains(at))
                    << inside->objectName().toStdString() << " reaches the border";
            }
            EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << "the text is wider than its panel";
            EXPECT_LE(text->document()->idealWidth(), text->viewport()->width() + 1) << shown.toStdString();
            for (const char* absent : { "Averaging", "Profile Settings", "Include CxF data", "Profile Version" })
                EXPECT_FALSE(shown.contains(QLatin1String(absent))) << absent << " is not in Basic";
            if (c.step == 5) {
                EXPECT_FALSE(shown.contains(QLatin1String("one page"))) << shown.toStdString();
                EXPECT_TRUE(shown.contains(QLatin1String("Large"))) << shown.toStdString();
            }
            QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
            EXPECT_TRUE(window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + QLatin1String(c.picture)));
        }
    }
    delete factory.getMeasurementModel();
}

TEST_F(HelpPagesTest, TheHelpPanelShowsAStepPage)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.ui.leftAssetStackWidget->setSpeed(1);
        // Wide enough for the centre pages beside a left panel of the help view's width.
        window.resize(1400, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        settle(window.ui.leftAssetStackWidget);
        // The left panel as wide as the help view's form.
        window.onSetAssetViewWidth(290);
        window.onHelpButtonClicked();
        settle(window.ui.leftAssetStackWidget);
        ASSERT_EQ(window.ui.leftAssetStackWidget->currentWidget()->objectName(), QStringLiteral("helpPage"));
        EXPECT_TRUE(shownHelp(window).startsWith(QLatin1String("Patch Set"))) << shownHelp(window).toStdString();
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        const QImage picture = window.ui.helpPage->grab().toImage();
        EXPECT_TRUE(picture.save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/help-panel-step.png")));
    }
    delete factory.getMeasurementModel();
}

// Show Help (the menu's and F1) on the landing page after a workflow: the landing page's help, in a
// window of its own; the left panel keeps the selector however often it is asked. Within a
// workflow the window follows the steps, and the left panel still keeps the assets.
TEST_F(HelpPagesTest, ShowHelpShowsThePageShownAndNeverChangesTheLeftPanel)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.ui.leftAssetStackWidget->setSpeed(1);
        window.resize(1400, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        settle(window.ui.leftAssetStackWidget);
        window.onHomeButtonClicked();
        settle(window.ui.leftAssetStackWidget);
        QWidget* selector = window.ui.leftAssetStackWidget->currentWidget();
        ASSERT_NE(selector, window.ui.helpPage);
        QAction* showHelp = window.menuAction(QStringLiteral("actionHelp"));
        ASSERT_NE(showHelp, nullptr);
        for (int ask = 0; ask < 3; ++ask) {
            SCOPED_TRACE(ask);
            if (ask == 2)
                QTest::keyClick(&window, Qt::Key_F1);
            else
                showHelp->trigger();
            settle(window.ui.leftAssetStackWidget);
            EXPECT_EQ(window.ui.leftAssetStackWidget->currentWidget(), selector);
            ASSERT_NE(window.helpWindow(), nullptr);
            EXPECT_TRUE(window.helpWindow()->isVisible());
            EXPECT_TRUE(window.helpWindow()->isWindow());
            EXPECT_TRUE(window.helpWindow()->_textEdit->toPlainText().startsWith(QLatin1String("Landing Page")))
                << window.helpWindow()->_textEdit->toPlainText().toStdString();
        }
        expectPageShown(*window.helpWindow(), QStringLiteral("LandingsPage"));
        QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
        EXPECT_TRUE(
            window.helpWindow()->grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/help-window-landing.png")));

        // In a workflow the open window shows its step; Show Help leaves the assets where they are.
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        settle(window.ui.leftAssetStackWidget);
        QWidget* assets = window.ui.leftAssetStackWidget->currentWidget();
        showHelp->trigger();
        settle(window.ui.leftAssetStackWidget);
        EXPECT_EQ(window.ui.leftAssetStackWidget->currentWidget(), assets);
        EXPECT_TRUE(window.helpWindow()->_textEdit->toPlainText().startsWith(QLatin1String("Patch Set")))
            << window.helpWindow()->_textEdit->toPlainText().toStdString();
        window.helpWindow()->close();
    }
    delete factory.getMeasurementModel();
}

// The display road's help beside each page names a section exactly when the page shows it: Basic's
// settings, Measurement and ICC Profile pages, the advanced settings and Measurement pages, the
// projector's settings and Measurement pages and display QA's Measurement page, in both editions
// (Calibration Setup is on the monitor maker's edition's display Measurement page only, the RGB
// primaries on its display settings pages, Flare on no Basic page and no page of that edition, the
// ambient light control on the suite's, no preset on an advanced page, the accelerated mode only as
// a spectrophotometer's), and Basic's profile help sends the user to no Display QA.
TEST_F(HelpPagesTest, TheDisplayHelpNamesOnlyWhatItsPageHas)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    struct EditionBack {
        ~EditionBack()
        {
            Customization::resetForTests();
            installEditionHooks();
        }
    } editionBack;
    // A help item's name and the page's widget that shows it, where no instrument decides.
    const struct {
        const char* item;
        const char* widget;
    } sections[] = { { "Preset", "presetWidget" }, { "RGB Primaries", "primariesWidget" },
        { "White Point", "whitePointWidget" }, { "Luminance", "luminanceControlsWidget" }, { "Gamma", "gammaWidget" },
        { "Contrast Ratio", "contrastRatioWidget" }, { "Flare", "glarionWidget" },
        { "Ambient Light Smart Control", "ambientLightControlWidget" },
        { "Display Hardware Setup", "measurementOptionsButtonWidget" },
        { "Calibration Setup", "calibrationOptionsButtonWidget" } };
    for (const ProgramEdition edition : { ProgramEdition::MonitorMaker, ProgramEdition::Suite }) {
        Customization::setInstanceForTests(makeEdition(edition));
        installEditionHooks();
        const QString name = Customization::getInstance()->applicationName();
        SCOPED_TRACE(name.toStdString());
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.ui.leftAssetStackWidget->setSpeed(1);
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bool helpPanelOpen = false;
        const struct {
            int type;
            int step;
        } pages[]
            = { { 3, 16 }, { 3, 19 }, { 3, 20 }, { 1, 16 }, { 1, 19 }, { 2, 16 }, { 2, 24 }, { 4, 16 }, { 4, 24 },
                  { 10, 27 } };
        for (const auto& c : pages) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " step " << c.step);
            if (WorkflowModel::getCurrentWorkflowType() != c.type) {
                WorkFlow::createInstance(eWorkflowType(c.type));
                window.onWorkFlowTypeChanged(eWorkflowType(c.type), TestChartColorSpace(0));
            }
            if (!helpPanelOpen) {
                settle(window.ui.leftAssetStackWidget);
                window.onHelpButtonClicked();
                settle(window.ui.leftAssetStackWidget);
                helpPanelOpen = true;
            }
            window.onWorkflowButtonPressed(eWorkflowStep(c.step));
            ASSERT_EQ(window.currentStep(), c.step);
            window.updateHelpForStep();
            settle(window.ui.leftAssetStackWidget);
            const QStringList lines = shownHelp(window).split(QLatin1Char('\n'));
            auto names = [&lines](const QString& item) {
                return std::any_of(lines.cbegin(), lines.cend(),
                    [&item](const QString& line) { return line.trimmed().startsWith(item + QLatin1Char(':')); });
            };
            QWidget* page = window.ui._scrollArea->widget();
            ASSERT_NE(page, nullptr);
            for (const auto& section : sections) {
                const QWidget* widget = page->findChild<QWidget*>(QLatin1String(section.widget));
                if (!widget)
                    continue;
                // An empty box of the name (display QA's page keeps one) shows no section.
                const QList<QWidget*> inside = widget->findChildren<QWidget*>();
                const bool shown = widget->isVisible()
                    && std::any_of(inside.cbegin(), inside.cend(), [](const QWidget* w) { return w->isVisible(); });
                EXPECT_EQ(names(QLatin1String(section.item)), shown)
                    << section.item << " | " << shownHelp(window).toStdString();
            }
            // The accelerated mode is a spectrophotometer's (the colorimeter here has none): a page
            // that does not show it names it only as the spectrophotometer's.
            if (const QWidget* accelerated = page->findChild<QWidget*>(QStringLiteral("acceleratedModeWidget"))) {
                for (const QString& line : lines) {
                    if (line.contains(QLatin1String("Accelerated measurement mode"))) {
                        EXPECT_TRUE(accelerated->isVisible()
                            || line.trimmed().startsWith(QLatin1String("With a spectrophotometer")))
                            << line.toStdString();
                    }
                }
            }
            if (c.type == 3) {
                EXPECT_FALSE(shownHelp(window).contains(QLatin1String("Display QA")))
                    << shownHelp(window).toStdString();
            }
            if (c.step == 19) {
                EXPECT_EQ(names(QStringLiteral("Calibration Setup")), edition == ProgramEdition::MonitorMaker);
            }
            // The RGB primaries are the monitor maker's edition's, on a display's settings page only.
            if (c.step == 16) {
                EXPECT_EQ(names(QStringLiteral("RGB Primaries")),
                    edition == ProgramEdition::MonitorMaker && (c.type == 1 || c.type == 3));
            }
            if ((c.type == 3 && c.step == 19) || (c.type == 1 && c.step == 16)) {
                QDir().mkpath(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
                const QString file = c.type == 3 ? QStringLiteral("help-basic-display-measurement-%1.png")
                                                 : QStringLiteral("help-display-settings-%1.png");
                EXPECT_TRUE(window.grab().save(QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + file.arg(name)));
            }
        }
    }
    delete factory.getMeasurementModel();
}
