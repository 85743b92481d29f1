// The display QA trends step's page (step 28): a display's trend of QA results against the
// threshold, with removal of single days and of the whole trend.
#ifndef VELQUOR_DISPLAYQATRENDSVIEW_H
#define VELQUOR_DISPLAYQATRENDSVIEW_H

#include <QWidget>

#include "WorkflowTypes.h"

class DisplayQATrendsModel;
class QLabel;
class TrendingCurvePlot;

namespace Ui {
class DisplayQATrendsForm;
}

class DisplayQATrendsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayQATrendsView(DisplayQATrendsModel* model, QWidget* parent = nullptr);
    ~DisplayQATrendsView() override;

    DisplayQATrendsModel* model() const { return m_model; }
    TrendingCurvePlot* plot() const { return m_plot; }
    Ui::DisplayQATrendsForm* form() const { return ui; }
    // Above the plot: why a display's trend file is not shown; hidden when there is nothing to say.
    QLabel* noticeLabel() const { return m_notice; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onUpdateView();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on__resetTrendDataButton_clicked(bool checked);
    void onEnableResetButton(bool enable);

private:
    Ui::DisplayQATrendsForm* ui = nullptr;
    DisplayQATrendsModel* m_model = nullptr;
    TrendingCurvePlot* m_plot = nullptr;
    QLabel* m_notice = nullptr;
};

#endif
