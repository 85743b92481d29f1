// The control-wedge page of printer QA (step 7 in type 13): the test chart page with its layout
// fixed, the instruments of the chosen wedge, the wedge's picture as preview and its stored print
// file as what "Save as" writes.
#ifndef VELQUOR_CONTROLWEDGEVIEW_H
#define VELQUOR_CONTROLWEDGEVIEW_H

#include <QList>
#include <QString>

#include "TestChartView.h"
#include "WorkflowTypes.h"

class ReferenceQASettingsModel;
class TestChartModel;

class ControlWedgeView : public TestChartView {
    Q_OBJECT
public:
    // Neither model is owned.
    ControlWedgeView(TestChartModel* testChart, ReferenceQASettingsModel* reference, QWidget* parent = nullptr);

    TestChartModel* testChartModel() const { return m_model; }
    ReferenceQASettingsModel* referenceModel() const { return m_reference; }

    // The chosen wedge; -1 without one.
    int wedgeType() const;
    // The instruments offered for a wedge type, in the box's order; empty for a type outside the table.
    static QList<MeasurementDevice> wedgeInstruments(int type);
    // The preview picture of a wedge type on a page; empty for none.
    static QString wedgePicture(int type, int page);
    // The stored print file of a wedge type for a format; empty when the wedge has none for it.
    static QString wedgeFile(int type, TestChartImageFileFormat format);

    void deviceAttached(ZevrinDevice::DeviceController* controller) override;
    void updatePreview() override;

public slots:
    void onUpdateView() override;
    bool saveTestChartImage(QString saveFileName, TestChartImageFileFormat fileFormat) override;
    QString getSaveAsFilters() override;

protected:
    void showEvent(QShowEvent* event) override;
    void fillDeviceComboBox() override;

private:
    // While simulation is on, the saved wedge lies in the virtual scene under the chart's title, its
    // patches where the layout puts them.
    bool placeWedgeInScene() const;
    ReferenceQASettingsModel* m_reference = nullptr;
};

#endif
