/*
 * Keeps the process-wide current workflow type and colour space, translates types and steps to and
 * from their names, and passes file work to the installed handler. The two numbers and the handler
 * pointer are file-level variables shared by all WorkflowModel objects, while the step and the
 * failure texts belong to one object. Saving and opening requests run inside the handler's
 * runGuarded, and their outcome reaches listeners through signals instead of return values. A
 * handler has to be installed before file work can succeed; without one the members warn and give
 * an empty, false or do-nothing result.
 */
#include "WorkflowModel.h"

#include <QDebug>
#include <QDir>
#include <QHash>

#include <utility>

namespace {
constexpr int noWorkflowType = 0;
constexpr int noColorSpace = -1;

int s_currentWorkflowType = noWorkflowType;
int s_currentColorSpace = noColorSpace;
// Not owned here, so the handler must outlive its installation or be removed by installing null
// first.
WorkflowFileHandler* s_fileHandler = nullptr;

// A number-to-name table and its reverse, in which the lowest number wins a shared name.
struct NameTable {
    QMap<int, QString> names;
    QHash<QString, int> numbers;

    explicit NameTable(QMap<int, QString> table)
        : names(std::move(table))
    {
        // Ascending keys: the first number seen for a name is its lowest.
        for (auto entry = names.constBegin(); entry != names.constEnd(); ++entry) {
            // QHash::insert replaces an existing value, so without this test the highest number
            // would win. In the step table "DisplayProfileOptions" stands at 16 and 21, and 16 is
            // kept.
            if (!numbers.contains(entry.value()))
                numbers.insert(entry.value(), entry.key());
        }
    }
};

const NameTable& typeNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Numbers left out, such as 3 and 4, have no name.
    static const NameTable table({ { 0, "Unknown" }, { 1, "DisplayProfile" }, { 2, "ProjectorProfile" },
        { 5, "PrinterProfileEasy" }, { 6, "PrinterProfilePro" }, { 7, "PrinterProfileOptimization" },
        { 8, "PrinterProfileOBC" }, { 9, "PrinterProfileLinearization" }, { 10, "DisplayQA" },
        { 11, "DisplayUniformity" }, { 12, "ProjectorQA" }, { 13, "PrinterQA" }, { 14, "MosaixProof" },
        { 15, "DataAnalysis" }, { 18, "MeasureChart" }, { 19, "MeasureReferenceChart" }, { 20, "DeviceLinkProfile" },
        { 27, "LoadCalibration" } });
    return table;
}

const NameTable& stepNames()
{
    // Several projector steps share the text of their display counterparts, so a name does not
    // always lead back to the same step: 24 gives "DisplayMeasurement", which reads back as 19.
    static const NameTable table({ { 0, "Unknown" }, { 2, "LandingsPage" }, { 3, "VelquorSettings" }, { 4, "Mosaix" },
        { 5, "EasyModePrinterSelect" }, { 6, "PatchSet" }, { 7, "TestChart" }, { 8, "Measurement" },
        { 9, "PrinterQAReference" }, { 10, "Linearization" }, { 11, "OBC" }, { 12, "LightingParameters" },
        { 13, "ProfileSettings" }, { 14, "IccProfile" }, { 15, "QA Report" }, { 16, "DisplayProfileOptions" },
        { 17, "DisplayProfileSettings" }, { 18, "monitorpatchset" }, { 19, "DisplayMeasurement" },
        { 20, "IccDisplayProfile" }, { 21, "DisplayProfileOptions" }, { 22, "DisplayProfileSettings" },
        { 24, "DisplayMeasurement" }, { 25, "IccDisplayProfile" }, { 26, "DisplayQAReference" },
        { 27, "DisplayQAMeasurement" }, { 28, "trending" }, { 29, "DisplayUniformity" },
        { 30, "DisplayUniformityMeasurement" }, { 31, "DisplayUniformityResults" }, { 34, "DisplayQAReference" },
        { 35, "DisplayQAMeasurement" }, { 36, "DataSetA" }, { 37, "DataSetB" }, { 38, "Comparison" },
        { 42, "DeviceLinkProfile" }, { 43, "DeviceLinkProfileSettings" }, { 44, "SelectDestinationProfile" },
        { 45, "SelectSourceProfile" }, { 46, "DisplayProfileLink" }, { 47, "RgbPrinterProfileLink" },
        { 48, "CmykPrinterProfileLink" }, { 53, "scannerloadtargetform" }, { 54, "scannerreferenceform" },
        { 55, "ScannerTarget" }, { 56, "IccScannerProfile" }, { 57, "DefineChart" } });
    return table;
}

TestChartColorSpace currentSpace()
{
    // The enum is only declared in the header, but its fixed int base lets any stored index be
    // converted, including -1 for none.
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

// The installed handler, or null after a warning that names the member.
WorkflowFileHandler* fileHandler(const char* member)
{
    if (!s_fileHandler)
        qWarning().noquote()
            << QStringLiteral("WorkflowModel::%1: no workflow file handler is installed.").arg(QLatin1String(member));
    return s_fileHandler;
}
} // namespace

int WorkflowModel::getCurrentWorkflowType()
{
    return s_currentWorkflowType;
}

int WorkflowModel::getCurrentColorSpace()
{
    return s_currentColorSpace;
}

// Both values are stored together, so a caller changing only one has to pass the other's current
// value again.
void WorkflowModel::setCurrentWorkflowType(int type, int colorSpace)
{
    s_currentWorkflowType = type;
    s_currentColorSpace = colorSpace;
}

void WorkflowModel::resetForTests()
{
    s_currentWorkflowType = noWorkflowType;
    s_currentColorSpace = noColorSpace;
}

void WorkflowModel::setFileHandler(WorkflowFileHandler* handler)
{
    s_fileHandler = handler;
}

WorkflowModel::WorkflowModel(
    PrinterQAInfo* qaInfo, DisplayWorkflowModel* displayModel, CreateProfileWorkflowModel* printerModel)
    : QObject(nullptr)
    , m_displayModel(displayModel)
    , m_printerModel(printerModel)
    , m_qaInfo(qaInfo)
{
}

WorkflowModel::~WorkflowModel() = default;

eWorkflowStep WorkflowModel::getWorkflowStep() const
{
    return m_step;
}

void WorkflowModel::setWorkflowStep(eWorkflowStep step)
{
    m_step = step;
}

QString WorkflowModel::workflowTypeName(eWorkflowType type)
{
    return typeNames().names.value(type);
}

QString WorkflowModel::workflowStepName(eWorkflowStep step)
{
    return stepNames().names.value(step);
}

eWorkflowType WorkflowModel::workflowTypeFromName(const QString& name)
{
    // The match is exact, including case. An unlisted or empty name gives 0, the same result as
    // the listed name "Unknown".
    return eWorkflowType(typeNames().numbers.value(name, eWorkflowUnknown));
}

eWorkflowStep WorkflowModel::workflowStepFromName(const QString& name)
{
    return eWorkflowStep(stepNames().numbers.value(name, eStepUnknown));
}

// Both outputs are written on every path. Types without a case, including -1 for no wedge, get 2
// rows by 27 columns, so the result does not show whether the type was known. Types 1 and 2 give 3
// by 28, which is 84 positions.
void WorkflowModel::controlWedgeLayout(int wedgeType, int& rows, int& columns)
{
    switch (wedgeType) {
    case 1:
    case 2:
        rows = 3, columns = 28;
        return;
    case 3:
        rows = 50, columns = 33;
        return;
    case 4:
        rows = 49, columns = 33;
        return;
    case 5:
        rows = 25, columns = 12;
        return;
    case 8:
    case 9:
        rows = 3, columns = 24;
        return;
    case 10:
        rows = 6, columns = 12;
        return;
    case 13:
        rows = 27, columns = 31;
        return;
    case 14:
        rows = 35, columns = 24;
        return;
    default:
        rows = 2, columns = 27;
        return;
    }
}

void WorkflowModel::emitWorkflowTypeChangedUpdateView()
{
    // The pair is read at this moment, so setCurrentWorkflowType has to come first or listeners
    // receive the old values.
    emit sgWorkFlowTypeChangedUpdateView(currentType(), currentSpace());
}

QMap<QString, QString> WorkflowModel::toAttributeMap() const
{
    WorkflowFileHandler* files = fileHandler("toAttributeMap");
    // An empty map can therefore also mean that no handler is installed.
    return files ? files->toAttributeMap(*this) : QMap<QString, QString>();
}

void WorkflowModel::updateFromAttributeMap(QMap<QString, QString> attributes)
{
    if (WorkflowFileHandler* files = fileHandler("updateFromAttributeMap"))
        files->updateFromAttributeMap(*this, attributes);
}

bool WorkflowModel::saveWorkflowFile(const QString& filePath)
{
    WorkflowFileHandler* files = fileHandler("saveWorkflowFile");
    return files && files->saveWorkflowFile(*this, filePath);
}

void WorkflowModel::onSaveWorkFlow(const QString& filePath)
{
    bool saved = false;
    // Cleared before the attempt, so a text found afterwards comes from this save and not an
    // earlier one.
    m_saveFailure.clear();
    if (WorkflowFileHandler* files = fileHandler("onSaveWorkFlow")) {
        // The result travels through the captured variable, because runGuarded itself only tells
        // whether the work threw. A throw counts as a failed save whatever the variable holds.
        if (!files->runGuarded([&] { saved = saveWorkflowFile(filePath); }))
            saved = false;
    }
    // A more specific text set during the save is kept; the general sentence only fills an empty
    // one. This is settled before the signals go out, so a directly connected slot can already
    // read saveFailure().
    if (saved)
        m_saveFailure.clear();
    else if (m_saveFailure.isEmpty())
        m_saveFailure = tr("Error saving workflow to %1.").arg(QDir::toNativeSeparators(filePath));
    // Sent after a failed save too, and before the result is announced.
    emit sgRebuildWorkflowSelector(true);
    emit sgWorkflowSaved(saved);
}

void WorkflowModel::emitWorkflowLoaded(bool success, std::unique_ptr<QFile> read)
{
    // The file is held only while the signal runs. A directly connected slot can take it; a queued
    // one runs after the reset and finds null.
    m_readFile = std::move(read);
    emit sgWorkflowLoaded(success);
    m_readFile.reset();
}

std::unique_ptr<QFile> WorkflowModel::takeReadFile()
{
    // Moving from a unique_ptr leaves it null, which is why a second call gets nothing.
    return std::move(m_readFile);
}

void WorkflowModel::setLeaveCheck(std::function<bool()> check)
{
    m_leaveCheck = std::move(check);
}

// A refused leave check ends the call with no signal at all, so listeners must not expect
// sgWorkflowLoaded for each request.
void WorkflowModel::onWorkflowDropped(const QString& filePath)
{
    // Every road that opens a file ends the workflow it replaces: the user is asked as Home asks.
    if (m_leaveCheck && !m_leaveCheck())
        return;
    WorkflowFileHandler* files = fileHandler("onWorkflowDropped");
    // Failure is announced here only for a missing handler or a throw. After a normal return
    // nothing is emitted at this point, so the handler's open has to announce its own result.
    if (!files || !files->runGuarded([&] { openWorkflowFile(filePath); }))
        emit sgWorkflowLoaded(false);
}

void WorkflowModel::onLoadWorkFlow(const QString& filePath)
{
    // Shares the whole path of a drop, leave check included, so a missing handler is logged under
    // onWorkflowDropped.
    onWorkflowDropped(filePath);
}

void WorkflowModel::openWorkflowFile(const QString& filePath)
{
    if (WorkflowFileHandler* files = fileHandler("openWorkflowFile"))
        files->openWorkflowFile(*this, filePath);
}

void WorkflowModel::printerQAFollowUp()
{
    if (WorkflowFileHandler* files = fileHandler("printerQAFollowUp"))
        files->printerQAFollowUp(*this);
}
