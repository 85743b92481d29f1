// The uniformity select step's page (step 29): the display to examine, its profile, the grid size
// and a preview of the grid as white squares.
#ifndef VELQUOR_DISPLAYUNIFORMITYSELECTVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYSELECTVIEW_H

#include <QString>
#include <QWidget>

#include <memory>

#include "DisplayEntry.h"
#include "WorkflowTypes.h"

class ColorChart;
class ColorChartView;
class DisplayUniformitySelectModel;
class MultipleDisplaySelectorWidget;
class QComboBox;
class QLabel;

namespace Ui {
class DisplayUniformitySelectForm;
}

// Keeps no copy of the display or grid choice: both live in the model's record, so the page reads
// them again each time it is shown.
class DisplayUniformitySelectView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayUniformitySelectView(DisplayUniformitySelectModel* model, QWidget* parent = nullptr);
    ~DisplayUniformitySelectView() override;

    DisplayUniformitySelectModel* model() const { return m_model; }
    Ui::DisplayUniformitySelectForm* form() const { return m_ui.get(); }
    ColorChart* scene() const { return m_scene; }

signals:
    // Asks for a step's mark to be set or cleared. Choosing a display sets the select step's;
    // replacing a fully measured grid clears the measurement step's.
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

private slots:
    void onUpdateView();
    void on_multipleDisplayWidget_displaySelected(DisplayEntry display);
    void onWorkflowChanged(eWorkflowType workflow);
    void on_cbGridType_activated(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillGridKinds();
    // Clears the scene and draws gridSize squares a side, or three when there is no record.
    void drawGridPreview();
    // Needed after each resize, since fitInView sets the scale just once.
    void fitPreview();

    std::unique_ptr<Ui::DisplayUniformitySelectForm> m_ui;
    DisplayUniformitySelectModel* m_model = nullptr;
    // A child of this widget, deleted in the destructor after the view has released it.
    ColorChart* m_scene = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_profileLabel = nullptr;
    QComboBox* m_cbGridType = nullptr;
    MultipleDisplaySelectorWidget* m_displays = nullptr;
    ColorChartView* m_view = nullptr;
};

#endif
