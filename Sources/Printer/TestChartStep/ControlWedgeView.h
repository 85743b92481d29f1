// The control-wedge page of printer QA (step 7 in type 13): the test chart page with its layout
// fixed, the instruments of the chosen wedge, the wedge's picture as preview and its stored print
// file as what "Save as" writes.
#ifndef VELQUOR_CONTROLWEDGEVIEW_H
#define VELQUOR_CONTROLWEDGEVIEW_H

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include "TestChartView.h"
#include "WorkflowTypes.h"

class QLabel;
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
    // Prints the wedge's stored TIFF (a rendered wedge as the test chart page prints its chart) on
    // the paper the page shows; while simulation is on, the printed wedge lies in the virtual scene
    // under the chart's title.
    void onPrintButton_clicked() override;

protected:
    void showEvent(QShowEvent* event) override;
    void fillDeviceComboBox() override;

private:
    // The page size a saved file of the wedge type has, for the page to say; empty for a wedge
    // rendered on the shown paper.
    static QString savedSizeText(int type);
    // The paper the page shows, in portrait; invalid when the chart has none.
    QPageLayout shownPaper() const;
    // The stored TIFF pages of a wedge type, in page order; empty when it has none.
    static QStringList storedTiffPages(int type);
    // While simulation is on, the saved wedge lies in the virtual scene under the chart's title, its
    // patches where the layout puts them.
    bool placeWedgeInScene() const;
    ReferenceQASettingsModel* m_reference = nullptr;
    QLabel* m_savedSizeLabel = nullptr;
};

#endif
