// The one class through which records become CxF3 text and back. It keeps no state: every
// operation makes the engine objects it needs and releases them before it returns.
#ifndef VELQUOR_CXFWRAPPER_H
#define VELQUOR_CXFWRAPPER_H

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

#include "CalibrationStandardTables.h"
#include "IlluminationModeList.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLPrinterParams.h"
#include "Kaleon/KLTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;
class LightingInfo;
class OBCInfo;
class PlusNColorInfo;
class PrinterQAInfo;
class ProfileSettingsInfo;
class QFile;
class TestChartInfo;
namespace ZVCT {
class MeasuredColorValue;
class Patch;
class PatchVec;
} // namespace ZVCT
using PatchList_t = QList<ZVCT::Patch>;

class CxfWrapper {
public:
    CxfWrapper();

    // The process-wide instance, made by its first user and never deleted.
    static CxfWrapper* getInstance();

    // The eDeviceCalibrationStandard whose short name occurs first (keys 0 to 5) in name,
    // ignoring case; 0 when none does.
    static int calibrationStandardFromName(const QString& name);
    // The patches' spectra, measured in from, converted to to (the measured values' other colour
    // spaces are left alone). False when a spectrum has no transform; the others are still
    // converted. Equal standards, or one without transforms (-1, unknown, NIST), leave them alone.
    static bool convertCalibration(
        PatchList_t& patches, eDeviceCalibrationStandard from, eDeviceCalibrationStandard to);

    // Names the chart's extra inks in the parameters; false, with an error line, for a colour-space
    // index outside 0 to 5 or an engine refusal.
    bool addNColorNames(ZVProfilePrinterParamsRef params, const TestChartInfo& chart);
    bool setExtraColorNames(ZVProfilePrinterParamsRef params, const TestChartInfo& chart)
    {
        return addNColorNames(params, chart);
    }

    // Measurement records in an open stream; the caller opens, writes and closes it.
    // The engine colour of the first value of each patch's measured value of the mode; false at the
    // first patch without one, keeping what was appended.
    static bool measuredColors(const PatchList_t& patches, eIlluminationMode mode, QVector<ZVColorRef>& out);
    static bool collectModeColors(const PatchList_t& patches, eIlluminationMode mode, QVector<ZVColorRef>& out)
    {
        return measuredColors(patches, mode, out);
    }
    bool setCalibrationStandard(ZVStreamHandle stream, const QString& group, int standard);
    bool writeUVinclUVexclMeasurementsToCxf(ZVStreamHandle stream, PatchList_t& patches, ZVNameValueMapRef attributes,
        ZVProfilePrinterParamsRef params, ZVUniStringRef& errorText);
    bool writeMeasurementsToCxf(
        ZVStreamHandle stream, PatchList_t& patches, ZVNameValueMapRef attributes, ZVProfilePrinterParamsRef params);

    // Test charts and patch sets: content kind 1 patch set, 2 test chart, 3 measurements; file
    // kind as TestChartInfo::fromAttributeMap takes it.
    QString serializeTestChartInfoToCxf(TestChartInfo& info, int contentKind);
    // A set of more patches than the largest chart is refused before info is touched, with
    // *pastLargestChart set.
    bool deSerializePatchSetFromCxf(
        const QString& text, TestChartInfo& info, int workflowType, int fileKind, bool* pastLargestChart = nullptr);
    // The same of a file's UTF-8 bytes as read (CxfIO::readFileAsRead): the engine parses them from
    // this buffer, with no 16-bit copy and no engine copy of the text.
    bool deSerializePatchSetFromCxfBytes(
        const QByteArray& utf8, TestChartInfo& info, int workflowType, int fileKind, bool* pastLargestChart = nullptr);

    // Printer workflow and profile parameters.
    QString serializePrinterWorkflowToCxf(TestChartInfo& chart, OBCInfo& obcInfo, ProfileSettingsInfo& settings,
        LightingInfo& lighting, const QMap<QString, QString>& attributes);
    bool deserializePrinterWorkflowFromCxf(const QString& text, TestChartInfo& chart, OBCInfo& obcInfo,
        ProfileSettingsInfo& settings, LightingInfo& lighting, int workflowType, QMap<QString, QString>& attributes);
    bool readCalibrationStandard(ZVStreamHandle stream, const QString& group, eDeviceCalibrationStandard& standard);
    QString marshalProfileParams(ZVProfileParamsRef params);
    QString serializeDisplayProfileOptionsToCxf(DisplayProfileOptionsInfo& options, int workflowType);
    // New parameters the caller releases (ZVProfileParamsRelease); null on failure.
    ZVProfileParamsRef profileParamsFromCxf(const QString& text);
    // The same of a document's UTF-8 bytes: the engine is given them with no 16-bit copy.
    ZVProfileParamsRef profileParamsFromCxf(const QByteArray& utf8);
    ZVProfileParamsRef unmarshalProfileParams(const QString& text);
    ZVProfileParamsRef profileParamsFromProfile(const QString& path);

    // Display measurements (logged to the display log) and ambient readings.
    QString serializeDisplayDataToCxf(const DisplayMeasurementInfo& info, int option);
    bool serializeAmbientMeasurementToCxf(const ZVCT::MeasuredColorValue& reading, QString& text);
    bool deSerializeAmbientMeasurementFromCxf(
        const QString& text, ZVCT::MeasuredColorValue& reading, double& luminance);
    bool deSerializeAmbientMeasurementFromCxf(
        const QByteArray& utf8, ZVCT::MeasuredColorValue& reading, double& luminance);

    // Printer QA.
    QString serializePrinterQAWorkflowToCxf(const PrinterQAInfo& info, const QMap<QString, QString>& attributes);
    bool deSerializePrinterQAWorkflowFromCxf(
        QString text, PrinterQAInfo& info, QMap<QString, QString>& customAttributes);

    // Calibration standards of imported data. What the declare-and-convert dialog is asked: its
    // mode, message, the label of its list, the choices (standard to long name), the standard
    // preselected and the standard recommended for the conversion.
    struct CalibrationDialogRequest {
        bool declareMode = false;
        QString message;
        QString listLabel;
        QMap<int, QString> choices;
        int preselected = 0;
        int recommended = -1;
    };
    // Runs the dialog; on acceptance true with the declared and the conversion choice.
    using CalibrationDialogStep = std::function<bool(const CalibrationDialogRequest&, int& declared, int& converted)>;
    // The program installs the dialog; without one a decision that needs it fails with a line.
    static void setCalibrationDialogStep(CalibrationDialogStep step);
    // Installs the program's declare-and-convert dialog and group picker as the two steps.
    static void installDialogs();

    bool resolveCalibrationStandard(ZVStreamHandle stream, const QString& group, int& target, int& source,
        bool isAnchorCalibration, int workflowType);
    bool askCalibrationStandard(
        int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType);
    // The dialog in declare mode with the message and every standard but "Unknown"; accepted, target
    // is the declared standard.
    bool askDeclaredStandard(const QString& message, int& target, int& source);
    // False for a group without colours; Exception on an engine failure.
    bool hasSpectralData(ZVStreamHandle stream, const QString& group);
    static bool declareAndConvertCalibration(PatchList_t& patches, int source, int target);
    // True for Yes; Exception "User canceled command." on Cancel.
    bool askConvertToZVGA(const QString& standardName);
    // True; Exception "User canceled command." on No.
    bool askContinueImport(const QString& standardName, const QString& detail);
    bool convertColorsToZVGA(ZVColorRef* colors, unsigned long count, int source);

    // Optical-brightener measurements: the chart's patches and the grey patches.
    QString serializeOBCDataToCxf(TestChartInfo& chart, const PlusNColorInfo* extraInks, const PatchList_t& grayPatches,
        QMap<QString, QString> attributes);
    bool deSerializeOBCDataFromCxf(const QString& text, PatchList_t& measuredPatches, PatchList_t& grayPatches,
        QMap<QString, QString>& customAttributes, eDeviceCalibrationStandard& devCalStd, bool isAnchorCalibration,
        int workflowType);

    // Measurement groups of a document into patches. The stream overload settles the calibration
    // standard and leaves in fromCalStd the standard the data now carries.
    bool deSerializeMeasurementsFromCxf(ZVStreamHandle stream, PatchList_t& patches,
        QMap<QString, QString>& customAttributes, eDeviceCalibrationStandard& fromCalStd, bool isAnchorCalibration,
        eDeviceCalibrationStandard anchorStandard, int workflowType);
    bool deSerializeMeasurementsFromCxf(
        const QString& text, PatchList_t& patches, QMap<QString, QString>& customAttributes);
    // Refuses what is no regular file or is larger than the engine reads. The UTF-8 bytes end at a
    // NUL and lose their CRs; a file with neither keeps the buffer the plain-file door read
    // (filesave::bytesRead), so a file at the bound costs no second copy of its text.
    // refusal, when given, gets the sentence for the user on a file past the size bound.
    bool readCxfFile(const QString& path, QByteArray& utf8, QString* refusal = nullptr);
    // The same of file, opened through the plain-file door: it is read, the path not opened again.
    bool readCxfFile(QFile& file, const QString& path, QByteArray& utf8, QString* refusal = nullptr);
    // The caller ends the stream with closeCxfStream; null on failure.
    ZVStreamHandle openCxfTextStream(const QString& text);
    // Which of several groups to import: the program installs the picker (a title, a label, the
    // items; the chosen index back); without one the choice fails with a line.
    using GroupPickerStep
        = std::function<bool(const QString& title, const QString& label, const QStringList& items, int& chosen)>;
    static void setGroupPickerStep(GroupPickerStep step);
    bool askMeasurementType(const QStringList& groups, QString& chosen);
    QString patchSetAttribute(const QString& text, const QString& key);
    // The custom attribute of the text's patch data; empty when it is absent or the text does not
    // read, with the cause as an error line in the main log.
    QString customAttributeValue(const QString& text, const QString& key);
    QString customAttributeValue(const QByteArray& utf8, const QString& key);
    QString serializeProfileSettingsToCxf(const ProfileSettingsInfo& settings);
    bool deSerializeProfileSettingsFromProfile(
        const QString& text, ProfileSettingsInfo& settings, bool resetWhitePoint);
    bool deSerializeProfileSettingsFromProfile(
        const QByteArray& utf8, ProfileSettingsInfo& settings, bool resetWhitePoint);
    QString serializeLightingToCxf(const LightingInfo& lighting);
    bool deSerializeLightingFromCxf(const QString& text, LightingInfo& lighting);
    bool deSerializeLightingFromCxf(const QByteArray& utf8, LightingInfo& lighting);
    static bool readColorUserValue(ZVColorRef color, ZVUniStringRef selector, ZVUniStringRef key, int& value);

    // Colour libraries to patches with device values. The stream of openCxfStream is the caller's
    // (closeCxfStream); null when the file cannot be read.
    ZVStreamHandle openCxfStream(const QString& path);
    static void closeCxfStream(ZVStreamHandle stream);
    bool readMeasurementColors(ZVStreamHandle stream, QVector<ZVColorRef>& colors);
    bool colorsToDeviceFromZVColorRef(
        const QVector<ZVColorRef>& colors, const QString& profilePath, QList<ZVCT::Patch>& patches);
    bool colorsToDeviceFromColorArray(
        ZVColorRef* colors, unsigned long count, const QString& profilePath, QList<ZVCT::Patch>& patches);
    // A library of more colours than the largest chart is refused before any is converted, with its
    // sentence in *refusal.
    bool colorsToDeviceFromCxfFile(
        const QString& profilePath, const QString& cxfPath, QList<ZVCT::Patch>& patches, QString* refusal = nullptr);
    static bool containsColorSpace(const ZVColorSpace* spaces, unsigned long count, ZVColorSpace space);

    // The CxF3 text embedded in a profile; empty when there is none.
    QString profileCxfData(const QString& path);
    // True when the profile carries CxF3 text; otherwise a warning box and false.
    bool checkProfileHasCxfData(const QString& path);

    // Group names of CxF3 documents: engine strings that live for the whole run, and their text.
    static ZVUniStringRef targetGroup();
    static ZVUniStringRef measurementGroup();
    static ZVUniStringRef uvMeasurementGroup();
    static ZVUniStringRef visMeasurementGroup();
    static const QString& targetGroupText();
    static const QString& measurementGroupText();
    static const QString& uvMeasurementGroupText();
    static const QString& visMeasurementGroupText();

private:
    // Failures are error lines, or information lines for the quiet lookup.
    QString readPatchSetAttribute(const QByteArray& utf8, const QString& key, bool failuresAreErrors);
    bool runDialog(const CalibrationDialogRequest& request, int& target, int& source);

public:
    // Custom attributes of ambient measurements.
    static const QString kAmbientLuminanceKey;
    static const QString kAmbientLuxKey;
};

#endif
