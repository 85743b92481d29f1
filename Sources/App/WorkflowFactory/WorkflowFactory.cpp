/*
 * Connects models, views and the shared customization hooks to the concrete workflow, display
 * controller and file classes, by handing them functions to call later. installEditionHooks runs
 * the installers here along with others and then fills the remaining hooks. The installers only
 * store functions: files are opened and objects made when a model or view calls one. The file
 * functions make a reader or writer for the one call and drop it on return, so nothing of a file
 * is kept between calls. Where they catch an Exception, it becomes a failed result for the caller.
 */
#include "WorkflowFactory.h"

#include <QPointer>

#include <memory>

#include "AdvancedEditorWorkflow.h"
#include "AmbientMeasurement.h"
#include "AppleDisplayController.h"
#include "ColorCalibrator.h"
#include "ColorToolsLogger.h"
#include "CreateProfileWorkflowModel.h"
#include "Customization.h"
#include "Cxf3ControlWedgeMeasurementFile.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3MeasurementOnlyFile1_1.h"
#include "Cxf3OBCProfileFile.h"
#include "Cxf3ProfileFile.h"
#include "CxfIO.h"
#include "DisplayController.h"
#include "DisplayControllerThread.h"
#include "DisplayMeasurementModel.h"
#include "DisplayPatchSetModel.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceModel.h"
#include "DisplaySelector.h"
#include "DisplayWorkflow.h"
#include "Exception.h"
#include "FileSave/PlainFileQt.h"
#include "LightingParametersView.h"
#include "LinkProfileWorkflow.h"
#include "LoadCalibrationWorkflow.h"
#include "MainLog.h"
#include "MeasureReferenceChartWorkflow.h"
#include "MeasurementFileReaders.h"
#include "MeasurementViews.h"
#include "MeridelDisplayController.h"
#include "OrdvaneDisplayWorkflow.h"
#include "PrinterIccProfileView.h"
#include "ReferenceQASettingsModel.h"
#include "ScannerProfileWorkflow.h"
#include "TestChartInfo.h"
#include "Utilities.h"
#include "WorkflowFiles.h"
#include "WorkspaceHooksInstall.h"

// Makes a new object on each call and keeps no pointer to it. The type is passed through
// unchanged, so one class can serve several workflow types.
WorkFlow* makeWorkflowOfClass(WorkflowClass kind, eWorkflowType type)
{
    switch (kind) {
    case WorkflowClass::Display:
        return new DisplayWorkflow(type);
    case WorkflowClass::OrdvaneDisplay:
        return new OrdvaneDisplayWorkflow(type);
    case WorkflowClass::ScannerProfile:
        return new ScannerProfileWorkflow(type);
    case WorkflowClass::MeasurePrintChart:
        return new MeasurePrintChartWorkflow(type);
    case WorkflowClass::MeasureReferenceChart:
        return new MeasureReferenceChartWorkflow(type);
    case WorkflowClass::LinkProfile:
        return new LinkProfileWorkflow(type);
    case WorkflowClass::LoadCalibration:
        return new LoadCalibrationWorkflow(type);
    case WorkflowClass::AdvancedEditor:
        return new AdvancedEditorWorkflow(type);
    // Plain leaves the switch and gets the base WorkFlow, as would a value outside the
    // enumeration. With no default label, a compiler can warn when a new kind is added without a
    // case.
    case WorkflowClass::Plain:
        break;
    }
    return new WorkFlow(type);
}

void installWorkflowFactory()
{
    // Has to stay a reference: assignments to a copy would be lost when the function returns.
    EditionHooks& hooks = Customization::hooks();
    hooks.makeWorkflow = &makeWorkflowOfClass;
    hooks.workflowType = &WorkFlow::workflowType;
}

// The counterpart of the deleteDisplayController hook, which frees what this makes. preCalibration
// is used for the Apple kind alone; the other two ignore it.
BaseDisplayController* makeDisplayControllerOfKind(
    DisplayControllerKind kind, PreCalBaseModel* preCalibration, const std::string& instrument)
{
    // All controllers get the same options object, so a change to it is seen by each of them.
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    switch (kind) {
    case DisplayControllerKind::Library:
        return new DisplayController(options, instrument);
    case DisplayControllerKind::Apple:
        return new AppleDisplayController(options, preCalibration, instrument);
    // Meridel is also the fallback: it leaves the switch and shares the last return with any kind
    // that has no case.
    case DisplayControllerKind::Meridel:
        break;
    }
    return new MeridelDisplayController(options, instrument);
}

// Installs two sets of functions over the same file class, one for measurements and one for patch
// sets. They differ in the last argument they pass, so a change to one set usually needs a look at
// its twin.
void installDisplayMeasurementFiles()
{
    // Stream 1 of the program-wide logger: the display stream.
    DisplayMeasurementFileAccess access;
    access.save = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        // The closing true marks the save as one with measurements; the patch-set save below
        // passes false to the same method.
        return file.saveDisplayMeasurements(options, record, path, true);
    };
    // The caller has opened the file already, and path goes along with it. The number at the end
    // matches the one in loadFromProfile, so measurements are read with the same selection from a
    // file and from a profile.
    access.load
        = [](QFile& opened, const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadDisplayMeasurements(opened, path, options, record, 19);
          };
    access.loadFromProfile
        = [](const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadFromProfile(path, options, record, 19);
          };
    // The workflow variants also carry a map of attributes. Saving takes it as const, while the
    // two loaders fill the caller's map.
    access.saveWorkflow = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record,
                              const QMap<QString, QString>& attributes, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.saveDisplayMeasurements(options, record, attributes, path, true);
    };
    // This one gets only a path, whereas loadOpenedWorkflow below gets a file that is already
    // open. Both pass the same number, so they read the same parts.
    access.loadWorkflow = [](const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record,
                              QMap<QString, QString>& attributes) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.loadDisplayMeasurements(path, options, record, attributes, 39);
    };
    access.loadOpenedWorkflow = [](QFile& opened, const QString& path, DisplayProfileOptionsInfo& options,
                                    DisplayMeasurementInfo& record, QMap<QString, QString>& attributes) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        // The result is held back because the refusal belongs to the local reader and has to be
        // copied out before that goes. It is noted against the opened file, where the caller can
        // find the reason; the load still returns false.
        const bool read = file.loadDisplayMeasurements(opened, path, options, record, attributes, 39);
        if (!read && !file.refusal().isEmpty())
            filesave::noteRefusal(opened, file.refusal());
        return read;
    };
    // Produces the document as text in the caller's string, with no path involved.
    access.toCxfString = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record,
                             ZVProfileDisplayParamsRef params, QString& text) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.toCxfString(options, record, params, text, true);
    };
    // access is a local object, so every function must be assigned before it is handed over here.
    DisplayMeasurementModel::setFileAccess(access);

    // The patch-set files hold targets only and read the patch-set share of the options.
    DisplayPatchSetFileAccess patchSets;
    patchSets.save = [](const DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record, const QString& path) {
        Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
        return file.saveDisplayMeasurements(options, record, path, false);
    };
    // Same call as the measurement load above but with 18 in place of 19, which limits what is
    // taken from the file to the patch-set part.
    patchSets.load
        = [](QFile& opened, const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadDisplayMeasurements(opened, path, options, record, 18);
          };
    patchSets.loadFromProfile
        = [](const QString& path, DisplayProfileOptionsInfo& options, DisplayMeasurementInfo& record) {
              Cxf3DisplayMeasurementFile file(ZVCT::ColorToolsLogger::getStream(1));
              return file.loadFromProfile(path, options, record, 18);
          };
    DisplayPatchSetModel::setFileAccess(patchSets);
}

// Writes by the same route as the standard data maker: version 3, through the 1.1 writer.
// Reference files made by a user and those made at build time thus come from the same code.
void installDisplayQAReferenceWriter()
{
    DisplayQAReferenceModel::setReferenceWriter([](const QString& path, TestChartInfo& chart) {
        try {
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
            // A null file or a writer of another class gives null here and counts as a failed
            // save. An Exception is logged and gives the same false, so the model has one kind of
            // failure to handle.
            auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
            return writer && writer->saveChartAndWrite(chart, {});
        } catch (const Exception& e) {
            mainLog()->error(VELQUOR_LOCATION, e.text());
            return false;
        }
    });
}

// Covers both kinds of printer workflow, profiling and QA. Saving has a function for each, but
// loading has one for both, because the kind is known only once the file's content has been tried.
void installPrinterWorkflowFiles()
{
    PrinterWorkflowFiles files;
    // create may give nothing, so the pointer is tested before the save; the caller sees false in
    // both cases.
    files.saveWorkflow = [](const QString& path, TestChartInfo& chart, OBCInfo& obc, ProfileSettingsInfo& settings,
                             LightingInfo& lighting, const QMap<QString, QString>& attributes) {
        std::unique_ptr<Cxf3OBCProfileFile> file(Cxf3OBCProfileFile::create(path, 3));
        return file && file->saveWorkflow(chart, obc, settings, lighting, attributes);
    };
    files.saveQAWorkflow = [](const QString& path, PrinterQAInfo& qa, const QMap<QString, QString>& attributes) {
        std::unique_ptr<Cxf3ControlWedgeMeasurementFile> file(Cxf3ControlWedgeMeasurementFile::create(path, 3));
        return file && file->saveWorkflow(qa, attributes);
    };
    files.loadWorkflow = [](QFile& opened, const QString& path, TestChartInfo& chart, OBCInfo& obc,
                             ProfileSettingsInfo& settings, LightingInfo& lighting, PrinterQAInfo& qa,
                             QMap<QString, QString>& attributes) {
        // Read once: both roads parse what the version was read from. A file whose version cannot
        // be read is no file of either road.
        QByteArray bytes;
        int version = 0;
        try {
            version = Cxf3PatchSetFile::fileVersion(opened, path, bytes);
        } catch (const Exception&) {
            return false;
        }
        // First try the file as a profiling workflow. A null reader, a plain false and an
        // Exception all lead on to the QA attempt below; only success or a stated refusal ends the
        // load here.
        try {
            std::unique_ptr<Cxf3OBCProfileFile> file(Cxf3OBCProfileFile::ofBytes(path, bytes, version));
            if (file && file->loadWorkflow(chart, obc, settings, lighting, attributes, qa))
                return true;
            // A chart past the largest is no QA workflow either: the reader's reason is the box's.
            if (file && !file->refusal().isEmpty()) {
                filesave::noteRefusal(opened, file->refusal());
                return false;
            }
        } catch (const Exception&) {
        }
        // The last attempt decides the result. It parses the same bytes and version again, so
        // opened needs no rewinding between the two.
        try {
            std::unique_ptr<Cxf3ControlWedgeMeasurementFile> wedge(
                Cxf3ControlWedgeMeasurementFile::ofBytes(path, bytes, version));
            return wedge && wedge->loadWorkflow(qa, attributes);
        } catch (const Exception&) {
            return false;
        }
    };
    CreateProfileWorkflowModel::installWorkflowFiles(files);
    // Every path that returns false sets errorText first, so the view has a message to show
    // whenever the read fails.
    PrinterIccProfileView::setProfileChartReader([](const QString& path, eDeviceCalibrationStandard standard,
                                                     int workflowType, TestChartInfo& chart, QString& errorText) {
        try {
            int version = 0;
            std::unique_ptr<Cxf3ProfileFile> file(Cxf3ProfileFile::openFromProfile(path, version));
            // Tested before chart is touched, so an unsupported profile leaves the caller's chart
            // as it was.
            if (!file || !file->carriesProfileSettings()) {
                errorText = QObject::tr("Unsupported profile type.");
                return false;
            }
            // The chart gets its standard and workflow type before load fills it, and load
            // receives the same workflow type.
            chart.setCalibrationStandard(standard, workflowType);
            if (!file->load(chart, workflowType)) {
                errorText = QObject::tr("Error loading data from profile.");
                return false;
            }
            // The colour space itself is not passed on. Reading it serves as a last check, and a
            // profile where that fails is rejected although its chart has been loaded by then.
            ZVColorSpace space = kZVColorSpaceXYZ;
            if (!file->getColorSpace(space)) {
                errorText = QObject::tr("Error reading colorspace.");
                return false;
            }
            return true;
        } catch (const Exception&) {
            errorText = QObject::tr("Error loading data from profile.");
            return false;
        }
    });
}

// Installs reading of attributes, reading of charts and writing of charts. The two readers share
// the local open function, so both accept the same format versions.
void installMeasureChartFiles()
{
    MeasureChartFiles files;
    // A file that does not open or is of another format version is none; the workflows answer
    // false without a box, so the version is probed quietly first.
    // The file is parsed from the bytes read of it; the path only names it.
    const auto open = [](const QString& path, const QByteArray& bytes,
                          bool measurementOnly) -> std::unique_ptr<Cxf3MeasurementFile> {
        // Measurement-only files must be version 3, others may be 2 or 3. Version 2 with
        // measurementOnly set gives null; without it both tests let the file through. Any other
        // version gives null in either case.
        const int quiet = Cxf3PatchSetFile::textVersion(QString::fromUtf8(bytes));
        if (quiet != 3 && (measurementOnly || quiet != 2))
            return nullptr;
        try {
            // open needs a variable for the version it finds; the value is not used afterwards, as
            // the check above has already been made.
            int version = 0;
            if (measurementOnly)
                return std::unique_ptr<Cxf3MeasurementFile>(Cxf3MeasurementOnlyFile1_1::open(path, bytes, version));
            return std::unique_ptr<Cxf3MeasurementFile>(Cxf3MeasurementFile::open(path, bytes, version));
        } catch (const Exception&) {
            return nullptr;
        }
    };
    // open is captured by copy because this function outlives the installer. A reference to the
    // local would dangle by the time the workflow calls it.
    files.readAttributes = [open](const QString& path, const QByteArray& bytes, bool measurementOnly,
                               QMap<QString, QString>& attributes) {
        std::unique_ptr<Cxf3MeasurementFile> file = open(path, bytes, measurementOnly);
        try {
            // The order matters: the attributes are taken from what readFile has parsed, and &&
            // stops at the first step that fails.
            return file && file->readFile() && file->loadCustomAttributes(attributes);
        } catch (const Exception&) {
            return false;
        }
    };
    // Returns -1 when no reader could be made, 1 when the file was opened but not read in full,
    // and 0 on success. refusal is set only when a load step returns false; an Exception is logged
    // and leaves it unchanged.
    files.readChart = [open](MeasurePrintChartWorkflow& workflow, const QString& path, const QByteArray& bytes,
                          bool measurementOnly, bool withMeasurements, TestChartInfo& chart,
                          QMap<QString, QString>& attributes, QString& refusal) {
        std::unique_ptr<Cxf3MeasurementFile> file = open(path, bytes, measurementOnly);
        if (!file)
            return -1;
        // The cast finds out which kind of reader open returned, so ordinary measurement files
        // skip this block. Both settings have to be in place before load runs.
        if (auto* only = dynamic_cast<Cxf3MeasurementOnlyFile1_1*>(file.get())) {
            only->setGridWorkflow(&workflow);
            only->acceptWithoutMeasurements();
        }
        try {
            // Must come before load, which is where the choice to read measurements or leave them
            // out takes effect.
            file->setLoadsMeasurements(withMeasurements);
            if (!file->load(chart, int(workflow.type())) || !file->loadCustomAttributes(attributes)) {
                // Copied out now, since the reader and its reason end with this call.
                refusal = file->refusal();
                return 1;
            }
            return 0;
        } catch (const Exception& e) {
            mainLog()->error(VELQUOR_LOCATION, e.text());
            return 1;
        }
    };
    files.writeChart = [](MeasurePrintChartWorkflow& workflow, const QString& path, bool measurementOnly,
                           const QMap<QString, QString>& attributes) {
        try {
            // The flag is turned round: createForSave takes true for the full measurement file,
            // while this function is told whether only measurements are wanted.
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, !measurementOnly, 3));
            if (!file)
                return false;
            // The class of the writer decides how to save, not the flag. The measurement-only
            // writer needs the workflow for its grid before saving; the other one needs nothing
            // but the model and the attributes.
            if (auto* only = dynamic_cast<Cxf3MeasurementOnlyFile1_1*>(file.get())) {
                only->setGridWorkflow(&workflow);
                return only->saveWorkflow(workflow.getMeasurementModel(), attributes);
            }
            return file->saveModel(workflow.getMeasurementModel(), attributes);
        } catch (const Exception& e) {
            mainLog()->error(VELQUOR_LOCATION, e.text());
            return false;
        }
    };
    MeasurePrintChartWorkflow::setFiles(files);
}

void installReferenceMeasurementReader()
{
    ReferenceQASettingsModel::setReferenceReader([](ReferenceQASettingsModel& model, QFile& opened, const QString& path) {
        // The page tells the user itself: the version is probed quietly, on the bytes read once.
        QByteArray bytes;
        // A file that cannot be read gets version 0, so the version test below turns it away
        // without a branch of its own.
        const int version = CxfIO::readBoundedFile(opened, path, bytes)
            ? Cxf3PatchSetFile::textVersion(QString::fromUtf8(bytes))
            : 0;
        if (version != 2 && version != 3)
            return false;
        try {
            // This variable hides the constant of the same name outside, because open needs one it
            // can write to. The probed version has done its work by this point.
            int version = 0;
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, bytes, version));
            // The model itself is the target of the load, so there is no separate chart to copy
            // from afterwards.
            return file && file->load(&model);
        } catch (const Exception& e) {
            mainLog()->error(VELQUOR_LOCATION, e.text());
            return false;
        }
    });
}

void installIlluminantMeasurementPage()
{
    // Each call makes a new page and returns it with its status control and two functions. The
    // view can start and stop the device through these without knowing the page's class.
    LightingParametersView::setIlluminantMeasurementMaker([] {
        auto* page = new SpectrelIlluminant(false, false, nullptr);
        IlluminantMeasurementPage made;
        made.page = page;
        made.status = page->deviceStatusControl();
        // The lighting page owns the page; the calls go nowhere once it is gone.
        const QPointer<SpectrelIlluminant> held(page);
        // Both functions hold their own copy of the QPointer, which turns null when the page is
        // destroyed. A plain pointer would be left dangling if the view called start or stop after
        // that.
        made.start = [held] {
            if (held)
                held->initializePage();
        };
        made.stop = [held] {
            if (held)
                held->disconnectDevice();
        };
        return made;
    });
}

// Calls the installers and then sets hooks on the shared object directly. A hook called before
// this has run would not have its function yet, so it belongs ahead of any use of the models and
// views.
void installEditionHooks()
{
    installReferenceMeasurementReader();
    installIlluminantMeasurementPage();
    installPrinterWorkflowFiles();
    installMeasureChartFiles();
    installWorkflowFactory();
    installWorkflowFileHandler();
    installWorkspaceHooks();
    installMeasurementFileReaders();
    installMeasurementViews();
    installReferenceQAChartSource();
    installDisplayMeasurementFiles();
    installDisplayQAReferenceWriter();
    EditionHooks& hooks = Customization::hooks();
    hooks.languageCode = &Utilities::languageCode;
    // This and the following display hooks ask the singletons at the moment of the call, so the
    // answers follow the current selection and not the one at installation.
    hooks.connectedDisplays = [] { return DisplaySelector::getInstance()->getDisplays(); };
    hooks.selectedDisplayIndex = [] { return DisplaySelector::getInstance()->currentIndex; };
    hooks.makeDisplayController = &makeDisplayControllerOfKind;
    // Frees what makeDisplayController made. Deleting through the base pointer relies on a virtual
    // destructor there; a null pointer does nothing.
    hooks.deleteDisplayController = [](BaseDisplayController* controller) { delete controller; };
    hooks.selectedDisplayId = [] { return DisplayProfileOptionsInfo::getInstance()->displayId(); };
    hooks.selectedDisplayIsApple = [] { return DisplayProfileOptionsInfo::getInstance()->isAppleDisplay; };
    hooks.selectedDisplaySerialNumber = [] { return DisplayProfileOptionsInfo::getInstance()->displaySerialNumber; };
    hooks.probeDisplay = [](BaseDisplayController* controller, int& resultCode) {
        // The result is stored before closing because the display is closed again whether or not
        // it opened. The probe therefore leaves no display selected on the controller, which must
        // not be null.
        const bool opened = controller->setCurrentDisplay(resultCode);
        controller->closeCurrentDisplay();
        return opened;
    };
    // What the last hardware calibration aimed at and reached, for the edition's luminance message.
    hooks.calibrationLuminances = [](double& desired, double& achieved) {
        // Both values are needed for a true result. If the desired luminance is not available the
        // && skips the second call and achieved keeps its old value, so the caller should use
        // neither number after a false.
        ColorCalibration::ColorCalibrator* engine = ColorCalibration::ColorCalibrator::getInstance();
        return engine->desiredLuminance(desired) && engine->achievedLuminance(achieved);
    };
    hooks.makeFirmwareCheckThread = []() -> QThread* { return new FirmwareVersionThread; };
    hooks.setFirmwareCheckController = [](QThread* thread, BaseDisplayController* controller) {
        // A thread of another class gives null from the cast and is left alone, so passing any
        // QThread is allowed.
        if (auto* check = qobject_cast<DisplayControllerThread*>(thread))
            check->controller = controller;
    };
}
