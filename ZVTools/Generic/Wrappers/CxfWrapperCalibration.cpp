// Which calibration standard imported spectral data is declared in and converted to, settled with
// the user where the data does not say or does not match what the workflow wants.
#include <QApplication>
#include <QObject>

#include <mutex>
#include <vector>

#include "CalibrationStandardTables.h"
#include "Customization.h"
#include "CxfWrapper.h"
#include "CxfWrapperSupport.h"
#include "Exception.h"
#include "OverrideCursor.h"
#include "Patch.h"
#include "PatchVec.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "ZevrinStandard/ZVCalTransform.h"

using namespace wrappers;

namespace {

// Guards the installed step, which one thread may replace while another is about to run it.
std::mutex stepLock;
// Callers hold stepLock while they use the reference. The local static is there on first use, even
// if a step is installed during static initialisation.
CxfWrapper::CalibrationDialogStep& dialogStep()
{
    static CxfWrapper::CalibrationDialogStep step;
    return step;
}

QString tr(const char* text)
{
    return QObject::tr(text);
}

// Only anchor data in workflows 7 and 13 has a noun of its own. The word goes into the dialog's
// sentences and, capitalised, onto its list label.
QString dataNoun(int workflowType, bool anchor)
{
    if (workflowType == 7 && anchor)
        return tr("profile");
    if (workflowType == 13 && anchor)
        return tr("reference measurement");
    return tr("measurement file");
}

void showCritical(const QString& text)
{
    PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
        Customization::getInstance()->applicationName(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

QMessageBox::StandardButton ask(const QString& text, QMessageBox::StandardButtons buttons)
{
    // Lives to the end of the function, so the arrow shows for as long as the question is up.
    OverrideCursor arrow(Qt::ArrowCursor);
    return PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question,
        Customization::getInstance()->applicationName(), text, buttons, QMessageBox::No);
}

} // namespace

// Installing an empty step takes the dialog away again; runDialog() then fails with a log line.
void CxfWrapper::setCalibrationDialogStep(CalibrationDialogStep step)
{
    std::lock_guard<std::mutex> lock(stepLock);
    dialogStep() = std::move(step);
}

// Reads the group's standard and asks only where it differs from the wanted one. For an anchor the
// caller's target is the wanted standard; otherwise the passed value is overwritten with ZVGA. On
// true, source and target say which conversion is due, but nothing is converted here. Exceptions
// end here as a log line and false, and by then both arguments may have changed.
bool CxfWrapper::resolveCalibrationStandard(
    ZVStreamHandle stream, const QString& group, int& target, int& source, bool isAnchorCalibration, int workflowType)
{
    try {
        StringHandle groupName(createZVUniString(group));
        ZVUniStringRef text = nullptr;
        KLStatus status = KL_FAILURE;
        ZVCxf3GetCalibrationStandard(stream, groupName.get(), &text, &status);
        // Taken over before the status check, so that the throw below does not leave the engine's
        // string behind.
        StringHandle owned(text);
        if (status != KL_SUCCESS)
            throw Exception(tr("Error reading the calibration standard from the CxF file.\nError: %1").arg(status));
        // A name that matches no table entry gives 0, which later steps treat as an unknown
        // standard.
        source = calibrationStandardFromName(errorTextOf(text));
        bool needed = false;
        if (!isAnchorCalibration) {
            target = eCalibrationStandardZVGA;
            needed = source != eCalibrationStandardZVGA;
        } else {
            needed = source != target;
        }
        if (!needed)
            return true;
        // Read only once the standards differ, since it fetches the group's colours. It may throw,
        // which the handlers below turn into false.
        const bool spectral = hasSpectralData(stream, group);
        // False stands for a cancelled dialog as well as for no installed dialog; both take the
        // same way out.
        if (!askCalibrationStandard(target, source, spectral, isAnchorCalibration, workflowType))
            throw Exception(tr("User canceled command."));
        return true;
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
        showCritical(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected error processing the CxF calibration standard."));
    }
    return false;
}

// Settles the easy cases first and returns true without asking: an anchor of known standard,
// workflows with a fixed target, and data of known standard that has no spectra. Only what is left
// reaches the dialog.
bool CxfWrapper::askCalibrationStandard(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType)
{
    // A known anchor standard wins over the wanted one: with target 1 and source 3, target becomes
    // 3 and no conversion is left to do. Anchors that get past this have a source outside 1 to 5.
    if (isAnchorCalibration && source >= 1 && source <= 5) {
        target = source;
        return true;
    }
    switch (workflowType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
        // convertCalibration() treats 6 as nothing to convert. source keeps the standard that was
        // read.
        target = 6;
        return true;
    default:
        break;
    }
    // Without spectra there is nothing to transform, so a known standard stands as it is. Below
    // this point, data without spectra has source 0.
    if (!hasSpectralData && source != 0) {
        target = source;
        return true;
    }

    const QMap<int, QString>* longNames = CalibrationStandardTables::instance()->calibrationStandardNames(
        CalibrationStandardTables::UserInterfaceNames);
    const QString noun = dataNoun(workflowType, isAnchorCalibration);
    CalibrationDialogRequest request;
    request.message = tr("Velquor recommends measurements that are calibrated to the %1 standard here. ")
                          .arg(longNames->value(target));
    const QString hint = tr("\n\nIf you know the calibration, you can declare it here.");
    request.choices = *longNames;
    // An anchor cannot be declared as unknown; for other data entry 0 stays in the list.
    if (isAnchorCalibration)
        request.choices.remove(0);
    request.recommended = target;
    if (hasSpectralData) {
        request.message += source == 0 ? tr("The %1 you want to import does not use a known standard.").arg(noun)
                                       : tr("The %1 you want to import uses a different standard.").arg(noun);
        // A known standard is not open to redeclaration, so the list shrinks to that one entry:
        // source 2 leaves only key 2. Its name has to be fetched before the list is cleared.
        if (source != 0) {
            const QString only = request.choices.value(source);
            request.choices.clear();
            request.choices.insert(source, only);
        } else {
            request.message += hint;
        }
    } else {
        // Reached only with source 0. The user's choice becomes the target and no conversion is
        // offered.
        request.declareMode = true;
        request.message
            += tr("The %1 you want to import cannot be converted to another standard because spectral data is not "
                  "available.")
                   .arg(noun)
            + hint;
    }
    QString label = noun;
    // Indexing the first character of an empty string would be out of range, and a translation
    // could be empty.
    if (!label.isEmpty())
        label[0] = label[0].toUpper();
    request.listLabel = label;
    // An anchor with source 0 has lost that entry above, so the lowest remaining key is
    // preselected. firstKey() needs a map that is not empty, hence the inner test.
    request.preselected
        = request.choices.contains(source) ? source : (request.choices.isEmpty() ? 0 : request.choices.firstKey());

    return runDialog(request, target, source);
}

// source only chooses the preselected entry and is not changed, because declare mode writes target
// alone.
bool CxfWrapper::askDeclaredStandard(const QString& message, int& target, int& source)
{
    CalibrationDialogRequest request;
    request.declareMode = true;
    request.message = message;
    request.choices = *CalibrationStandardTables::instance()->calibrationStandardNames(
        CalibrationStandardTables::UserInterfaceNames);
    request.choices.remove(0);
    request.listLabel = tr("Measurement file");
    request.preselected = request.choices.contains(source) ? source : request.choices.firstKey();
    return runDialog(request, target, source);
}

// Runs the installed step and carries its answer back into target and source. Both keep their
// values when the user declines or no dialog is installed.
bool CxfWrapper::runDialog(const CalibrationDialogRequest& request, int& target, int& source)
{
    CalibrationDialogStep step;
    {
        // The step is copied under the lock and run without it. A lock held during the dialog
        // would block setCalibrationDialogStep() until the user answers, and would deadlock if the
        // dialog itself called it.
        std::lock_guard<std::mutex> lock(stepLock);
        step = dialogStep();
    }
    if (!step) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfWrapper::askCalibrationStandard(): no declare-and-convert dialog is installed "
                           "(declared %1, wanted %2).")
                .arg(source)
                .arg(target));
        return false;
    }
    // The step works on these copies, so whatever it writes before a cancel does not reach the
    // caller.
    int declared = request.preselected, converted = target;
    bool accepted = false;
    {
        OverrideCursor arrow(Qt::ArrowCursor);
        accepted = step(request, declared, converted);
    }
    if (!accepted)
        return false;
    // In declare mode the converted choice is ignored and source stays as it was; otherwise both
    // choices count.
    if (request.declareMode) {
        target = declared;
    } else {
        source = declared;
        target = converted;
    }
    return true;
}

// Judges the whole group by its first colour, so a group that starts with a spectrum counts as
// spectral whatever follows. False covers both an empty group and another colour space; engine
// errors throw, and callers must be ready for that.
bool CxfWrapper::hasSpectralData(ZVStreamHandle stream, const QString& group)
{
    StringHandle groupName(createZVUniString(group));
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetColors(stream, groupName.get(), &colors, &count, &status);
    if (status != KL_SUCCESS)
        throw Exception(QStringLiteral("CxfWrapper::hasSpectralData(): Error reading CxF colors.\nObjectType: %1\n     "
                                       "Error: %2")
                            .arg(group)
                            .arg(status));
    // A group without colours has no first colour to look at.
    if (!colors || count == 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("CxfWrapper::hasSpectralData(): ObjectType %1 holds no colors.").arg(group));
        return false;
    }
    const ZVColorSpace space = ZVColorGetColorSpace(colors[0], &status);
    if (status != KL_SUCCESS)
        throw Exception(QStringLiteral("CxfWrapper::hasSpectralData(): Error reading CxF colorspace.\nObjectType: "
                                       "%1\n     Error: %2")
                            .arg(group)
                            .arg(status));
    return space == kZVColorSpaceSpectral;
}

// The order matters: the conversion starts from the standard declared just before it. The result
// is that of the conversion alone.
bool CxfWrapper::declareAndConvertCalibration(PatchList_t& patches, int source, int target)
{
    ZVCT::PatchVec vec(patches);
    vec.declareCalibration(eDeviceCalibrationStandard(source));
    return vec.convertCalibration(eDeviceCalibrationStandard(target));
}

bool CxfWrapper::askConvertToZVGA(const QString& standardName)
{
    const QMessageBox::StandardButton answer
        = ask(tr("The calibration standard for the colors you want to import is '%1'.\n\nConvert colors to the ZVGA "
                 "standard (recommended)?")
                  .arg(standardName),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Cancel leaves by exception so that it cannot be mistaken for No, which returns false and
    // means importing without conversion.
    if (answer == QMessageBox::Cancel)
        throw Exception(tr("User canceled command."));
    return answer == QMessageBox::Yes;
}

bool CxfWrapper::askContinueImport(const QString& standardName, const QString& detail)
{
    QString text = tr("Velquor recommends ZVGA color measurements.\n\n");
    // The detail is filled in on its own piece of text, so a percent sign in it cannot be taken
    // for the place marker of the sentence added next.
    if (!detail.isEmpty())
        text += tr("%2\n\n").arg(detail);
    text += tr("Continue to import as %1?").arg(standardName);
    // Any answer other than Yes ends the import, so this method never returns false.
    if (ask(text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        throw Exception(tr("User canceled command."));
    return true;
}

// Changes the engine's colours in place, one after another. If one fails, the result is false, but
// the colours before it already hold their converted coordinates. An empty array gives false with
// no log line or message box.
bool CxfWrapper::convertColorsToZVGA(ZVColorRef* colors, unsigned long count, int source)
{
    if (count == 0)
        return false;
    try {
        // Only KVDI and ZVDI have a transform here; any other source, ZVGA included, throws and
        // ends as false.
        int code = -1;
        if (source == eCalibrationStandardKVDI)
            code = 1;
        else if (source == eCalibrationStandardZVDI)
            code = 0;
        else
            throw Exception(QStringLiteral("Unsupported transformation from '%1' to ZVGA.").arg(source));
        if (!colors)
            throw Exception(QStringLiteral("Could not convert to ZVGA: ZVColorGetNumberOfCoordinates failed."));
        KLStatus status = KL_FAILURE;
        const unsigned long coordinates = ZVColorGetNumberOfCoordinates(colors[0], &status);
        if (status != KL_SUCCESS || coordinates == 0)
            throw Exception(QStringLiteral("Could not convert to ZVGA: ZVColorGetNumberOfCoordinates failed."));
        // Sized once from the first colour and reused. If the first colour has 36 coordinates and
        // a later one 31, the loop stops there with an error.
        std::vector<double> buffer(coordinates);
        for (unsigned long i = 0; i < count; ++i) {
            // A colour of another length would be read or written past the buffer.
            if (ZVColorGetNumberOfCoordinates(colors[i], &status) != coordinates || status != KL_SUCCESS)
                throw Exception(QStringLiteral("Could not convert to ZVGA: ZVColorGetCoordinates failed."));
            ZVColorGetCoordinatesChecked(colors[i], buffer.data(), coordinates, &status);
            if (status != KL_SUCCESS)
                throw Exception(QStringLiteral("Could not convert to ZVGA: ZVColorGetCoordinates failed."));
            // The buffer is both input and output, so the converted values are ready to be written
            // back to the same colour.
            if (!ZVCalTransform(buffer.data(), int(coordinates), code, 2, 0, buffer.data()))
                throw Exception(QStringLiteral("Could not convert to ZVGA: Transform of color[%1] failed.").arg(i));
            ZVColorSetCoordinates(colors[i], buffer.data(), coordinates, &status);
            if (status != KL_SUCCESS)
                throw Exception(QStringLiteral("Could not convert to ZVGA: Transform of color[%1] failed.").arg(i));
        }
        return true;
    } catch (const Exception& e) {
        mainLog()->error(VELQUOR_LOCATION, e.text());
        showCritical(e.text());
    } catch (...) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unexpected error converting to ZVGA."));
    }
    return false;
}
