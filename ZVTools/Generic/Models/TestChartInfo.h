// One printer test chart: its settings, its patches in the groups "Core", "Image" and "Spot",
// the source spot colours, and the measurements taken from it, which live on the patches of the
// flattened list. Converts to and from the string map that the asset files carry.
#ifndef VELQUOR_TESTCHARTINFO_H
#define VELQUOR_TESTCHARTINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include "CalibrationStandardTables.h"
#include "IlluminationModeList.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "PatchCollection.h"
#include "PlusNColor.h"

class PlusNColorInfo;

// By chart type: the texts under which the attribute maps store the type. Not translated.
extern const QMap<int, QString> testChartTypeNames;

class TestChartInfo : public QObject {
    Q_OBJECT

public:
    // The asset levels of fromAttributeMap: each reads its own keys and those of the levels below.
    enum AssetLevel : int { PatchSetAsset = 6, TestChartAsset = 7, MeasurementAsset = 8 };

    TestChartInfo();
    // Copies every setting, the patches and both collections; the ink limit of the copy is at
    // least 200 and the copy owns a copy of the other's extra inks.
    TestChartInfo(const TestChartInfo& other);
    TestChartInfo& operator=(const TestChartInfo& other);
    ~TestChartInfo() override;
    // Every setting, the patches and both collections of other as they are, its ink limit too:
    // a chart read aside takes the place of the one it was copied from. Extra inks this chart
    // borrows stay borrowed and take other's values.
    void assignExactly(const TestChartInfo& other);

    // Every setting back to its default; the rows per page, the source spots and the extra inks stay.
    virtual void setDefaults();

    // Null is ignored. The chart deletes the object it owns when it gets another one.
    void setPlusNColorInfo(PlusNColorInfo* info, bool owned);
    PlusNColorInfo* plusNColorInfo() const { return m_plusNColorInfo; }
    bool ownsPlusNColorInfo() const { return m_ownsPlusNColorInfo; }

    const QString& titleString() const { return m_titleString; }
    void setTitleString(const QString& title) { m_titleString = title; }
    // A number of paperFormatNames; 0 is the custom size.
    int paperFormat() const { return m_paperFormat; }
    void setPaperFormat(int format) { m_paperFormat = format; }
    int paperOrientation() const { return m_paperOrientation; }
    void setPaperOrientation(int orientation) { m_paperOrientation = orientation; }
    // A MeasurementDevice kind.
    int measurementDevice() const { return m_measurementDevice; }
    // Also announces the grey-chart type: 1 for the second-generation instruments, else 0.
    void setMeasurementDevice(int kind);
    int measurementDeviceSerialNumber() const { return m_measurementDeviceSerialNumber; }
    void setMeasurementDeviceSerialNumber(int number) { m_measurementDeviceSerialNumber = number; }
    // -1 while none is chosen.
    int testChartType() const { return m_testChartType; }
    void setTestChartType(int type) { m_testChartType = type; }
    // 2 millimetres; any other value inches.
    int dimensionUnit() const { return m_dimensionUnit; }
    void setDimensionUnit(int unit) { m_dimensionUnit = unit; }
    const QString& optimizeProfile() const { return m_optimizeProfile; }
    void setOptimizeProfile(const QString& path) { m_optimizeProfile = path; }
    int inkLimit() const { return m_inkLimit; }
    // Raised to at least 140; announced unless a map is being read.
    void setInkLimit(int percent);
    int colorCorrectionPatchCount() const { return m_colorCorrectionPatchCount; }
    // Rebuilds the printed spot group. Refused (false, the option as it was) when the spot colours
    // with their surrounding colours would take the chart past the largest chart the program keeps;
    // *wouldHold gets the patches it would then hold.
    bool setColorCorrectionPatchCount(int option, qint64* wouldHold = nullptr);
    // The patches each source spot colour takes on the chart with the correction option.
    int patchesPerSpot() const;
    int headerEdgeSizePercent() const { return m_headerEdgeSizePercent; }
    void setHeaderEdgeSizePercent(int percent) { m_headerEdgeSizePercent = percent; }
    double patchSizeWidthPercent() const { return m_patchSizeWidthPercent; }
    void setPatchSizeWidthPercent(double percent) { m_patchSizeWidthPercent = percent; }
    double patchSizeHeightPercent() const { return m_patchSizeHeightPercent; }
    void setPatchSizeHeightPercent(double percent) { m_patchSizeHeightPercent = percent; }
    int numberPatchPages() const { return m_numberPatchPages; }
    void setNumberPatchPages(int pages) { m_numberPatchPages = pages; }
    int numberPatchRows() const { return m_numberPatchRows; }
    void setNumberPatchRows(int rows) { m_numberPatchRows = rows; }
    int numberPatchColumns() const { return m_numberPatchColumns; }
    void setNumberPatchColumns(int columns) { m_numberPatchColumns = columns; }
    const QVector<int>& rowsPerPage() const { return m_rowsPerPage; }
    void setRowsPerPage(const QVector<int>& rows) { m_rowsPerPage = rows; }
    bool lockWriteProtection() const { return m_lockWriteProtection; }
    void setLockWriteProtection(bool on) { m_lockWriteProtection = on; }
    bool writeProtected() const { return m_writeProtected; }
    void setWriteProtected(bool on) { m_writeProtected = on; }
    bool barCodeEnabled() const { return m_barCodeEnabled; }
    void setBarCodeEnabled(bool on) { m_barCodeEnabled = on; }
    bool tightMarginsEnabled() const { return m_tightMarginsEnabled; }
    void setTightMarginsEnabled(bool on) { m_tightMarginsEnabled = on; }
    bool usePaperFormat() const { return m_usePaperFormat; }
    void setUsePaperFormat(bool on) { m_usePaperFormat = on; }
    bool scramblePatches() const { return m_scramblePatches; }
    void setScramblePatches(bool on) { m_scramblePatches = on; }
    int numLinearSteps() const { return m_numLinearSteps; }
    void setNumLinearSteps(int steps) { m_numLinearSteps = steps; }
    const QString& linearMeasurements() const { return m_linearMeasurements; }
    void setLinearMeasurements(const QString& text) { m_linearMeasurements = text; }
    int darkLightRatio() const { return m_darkLightRatio; }
    void setDarkLightRatio(int ratio) { m_darkLightRatio = ratio; }
    // -1 none, 0 RGB, 1 CMYK, 2 to 5 CMYK with 1 to 4 extra inks.
    int colorSpace() const { return m_colorSpace; }
    void setColorSpace(int space) { m_colorSpace = space; }
    bool lowTestChartResolution() const { return m_lowTestChartResolution; }
    void setLowTestChartResolution(bool on) { m_lowTestChartResolution = on; }
    int measurementPerPatch() const { return m_measurementPerPatch; }
    void setMeasurementPerPatch(int count) { m_measurementPerPatch = count; }
    // A key of measurementModeNames.
    int measurementMode() const { return m_measurementMode; }
    void setMeasurementMode(int mode) { m_measurementMode = mode; }
    // A key of PrinterTypes::printerTechnologies.
    int printerType() const { return m_printerType; }
    void setPrinterType(int type) { m_printerType = type; }
    const QString& printerName() const { return m_printerName; }
    void setPrinterName(const QString& name) { m_printerName = name; }
    // A key of PrinterTypes::mediaTypes.
    int paperType() const { return m_paperType; }
    void setPaperType(int type) { m_paperType = type; }
    const QString& paper() const { return m_paper; }
    void setPaper(const QString& name) { m_paper = name; }
    bool usePatchSettingDefaults() const { return m_usePatchSettingDefaults; }
    void setUsePatchSettingDefaults(bool on) { m_usePatchSettingDefaults = on; }
    bool useLegacyTestChart() const { return m_useLegacyTestChart; }
    void setUseLegacyTestChart(bool on) { m_useLegacyTestChart = on; }
    // The printer-QA pages mark the chart of a chosen control wedge; not stored in the files.
    bool isControlWedge() const { return m_controlWedge; }
    void setControlWedge(bool on) { m_controlWedge = on; }
    // The chart was laid out again (another instrument, paper, margins or patch size) and not
    // printed or saved as pages since: the sheets at hand are of the layout before. Not stored in
    // the files.
    bool isLayoutUnprinted() const { return m_layoutUnprinted; }
    void setLayoutUnprinted(bool on) { m_layoutUnprinted = on; }

    // The calibration standard of the chart's measurements, and the one new measurements default to.
    eDeviceCalibrationStandard calibrationStandard() const { return m_calibrationStandard; }
    eDeviceCalibrationStandard defaultCalibrationStandard() const { return m_defaultCalibrationStandard; }
    // Also the default, except in the QA and chart-measuring workflows (types 7, 13, 15), whose
    // reference data keep the standard the user works in.
    void setCalibrationStandard(eDeviceCalibrationStandard standard, int workflowType);
    void setDefaultCalibrationStandard(eDeviceCalibrationStandard standard) { m_defaultCalibrationStandard = standard; }
    const QString& imagePath() const { return m_imagePath; }
    void setImagePath(const QString& path) { m_imagePath = path; }

    // Lengths. "Unit" is millimetres when dimensionUnit is 2, inches otherwise.
    double printMarginTop() const;
    double printMarginBottom() const;
    double printMarginLeft() const;
    double printMarginRight() const;
    double printMarginTopCm() const;
    double printMarginBottomCm() const;
    double printMarginLeftCm() const;
    double printMarginRightCm() const;
    void setPrintMarginTop(double value);
    void setPrintMarginBottom(double value);
    void setPrintMarginLeft(double value);
    void setPrintMarginRight(double value);
    // The patch size getters give millimetres; the setters take the unit or centimetres.
    double patchSizeWidthValue() const { return m_patchSizeWidthValue; }
    double patchSizeHeightValue() const { return m_patchSizeHeightValue; }
    double patchSizeWidthValueCm() const;
    void setPatchSizeWidthValue(double value);
    void setPatchSizeHeightValue(double value);
    void setPatchSizeWidthValueCm(double cm);
    void setPatchSizeHeightValueCm(double cm);
    double pageWidth() const;
    double pageHeight() const;
    double pageWidthCm() const;
    double pageHeightCm() const;
    void setPageWidth(double value);
    void setPageHeight(double value);
    void setPageWidthCm(double cm);
    void setPageHeightCm(double cm);

    // Extra inks 1 to 4; an empty ink for any other number.
    PlusNColor plusNColor(int number) const;
    // Also stores the ink in the user's settings; false for a number outside 1 to 4 or a name
    // the stored text forms cannot carry.
    bool setPlusNColor(int number, const PlusNColor& ink);
    void removePlusNColor(int number);
    // Again from the user's settings.
    void loadPlusNColors();
    QString plusNColorToString(const PlusNColor& ink) const;
    PlusNColor plusNColorFromString(const QString& text) const;

    // The flattened list of the groups: the chart's patch list, with the measurements.
    QList<ZVCT::Patch>& patches() { return m_patches; }
    const QList<ZVCT::Patch>& patches() const { return m_patches; }
    QList<ZVCT::Patch> patchListCopy() const { return m_patches; }
    int patchCount() const { return m_patches.size(); }
    // "All" gives the groups' flattened list; any other name its group, created empty when missing.
    QList<ZVCT::Patch>& patchGroup(const QString& name);
    // "All" cuts the list by the group counts, and the source spots become those the printed group
    // was made from: a chart replaced whole keeps no spot colour of the chart before. Any other name
    // stores the list as that group. Announces the change.
    void setPatches(const QList<ZVCT::Patch>& patches, const QString& group);
    void setCorePatches(const QList<ZVCT::Patch>& patches);
    void clearCorePatches();
    const QList<ZVCT::Patch>& corePatches();
    const QList<ZVCT::Patch>& imagePatches();
    const QList<ZVCT::Patch>& spotPatches();
    int corePatchCount() const;
    int imagePatchCount() const;
    int spotPatchCount() const;
    // Without announcing the change. The one door of the image colours: false, and nothing of them
    // kept, when they would take the chart past the largest chart the program keeps (a set that
    // shrinks the chart is always taken); *wouldHold gets the patches it would hold.
    bool setImagePatches(const QList<ZVCT::Patch>& patches, qint64* wouldHold = nullptr);
    void clearImagePatches();
    // Every group, the source spots and the patch list emptied, no condition selected: what fills
    // the chart next starts from no spot colour.
    void clearPatches();
    ZVCT::PatchCollection& chartGroups() { return m_chartGroups; }
    const ZVCT::PatchCollection& chartGroups() const { return m_chartGroups; }

    // The spot colours as the user chose them; the printed group "Spot" is made from them.
    QList<ZVCT::Patch>& sourceSpotPatches();
    void setSourceSpotPatches(const QList<ZVCT::Patch>& patches);
    // The one door of every spot colour added: false, and nothing of them kept, when the chart
    // would then hold more than the largest chart the program keeps (each source spot counted with
    // its surrounding colours, patchesPerSpot); *wouldHold gets the patches it would hold.
    bool appendSourceSpotPatches(const QList<ZVCT::Patch>& patches, qint64* wouldHold = nullptr);
    void clearSpotPatches();
    // The printed group becomes a copy of the source spots, or their correction clusters when
    // a correction option is set. None of the spot operations announces the change.
    void updateSpotPatches();
    // Appends one source spot per engine colour (the caller keeps the colours), its targets
    // completed through the printer profile optimizeProfile, through appendSourceSpotPatches.
    bool addSpotColors(const QVector<_ZVColor*>& colors, qint64* wouldHold = nullptr);
    // The source spots' targets computed again through optimizeProfile.
    void updateSourceSpotTargets();
    // The correction clusters of the source spots through a printer profile into output, which is
    // untouched until the engine has made them. option 1 to 3: 5, 17 or 25 patches per spot.
    static bool generateSpotColorCorrection(
        const QString& profilePath, int option, const QList<ZVCT::Patch>& source, QList<ZVCT::Patch>& output);

    // Measured in a print or display colour space, by every patch / not by some patch.
    bool hasMeasurements() const;
    bool hasIncompleteMeasurements() const;
    bool hasMeasurementsForCondition(eIlluminationMode mode) const;
    // Some patch is measured in a print colour space.
    bool hasAnyMeasurement() const;
    bool hasM0Measurements() const;
    void clearMeasurements();
    // The patches without any measurement, counted by the page their location names (-1: none).
    QMap<int, int> unmeasuredPatchesByPage() const;
    // The same for the patches lacking a reading in one of these conditions; none given: any reading.
    QMap<int, int> unmeasuredPatchesByPage(const ZVCT::IlluminationModeList& conditions) const;
    // "page 2", "pages 1 and 3", "pages 1, 2 and 3": the pages given, -1 left out.
    static QString pagesText(QList<int> pages);
    // Appends the conditions of the first patch's measurements in measurement order.
    void measurementConditions(ZVCT::IlluminationModeList& conditions) const;
    // -1 while none is selected.
    int selectedMeasurementCondition() const { return m_selectedMeasurementCondition; }
    void setSelectedMeasurementCondition(int condition) { m_selectedMeasurementCondition = condition; }
    // Keeps the selection while the first patch has it, else takes that patch's first condition.
    void updateSelectedMeasurementCondition();
    int measurementCondition() const { return m_measurementCondition; }
    int defaultMeasurementCondition() const { return m_defaultMeasurementCondition; }
    // The chart's default condition follows unless the workflow compares against other data
    // (optimisation, printer QA, data analysis).
    void setMeasurementCondition(int condition, int workflowType);
    void setDefaultMeasurementCondition(int condition) { m_defaultMeasurementCondition = condition; }

    // Pages are numbered from 1.
    int columnsOnPage(int page) const;
    int rowsOnPage(int page) const;
    int computedPageCount() const;
    // "" when the kind has no name.
    QString measurementDeviceName() const;
    // The colour engine's number of a chart type for patch-set generation.
    static int engineChartType(int type);

    // Every setting under its key.
    QMap<QString, QString> toAttributeMap() const;
    // The keys of the asset level and of the levels below; the workflow type selects the
    // instrument names. Values that do not parse take the key's fallback and are logged.
    void fromAttributeMap(const QMap<QString, QString>& map, int workflowType, int assetLevel);

signals:
    void sgTestChartUpdated();
    void sgGrayChartTypeUpdated(OBCGrayChartType type);
    void sgInkLimitUpdated(int inkLimit);

private:
    void copyFrom(const TestChartInfo& other);
    double toUnit(double mm) const;
    double fromUnit(double value) const;
    void generateSpotCorrectionPatches();
    // The patches the chart would hold with spots source spot colours laid out with option.
    qint64 patchesWithSpots(qint64 spots, int option) const;
    // The source spots of the printed group as it stands: each cluster's first patch is its spot.
    void takeSourceSpotsFromPrinted();
    bool applyLevel6(const QString& key, const QString& value);
    bool applyLevel7(const QString& key, const QString& value, int workflowType);
    bool applyLevel8(const QString& key, const QString& value, const QMap<QString, QString>& map);
    void applyMeasurementDevice(const QString& value, int workflowType);

    QString m_titleString;
    int m_paperFormat = 16;
    int m_paperOrientation = 1;
    int m_measurementDevice = 1;
    int m_measurementDeviceSerialNumber = 0;
    int m_testChartType = -1;
    int m_dimensionUnit = 2;
    PlusNColorInfo* m_plusNColorInfo = nullptr;
    bool m_ownsPlusNColorInfo = true;
    QString m_optimizeProfile;
    int m_inkLimit = 300;
    int m_colorCorrectionPatchCount = 0;
    double m_printMarginTop = 5.0;
    double m_printMarginBottom = 5.0;
    double m_printMarginLeft = 5.0;
    double m_printMarginRight = 5.0;
    int m_headerEdgeSizePercent = 0;
    double m_patchSizeWidthPercent = 0;
    double m_patchSizeHeightPercent = 0;
    double m_patchSizeWidthValue = 0;
    double m_patchSizeHeightValue = 0;
    double m_pageWidth = 50.0;
    double m_pageHeight = 50.0;
    int m_numberPatchPages = 0;
    int m_numberPatchRows = 0;
    int m_numberPatchColumns = 0;
    QVector<int> m_rowsPerPage;
    bool m_lockWriteProtection = false;
    bool m_writeProtected = false;
    bool m_barCodeEnabled = false;
    bool m_tightMarginsEnabled = false;
    bool m_usePaperFormat = true;
    bool m_scramblePatches = false;
    int m_numLinearSteps = 28;
    QString m_linearMeasurements;
    int m_selectedMeasurementCondition = -1;
    QList<ZVCT::Patch> m_patches;
    int m_measurementCondition = -1;
    int m_defaultMeasurementCondition = -1;
    ZVCT::PatchCollection m_chartGroups;
    ZVCT::PatchCollection m_sourceSpots;
    bool m_loading = false;
    int m_darkLightRatio = 50;
    int m_colorSpace = -1;
    bool m_lowTestChartResolution = false;
    int m_measurementPerPatch = 0;
    int m_measurementMode = 2;
    int m_printerType = 0;
    QString m_printerName;
    int m_paperType = 0;
    QString m_paper;
    bool m_usePatchSettingDefaults = true;
    bool m_useLegacyTestChart = false;
    bool m_controlWedge = false;
    bool m_layoutUnprinted = false;
    eDeviceCalibrationStandard m_calibrationStandard = eCalibrationStandardZVGA;
    eDeviceCalibrationStandard m_defaultCalibrationStandard = eCalibrationStandardZVGA;
    QString m_imagePath;
};

#endif
