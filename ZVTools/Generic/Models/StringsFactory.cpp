#include "StringsFactory.h"

namespace {
StringsFactory* s_instance = nullptr;
} // namespace

StringsFactory* StringsFactory::getInstance()
{
    if (!s_instance)
        s_instance = new StringsFactory;
    return s_instance;
}

StringsFactory::~StringsFactory()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void StringsFactory::deleteInstance()
{
    delete s_instance;
}

void StringsFactory::resetForTests()
{
    deleteInstance();
}

void StringsFactory::initStrings()
{
    patchSetsText = tr("Patch Sets");
    testChartsText = tr("Test Charts");
    measurementDataText = tr("Measurement Data");
    measureChartText = tr("Measure Chart");
    measureReferenceText = tr("Measure Reference");
    iccProfilesText = tr("ICC Profiles");
    blankText = QStringLiteral(" ");
    mosaixText = tr("Mosaix");
    dataAnalysisText = tr("Data Analysis");
    displayProfilesText = tr("Display Profiles");
    rgbPrinterProfilesText = tr("RGB Printer Profiles");
    cmykPrinterProfilesText = tr("CMYK Printer Profiles");
    fiveColorPrinterProfilesText = tr("5 Color Printer Profiles");
    sixColorPrinterProfilesText = tr("6 Color Printer Profiles");
    sevenColorPrinterProfilesText = tr("7 Color Printer Profiles");
    eightColorPrinterProfilesText = tr("8 Color Printer Profiles");
    printerProfileSettingsText = tr("Profile Settings");
    deviceLinkProfilesText = tr("Device Link Profiles");
    savedWorkflowsText = tr("Saved Workflows");
    displaySettingsText = tr("Display Settings");
    displayProfileSettingsText = tr("Profile Settings");
    displayPatchSetsText = tr("Patch Sets");
    displayMeasurementsText = tr("Measurements");
    referencePatchSetsText = tr("Reference Patch Sets");
    uniformityMeasurementsText = tr("Uniformity Measurements");
    controlWedgeText = tr("Control Wedge");
    wedgeLayoutText = tr("Wedge Layout");
    projectorSettingsText = tr("Projector Settings");
    projectorProfileSettingsText = tr("Profile Settings");
    projectorMeasurementsText = tr("Measurements");
    geometryText = QStringLiteral("45 : 0");
    dragDataHint = tr("Drag the file %1 to the desired workflow button below or double click on it to load the data ");
    dragWorkflowHint = tr("Drag the file %1 to any workflow button below or double click on it to load the workflow ");
    selectWorkflowTypeHint = tr("Click here to select this workflow type");
    loadWorkflowHint = tr("Click on the file %1 to load the workflow data");
    noneText = tr("None");
}
