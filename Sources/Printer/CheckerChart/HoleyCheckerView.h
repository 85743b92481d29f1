// The checker-chart proof page (step 4): the chosen printer profile's 24-patch proof chart, its
// out-of-gamut marks, printed or saved as a TIFF with the profile embedded.
#ifndef VELQUOR_HOLEYCHECKERVIEW_H
#define VELQUOR_HOLEYCHECKERVIEW_H

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class HoleyCheckerModel;
class QLabel;
namespace Ui {
class HoleyCheckerForm;
}

// 0: the preview shows the chart alone; 1: under the holed reference-chart picture.
enum eCheckerProcessStep { eCheckerChartOnly = 0, eCheckerChartOverlaid = 1 };

class HoleyCheckerView : public QWidget {
    Q_OBJECT
public:
    explicit HoleyCheckerView(HoleyCheckerModel* model, QWidget* parent = nullptr);
    ~HoleyCheckerView() override;

    HoleyCheckerModel* model() const { return m_model; }
    Ui::HoleyCheckerForm* form() const { return ui; }
    QLabel* chartLabel() const { return m_chartLabel; }
    eCheckerProcessStep processStep() const { return m_processStep; }

signals:
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    // True when the model took the profile.
    bool setActiveProfile(const QString& pathName);
    bool onIccProfileDropped(const QString& pathName);

private slots:
    void on__outputIntentBtn_clicked(bool checked);
    void on__outOfGamutCkb_clicked(bool checked);
    void onSaveAsHoleyCheckerButtonPressed();
    void onPrintHoleyCheckerButtonPressed();
    void onShowView();
    void setProcessStep(eCheckerProcessStep step);
    void on__btnPrint_clicked();
    void on__btnSaveAs_clicked();
    // A printer profile chosen in a file dialog; a refused one says why in a box.
    void on__btnChooseProfile_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateGamutIndicator();
    void updateChartPixmap();
    void refreshChartLabel();
    void showNoProfile();
    void updateColorSpaceLabel();
    void updateTitleLabel(const QString& path);

    QLabel* m_chartLabel = nullptr;
    Ui::HoleyCheckerForm* ui = nullptr;
    HoleyCheckerModel* m_model = nullptr;
    eCheckerProcessStep m_processStep = eCheckerChartOnly;
    QPixmap* m_overlay = nullptr;
    QPixmap m_chartPixmap;
    bool m_showOutOfGamut = false;
};

#endif
