// What the tests that run the real program (program_main) as a new user share: a fresh home with
// the simulation on, boxes recorded instead of shown, clicks on visible buttons, waits on conditions
// and pictures under <build>/test-artifacts.
#ifndef VELQUOR_PROGRAMRUN_H
#define VELQUOR_PROGRAMRUN_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "BrenloStyleSliderWidget.h"
#include "DeviceProfileRecordManager.h"
#include "DeviceSettings.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "Logger.h"
#include "MatrixXMLParser.h"
#include "OrdvaneCustomization.h"
#include "ProgramMain.h"
#include "PromptService.h"
#include "VelquorSettings.h"
#include "WorkflowSettings.h"

namespace ProgramRun {

// The edition with the printer group on the landing page, as the printer roads start from it.
class PrinterGroupEdition : public OrdvaneCustomization {
public:
    bool showPrinterProfilingMenu() const override { return true; }
    bool showPrinterProfilingIcon() const override { return true; }
};

// A new user's folders and the simulation on. The home stays the process's afterwards: the
// program's singletons keep what they made in it (logs, settings) for the rest of the process.
class FreshHome {
public:
    FreshHome()
    {
        for (const char* name : kVariables)
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        static QTemporaryDir folder;
        m_valid = folder.isValid();
        const QDir home(folder.path());
        qputenv("HOME", home.path().toUtf8());
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            qunsetenv(name);
        home.mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
        qputenv("VELQUOR_SIMULATION", "1");
        // The program's own files (its profiles among them) lie beside <build>/Velquor.
        qputenv("VELQUOR_APP_DIR", VELQUOR_PROGRAM_FOLDER);
        // The in-process simulators keep their meaning once a device daemon exists.
        qputenv("ZV_DEVICE_TRANSPORT", "hub");
        // What an earlier test of this process left in them belongs to another home.
        Logger::resetForTests();
        VelquorSettings::resetForTests();
        WorkflowSettings::resetForTests();
        DeviceSettings::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        MatrixXMLParser::resetForTests();
        DisplaySelector::resetForTests();
        DisplayProfileOptionsInfo::resetInstance();
    }
    ~FreshHome()
    {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;
    bool isValid() const { return m_valid; }

private:
    static constexpr const char* kVariables[] = { "VELQUOR_SIMULATION", "ZV_DEVICE_TRANSPORT", "VELQUOR_APP_DIR" };
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    bool m_valid = false;
};

// Every box is written down and answered with its default: the run must show none.
class RecordingPrompts : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        boxes << title + QStringLiteral(": ") + text;
        if (yesToQuestions && icon == QMessageBox::Question)
            return QMessageBox::Yes;
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    int exec(QDialog& dialog) override
    {
        boxes << QStringLiteral("dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    QStringList boxes;
    // Yes to every question, as a user who keeps what they drop among the assets; else the default.
    bool yesToQuestions = false;
};

// <build>/test-artifacts/<folder>/<name>; an empty folder names test-artifacts itself.
inline QString artifactPath(const QString& folder, const QString& name)
{
    const QString root = QStringLiteral(VELQUOR_TEST_ARTIFACTS);
    const QString path = folder.isEmpty() ? root : root + QLatin1Char('/') + folder;
    QDir().mkpath(path);
    return path + QLatin1Char('/') + name;
}

// The widget's own pixels, shown as the user sees them.
inline void savePicture(QWidget& widget, const QString& path)
{
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// The bound of a wait, as the end-to-end tests give a load: room for a machine that runs many
// builds and tests beside this one. A wait whose condition holds ends at once.
constexpr int kBusyMachineWait = 60000;

inline bool waitFor(const std::function<bool()>& done, int milliseconds = kBusyMachineWait)
{
    return QTest::qWaitFor(done, milliseconds);
}

inline void click(QWidget* button)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// A choice in a box as the keyboard makes it: the arrow keys step to the entry, each step is
// an activation.
inline void choose(QComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    const int target = box->findText(text, Qt::MatchExactly);
    ASSERT_GE(target, 0) << text.toStdString() << " is not offered by " << box->objectName().toStdString();
    ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
    box->setFocus();
    for (int steps = 0; steps < 2 * box->count() && box->currentIndex() != target; ++steps)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentText(), text) << box->objectName().toStdString();
}

// A value typed into a slider's text field and confirmed with Return.
inline void typeValue(BrenloStyleSliderWidget* slider, double value)
{
    ASSERT_NE(slider, nullptr);
    QLineEdit* field = slider->textField();
    ASSERT_TRUE(field->isVisible() && field->isEnabled()) << slider->objectName().toStdString();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(value, 'f', slider->numDecimal()));
    QTest::keyClick(field, Qt::Key_Return);
}

// The test's X server as the program's display while the object lives; what the process had comes
// back afterwards, also when an assertion ends the test early.
class OnXServer {
public:
    explicit OnXServer(const QString& display)
        : m_platform(qgetenv("QT_QPA_PLATFORM"))
        , m_display(qgetenv("DISPLAY"))
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display.toUtf8());
    }
    ~OnXServer()
    {
        qputenv("QT_QPA_PLATFORM", m_platform);
        if (m_display.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_display);
    }
    OnXServer(const OnXServer&) = delete;
    OnXServer& operator=(const OnXServer&) = delete;

private:
    QByteArray m_platform;
    QByteArray m_display;
};

// Runs the program once as a user starts it, with the test's hooks; its exit code.
inline int runProgram(const ProgramHooks& hooks)
{
    static char name[] = "Velquor";
    char* argv[] = { name, nullptr };
    int argc = 1;
    return program_main(argc, argv, &hooks);
}

} // namespace ProgramRun

#endif
