/*
 * Builds the models behind the display pages and gives them the same option, measurement, QA
 * reference and uniformity records, so what one model writes into a record the others can read.
 * The getters fall into two groups. Those from the test patches model to the uniformity page model
 * build their object on the first call and return that same object afterwards. Those after them
 * build a new object on each call and keep no pointer to it. The pre-calibration calculators are
 * created with the factory and lent to the page models that need them.
 */
#include "DisplayModelFactory.h"

#include "DisplayAmbientPageModel.h"
#include "DisplayContrastClipTestModel.h"
#include "DisplayDDCPageModel.h"
#include "DisplayFlarePageModel.h"
#include "DisplayIccProfileModel.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayMaxContrastPageModel.h"
#include "DisplayMeasurePreCalBrightnessModel.h"
#include "DisplayMeasurePreCalContrastModel.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementModel.h"
#include "DisplayPatchSetModel.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileSettingsModel.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayQAReferenceModel.h"
#include "DisplayQATrendsModel.h"
#include "DisplayUniformityMeasurementModel.h"
#include "DisplayUniformityPageModel.h"
#include "DisplayUniformityResultsModel.h"
#include "DisplayUniformitySelectModel.h"
#include "DisplayWhitePointModel.h"
#include "DisplayWorkflowModel.h"
#include "PreCalBrightnessModel.h"
#include "PreCalConstrastModel.h"
#include "PreCalWhitePointModel.h"

// The four records are kept as plain pointers without a null check and passed on to the models, so
// they must outlive the factory and what it builds. The calculators are built from the constructor
// argument rather than from m_options, so they do not depend on the order in which the members are
// declared.
DisplayModelFactory::DisplayModelFactory(DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement,
    DisplayQAReferenceInfo* qaReference, DisplayUniformityInfo* uniformity)
    : m_options(options)
    , m_measurement(measurement)
    , m_qaReference(qaReference)
    , m_uniformity(uniformity)
    , m_preCalBrightness(std::make_unique<PreCalBrightnessModel>(options))
    , m_preCalContrast(std::make_unique<PreCalConstrastModel>())
    , m_preCalWhitePoint(std::make_unique<PreCalWhitePointModel>(options))
{
    // The primary patches are prepared here, before a getter can lend these two calculators to a
    // page model. The contrast calculator takes no options and has no such step.
    m_preCalBrightness->createPrimaryPatches();
    m_preCalWhitePoint->createPrimaryPatches();
}

// Deleting the calculators held by unique_ptr needs their complete types, which are included here.
// Members are destroyed before the QObject base deletes its children, so the destructor of a page
// model parented to the factory must not use a calculator.
DisplayModelFactory::~DisplayModelFactory() = default;

DisplayMeasureTestPatchesModel* DisplayModelFactory::getMeasureTestPatchesModel()
{
    // Pages asking for this model share one instance, so state or connections left on it by one
    // caller are still there for the next.
    if (!m_measureTestPatchesModel)
        m_measureTestPatchesModel = new DisplayMeasureTestPatchesModel(m_options, m_measurement);
    return m_measureTestPatchesModel;
}

DisplayMeasureQAPatchesModel* DisplayModelFactory::getMeasureQAPatchesModel()
{
    if (!m_measureQAPatchesModel)
        m_measureQAPatchesModel = new DisplayMeasureQAPatchesModel(m_qaReference);
    return m_measureQAPatchesModel;
}

DisplayQAMeasurementModel* DisplayModelFactory::getQAMeasurementModel()
{
    // The QA record comes first and the options second here, the reverse of the instruction page
    // model.
    if (!m_qaMeasurementModel)
        m_qaMeasurementModel = new DisplayQAMeasurementModel(m_qaReference, m_options);
    return m_qaMeasurementModel;
}

DisplayInstructionPageModel* DisplayModelFactory::getInstructionPageModel()
{
    if (!m_instructionPageModel) {
        m_instructionPageModel = new DisplayInstructionPageModel(m_options, m_qaReference);
        // As a child of the factory the model is deleted along with it, so callers borrow the
        // pointer and must not keep it beyond the factory's life.
        m_instructionPageModel->setParent(this);
    }
    return m_instructionPageModel;
}

DisplayMaxContrastPageModel* DisplayModelFactory::getMaxContrastPageModel()
{
    if (!m_maxContrastPageModel) {
        m_maxContrastPageModel = new DisplayMaxContrastPageModel(m_options);
        m_maxContrastPageModel->setParent(this);
    }
    return m_maxContrastPageModel;
}

DisplayAmbientPageModel* DisplayModelFactory::getAmbientPageModel()
{
    if (!m_ambientPageModel) {
        m_ambientPageModel = new DisplayAmbientPageModel(m_options);
        m_ambientPageModel->setParent(this);
    }
    return m_ambientPageModel;
}

DisplayFlarePageModel* DisplayModelFactory::getFlarePageModel()
{
    if (!m_flarePageModel) {
        m_flarePageModel = new DisplayFlarePageModel(m_options, m_measurement);
        m_flarePageModel->setParent(this);
    }
    return m_flarePageModel;
}

DisplayContrastClipTestModel* DisplayModelFactory::getContrastClipTestModel()
{
    if (!m_contrastClipTestModel) {
        // Borrows the same contrast calculator as getPreCalContrastModel, so both pages work on
        // one state. The factory keeps ownership.
        m_contrastClipTestModel = new DisplayContrastClipTestModel(m_options, m_preCalContrast.get());
        m_contrastClipTestModel->setParent(this);
    }
    return m_contrastClipTestModel;
}

DisplayWhitePointModel* DisplayModelFactory::getWhitePointModel()
{
    if (!m_whitePointModel) {
        m_whitePointModel = new DisplayWhitePointModel(m_options, m_preCalWhitePoint.get());
        m_whitePointModel->setParent(this);
    }
    return m_whitePointModel;
}

DisplayMeasurePreCalBrightnessModel* DisplayModelFactory::getPreCalBrightnessModel()
{
    if (!m_preCalBrightnessModel) {
        m_preCalBrightnessModel = new DisplayMeasurePreCalBrightnessModel(m_options, m_preCalBrightness.get());
        m_preCalBrightnessModel->setParent(this);
    }
    return m_preCalBrightnessModel;
}

DisplayMeasurePreCalContrastModel* DisplayModelFactory::getPreCalContrastModel()
{
    if (!m_preCalContrastModel) {
        m_preCalContrastModel = new DisplayMeasurePreCalContrastModel(m_options, m_preCalContrast.get());
        m_preCalContrastModel->setParent(this);
    }
    return m_preCalContrastModel;
}

DisplayProjectorAngleFinderPageModel* DisplayModelFactory::getProjectorAngleFinderPageModel()
{
    if (!m_projectorAngleFinderPageModel) {
        m_projectorAngleFinderPageModel = new DisplayProjectorAngleFinderPageModel(m_options);
        m_projectorAngleFinderPageModel->setParent(this);
    }
    return m_projectorAngleFinderPageModel;
}

DisplayDDCPageModel* DisplayModelFactory::getDDCPageModel()
{
    // The parent goes in through the constructor here, so no setParent call follows.
    if (!m_ddcPageModel)
        m_ddcPageModel = new DisplayDDCPageModel(m_options, this);
    return m_ddcPageModel;
}

DisplayUniformityPageModel* DisplayModelFactory::getUniformityPageModel()
{
    // The primary source is installed only when the model is built; later calls return the model
    // with that source still in place.
    if (!m_uniformityPageModel) {
        m_uniformityPageModel = new DisplayUniformityPageModel(m_uniformity, this);
        // Local copies let the lambda capture the two record pointers by value instead of
        // capturing the factory itself.
        DisplayProfileOptionsInfo* options = m_options;
        DisplayMeasurementInfo* measurement = m_measurement;
        // Runs whenever the page model asks for its primaries, not now, so it sees the records as
        // they are at that moment. Both lists are passed by reference for the measurement model to
        // fill.
        m_uniformityPageModel->setPrimarySource(
            [options, measurement](QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements) {
                // The handles point into the shared measurement record, which outlives the call.
                DisplayMeasurementModel model(options, measurement);
                return model.getCorrectionColors(targets, measurements);
            });
    }
    return m_uniformityPageModel;
}

DisplayProfileOptionsModel* DisplayModelFactory::getDisplayProfileOptionsModel()
{
    // From here on the caller gets a separate object each time, without a parent from the factory,
    // and has to delete it or give it one. Two calls give two models over the same records.
    return new DisplayProfileOptionsModel(m_options, m_measurement);
}

DisplayProfileSettingsModel* DisplayModelFactory::getDisplayProfileSettingsModel()
{
    return new DisplayProfileSettingsModel(m_options);
}

DisplayPatchSetModel* DisplayModelFactory::getDisplayPatchSetModel()
{
    return new DisplayPatchSetModel(m_options, m_measurement);
}

DisplayMeasurementModel* DisplayModelFactory::createDisplayMeasurementModel()
{
    // Separate measurement models still meet in the shared measurement record, as does the
    // temporary one built for the uniformity primaries.
    return new DisplayMeasurementModel(m_options, m_measurement);
}

DisplayUniformityMeasurementModel* DisplayModelFactory::getUniformityMeasurementModel()
{
    return new DisplayUniformityMeasurementModel(m_uniformity);
}

DisplayIccProfileModel* DisplayModelFactory::getDisplayIccProfileModel()
{
    return new DisplayIccProfileModel(m_options, m_measurement);
}

DisplayQAReferenceModel* DisplayModelFactory::getQAReferenceModel()
{
    return new DisplayQAReferenceModel(m_qaReference, m_options);
}

DisplayQATrendsModel* DisplayModelFactory::getQATrendsModel()
{
    return new DisplayQATrendsModel(m_qaReference);
}

DisplayUniformitySelectModel* DisplayModelFactory::getUniformitySelectModel()
{
    return new DisplayUniformitySelectModel(m_uniformity);
}

DisplayUniformityResultsModel* DisplayModelFactory::getUniformityResultsModel()
{
    return new DisplayUniformityResultsModel(m_uniformity);
}

DisplayWorkflowModel* DisplayModelFactory::getDisplayWorkflowModel(DisplayMeasurementModel* measurementModel)
{
    // The workflow model works on the caller's own measurement model, not on a new one, so pass
    // the instance the page uses and keep it alive as long as the workflow model needs it.
    return new DisplayWorkflowModel(measurementModel, m_options, m_measurement);
}
