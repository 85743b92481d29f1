// A printer road as a new user walks it on the simulation, by clicks and keys only: the landing
// page's user mode and workflow, Next from step to step with every default, the Test Chart step's
// Print (to a PDF file, as the user picks "Print to file" and types a name), the Measurement step's
// Calibrate while the simulated instruments follow what the page asks, and the road's last step.
// VELQUOR_PROBE_MODE: cmyk (Advanced, CMYK, printer profiling), rgb (Basic, printer profiling),
// qa (printer QA), linearization, obc, linearization-profile (the linearization road, then the
// step bar's "Create profile with linearization" into the Advanced road to its profile). With
// VELQUOR_PROBE_SCAN=single the user picks the hand-held's Single scan on the Measurement step
// instead of the page's default; with VELQUOR_PROBE_LINEARIZATION=<name> the patch set takes that
// saved linearization; on the OBC road VELQUOR_PROBE_PAPER=matte picks matte paper and
// VELQUOR_PROBE_N8 the letter for N 8 (J); with VELQUOR_PROBE_INSTRUMENT=table the Test Chart
// step's instrument is the scanning table; on the Basic road VELQUOR_PROBE_SIZE (Small, Medium,
// Large) picks the chart size. With VELQUOR_PROBE_AGAIN=1 the user goes Home after a
// road that ended and takes it again in the same start of the program (the road of
// VELQUOR_PROBE_AGAIN_MODE when set), that road's lines prefixed "again.".
// Writes one "key=value" a line to $VELQUOR_PROBE_REPORT, a picture of each stop into
// $VELQUOR_PROBE_PICTURES; past $VELQUOR_PROBE_SECONDS it reports where it stood and quits with a
// non-zero status. Nothing here places a chart or an instrument, presses an instrument's button or
// sets a model: the program and its simulation do that.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "DataAnalysisModel.h"
#include "FileChoiceService.h"
#include "IccProfileModel.h"
#include "MainFrame.h"
#include "ProbeReport.h"
#include "ProbeSteps.h"
#include "ProgramEdition.h"
#include "ProgramMain.h"
#include "PromptService.h"
#include "TestChartInfo.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"

#include <algorithm>
#include <functional>

namespace {

// The report's lines; those of a road taken again carry its prefix.
struct Report {
    QStringList lines;
    QString prefix;
    Report& operator<<(const QString& line)
    {
        lines << prefix + line;
        return *this;
    }
};

Report report;
QString mode;
QElapsedTimer roadClock;
qint64 limit = 900000;
int pictures = 0;

bool expired()
{
    return roadClock.elapsed() > limit;
}

// As waitFor, giving up at the probe's time limit.
template <typename Done> bool waitHere(Done done, int milliseconds)
{
    return waitFor([&done] { return expired() || done(); }, milliseconds) && !expired();
}

void writeReport()
{
    writeProbeReport(report.lines);
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void picture(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELQUOR_PROBE_PICTURES");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    const QString road = report.prefix.isEmpty() ? mode : QStringLiteral("again-") + mode;
    const QString file
        = QStringLiteral("printer-e2e-%1-%2-%3.png").arg(road).arg(++pictures, 2, 10, QLatin1Char('0')).arg(name);
    report << QStringLiteral("picture=%1:%2").arg(file).arg(widget->grab().save(QDir(folder).filePath(file)) ? 1 : 0);
}

// A button by its object name, else a visible one whose text starts with one of the texts.
QAbstractButton* button(QWidget* in, const char* name, const QStringList& texts = {})
{
    if (!in)
        return nullptr;
    if (auto* found = in->findChild<QAbstractButton*>(QLatin1String(name)))
        return found;
    for (QAbstractButton* candidate : in->findChildren<QAbstractButton*>())
        for (const QString& text : texts)
            if (candidate->isVisible() && candidate->text().remove(QLatin1Char('&')).startsWith(text))
                return candidate;
    return nullptr;
}

bool usable(QAbstractButton* b)
{
    return b && b->isVisible() && b->isEnabled();
}

bool green(MainFrame& window, const char* step)
{
    auto* b = window.findChild<QAbstractButton*>(QLatin1String(step));
    return b && b->property("isGreen").toBool();
}

// The visible text of the page's message label, when it has one.
QString pageMessage(QWidget* page)
{
    for (QLabel* label : page ? page->findChildren<QLabel*>(QStringLiteral("_messageLabel")) : QList<QLabel*>())
        if (label->isVisible())
            return label->text();
    return QString();
}

// Every box is written down and answered with its default, as a user who reads and agrees; the
// print dialog is answered as a user who prints to a PDF file named after the chart.
class RecordingPrompts : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        report << QStringLiteral("box=") + title + QStringLiteral("|") + oneLine(text);
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    int exec(QDialog& dialog) override
    {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
            QString name = print->printer()->docName();
            name.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (name.trimmed().isEmpty())
                name = QStringLiteral("chart");
            QDir home = QDir::home();
            home.mkpath(QStringLiteral("Documents"));
            const QString file = home.filePath(QStringLiteral("Documents/%1.pdf").arg(name));
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(file);
            report << QStringLiteral("print=%1|%2").arg(print->printer()->docName(), file);
            printed << file;
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            report << QStringLiteral("question=") + oneLine(box->text());
            return box->defaultButton() ? box->standardButton(box->defaultButton()) : int(QMessageBox::Ok);
        }
        report << QStringLiteral("dialog=%1|%2")
                      .arg(QLatin1String(dialog.metaObject()->className()), dialog.windowTitle());
        return QDialog::Accepted;
    }
    QStringList printed;
};

// A file dialog as the user fills it: the name the program offers kept, a plain name typed in a
// folder it offers; nothing opened.
class RecordingFiles : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString&) override
    {
        report << QStringLiteral("file.open=%1|%2").arg(caption, folder);
        return QString();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        QString path = folder;
        if (path.isEmpty() || QFileInfo(path).isDir()) {
            QString name = caption;
            name.replace(QLatin1Char('/'), QLatin1Char('-'));
            const int star = filter.indexOf(QLatin1String("*."));
            const QString extension = star >= 0
                ? filter.mid(star + 1).section(QRegularExpression(QStringLiteral("[ ;)]")), 0, 0)
                : QString();
            path = QDir(path.isEmpty() ? QDir::homePath() : path)
                       .filePath(QStringLiteral("Probe %1%2").arg(mode, extension));
        }
        report << QStringLiteral("file.save=%1|%2").arg(caption, path);
        saved << path;
        return path;
    }
    QString saveFileNameWithFilter(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString*) override
    {
        return saveFileName(parent, caption, folder, filter);
    }
    QString existingDirectory(QWidget*, const QString& caption, const QString& folder) override
    {
        report << QStringLiteral("file.folder=%1|%2").arg(caption, folder);
        return folder;
    }
    QStringList saved;
};

RecordingPrompts* prompts = nullptr;
RecordingFiles* files = nullptr;

QWidget* shownPage(MainFrame& window)
{
    return window.ui._scrollArea ? window.ui._scrollArea->widget() : nullptr;
}

QString pageName(QWidget* page)
{
    return page ? QLatin1String(page->metaObject()->className()) : QStringLiteral("none");
}

// Where the road stands, for the report when it ends early.
QString whereNow(MainFrame& window)
{
    QWidget* page = shownPage(window);
    return pageName(page) + QStringLiteral("|") + window.ui._titleLabel->text() + QStringLiteral("|")
        + oneLine(pageMessage(page));
}

// The landing page: the user mode, the road's button (its section opened first), and CMYK for the
// advanced profiling road.
bool startTheRoad(MainFrame& window)
{
    picture(&window, QStringLiteral("landing"));
    const bool basic = mode == QLatin1String("rgb");
    QAbstractButton* userMode = button(&window, basic ? "_easyModeButton" : "_proModeButton",
        { basic ? QStringLiteral("Basic") : QStringLiteral("Advanced") });
    if (!userMode) {
        report << QStringLiteral("error=no user mode button");
        return false;
    }
    if (!userMode->isChecked())
        click(userMode);
    const char* road = basic                              ? "_printerProfilingButton"
        : mode == QLatin1String("qa")                     ? "btnPrinterQA"
        : mode.startsWith(QLatin1String("linearization")) ? "btnPrinterLinearization"
        : mode == QLatin1String("obc")                    ? "btnPrinterOBCProfiling"
                                                          : "btnPrinterProfiling";
    auto* start = window.findChild<QAbstractButton*>(QLatin1String(road));
    if (!start) {
        report << QStringLiteral("error=no %1 on the landing page").arg(QLatin1String(road));
        return false;
    }
    if (!waitHere([start] { return start->isVisible(); }, 3000)) {
        if (auto* section = window.findChild<QAbstractButton*>(QStringLiteral("printerWidgetButton")))
            click(section);
    }
    // The advanced roads are the CMYK printer's: chosen in the section's device selection.
    if (!basic) {
        QComboBox* spaces = window.ui.cbColorSpace;
        waitHere([spaces] { return spaces && spaces->isVisible() && spaces->isEnabled(); }, 10000);
        const int cmyk = spaces ? spaces->findText(QStringLiteral("CMYK"), Qt::MatchStartsWith) : -1;
        if (cmyk < 0 || !chooseText(spaces, spaces->itemText(cmyk)))
            report << QStringLiteral("error=no CMYK to choose on the landing page");
        report << QStringLiteral("landing.colorSpace=") + (spaces ? spaces->currentText() : QString());
    }
    if (!waitHere([start] { return start->isVisible() && start->isEnabled(); }, 10000)) {
        report << QStringLiteral("blocked=landing|%1 not shown or disabled").arg(QLatin1String(road));
        return false;
    }
    // The section slides open before its buttons take clicks.
    waitHere([] { return false; }, 500);
    picture(&window, QStringLiteral("landing-chosen"));
    click(start);
    report << QStringLiteral("workflow.type=%1").arg(WorkflowModel::getCurrentWorkflowType());
    return true;
}

// The chart size the user picks on the Basic printer page ($VELQUOR_PROBE_SIZE: Small, Medium or
// Large); the page's own otherwise.
void chooseTheChartSize(QWidget* page)
{
    const QString wanted = qEnvironmentVariable("VELQUOR_PROBE_SIZE");
    auto* sizes = page->findChild<QComboBox*>(QStringLiteral("_testChartSizeComboBox"));
    if (!sizes)
        return;
    if (!wanted.isEmpty()) {
        waitHere([sizes] { return sizes->isVisible() && sizes->isEnabled(); }, 10000);
        QString offered;
        for (int i = 0; i < sizes->count(); ++i)
            if (sizes->itemText(i).trimmed() == wanted)
                offered = sizes->itemText(i);
        if (offered.isEmpty() || !chooseText(sizes, offered))
            report << QStringLiteral("error=no chart size %1 to choose on the printer page").arg(wanted);
    }
    report << QStringLiteral("chart.size=") + sizes->currentText().trimmed();
}

// The scanning table chosen as the chart's instrument, as the user picks it on the Test Chart step.
void chooseTheTable(QWidget* page)
{
    auto* devices = page->findChild<QComboBox*>(QStringLiteral("deviceTypeComboBox"));
    if (!devices || !waitHere([devices] { return devices->isVisible() && devices->isEnabled(); }, 10000)
        || !chooseText(devices, QStringLiteral("Railvo")))
        report << QStringLiteral("error=no Railvo to choose on the Test Chart step");
    report << QStringLiteral("chart.instrument=") + (devices ? devices->currentText() : QString());
}

// "Print" on a chart page, answered as "Print to file"; the PDF written.
bool printTheChart(MainFrame& window, QWidget* page)
{
    QAbstractButton* print = button(page, "_btnPrint", { QStringLiteral("Print") });
    if (!usable(print)) {
        // Without Print the user saves the chart's pages, as the page says.
        QAbstractButton* saveAs = button(page, "_btnSaveAs", { QStringLiteral("Save as") });
        if (!usable(saveAs)) {
            report << QStringLiteral("blocked=%1|no enabled Print or Save as button").arg(pageName(page));
            return false;
        }
        report << QStringLiteral("chart.noPrint=%1").arg(pageName(page));
        const int before = files->saved.size();
        click(saveAs);
        const bool asked = waitHere([before] { return files->saved.size() > before; }, 10000);
        report << QStringLiteral("chart.saved=%1").arg(asked ? files->saved.last() : QString());
        picture(&window, QStringLiteral("saved"));
        return asked;
    }
    const int before = prompts->printed.size();
    click(print);
    if (!waitHere([before] { return prompts->printed.size() > before; }, 30000)) {
        report << QStringLiteral("blocked=%1|Print showed no print dialog").arg(pageName(page));
        return false;
    }
    const QString file = prompts->printed.last();
    const bool written = waitHere([file] { return QFileInfo(file).size() > 0; }, 60000);
    report << QStringLiteral("printed=%1:%2").arg(file).arg(written ? 1 : 0);
    picture(&window, QStringLiteral("printed"));
    return written;
}

// The Measurement step: the instrument calibrated from the page's button when it asks, then the
// simulation measures what the page asks until the step turns green.
bool measure(MainFrame& window, QWidget* page)
{
    // The measuring mode the user picks ($VELQUOR_PROBE_SCAN=single); the page's own otherwise.
    if (qEnvironmentVariable("VELQUOR_PROBE_SCAN") == QLatin1String("single")) {
        QAbstractButton* single = button(page, "singleScan", { QStringLiteral("Single scan") });
        if (!waitHere([single] { return usable(single); }, 10000))
            report << QStringLiteral("error=no Single scan to choose");
        else if (!single->isChecked())
            click(single);
    }
    for (QAbstractButton* choice : page->findChildren<QRadioButton*>())
        if (choice->isVisible() && choice->isChecked())
            report << QStringLiteral("measurement.mode=") + choice->text();
    QString lastMessage;
    int messages = 0;
    int calibrations = 0;
    int presses = 0;
    QObject* pressed = nullptr;
    QString pressedAt;
    QElapsedTimer still;
    still.start();
    bool stalled = false;
    const bool done = waitHere(
        [&] {
            const QString message = pageMessage(page);
            if (message != lastMessage) {
                lastMessage = message;
                still.restart();
                if (++messages <= 12 || !message.startsWith(QLatin1String("Measuring row")))
                    report << QStringLiteral("measurement.message=") + oneLine(message);
                if (messages == 3)
                    picture(&window, QStringLiteral("measuring"));
            }
            // Calibrate when the page offers it, again only when nothing came of the last press.
            if (calibrations == 0 || (calibrations < 3 && still.elapsed() > 10000)) {
                for (const char* name : { "calibrateButton", "calibrateBtn", "btnCalibrate" }) {
                    for (QAbstractButton* calibrate : page->findChildren<QAbstractButton*>(QLatin1String(name))) {
                        if (usable(calibrate)) {
                            ++calibrations;
                            still.restart();
                            report << QStringLiteral("measurement.calibrate=") + QLatin1String(name);
                            click(calibrate);
                            return false;
                        }
                    }
                }
            }
            // Done: its Measure would only begin the last sheet again.
            if (green(window, "_measurementButton"))
                return true;
            // A table or sheet reader's page waits for the user's Measure for each sheet.
            // Each instrument's page has its own: the shown one.
            QAbstractButton* sheet = nullptr;
            for (QAbstractButton* candidate : page->findChildren<QAbstractButton*>(QStringLiteral("measureButton")))
                if (usable(candidate))
                    sheet = candidate;
            if (usable(sheet) && (sheet != pressed || message != pressedAt) && presses < 50) {
                pressed = sheet;
                pressedAt = message;
                ++presses;
                report << QStringLiteral("measurement.measure=") + oneLine(message);
                click(sheet);
                return false;
            }
            if (green(window, "_measurementButton"))
                return true;
            // The simulation answers an ask in a moment: a page unchanged for a minute waits for
            // something it never asked of the instrument.
            stalled = still.elapsed() > 60000;
            return stalled;
        },
        int(std::min<qint64>(limit, 1800000)));
    report << QStringLiteral("measurement.done=%1:%2 messages").arg(done && !stalled ? 1 : 0).arg(messages);
    picture(&window, QStringLiteral("measured"));
    if (stalled)
        report << QStringLiteral("blocked=%1|%2|nothing changed for 60 s").arg(pageName(page), oneLine(lastMessage));
    return done && !stalled;
}

// The ICC Profile step: Create, with the profile's place chosen and a name typed when the page
// wants them first.
bool createTheProfile(MainFrame& window, QWidget* page)
{
    QAbstractButton* create = button(page, "createProfileButton", { QStringLiteral("Create") });
    if (!create) {
        report << QStringLiteral("blocked=%1|no Create button").arg(pageName(page));
        return false;
    }
    if (!waitHere([create] { return usable(create); }, 5000)) {
        auto* user = page->findChild<QCheckBox*>(QStringLiteral("userLevelCheckBox"));
        if (user && user->isVisible() && user->isEnabled() && !user->isChecked())
            click(user);
        auto* name = page->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
        if (name && name->isVisible() && name->text().trimmed().isEmpty()) {
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Probe %1").arg(mode));
            QTest::keyClick(name, Qt::Key_Return);
        }
    }
    if (!waitHere([create] { return usable(create); }, 10000)) {
        report << QStringLiteral("blocked=%1|Create stays disabled").arg(pageName(page));
        return false;
    }
    if (auto* name = page->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit")))
        report << QStringLiteral("profile.name=") + name->text();
    // The condition of the measurements the build takes: the optical-brightener road's are those
    // corrected to the booth's light.
    if (const TestChartInfo* chart = WorkflowPages::instance().measurementChart) {
        const int condition = chart->selectedMeasurementCondition();
        report << QStringLiteral("profile.condition=")
                + (WorkflowModel::getCurrentWorkflowType() == eWorkflowPrinterProfileOBC ? QStringLiteral("OBC")
                        : condition >= 0 && condition <= 2 ? QStringLiteral("M%1").arg(condition)
                                                           : QStringLiteral("none:%1").arg(condition));
    }
    IccProfileModel* model = WorkflowPages::instance().printerIccProfileModel;
    bool finished = false;
    QObject thisBuild;
    if (model)
        QObject::connect(model, &IccProfileModel::sgProfileCreationFinish, &thisBuild,
            [&finished](bool result, const QString& error, int status) {
                report << QStringLiteral("created=%1:%2:%3").arg(result ? 1 : 0).arg(status).arg(oneLine(error));
                finished = true;
            });
    const int before = report.lines.size();
    click(create);
    // A name an earlier road took: the question's default No hands the name back, and the user
    // types another.
    bool taken = false;
    for (int i = before; i < report.lines.size(); ++i)
        taken = taken || report.lines.at(i).contains(QLatin1String("already exists"));
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    if (taken && name && usable(create)) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name,
            QStringLiteral("Probe %1%2").arg(mode, report.prefix.isEmpty() ? QString() : QStringLiteral(" again")));
        QTest::keyClick(name, Qt::Key_Return);
        report << QStringLiteral("profile.renamed=") + name->text();
        click(create);
    }
    if (!waitHere([&finished] { return finished; }, 600000)) {
        report << QStringLiteral("blocked=%1|no end of the profile build").arg(pageName(page));
        return false;
    }
    waitHere([] { return false; }, 500);
    const QString path = model ? model->getCurrentProfilePath() : QString();
    report << QStringLiteral("profile.path=") + path;
    picture(&window, QStringLiteral("profile-created"));
    return !path.isEmpty() && QFileInfo::exists(path);
}

// The linearization files in the user's home, with their times.
QMap<QString, QDateTime> linearizationFiles()
{
    QMap<QString, QDateTime> found;
    QDirIterator files(
        QDir::homePath(), { QStringLiteral("*.rxf") }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        found.insert(path, QFileInfo(path).lastModified());
    }
    return found;
}

// The Linearization step: Create with the name the page offers; the file it writes.
bool createTheLinearization(MainFrame& window, QWidget* page)
{
    QAbstractButton* create = button(page, "_btnCreate", { QStringLiteral("Create") });
    if (!create || !waitHere([create] { return usable(create); }, 10000)) {
        report << QStringLiteral("blocked=%1|no enabled Create button").arg(pageName(page));
        return false;
    }
    if (auto* name = page->findChild<QLineEdit*>(QStringLiteral("_linearizationNameLineEdit")))
        report << QStringLiteral("linearization.name=") + name->text();
    const QMap<QString, QDateTime> before = linearizationFiles();
    click(create);
    QString written;
    waitHere(
        [&] {
            const QMap<QString, QDateTime> now = linearizationFiles();
            for (auto file = now.cbegin(); file != now.cend(); ++file)
                if (!before.contains(file.key()) || before.value(file.key()) != file.value())
                    written = file.key();
            return !written.isEmpty();
        },
        60000);
    auto* success = page->findChild<QLabel*>(QStringLiteral("_linearizationSuccessLabel"));
    report << QStringLiteral("linearization.message=")
            + (success && success->isVisible() ? success->text() : QString());
    report << QStringLiteral("linearization.path=") + written;
    picture(&window, QStringLiteral("linearization-created"));
    return !written.isEmpty();
}

// The printer QA page: the verdict it shows on the measured wedge.
bool readTheVerdict(MainFrame& window, QWidget* page)
{
    QString verdict;
    waitHere(
        [&] {
            for (QLabel* label : page->findChildren<QLabel*>())
                if (label->isVisible()
                    && (label->text() == QLatin1String("PASS") || label->text() == QLatin1String("FAIL")))
                    verdict = label->text();
            return !verdict.isEmpty();
        },
        60000);
    picture(&window, QStringLiteral("qa-verdict"));
    if (verdict.isEmpty()) {
        report << QStringLiteral("blocked=%1|no PASS or FAIL shown").arg(pageName(page));
        return false;
    }
    report << QStringLiteral("qa.verdict=") + verdict;
    // The figures the verdict rests on, as the page shows them ("1.23 (84)": value, patches).
    const auto shown = [page](const char* name) {
        auto* label = page->findChild<QLabel*>(QLatin1String(name));
        return label ? oneLine(label->text()).simplified() : QString();
    };
    report << QStringLiteral("qa.mean=") + shown("_deltaEValLbl");
    report << QStringLiteral("qa.tolerance=") + shown("_deltaETolLbl");
    report << QStringLiteral("qa.max=") + shown("_avgDeltaEMaxValLbl");
    report << QStringLiteral("qa.maxTolerance=") + shown("_avgDeltaEMaxTolLbl");
    report << QStringLiteral("qa.paper=") + shown("_avgDeltaEPaperValLbl");
    report << QStringLiteral("qa.paperTolerance=") + shown("_avgDeltaEPaperTolLbl");
    report << QStringLiteral("qa.reference=") + shown("_referenceFileLbl");
    report << QStringLiteral("qa.conditions=") + shown("_conditionNoteLbl");
    // The conditions the two sides were compared in (set 1 the reference, set 2 the wedge).
    if (DataAnalysisModel* analysis = WorkflowPages::instance().dataAnalysisModel) {
        const auto name
            = [](eIlluminationMode mode) { return ZVCT::IlluminationModeList { mode }.toString(eIllumStringShort); };
        report << QStringLiteral("qa.referenceCondition=") + name(analysis->getSelectedMeasurementCondition(1));
        report << QStringLiteral("qa.measuredCondition=") + name(analysis->getSelectedMeasurementCondition(2));
    }
    return true;
}

// The patch set's linearization: what it offers and holds, and the one of
// $VELQUOR_PROBE_LINEARIZATION chosen, its section opened first.
void chooseTheLinearization(QWidget* page)
{
    auto* list = page->findChild<QComboBox*>(QStringLiteral("_linearizationComboBox"));
    if (!list)
        return;
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->itemText(i);
    report << QStringLiteral("patchset.linearizations=") + offered.join(QLatin1Char('|'));
    const QString wanted = qEnvironmentVariable("VELQUOR_PROBE_LINEARIZATION");
    if (!wanted.isEmpty()) {
        QAbstractButton* section = button(page, "_linearizationButton");
        if (!list->isVisible() && usable(section))
            click(section);
        waitHere([list] { return list->isVisible(); }, 5000);
        if (!chooseText(list, wanted))
            report << QStringLiteral("error=no linearization %1 to choose").arg(wanted);
    }
    report << QStringLiteral("patchset.linearization=") + list->currentText();
}

// The QA reference: the one of $VELQUOR_PROBE_REFERENCE, else the first the page lists, chosen
// when the page holds none.
void chooseTheReference(QWidget* page)
{
    auto* list = page->findChild<QComboBox*>(QStringLiteral("_referenceMeasurementComboBox"));
    if (!list || !waitHere([list] { return list->isVisible() && list->count() > 1; }, 10000)) {
        report << QStringLiteral("error=no reference to choose");
        return;
    }
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->itemText(i);
    report << QStringLiteral("reference.offered=") + offered.join(QLatin1Char('|'));
    const QString wanted = qEnvironmentVariable(
        "VELQUOR_PROBE_REFERENCE", list->currentIndex() > 0 ? list->currentText() : offered.value(1));
    if (!chooseText(list, wanted))
        report << QStringLiteral("error=no reference %1 to choose").arg(wanted);
    waitHere([] { return false; }, 1000);
    report << QStringLiteral("reference=") + list->currentText();
}

// The OBC step: the paper's gloss as $VELQUOR_PROBE_PAPER says (matte; glossy otherwise), Generate
// gray chart, its print, then the letters. Each column's rows A to S aim from 9 below to 9 above
// the reference grey's b*, the middle row J at it: without a view of the print the user takes J
// for N 8, the one the profile needs.
bool makeTheGrayChart(MainFrame& window, QWidget* page)
{
    if (qEnvironmentVariable("VELQUOR_PROBE_PAPER") == QLatin1String("matte")) {
        QAbstractButton* matte = button(page, "_matteRadioButton");
        if (usable(matte) && !matte->isChecked())
            click(matte);
    }
    QAbstractButton* generate = button(page, "_generateGreyChartButton", { QStringLiteral("Generate gray chart") });
    if (!generate || !waitHere([generate] { return usable(generate); }, 20000)) {
        auto* hint = page->findChild<QLabel*>(QStringLiteral("_generateGreyChartHintLabel"));
        report << QStringLiteral("blocked=%1|Generate gray chart stays disabled: %2")
                      .arg(pageName(page), hint ? oneLine(hint->text()) : QString());
        return false;
    }
    click(generate);
    QAbstractButton* print = button(page, "_btnPrint");
    QElapsedTimer clock;
    clock.start();
    if (!waitHere([print] { return usable(print); }, 300000)) {
        report << QStringLiteral("blocked=%1|no gray chart to print after Generate").arg(pageName(page));
        return false;
    }
    report << QStringLiteral("obc.generated=%1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    if (!printTheChart(window, page))
        return false;
    auto* n8 = page->findChild<QComboBox*>(QStringLiteral("_N8ComboBox"));
    const QString letter = qEnvironmentVariable("VELQUOR_PROBE_N8", QStringLiteral("J"));
    if (!n8 || !waitHere([n8] { return n8->isVisible() && n8->isEnabled(); }, 10000) || !chooseText(n8, letter)) {
        report << QStringLiteral("blocked=%1|no letter %2 to choose for N 8").arg(pageName(page), letter);
        return false;
    }
    report << QStringLiteral("obc.N8=") + n8->currentText();
    picture(&window, QStringLiteral("gray-chart"));
    return true;
}

// The Lighting step: the light measured with the hand-held as the step asks ("Measure..."),
// calibrated from the page's button, the measurement kept.
bool measureTheLight(MainFrame& window, QWidget* page)
{
    auto* sources = page->findChild<QComboBox*>(QStringLiteral("cbIlluminantType"));
    const int measure = sources ? sources->findText(QStringLiteral("Measure"), Qt::MatchStartsWith) : -1;
    if (measure < 0 || !chooseText(sources, sources->itemText(measure))) {
        report << QStringLiteral("blocked=%1|no Measure... to choose").arg(pageName(page));
        return false;
    }
    bool calibrated = false;
    bool measured = false;
    QElapsedTimer still;
    still.start();
    const bool kept = waitHere(
        [&] {
            QAbstractButton* keep = button(page, "keepMeasurementButton");
            if (usable(keep)) {
                click(keep);
                return true;
            }
            QAbstractButton* calibrate = button(page, "calibrateButton");
            if (!calibrated && usable(calibrate)) {
                calibrated = true;
                report << QStringLiteral("lighting.calibrate=1");
                click(calibrate);
                still.restart();
                return false;
            }
            // The user presses Measure when nothing comes of the wait.
            QAbstractButton* take = button(page, "measureButton");
            if (!measured && usable(take) && still.elapsed() > 30000) {
                measured = true;
                report << QStringLiteral("lighting.measure=1");
                click(take);
            }
            return false;
        },
        120000);
    picture(&window, QStringLiteral("light-measured"));
    report << QStringLiteral("lighting.kept=%1").arg(kept ? 1 : 0);
    if (!kept)
        report << QStringLiteral("blocked=%1|no measurement of the light to keep").arg(pageName(page));
    return kept;
}

// The step bar's "Create profile with linearization" after the linearization was made: the
// Advanced profiling road starts with it.
bool profileWithTheLinearization(MainFrame& window)
{
    auto* link = window.findChild<QAbstractButton*>(QStringLiteral("_iterativeProcessButton"));
    if (!link || !waitHere([link] { return usable(link); }, 10000)) {
        report << QStringLiteral("blocked=%1|no enabled Create profile with linearization").arg(whereNow(window));
        return false;
    }
    click(link);
    if (!waitHere([] { return WorkflowModel::getCurrentWorkflowType() == 6; }, 20000)) {
        report
            << QStringLiteral("blocked=%1|Create profile with linearization starts no profiling").arg(whereNow(window));
        return false;
    }
    report << QStringLiteral("workflow.type=%1").arg(WorkflowModel::getCurrentWorkflowType());
    return true;
}

// Home on the window's bar, as the user leaves a road that ended; true once the landing page is back.
bool goHome(MainFrame& window)
{
    QWidget* home = window.homeButton();
    if (!home || !waitHere([home] { return home->isVisible(); }, 10000)) {
        report << QStringLiteral("blocked=%1|no Home button").arg(whereNow(window));
        return false;
    }
    QTest::mouseClick(home, Qt::LeftButton, Qt::NoModifier, home->rect().center());
    if (!waitHere([&window] { return window.currentStep() == eStepLandingsPage; }, 20000)) {
        report << QStringLiteral("blocked=%1|Home does not go to the landing page").arg(whereNow(window));
        return false;
    }
    report << QStringLiteral("home=1");
    return true;
}

// Next on the step bar; false when the step does not go on.
bool next(MainFrame& window)
{
    QPushButton* nextButton = window.ui._nextButton;
    QWidget* before = shownPage(window);
    const eWorkflowStep step = window.currentStep();
    if (!waitHere([nextButton] { return usable(nextButton); }, 60000)) {
        report << QStringLiteral("blocked=%1|Next stays disabled").arg(whereNow(window));
        return false;
    }
    click(nextButton);
    if (!waitHere([&] { return window.currentStep() != step || shownPage(window) != before; }, 20000)) {
        report << QStringLiteral("blocked=%1|Next does not go on").arg(whereNow(window));
        return false;
    }
    return true;
}

void walkTheRoad(MainFrame& window)
{
    if (!startTheRoad(window))
        return;
    QWidget* printedOn = nullptr;
    QWidget* measuredOn = nullptr;
    QWidget* lightOn = nullptr;
    QWidget* linearizedOn = nullptr;
    QWidget* sizedOn = nullptr;
    for (int steps = 0; steps < 40 && !expired(); ++steps) {
        waitHere([] { return false; }, 300);
        QWidget* page = shownPage(window);
        const QString name = pageName(page);
        report << QStringLiteral("page=%1|%2").arg(name, window.ui._titleLabel->text());
        picture(&window, name);
        if (name == QLatin1String("PrinterIccProfileView")) {
            if (createTheProfile(window, page))
                report << QStringLiteral("done=1");
            return;
        }
        if (name == QLatin1String("PatchSetView"))
            chooseTheLinearization(page);
        if (name == QLatin1String("EasyModePrinterSelectView") && page != sizedOn) {
            sizedOn = page;
            chooseTheChartSize(page);
        }
        if (name == QLatin1String("ReferenceQASettingsView"))
            chooseTheReference(page);
        if (mode == QLatin1String("qa") && name == QLatin1String("DataAnalysisView")) {
            if (readTheVerdict(window, page))
                report << QStringLiteral("done=1");
            return;
        }
        if (name == QLatin1String("LinearizationView") && page != linearizedOn) {
            linearizedOn = page;
            if (!createTheLinearization(window, page))
                return;
            if (mode != QLatin1String("linearization-profile")) {
                report << QStringLiteral("done=1");
                return;
            }
            // The profiling road it leads to prints, measures and builds anew.
            if (!profileWithTheLinearization(window))
                return;
            printedOn = measuredOn = lightOn = nullptr;
            continue;
        }
        if (name == QLatin1String("OBCParametersView") && page != printedOn) {
            printedOn = page;
            if (!makeTheGrayChart(window, page))
                return;
        }
        if (name == QLatin1String("LightingParametersView") && mode == QLatin1String("obc") && page != lightOn) {
            lightOn = page;
            if (!measureTheLight(window, page))
                return;
        }
        if (button(page, "_btnPrint") && page != printedOn) {
            if (name == QLatin1String("TestChartView")
                && qEnvironmentVariable("VELQUOR_PROBE_INSTRUMENT") == QLatin1String("table"))
                chooseTheTable(page);
            printedOn = page;
            if (!printTheChart(window, page))
                return;
        }
        if (name == QLatin1String("MeasurementWidgetForm") && page != measuredOn) {
            measuredOn = page;
            if (!measure(window, page))
                return;
        }
        if (!next(window))
            return;
    }
    if (expired())
        report << QStringLiteral("stuck=") + whereNow(window);
}

} // namespace

int main(int argc, char** argv)
{
    chooseProgramEdition(ProgramEdition::Suite);
    RecordingPrompts recordingPrompts;
    prompts = &recordingPrompts;
    PromptService::setInstance(&recordingPrompts);
    RecordingFiles recordingFiles;
    files = &recordingFiles;
    FileChoiceService::setInstance(&recordingFiles);
    mode = qEnvironmentVariable("VELQUOR_PROBE_MODE", QStringLiteral("cmyk"));
    if (qEnvironmentVariableIntValue("VELQUOR_PROBE_SECONDS") > 0)
        limit = 1000LL * qEnvironmentVariableIntValue("VELQUOR_PROBE_SECONDS");
    report << QStringLiteral("mode=") + mode;
    bool timedOut = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&timedOut](MainFrame& window) {
        roadClock.start();
        // What the road did so far stays readable while it runs, and if it is killed.
        QTimer progress;
        QObject::connect(&progress, &QTimer::timeout, [] { writeReport(); });
        progress.start(2000);
        walkTheRoad(window);
        if (qEnvironmentVariableIntValue("VELQUOR_PROBE_AGAIN") == 1 && report.lines.contains(QStringLiteral("done=1"))
            && !expired() && goHome(window)) {
            mode = qEnvironmentVariable("VELQUOR_PROBE_AGAIN_MODE", mode);
            report.prefix = QStringLiteral("again.");
            report << QStringLiteral("mode=") + mode;
            walkTheRoad(window);
            if (expired() && report.lines.filter(QStringLiteral("again.stuck=")).isEmpty())
                report << QStringLiteral("stuck=") + whereNow(window);
            report.prefix.clear();
        }
        timedOut = expired();
        if (timedOut && report.lines.filter(QRegularExpression(QStringLiteral("^(again\\.)?stuck="))).isEmpty())
            report << QStringLiteral("stuck=") + whereNow(window);
        report << QStringLiteral("seconds=%1").arg(roadClock.elapsed() / 1000.0, 0, 'f', 1);
        writeReport();
        QTimer::singleShot(0, &window, [&window] {
            report << QStringLiteral("closed=%1").arg(window.close() ? 1 : 0);
            writeReport();
        });
        QTimer::singleShot(30000, qApp, [] {
            report << QStringLiteral("error=the program did not end when its window closed");
            writeReport();
            QApplication::quit();
        });
    };
    const int result = program_main(argc, argv, &hooks);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
    writeReport();
    return timedOut ? 3 : result;
}
