// The translated names of the kinds of workspace assets and workflows, and the hints of the asset
// browser and the workflow buttons. Filled once at start-up, after the translators are installed,
// so the texts keep the language of start-up.
#ifndef VELQUOR_STRINGSFACTORY_H
#define VELQUOR_STRINGSFACTORY_H

#include <QObject>
#include <QString>

class StringsFactory : public QObject {
    Q_OBJECT

public:
    // Every text empty until initStrings.
    StringsFactory() = default;
    ~StringsFactory() override;

    // The process-wide instance, made on first use.
    static StringsFactory* getInstance();
    // Deletes the instance when it exists (at shutdown); getInstance makes a new, empty one.
    static void deleteInstance();
    static void resetForTests();

    void initStrings();

    QString patchSetsText;
    QString testChartsText;
    QString measurementDataText;
    QString measureChartText;
    QString measureReferenceText;
    QString iccProfilesText;
    QString blankText;
    QString mosaixText;
    QString dataAnalysisText;
    QString displayProfilesText;
    QString rgbPrinterProfilesText;
    QString cmykPrinterProfilesText;
    QString fiveColorPrinterProfilesText;
    QString sixColorPrinterProfilesText;
    QString sevenColorPrinterProfilesText;
    QString eightColorPrinterProfilesText;
    QString printerProfileSettingsText;
    QString deviceLinkProfilesText;
    QString savedWorkflowsText;
    QString displaySettingsText;
    QString displayProfileSettingsText;
    QString displayPatchSetsText;
    QString displayMeasurementsText;
    QString referencePatchSetsText;
    QString uniformityMeasurementsText;
    QString controlWedgeText;
    QString wedgeLayoutText;
    QString projectorSettingsText;
    QString projectorProfileSettingsText;
    QString projectorMeasurementsText;
    QString geometryText;
    // %1 is the file name; the two drag hints end with one blank.
    QString dragDataHint;
    QString dragWorkflowHint;
    QString selectWorkflowTypeHint;
    QString loadWorkflowHint;
    QString noneText;
};

#endif
