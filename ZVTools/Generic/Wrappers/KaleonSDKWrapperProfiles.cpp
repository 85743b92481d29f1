// Profile utilities: white point, extra-ink colours, image transform, contrast ratio, the check of a
// dropped profile, descriptions and colour coordinates.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <vector>

#include "CxfWrapper.h"
#include "Kaleon/KLEditableProfile.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "OutsidePicture.h"
#include "PathUtilities.h"
#include "PromptService.h"
#include "WrapperSupport.h"
#include "XYZColorValue.h"

using namespace wrappers;

namespace {

using EditableHandle = Owned<ZVEditableICCProfileRef, ZVEditableICCProfileRelease>;

// Length in milliseconds of the quiet period that follows a refusal in checkProfileModifiable, so
// 2000 is two seconds.
constexpr int kDialogSuppressionMs = 2000;

// Takes the untranslated text, because the lookup through tr happens here. The box belongs to
// whichever window is active at the time of the call.
void warn(const char* text)
{
    PromptService::warning(
        QApplication::activeWindow(), Customization::getInstance()->applicationName(), QObject::tr(text));
}

bool isPrinterKind(ProfileKind kind)
{
    // Counts RGB, CMYK and CMYK with one to four further inks as printers; any other kind falls to
    // the default and is not one.
    switch (kind) {
    case kProfileKindRGBPrinter:
    case kProfileKindCMYKPrinter:
    case kProfileKindCMYKPlus1Printer:
    case kProfileKindCMYKPlus2Printer:
    case kProfileKindCMYKPlus3Printer:
    case kProfileKindCMYKPlus4Printer:
        return true;
    default:
        return false;
    }
}

bool isPrinterWorkflow(int type)
{
    // Workflow types 5 to 9 and 13 pass. For any other number checkProfileModifiable leaves out
    // its comparison of colour spaces.
    return type == 5 || type == 6 || type == 7 || type == 8 || type == 9 || type == 13;
}

} // namespace

// Opens the profile, reads its wtpt tag as XYZ and converts that to Lab. The caller's white is
// assigned only after the last step has succeeded, so on false it still holds its earlier value.
bool KaleonSDKWrapper::getProfileWhitePoint(const QString& path, ZVCT::LabColorValue& white)
{
    try {
        KaleonString enginePath(path);
        // The status starts as a failure before each engine call, so a call that returns without
        // setting it is not mistaken for a success.
        KLStatus status = KL_FAILURE;
        EditableHandle profile(ZVEditableICCProfileFromPathCreate(enginePath.toUniString(), &status));
        if (!profile || status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                VELQUOR_LOCATION
                    + QStringLiteral(" -> Error calling ZVEditableICCProfileFromPathCreate() in "
                                     "KaleonSDKWrapper::getProfileWhitePoint()"));
            return false;
        }
        unsigned long count = 0;
        status = KL_FAILURE;
        ChartArray values;
        values.colors = ZVEditableICCProfileGetXYZTagValues(profile.get(), "wtpt", &count, &status);
        // Keeps array and count in step: without an array the count is zero, whatever the engine
        // wrote to the local count.
        values.count = values.colors ? count : 0;
        if (status != KL_SUCCESS || !values.colors || count == 0) {
            mainLog()->error(VELQUOR_LOCATION,
                VELQUOR_LOCATION
                    + QStringLiteral(" -> Error calling ZVEditableICCProfileGetXYZTagValues() in "
                                     "KaleonSDKWrapper::getProfileWhitePoint()"));
            return false;
        }
        double xyz[3] = { 0, 0, 0 };
        status = KL_FAILURE;
        // Only the first colour of the tag is used. The 3 is the size of xyz and must change
        // together with that array.
        ZVColorGetCoordinatesChecked(values.colors[0], xyz, 3, &status);
        if (status != KL_SUCCESS) {
            mainLog()->error(VELQUOR_LOCATION,
                VELQUOR_LOCATION
                    + QStringLiteral(
                        " -> Error calling ZVColorGetCoordinates() in KaleonSDKWrapper::getProfileWhitePoint()"));
            return false;
        }
        ZVCT::XYZColorValue value(xyz[0], xyz[1], xyz[2]);
        ZVCT::LabColorValue lab;
        // The Lab value holds for illuminant D50 and the 2 degree observer, so compare it only
        // with Lab values made under the same conditions.
        if (!value.convertTo(lab, kZVIlluminantD50, kZVObserver2Degree)) {
            mainLog()->error(VELQUOR_LOCATION,
                VELQUOR_LOCATION
                    + QStringLiteral(
                        " -> Error calling XYZColorValue::convertTo() in KaleonSDKWrapper::getProfileWhitePoint()"));
            return false;
        }
        white = lab;
        return true;
    } catch (...) {
        // Whatever is thrown above ends here as a log entry and false, so callers need to test
        // only the result.
        mainLog()->info(QStringLiteral("Unknown error in KaleonSDKWrapper::getProfileWhitePoint()"));
        return false;
    }
}

// Appends to the caller's list without clearing it: a list of two colours and a profile with three
// extra inks give five. On false nothing has been appended, as each check comes before the loop.
bool KaleonSDKWrapper::getProfileExtraColors(const QString& path, QVector<ZVCT::LabColorValue>& colors)
{
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    ProfileHandle profile(ZVProfileFromPathCreate(enginePath.toUniString(), &status));
    if (!profile || status != KL_SUCCESS)
        return false;
    unsigned long processInks = 0;
    ChartArray extra;
    status = KL_FAILURE;
    ZVProfileGetExtraColorData(profile.get(), &processInks, &extra.colors, &extra.count, &status);
    // A profile without extra inks gives false just as an unreadable one does, so the result does
    // not tell the two apart.
    if (status != KL_SUCCESS || !extra.colors || extra.count == 0)
        return false;
    for (unsigned long i = 0; i < extra.count; ++i) {
        ZVCT::LabColorValue lab;
        lab = extra.colors[i];
        colors.append(lab);
    }
    return true;
}

// The engine writes the converted picture to outputPath, and that file is then read back for the
// pixmap. A null pixmap is the sign of failure; the reason goes only to the log.
QPixmap KaleonSDKWrapper::transformImage(
    const QString& imagePath, const QString& outputPath, const QString& profilePath)
{
    KaleonString source(imagePath), profile(profilePath), output(outputPath);
    KLStatus status = KL_FAILURE;
    // The preview is shown fitted into its page: a camera's photo is read shrunk to a screen's size.
    constexpr int kPreviewBound = 2560;
    ZVImageTransformFittingIn(
        source.toUniString(), profile.toUniString(), output.toUniString(), kPreviewBound, kPreviewBound, &status);
    Logger* log = displayLog();
    if (status == KL_SUCCESS) {
        // The converted copy of an outside picture is read with the same bound as the picture.
        QString why;
        // Reading back can fail although the transform succeeded. The reason is then logged and
        // the null image becomes a null pixmap, the same result as for a failed transform.
        const QImage converted = OutsidePicture::read(outputPath, &why);
        if (converted.isNull())
            log->error(VELQUOR_LOCATION, why);
        return QPixmap::fromImage(converted);
    }
    // Statuses with a known cause get a message of their own; the rest are logged with their
    // number.
    if (status == KL_NO_COLORSPEC_IN_COLORGROUP)
        log->error(VELQUOR_LOCATION, QStringLiteral("The image selected does not have an embedded profile."));
    else if (status == KL_BAD_VALUE)
        log->error(VELQUOR_LOCATION, QStringLiteral("The image selected is 16-bit which is currently not supported."));
    else if (status == KL_ERROR_READING_IMAGE) {
        QString why;
        // The picture is read a second time only to learn why it cannot be read: the image is
        // dropped and just the text in why is kept. If this read gives no reason, a general
        // message is logged.
        OutsidePicture::readFitting(imagePath, QSize(kPreviewBound, kPreviewBound), &why);
        log->error(VELQUOR_LOCATION, why.isEmpty() ? QStringLiteral("The image selected cannot be read.") : why);
    } else
        log->error(VELQUOR_LOCATION, QStringLiteral("Failed to transform image with zvStatus %1.").arg(status));
    log->error(VELQUOR_LOCATION,
        QStringLiteral("Transform image failure params: Image [%1] To profile [%2]").arg(imagePath, profilePath));
    return QPixmap();
}

// The call's return value decides success; the status serves only the log message. On false the
// caller's ratio is left as it was, and the -1 set below never reaches it.
bool KaleonSDKWrapper::getContrastRatio(const QString& path, double& ratio)
{
    double value = -1.0;
    KaleonString enginePath(path);
    KLStatus status = KL_FAILURE;
    if (ZVProfileGetContrastRatio(enginePath.toUniString(), &value, &status)) {
        ratio = value;
        return true;
    }
    displayLog()->error(VELQUOR_LOCATION,
        QStringLiteral("Error getting contrast ration from profile [%1]. Error code [%2]").arg(path).arg(status));
    return false;
}

// Runs its tests in a fixed order and stops at the first that fails: creator, OBC, CxF data, then
// colour space. True means that none of the tests that applied has refused the profile.
bool KaleonSDKWrapper::checkProfileModifiable(const QString& path, int chartColorSpace, int workflowType)
{
    // One drop reaches several pages: for a while after a refusal the creator and OBC tests are
    // skipped, so the user sees their warning once, and the later tests still apply.
    if (profileErrorDialogsEnabled()) {
        const char* refusal = nullptr;
        // The OBC test is reached only when the creator matches, so at most one of the two
        // refusals is shown. It applies to workflow 8 alone.
        if (!profileCreatorMatches(path))
            refusal = "This profile was not created by Zevrin\nand cannot be modified or optimized further.";
        else if (workflowType == 8 && !isOBCPrinterProfile(path))
            refusal = "This profile is not an OBC profile. Hence, cannot be used in this workflow.";
        if (refusal) {
            warn(refusal);
            // The clock is read after warn has returned, so the time spent in that call does not
            // use up the quiet period.
            m_profileErrorDialogsQuietUntil = now() + kDialogSuppressionMs;
            return false;
        }
    }
    // A printer profile needs CxF data in every workflow. This refusal shows no message from here
    // and starts no quiet period.
    if (isPrinterKind(profileDeviceClass(path)) && !CxfWrapper::getInstance()->checkProfileHasCxfData(path))
        return false;
    if (isPrinterWorkflow(workflowType)) {
        const ProfileKind kind = profileDeviceClass(path);
        // A chartColorSpace of 0 stands for RGB and any other value for CMYK. An RGB printer
        // profile with a chart space of 1 is refused here; with 0 it passes both tests.
        if (kind == kProfileKindRGBPrinter && chartColorSpace != 0) {
            warn("Profile's color space is RGB, but CMYK was expected.");
            return false;
        }
        // Each kind other than the RGB printer is treated as CMYK, the ones with extra inks
        // included.
        if (kind != kProfileKindRGBPrinter && chartColorSpace == 0) {
            warn("Profile's color space is CMYK, but RGB was expected.");
            return false;
        }
    }
    return true;
}

// An empty string is returned when the profile cannot be opened or its description cannot be read,
// so a caller cannot tell these from a description that is itself empty.
QString KaleonSDKWrapper::profileDescription(const QString& path)
{
    StringHandle enginePath(toZVUniString(path));
    KLStatus status = KL_FAILURE;
    ProfileHandle profile(ZVProfileFromPathCreate(enginePath.get(), &status));
    if (!profile || status != KL_SUCCESS)
        return QString();
    status = KL_FAILURE;
    StringHandle description(ZVProfileGetDescription(profile.get(), &status));
    if (!description || status != KL_SUCCESS)
        return QString();
    // The text is converted while the handle still holds the engine's string; the handle lets go
    // of it on return.
    return fromZVUniString(description.get());
}

QList<double> KaleonSDKWrapper::colorCoordinates(ZVColorRef color)
{
    KLStatus status = KL_FAILURE;
    const unsigned long count = ZVColorGetNumberOfCoordinates(color, &status);
    // Sized by the count the engine has just reported, so the buffer always matches the length
    // passed with it. A count of zero gives an empty list.
    std::vector<double> values(count, 0.0);
    ZVColorGetCoordinatesChecked(color, values.data(), count, &status);
    QList<double> result;
    for (double v : values)
        result.append(v);
    return result;
}

// Gives up one reference for each entry. The caller's list keeps its pointers afterwards, so it
// should be emptied or dropped and not passed in again.
void KaleonSDKWrapper::releaseColors(const QList<ZVColorRef>& colors)
{
    // The loop runs over its own copy, so it does not depend on the caller's list staying
    // unchanged. QList shares its data, which makes the copy cheap.
    const QList<ZVColorRef> copy = colors;
    for (ZVColorRef color : copy)
        ZVColorRelease(color);
}
