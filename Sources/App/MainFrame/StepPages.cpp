/*
 * Answers three questions about a workflow step from plain step and type numbers: which page,
 * title and buttons it shows, where a workflow type begins, and which help topic belongs to it.
 * Rows are built by small helpers that take and return a row by value, so they can be nested;
 * whatever is assigned last wins, and several cases adjust a helper's result afterwards. The page
 * keys must match those under which the window registers its pages, for example "LinkProfileView".
 * No state is kept here between calls.
 */
#include "StepPages.h"

#include <QCoreApplication>

#include "Customization.h"
#include "StringsFactory.h"

namespace {

// The context is the window's class name, so these texts share the translations of its own tr()
// calls. The lookup happens on each call, so a row built after a language change carries the new
// language, while one stored earlier keeps the old.
QString title(const char* text)
{
    return QCoreApplication::translate("MainFrame", text);
}

// The base of each row that has a page: the button states stay at Keep, so the window's general
// set-up stands unless a helper or a case changes them.
StepPageRow row(const char* page, const QString& text)
{
    StepPageRow result;
    result.page = QString::fromLatin1(page);
    result.title = text;
    return result;
}

// The label, Load and Save all hidden.
StepPageRow bare(const char* page, const QString& text)
{
    StepPageRow result = row(page, text);
    result.label = result.load = result.save = StepPageRow::Show::Hide;
    return result;
}

StepPageRow allShown(const char* page, const QString& text)
{
    StepPageRow result = row(page, text);
    result.label = result.load = result.save = StepPageRow::Show::Show;
    return result;
}

// Styles Load as a button standing alone and hides Save, but doesn't decide whether Load is
// visible. Steps 9, 36, 37 and 57 set that themselves; steps 44 and 45 leave it at Keep.
StepPageRow singleLoad(StepPageRow result)
{
    result.loadStyle = QStringLiteral("mac_btn_single");
    result.save = StepPageRow::Show::Hide;
    return result;
}

StepPageRow noBack(StepPageRow result)
{
    result.noBack = true;
    return result;
}

StepPageRow withResults(StepPageRow result)
{
    result.showResults = true;
    return result;
}

// Used only for the settings title of steps 16 and 21. The measurement steps 27 and 35 test for
// type 12 directly, so a new projector type has to be added there too.
bool isProjector(int type)
{
    return type == 2 || type == 4 || type == 12;
}

} // namespace

// The type alters the row only at steps 6, 7, 16, 21, 27 and 35; elsewhere a step looks the same
// in every workflow.
StepPageRow stepPageRow(int step, int type, bool canImport)
{
    StringsFactory* strings = StringsFactory::getInstance();
    switch (step) {
    case 2: {
        StepPageRow landing = row("LandingsView", QString());
        landing.landing = true;
        landing.load = landing.save = StepPageRow::Show::Hide;
        return landing;
    }
    case 4:
        return noBack(bare("HoleyCheckerView", title("Mosaix Proof")));
    case 5:
        return bare("EasyModePrinterSelectView", title("Printer"));
    case 6:
        // Type 13 changes the page itself and not just its title: step 6 opens PatchWedgeView with
        // label, Load and Save hidden, while other types get PatchSetView with the buttons left as
        // set up.
        return type == 13 ? bare("PatchWedgeView", strings->controlWedgeText) : row("PatchSetView", title("Patch Set"));
    case 7:
        return type == 13 ? bare("ControlWedgeView", strings->wedgeLayoutText)
                          : row("TestChartView", title("Test Chart"));
    case 8:
        return row("MeasurementWidgetForm", title("Measurement"));
    case 9: {
        // singleLoad has already hidden Save; the lines after it hide the label, force Load to
        // show and replace its caption.
        StepPageRow reference = singleLoad(row("ReferenceQASettingsView", title("Reference")));
        reference.label = StepPageRow::Show::Hide;
        reference.load = StepPageRow::Show::Show;
        reference.loadCaption = title("Import Reference");
        return reference;
    }
    case 10:
        return bare("LinearizationView", title("Linearization"));
    case 11:
        return row("OBCParametersView", title("OBC"));
    case 12:
        return row("LightingParametersView", title("Lighting"));
    case 13:
        return row("PrinterProfileSettingsView", title("Profile Settings"));
    case 14:
        return bare("PrinterIccProfileView", title("ICC Profile"));
    case 15:
        return withResults(bare("QAReportView", title("Report")));
    case 16:
    // Steps 16 to 20 and 21 to 25 are two runs over the same five pages, five apart: step 23 gives
    // DisplayPatchSetView just as step 18 does. A change to one of these rows affects both runs.
    case 21:
        return row(
            "DisplayProfileOptionsView", isProjector(type) ? title("Projector Settings") : title("Display Settings"));
    case 17:
    case 22:
        return row("DisplayProfileSettingsView", title("Profile Settings"));
    case 18:
    case 23:
        return row("DisplayPatchSetView", title("Patch Set"));
    case 19:
    case 24:
        return row("DisplayMeasurementView", title("Measurement"));
    case 20:
    case 25:
        return bare("DisplayIccProfileView", title("ICC Profile"));
    case 26:
        return allShown("DisplayQAReferenceView", title("Display QA Reference"));
    case 27:
    case 35:
        return bare("DisplayQAMeasurementView",
            type == 12 ? title("Projector QA Measurement") : title("Display QA Measurement"));
    case 28:
        return bare("DisplayQATrendsView", title("Display QA Trending"));
    case 29:
        return bare("DisplayUniformitySelectView", title("Select Display"));
    case 30:
        return bare("DisplayUniformityMeasurementView", title("Display Uniformity Measurement"));
    case 31:
        return bare("DisplayUniformityResultsView", title("Display Uniformity Results"));
    case 32:
        return noBack(bare("LoadCalibrationView", title("Load Calibration")));
    case 33:
        return noBack(bare("AdvancedEditorView", title("Advanced Calibration Editor")));
    case 34:
        // The same page as step 26, with only the title differing, so the window holds one page
        // for both steps.
        return allShown("DisplayQAReferenceView", title("Projector QA Reference"));
    case 36:
    case 37: {
        StepPageRow dataSet
            = singleLoad(row(step == 36 ? "DataSetViewA" : "DataSetViewB", title("Measurement Data Analysis")));
        // Has to follow singleLoad, which leaves the label and Load at Keep; Save stays hidden.
        dataSet.label = dataSet.load = StepPageRow::Show::Show;
        return dataSet;
    }
    case 38:
        return withResults(bare("DataCompareView", title("Measurement Data Analysis")));
    case 42:
        return bare("LinkProfileView", title("Create and Save Device Link Profile"));
    case 43:
        return row("LinkProfileSettingsView", title("Select DeviceLink Profile Settings"));
    case 44:
        return singleLoad(row("DestinationProfilesView", title("Select Destination Profile")));
    case 45:
        return singleLoad(row("SourceProfilesView", title("Select Source Profile")));
    case 53:
        return row("ScannerLoadTargetView", title("Load Target"));
    case 54:
        return row("ScannerReferenceView", title("Select Reference"));
    case 55:
        return row("ScannerTargetView", title("Crop Target"));
    case 56: {
        StepPageRow scanner = row("ScannerIccProfileView", title("Scanner Profile"));
        scanner.load = scanner.save = StepPageRow::Show::Hide;
        return scanner;
    }
    case 57: {
        StepPageRow chart = singleLoad(row("DefinePatchChartView", title("Define Chart")));
        chart.label = StepPageRow::Show::Hide;
        // Only the visibility depends on canImport. The single-button style is set either way and
        // simply doesn't show while Load is hidden.
        chart.load = canImport ? StepPageRow::Show::Show : StepPageRow::Show::Hide;
        return chart;
    }
    case 58: {
        StepPageRow editor = noBack(row("PatchSetEditorView", title("Patch Set Editor")));
        // noBack touches no button state, so Load and Save are forced to show here, while the
        // label stays at Keep.
        editor.load = editor.save = StepPageRow::Show::Show;
        return editor;
    }
    default:
        // A step without a case, such as 41, gets the default row, whose empty page key marks it
        // as having no page.
        return StepPageRow();
    }
}

// The result is a step number for stepPageRow: type 12 gives 34, which is the Projector QA
// Reference page. Types not listed, 9 and 13 among them, start at step 6; an unknown number does
// too, without any error.
int firstStepOfType(int type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
        return 16;
    case 5:
    case 21:
    case 22:
    case 23:
        return 5;
    case 10:
        return 26;
    case 11:
        return 29;
    case 12:
        return 34;
    case 14:
        return 4;
    case 15:
        return 36;
    case 16:
    case 17:
        return 53;
    case 18:
    case 19:
        return 57;
    case 20:
        return 45;
    case 24:
        return 41;
    case 25:
        return 12;
    case 26:
        return 58;
    case 27:
        return 32;
    case 28:
        return 33;
    default:
        return 6;
    }
}

// The first match wins, so the order of the tests matters: exact type and step pairs come before
// rules for a whole step or a whole type, and the step's own name is the last resort. For type 13,
// step 7 has its own topic, while step 8 falls through to stepName.
QString helpTopicForStep(int type, int step, const QString& stepName, const QString& chartTopic)
{
    // The landing page has one topic, whichever workflow was the last.
    if (step == 2)
        return QStringLiteral("LandingsPage");
    if (type == 13 && step == 6)
        return QStringLiteral("PrinterQA");
    if (type == 9 && step == 6)
        return QStringLiteral("linearization");
    if (type == 13 && step == 7)
        return QStringLiteral("controlwedgeWorkflowPage");
    if (type == 13 && step == 15)
        return QStringLiteral("qaresultforprinter");
    // Basic's measurement page has no averaging, and no Profile Settings step follows it.
    if (type == 5 && step == 8)
        return QStringLiteral("EasyMeasurement");
    // Basic's profile page has neither the CxF choice nor the profile version.
    if (type == 5 && step == 14)
        return QStringLiteral("EasyIccProfile");
    // Basic's display pages have neither Flare nor the contrast ratio, and no Display QA follows them.
    // The edition that calibrates its maker's monitors has Calibration Setup on the Measurement page,
    // the RGB primaries and no ambient light control on the settings page, and no Flare.
    const bool ownMonitors = Customization::getInstance()->isHardwareCalibrationDefault();
    // Type 3 has its own topics at steps 16, 19 and 20 only; its step 17 falls through to
    // stepName. Only steps 16 and 19 differ by edition.
    if (type == 3 && step == 16)
        return ownMonitors ? QStringLiteral("HardwareEasyDisplayProfileOptions")
                           : QStringLiteral("EasyDisplayProfileOptions");
    if (type == 3 && step == 19)
        return ownMonitors ? QStringLiteral("HardwareEasyDisplayMeasurement")
                           : QStringLiteral("EasyDisplayMeasurement");
    if (type == 3 && step == 20)
        return QStringLiteral("EasyIccDisplayProfile");
    // Unlike type 3, type 1 needs a special topic only in the edition with its own monitors;
    // otherwise it falls through to stepName.
    if (type == 1 && step == 16 && ownMonitors)
        return QStringLiteral("HardwareDisplayProfileOptions");
    if (type == 1 && step == 19 && ownMonitors)
        return QStringLiteral("HardwareDisplayMeasurement");
    if (step == 57)
        return chartTopic;
    // Must stay ahead of the projector rule: type 2 at step 18 keeps the plain step name, whereas
    // at step 19 it gets the name with "proj" in front.
    if (step == 18)
        return stepName;
    if (type == 2 || type == 4)
        return QStringLiteral("proj") + stepName;
    // Types 26, 27 and 28 each have one topic for the whole workflow, whatever the step, apart
    // from steps 2, 18 and 57, which have returned by now.
    if (type == 26)
        return QStringLiteral("patchseteditor");
    if (type == 27)
        return QStringLiteral("loadcalibrationpage");
    if (type == 28)
        return QStringLiteral("advancededitorpage");
    return stepName;
}
