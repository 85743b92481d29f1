// The program's style sheet and the style sheets its forms carry parse cleanly: every form of the
// tree, built from its generated Ui class and shown under the program's look, makes Qt's style-sheet
// machinery print nothing, and the text fields of every form can be read.

#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QMutex>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <memory>

#include "ProgramLook.h"
#include "QtTestApplication.h"
#include "ReadableText.h"
#include "VelquorImages.h"

#include "ui_AppPreferencesForm.h"
#include "ui_BrenloStyleSliderWidget.h"
#include "ui_CGATSOptionsForm.h"
#include "ui_ChromaticityWidget.h"
#include "ui_ClickableWidget.h"
#include "ui_ComboPickerDlg.h"
#include "ui_CriteriaPassFailForm.h"
#include "ui_CriteriaSelectorForm.h"
#include "ui_DataAnalysisForm.h"
#include "ui_CustomWhitePointDialogForm.h"
#include "ui_DataSetForm.h"
#include "ui_DefinePatchChartForm.h"
#include "ui_DemoWorkflowButton.h"
#include "ui_DeviceStatusBaseWidget.h"
#include "ui_DisplayMeasurementForm.h"
#include "ui_DisplayNameButtonWidget.h"
#include "ui_DisplayPatchSetForm.h"
#include "ui_DisplayProfileOptionsForm.h"
#include "ui_DisplayProfileSettingsForm.h"
#include "ui_DisplayQAMeasurementForm.h"
#include "ui_AdvancedEditorForm.h"
#include "ui_DisplayQAReferenceForm.h"
#include "ui_DisplayQATrendsForm.h"
#include "ui_DisplayUniformityMeasurementForm.h"
#include "ui_DisplayUniformityResultsForm.h"
#include "ui_DisplayUniformitySelectForm.h"
#include "ui_DragIntroForm.h"
#include "ui_EditProfileListForm.h"
#include "ui_HelpViewForm.h"
#include "ui_IDEAllianceOptionsForm.h"
#include "ui_IccProfileForm.h"
#include "ui_IlluminationConditionWidget.h"
#include "ui_ImagePatchSetForm.h"
#include "ui_ImportDeclareAndConvertDialog.h"
#include "ui_InfoViewForm.h"
#include "ui_LandingsViewForm.h"
#include "ui_LinkProfileSettingsForm.h"
#include "ui_LoadCalibrationForm.h"
#include "ui_LutsErrorForm.h"
#include "ui_MainFrameForm.h"
#include "ui_ManagementForm.h"
#include "ui_MeasurementConditionWidget.h"
#include "ui_MeasurementForm.h"
#include "ui_MeasurementWidgetForm.h"
#include "ui_MonitorConnectionPanelForm.h"
#include "ui_MultipleDisplaySelectorForm.h"
#include "ui_OptimizeGuiHintForm.h"
#include "ui_RGBPrimariesWidget.h"
#include "ui_ReflectionContainerWidget.h"
#include "ui_ReflectionWidget.h"
#include "ui_ResolveMismatchDlg.h"
#include "ui_SelectMeasurementConditionDialog.h"
#include "ui_SelectProfilesForm.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"
#include "ui_SpotColorPatchSetForm.h"
#include "ui_TabDelimitedFileForm.h"
#include "ui_TestChartForm.h"
#include "ui_WorkflowViewForm.h"
#include "ui_HoleyCheckerForm.h"
#include "ui_LightingParametersForm.h"
#include "ui_LinearizationForm.h"
#include "ui_OBCParametersForm.h"
#include "ui_PatchWedgeForm.h"
#include "ui_PocketaTestChartForm.h"
#include "ui_ProfileSettingsForm.h"
#include "ui_ReferenceQASettingsForm.h"
#include "ui_ScannerLoadTargetForm.h"
#include "ui_ScannerReferenceForm.h"
#include "ui_ScannerTargetForm.h"
#include "ui_iPhotoButton.h"

namespace {

// The pointer is there to make the call run while the globals are initialised, before a test body
// starts. The anonymous namespace keeps it apart from the constant of the same name in
// CheckBoxLookTest.cpp.
const auto* const environment = addQtApplication<QApplication>("ApplicationLook_tests");

// Turns a generated Ui class into a ready widget. Top must be a type that the form's setupUi
// accepts: MainFrameForm is paired with QMainWindow, and a plain QWidget in place of a needed
// QDialog or QMainWindow does not compile. Every instantiation has the same signature, so its
// address fits the make column of the table below.
template <typename Form, typename Top> std::unique_ptr<QWidget> build()
{
    // The Ui object holds plain pointers to the widgets and may go at the end of this function;
    // the widgets stay, as top owns them as their parent. The return converts to a pointer to
    // QWidget, whose virtual destructor lets the caller delete the real type.
    auto top = std::make_unique<Top>();
    Form form;
    form.setupUi(top.get());
    return top;
}

// Every form of the tree, by its path under the source folder, with the top widget its class asks for.
const struct {
    // Relative to the source folder, with forward slashes. HoldsEveryFormOfTheTree compares it as
    // exact text with the path found on disk, so a moved or renamed form needs its row changed
    // too.
    const char* path;
    // A function rather than a widget: the table is initialised before an application exists, and
    // widgets cannot be made without one. Each call gives a fresh widget, so one test's changes do
    // not reach the next.
    std::unique_ptr<QWidget> (*make)();
} kForms[] = {
    { "FerrantMatch/Sources/LinkProfileSettingsForm.ui", build<Ui::LinkProfileSettingsForm, QWidget> },
    { "FerrantMatch/Sources/ManagementForm.ui", build<Ui::Management, QWidget> },
    { "FerrantMatch/Sources/DeviceLink/SelectProfilesForm.ui", build<Ui::SelectProfilesForm, QWidget> },
    { "Sources/App/AssetBrowser/InfoViewForm.ui", build<Ui::InfoViewForm, QFrame> },
    { "Sources/Common/DataAnalysis/CriteriaPassFailForm.ui", build<Ui::CriteriaPassFailForm, QWidget> },
    { "Sources/Common/DataAnalysis/CriteriaSelectorForm.ui", build<Ui::CriteriaSelectorForm, QWidget> },
    { "Sources/Common/DataAnalysis/DataAnalysisForm.ui", build<Ui::DataAnalysisForm, QWidget> },
    { "Sources/Common/DataAnalysis/DataSetForm.ui", build<Ui::DataSetForm, QWidget> },
    { "Sources/Common/DataAnalysis/IlluminationConditionWidget.ui", build<Ui::IlluminationConditionWidget, QWidget> },
    { "Sources/Common/DataAnalysis/MeasurementConditionWidget.ui", build<Ui::MeasurementConditionWidget, QWidget> },
    { "Sources/Common/Devices/DeviceStatusBaseWidget.ui", build<Ui::DeviceStatusBaseWidget, QWidget> },
    { "Sources/Common/Exchange/IDEAllianceOptionsForm.ui", build<Ui::IDEAllianceOptionsForm, QDialog> },
    { "Sources/Common/Exchange/SelectMeasurementConditionDialog.ui",
        build<Ui::SelectMeasurementConditionDialog, QDialog> },
    { "Sources/Common/Exchange/TabDelimitedFileForm.ui", build<Ui::TabDelimitedFileForm, QDialog> },
    { "Sources/Common/HelpOverlays/DragIntroForm.ui", build<Ui::DragIntroForm, QWidget> },
    { "Sources/Common/HelpOverlays/OptimizeGuiHintForm.ui", build<Ui::OptimizeGuiHintForm, QWidget> },
    { "Sources/App/LandingPage/LandingsViewForm.ui", build<Ui::LandingsViewForm, QWidget> },
    { "Sources/App/MainFrame/HelpViewForm.ui", build<Ui::HelpViewForm, QWidget> },
    { "Sources/App/MainFrame/MainFrameForm.ui", build<Ui::MainFrameForm, QMainWindow> },
    { "Sources/Common/PatchSetPages/ImagePatchSetForm.ui", build<Ui::ImagePatchSetForm, QWidget> },
    { "Sources/Common/PatchSetPages/SpotColorPatchSetForm.ui", build<Ui::SpotColorPatchSetForm, QWidget> },
    { "Sources/Common/ProfilePage/ChromaticityWidget.ui", build<Ui::ChromaticityWidget, QWidget> },
    { "Sources/Common/ProfilePage/IccProfileForm.ui", build<Ui::IccProfileForm, QWidget> },
    { "Sources/Common/ResolveMismatchDialog/ResolveMismatchDlg.ui", build<Ui::ResolveMismatchDlg, QDialog> },
    { "Sources/Common/Widgets/ClickableWidget.ui", build<Ui::ClickableWidget, QWidget> },
    { "Sources/Common/Widgets/DemoWorkflowButton.ui", build<Ui::DemoWorkflowButton, QPushButton> },
    { "Sources/Common/Widgets/iPhotoButton.ui", build<Ui::iPhotoButton, QWidget> },
    { "Sources/App/WorkflowView/WorkflowViewForm.ui", build<Ui::WorkflowViewForm, QFrame> },
    { "Sources/Display/MeasurementStep/DisplayMeasurementForm.ui", build<Ui::DisplayMeasurementForm, QWidget> },
    { "Sources/Display/QAPages/DisplayQAMeasurementForm.ui", build<Ui::DisplayQAMeasurementForm, QWidget> },
    { "Sources/App/DisplayAssetFiles/DisplayQAReferenceForm.ui", build<Ui::DisplayQAReferenceForm, QWidget> },
    { "Sources/Display/MonitorPages/AdvancedEditorForm.ui", build<Ui::AdvancedEditorForm, QWidget> },
    { "Sources/Display/MonitorPages/LoadCalibrationForm.ui", build<Ui::LoadCalibrationForm, QWidget> },
    { "Sources/Display/MonitorPages/MonitorConnectionPanelForm.ui", build<Ui::MonitorConnectionPanelForm, QWidget> },
    { "Sources/Display/UniformityPages/DisplayUniformityMeasurementForm.ui", build<Ui::DisplayUniformityMeasurementForm, QWidget> },
    { "Sources/Display/UniformityPages/DisplayUniformityResultsForm.ui", build<Ui::DisplayUniformityResultsForm, QWidget> },
    { "Sources/Display/UniformityPages/DisplayUniformitySelectForm.ui", build<Ui::DisplayUniformitySelectForm, QWidget> },
    { "Sources/Display/QAPages/DisplayQATrendsForm.ui", build<Ui::DisplayQATrendsForm, QWidget> },
    { "Sources/Display/InstrumentPages/SpectrelDisplayMeasurementBaseForm.ui", build<Ui::SpectrelDisplayMeasurementBaseForm, QWidget> },
    { "Sources/Display/ProfileStep/DisplayNameButtonWidget.ui", build<Ui::DisplayNameButtonWidget, QWidget> },
    { "Sources/Display/SettingsPages/CustomWhitePointDialogForm.ui", build<Ui::CustomWhitePointDialogForm, QDialog> },
    { "Sources/Display/SettingsPages/DisplayPatchSetForm.ui", build<Ui::DisplayPatchSetForm, QWidget> },
    { "Sources/Display/SettingsPages/DisplayProfileOptionsForm.ui", build<Ui::DisplayProfileOptionsForm, QWidget> },
    { "Sources/Display/SettingsPages/DisplayProfileSettingsForm.ui", build<Ui::DisplayProfileSettingsForm, QWidget> },
    { "Sources/Display/SettingsPages/RGBPrimariesWidget.ui", build<Ui::RGBPrimariesWidget, QWidget> },
    { "Sources/Display/MonitorPages/MultipleDisplaySelectorForm.ui", build<Ui::MultipleDisplaySelectorForm, QWidget> },
    { "Sources/Display/LutsPlot/LutsErrorForm.ui", build<Ui::LutsErrorForm, QDialog> },
    { "Sources/Common/Gamut/EditProfileListForm.ui", build<Ui::EditProfileListForm, QDialog> },
    { "Sources/Common/CGATSOptionsDialog/CGATSOptionsForm.ui", build<Ui::CGATSOptionsForm, QDialog> },
    { "Sources/Printer/Workflows/DefinePatchChartForm.ui", build<Ui::DefinePatchChartForm, QWidget> },
    { "Sources/Printer/MeasurementViews/MeasurementForm.ui", build<Ui::MeasurementForm, QWidget> },
    { "Sources/Printer/MeasurementViews/MeasurementWidgetForm.ui", build<Ui::MeasurementWidgetForm, QWidget> },
    { "Sources/Printer/TestChartStep/TestChartForm.ui", build<Ui::TestChartForm, QWidget> },
    { "Sources/Printer/CheckerChart/HoleyCheckerForm.ui", build<Ui::HoleyCheckerForm, QWidget> },
    { "Sources/Printer/OBCLighting/LightingParametersForm.ui", build<Ui::LightingParametersForm, QWidget> },
    { "Sources/Printer/OBCLighting/LinearizationForm.ui", build<Ui::LinearizationForm, QWidget> },
    { "Sources/Printer/OBCLighting/OBCParametersForm.ui", build<Ui::OBCParametersForm, QWidget> },
    { "Sources/Printer/TwoStepCharts/PocketaTestChartForm.ui", build<Ui::PocketaTestChartForm, QWidget> },
    { "Sources/Printer/ProfileStep/ProfileSettingsForm.ui", build<Ui::ProfileSettingsForm, QWidget> },
    { "Sources/Printer/PrinterQA/PatchWedgeForm.ui", build<Ui::PatchWedgeForm, QWidget> },
    { "Sources/Printer/PrinterQA/ReferenceQASettingsForm.ui", build<Ui::ReferenceQASettingsForm, QWidget> },
    { "Sources/Scanner/ScannerLoadTargetForm.ui", build<Ui::ScannerLoadTargetForm, QWidget> },
    { "Sources/Scanner/ScannerReferenceForm.ui", build<Ui::ScannerReferenceForm, QWidget> },
    { "Sources/Scanner/ScannerTargetForm.ui", build<Ui::ScannerTargetForm, QWidget> },
    { "ZVTools/Generic/Shell/AppPreferencesForm.ui", build<Ui::AppPreferencesForm, QDialog> },
    { "ZVTools/Generic/UI-Components/BrenloStyleSliderWidget.ui", build<Ui::BrenloStyleSliderWidget, QWidget> },
    { "ZVTools/Generic/UI-Components/ComboPickerDlg.ui", build<Ui::ComboPickerDlg, QDialog> },
    { "ZVTools/Generic/UI-Components/ImportDeclareAndConvertDialog.ui",
        build<Ui::ImportDeclareAndConvertDialog, QDialog> },
    { "ZVTools/Generic/UI-Components/ReflectionContainerWidget.ui", build<Ui::ReflectionContainerWidget, QWidget> },
    { "ZVTools/Generic/UI-Components/ReflectionWidget.ui", build<Ui::ReflectionWidget, QWidget> },
};

// The forms in the source folder, found as the tree has them: build folders and hidden ones aside.
void collectForms(const QDir& folder, const QDir& root, QStringList& forms)
{
    // A CMakeCache.txt marks a build folder, and the whole subtree below it is left out. The root
    // is exempt, so a tree configured in place is still searched instead of giving an empty list.
    if (folder != root && folder.exists(QStringLiteral("CMakeCache.txt")))
        return;
    // Without QDir::Hidden in the filter, hidden entries are not listed. NoDotAndDotDot keeps the
    // recursion from entering the folder itself or its parent.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir())
            collectForms(QDir(entry.filePath()), root, forms);
        else if (entry.suffix() == QLatin1String("ui"))
            forms << root.relativeFilePath(entry.filePath());
    }
}

// Guards both the pointer below and the list it points to, since Qt calls a message handler on
// whichever thread prints.
QMutex s_messagesLock;
// Borrowed from the living MessageRecorder, null when there is none. It is global because a Qt
// message handler is a plain function and cannot carry an object.
QStringList* s_messages = nullptr;

// Keeps the text alone and does not pass it on to the earlier handler, so what is printed during a
// recording shows up only if a test reports it.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // Nothing below may print through Qt while this is held: the handler would be entered again on
    // the same thread and wait for a mutex that is not recursive.
    QMutexLocker locker(&s_messagesLock);
    // A call that began before the recorder went away may get the lock only afterwards, and then
    // finds null here.
    if (s_messages)
        s_messages->append(message);
}

// Records what Qt prints while it lives.
class MessageRecorder {
public:
    // One recorder at a time: a second one would take over the shared pointer and set it to null
    // at its end, leaving the first without messages.
    MessageRecorder()
    {
        QMutexLocker locker(&s_messagesLock);
        // Set before the handler is installed, so that the first message already has a list to go
        // to.
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler(recordMessage);
    }
    ~MessageRecorder()
    {
        // The old handler comes back first, so new messages no longer come here. The pointer is
        // then cleared under the lock, which waits for an append in progress; the list itself is
        // destroyed only after this body.
        qInstallMessageHandler(m_previous);
        QMutexLocker locker(&s_messagesLock);
        s_messages = nullptr;
    }
    // Gives a copy taken under the lock, so a caller can walk through it while other threads go on
    // printing.
    QStringList messages() const
    {
        QMutexLocker locker(&s_messagesLock);
        return m_messages;
    }

private:
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

using FormStyleTest = ProgramLookTest;

} // namespace

// A plain TEST, as it reads file names and the table and builds no widget. It guards the two tests
// below, which only see forms that have a row.
TEST(FormTable, HoldsEveryFormOfTheTree)
{
    const QDir root(QStringLiteral(VELQUOR_SOURCE_DIR));
    QStringList found;
    collectForms(root, root, found);
    QStringList listed;
    for (const auto& form : kForms)
        listed << QString::fromLatin1(form.path);
    // Both sides are sorted, so the order of the rows is free. They are compared as lists, not
    // sets: a form without a row, a row without a form and a row entered twice each fail.
    found.sort();
    listed.sort();
    EXPECT_EQ(found, listed);
}

TEST_F(FormStyleTest, EveryFormShownUnderTheProgramsStyleSheetPrintsNoStyleSheetWarning)
{
    // Comes before the forms are shown, because a sheet naming a picture that Qt cannot load makes
    // it print "Could not create pixmap", which is counted below.
    ensureVelquorImages();
    // Lives across the whole loop, so the messages of all forms end up in one list. Those printed
    // by the fixture's own set-up came earlier and are not in it.
    MessageRecorder recorder;
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.path);
        // Destroyed at the end of each round, so the forms do not pile up.
        const std::unique_ptr<QWidget> top = form.make();
        top->show();
        // A failure here leaves the test at once and the later forms are not tried; the recorder's
        // destructor still puts the old handler back.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
        // A picture paints every child, which polishes each with the rules that reach it.
        EXPECT_FALSE(top->grab().isNull());
        top->close();
    }
    QStringList styleWarnings;
    for (const QString& message : recorder.messages()) {
        // Qt prints about other matters too, so only messages with one of these three texts count.
        // The match is case-sensitive, and one of the texts is enough.
        if (message.contains(QLatin1String("QCssParser")) || message.contains(QLatin1String("Could not parse"))
            || message.contains(QLatin1String("Could not create pixmap")))
            styleWarnings << message;
    }
    // The recorder kept the messages off the console, so the failure has to print them itself.
    EXPECT_TRUE(styleWarnings.isEmpty()) << styleWarnings.join(QLatin1Char('\n')).toStdString();
}

// A number typed into a text field stands out from the field's face, also in the pages whose rule
// makes every text light.
TEST_F(FormStyleTest, EveryTextFieldOfEveryFormShowsItsTextReadably)
{
    ensureVelquorImages();
    // Counts the fields really measured, for the check at the end.
    int fields = 0;
    for (const auto& form : kForms) {
        SCOPED_TRACE(form.path);
        const std::unique_ptr<QWidget> top = form.make();
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
        // The search goes through all levels and also finds the line edits that Qt places inside
        // spin boxes and editable combo boxes.
        const QList<QLineEdit*> edits = top->findChildren<QLineEdit*>();
        // Every field gets its text before the one picture is taken, as an empty field has no text
        // colour to measure.
        for (QLineEdit* edit : edits)
            edit->setText(QStringLiteral("88.8"));
        const QImage picture = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QLineEdit* edit : edits) {
            // A field on a hidden page of a stack or tab is not in the picture, and isVisible is
            // false for it because an ancestor is hidden. The size limits keep enough to measure:
            // the smallest field admitted, 24 by 12, still leaves 20 by 8 after the inset of 2 on
            // each side.
            if (!edit->isVisible() || edit->width() < 24 || edit->height() < 12)
                continue;
            ++fields;
            // A field may sit several widgets deep, so its corner is mapped to the top widget,
            // where the picture has its origin.
            const QRect area(edit->mapTo(top.get(), QPoint(0, 0)), edit->size());
            // The inset leaves out the field's outer edge, where a border would be drawn. The
            // digits cover little of what remains, so its most frequent colour is taken as the
            // face.
            const QRgb face = ReadableText::mostFrequent(picture, area.adjusted(2, 2, -2, -2));
            const QRgb text = ReadableText::textColor(picture, area.adjusted(2, 2, -2, -2), face);
            // The same 4.5:1 that CheckBoxLookTest.cpp asks of a tick. An EXPECT goes on to the
            // next field, so one run lists all that fall short. The parent is named as well, since
            // an edit inside a spin box has a name given by Qt; it is never null, as each edit was
            // found below top.
            EXPECT_GE(ReadableText::contrastRatio(text, face), 4.5)
                << edit->objectName().toStdString() << " in " << edit->parentWidget()->objectName().toStdString()
                << ": text " << QColor(text).name().toStdString() << " on " << QColor(face).name().toStdString();
        }
        top->close();
    }
    // Without this the test would also pass if every field had been skipped and nothing measured.
    EXPECT_GT(fields, 0);
}
