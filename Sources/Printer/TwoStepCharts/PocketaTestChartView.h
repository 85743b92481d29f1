// The printer page of two-step printer profiling with the entry-level instrument: the printer,
// whether its chart is RGB or CMYK, a preview of the first chart, and printing it. The printer
// maker's calibration page derives from it.
#ifndef VELQUOR_POCKETATESTCHARTVIEW_H
#define VELQUOR_POCKETATESTCHARTVIEW_H

#include <QStringList>
#include <QWidget>

#include <memory>

class PocketaPatchSetModel;
class QLabel;
class TestCharPrint;
class TestChartModel;
namespace Ui {
class PocketaTestChartForm;
}

class PocketaTestChartView : public QWidget {
    Q_OBJECT
public:
    // Neither model is owned.
    PocketaTestChartView(PocketaPatchSetModel* patchSets, TestChartModel* testCharts, QWidget* parent = nullptr);
    ~PocketaTestChartView() override;

    Ui::PocketaTestChartForm* form() const { return ui; }
    QLabel* previewLabel() const { return m_previewLabel; }
    // -1 before a printer was evaluated, 0 RGB, 1 CMYK.
    int colorSpaceState() const { return m_colorSpace; }
    // The images of the last print, in page order (their private folder is gone once printed).
    const QStringList& lastPrintImages() const { return m_lastImages; }

    // The images of an n-page chart written from the base name: base.tif for one page, else
    // base_i_n.tif for i = 1 to n.
    static QStringList imageNames(const QString& base, int pages);

public slots:
    virtual void on_cbPrinter_activated(const QString& printerName);
    virtual void on__btnPrint_clicked();
    virtual void onUpdateView();
    virtual void on_cbMeasurementDevices_activated(int index);
    virtual void on_cbTestChartSize_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void fillPrinterList();

    PocketaPatchSetModel* m_patchSets = nullptr;
    TestChartModel* m_testCharts = nullptr;

private:
    Ui::PocketaTestChartForm* ui = nullptr;
    std::unique_ptr<TestCharPrint> m_print;
    QLabel* m_previewLabel = nullptr;
    int m_colorSpace = -1;
    QStringList m_lastImages;
};

#endif
