// The measurement detail table: a flat tree view over a MeasurementDetailModel it builds from the
// compared data sets, with the operations its owner uses to show column groups.
#ifndef VELQUOR_MEASUREMENTDETAILCONTROL_H
#define VELQUOR_MEASUREMENTDETAILCONTROL_H

#include <QList>
#include <QTreeView>

#include "Patch.h"

class DataAnalysisModel;
class MeasurementDetailDelegate;
class MeasurementDetailModel;

class MeasurementDetailControl : public QTreeView {
public:
    explicit MeasurementDetailControl(QWidget* parent = nullptr);
    ~MeasurementDetailControl() override;

    // Builds and shows a new model: false, with nothing changed, for no data sets or data sets of
    // unequal size. Data set A fills column 0, B column 1; further sets are dropped.
    bool setDataSets(const QList<QList<ZVCT::Patch>>& dataSets);
    MeasurementDetailModel* detailModel() const { return m_model; }
    MeasurementDetailDelegate* detailDelegate() const { return m_delegate; }

    void setDeviceValueKind(int kind);
    void showXyzColumns(bool show);
    void showYxyColumns(bool show);
    void showLabColumns(bool show);
    void showSpectralColumns(bool show);
    void updateDeltaEColumn(int kind, bool show, DataAnalysisModel* dataAnalysisModel);
    void updateDeltaHColumn(bool show, DataAnalysisModel* dataAnalysisModel);
    void updateHeaderHeight();

    bool event(QEvent* e) override;

    // The style sheet of the forms that host the table, addressing it by its object name.
    static QString styleSheet();

private:
    void showGroup(int listIndex, bool show);
    // After the column count changed, the selection follows the current cell again.
    void reapplyCurrentIndex();

    MeasurementDetailModel* m_model = nullptr;
    MeasurementDetailDelegate* m_delegate = nullptr;
};

#endif
