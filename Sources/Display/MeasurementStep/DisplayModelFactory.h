// Makes the models of the display pages, each over the shared records it works on. The records
// belong to the program's start-up and outlive the factory.
#ifndef VELQUOR_DISPLAYMODELFACTORY_H
#define VELQUOR_DISPLAYMODELFACTORY_H

#include <QObject>
#include <QPointer>

#include <memory>

class DisplayAmbientPageModel;
class DisplayContrastClipTestModel;
class DisplayDDCPageModel;
class DisplayFlarePageModel;
class DisplayIccProfileModel;
class DisplayInstructionPageModel;
class DisplayMaxContrastPageModel;
class DisplayMeasurePreCalBrightnessModel;
class DisplayMeasurePreCalContrastModel;
class DisplayProjectorAngleFinderPageModel;
class DisplayWhitePointModel;
class DisplayMeasureQAPatchesModel;
class DisplayMeasureTestPatchesModel;
class DisplayMeasurementInfo;
class DisplayMeasurementModel;
class DisplayPatchSetModel;
class DisplayProfileOptionsInfo;
class DisplayProfileOptionsModel;
class DisplayProfileSettingsModel;
class DisplayQAMeasurementModel;
class DisplayQAReferenceInfo;
class DisplayQAReferenceModel;
class DisplayQATrendsModel;
class DisplayUniformityInfo;
class DisplayUniformityMeasurementModel;
class DisplayUniformityPageModel;
class DisplayUniformityResultsModel;
class DisplayUniformitySelectModel;
class DisplayWorkflowModel;
class PreCalBrightnessModel;
class PreCalConstrastModel;
class PreCalWhitePointModel;

class DisplayModelFactory : public QObject {
    Q_OBJECT
public:
    // None of the records is owned.
    DisplayModelFactory(DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement,
        DisplayQAReferenceInfo* qaReference, DisplayUniformityInfo* uniformity);
    // Deletes none of the models: the main window, which goes first, deletes what it took.
    ~DisplayModelFactory() override;

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurementInfo() const { return m_measurement; }
    DisplayQAReferenceInfo* qaReferenceInfo() const { return m_qaReference; }
    DisplayUniformityInfo* uniformityInfo() const { return m_uniformity; }

    // The pre-calibration arithmetic, one of each for the whole run, owned by the factory.
    PreCalBrightnessModel* preCalBrightnessModel() const { return m_preCalBrightness.get(); }
    PreCalConstrastModel* preCalContrastModel() const { return m_preCalContrast.get(); }
    PreCalWhitePointModel* preCalWhitePointModel() const { return m_preCalWhitePoint.get(); }

    // Made on the first call, the same model afterwards (until its taker deletes it).
    DisplayMeasureTestPatchesModel* getMeasureTestPatchesModel();
    DisplayMeasureQAPatchesModel* getMeasureQAPatchesModel();
    DisplayQAMeasurementModel* getQAMeasurementModel();
    // The models of the run's first pages, children of the factory. The flare readings go to the
    // engine object of the patch-loop model.
    DisplayInstructionPageModel* getInstructionPageModel();
    DisplayMaxContrastPageModel* getMaxContrastPageModel();
    DisplayAmbientPageModel* getAmbientPageModel();
    DisplayFlarePageModel* getFlarePageModel();
    DisplayContrastClipTestModel* getContrastClipTestModel();
    // The pre-calibration pages share the factory's calculation objects.
    DisplayWhitePointModel* getWhitePointModel();
    DisplayMeasurePreCalBrightnessModel* getPreCalBrightnessModel();
    DisplayMeasurePreCalContrastModel* getPreCalContrastModel();
    DisplayProjectorAngleFinderPageModel* getProjectorAngleFinderPageModel();
    DisplayDDCPageModel* getDDCPageModel();
    // The full-screen uniformity run's model; its primaries are those of the run's measurement record.
    DisplayUniformityPageModel* getUniformityPageModel();

    // A new model on every call, the caller's to delete.
    DisplayProfileOptionsModel* getDisplayProfileOptionsModel();
    DisplayProfileSettingsModel* getDisplayProfileSettingsModel();
    DisplayPatchSetModel* getDisplayPatchSetModel();
    DisplayMeasurementModel* createDisplayMeasurementModel();
    DisplayUniformityMeasurementModel* getUniformityMeasurementModel();
    DisplayIccProfileModel* getDisplayIccProfileModel();
    DisplayQAReferenceModel* getQAReferenceModel();
    DisplayQATrendsModel* getQATrendsModel();
    DisplayUniformitySelectModel* getUniformitySelectModel();
    DisplayUniformityResultsModel* getUniformityResultsModel();
    DisplayWorkflowModel* getDisplayWorkflowModel(DisplayMeasurementModel* measurementModel);

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    DisplayQAReferenceInfo* m_qaReference = nullptr;
    DisplayUniformityInfo* m_uniformity = nullptr;
    std::unique_ptr<PreCalBrightnessModel> m_preCalBrightness;
    std::unique_ptr<PreCalConstrastModel> m_preCalContrast;
    std::unique_ptr<PreCalWhitePointModel> m_preCalWhitePoint;
    // Guarded: a model its taker deleted is made afresh on the next call.
    QPointer<DisplayMeasureTestPatchesModel> m_measureTestPatchesModel;
    QPointer<DisplayMeasureQAPatchesModel> m_measureQAPatchesModel;
    QPointer<DisplayQAMeasurementModel> m_qaMeasurementModel;
    QPointer<DisplayInstructionPageModel> m_instructionPageModel;
    QPointer<DisplayMaxContrastPageModel> m_maxContrastPageModel;
    QPointer<DisplayAmbientPageModel> m_ambientPageModel;
    QPointer<DisplayFlarePageModel> m_flarePageModel;
    QPointer<DisplayContrastClipTestModel> m_contrastClipTestModel;
    QPointer<DisplayWhitePointModel> m_whitePointModel;
    QPointer<DisplayMeasurePreCalBrightnessModel> m_preCalBrightnessModel;
    QPointer<DisplayMeasurePreCalContrastModel> m_preCalContrastModel;
    QPointer<DisplayProjectorAngleFinderPageModel> m_projectorAngleFinderPageModel;
    QPointer<DisplayDDCPageModel> m_ddcPageModel;
    QPointer<DisplayUniformityPageModel> m_uniformityPageModel;
};

#endif
