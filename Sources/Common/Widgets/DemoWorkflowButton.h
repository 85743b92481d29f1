// The workflow button of the main window's navigation sections: a flat push button whose
// caption is a label inside it.
#ifndef VELQUOR_DEMOWORKFLOWBUTTON_H
#define VELQUOR_DEMOWORKFLOWBUTTON_H

#include <QPushButton>

namespace Ui {
class DemoWorkflowButton;
}
class QLabel;

class DemoWorkflowButton : public QPushButton {
public:
    explicit DemoWorkflowButton(QWidget* parent = nullptr);
    ~DemoWorkflowButton() override;

    // The caption; the push button's own text stays as it is.
    void setLabelText(const QString& text);
    QLabel* label() const;

private:
    Ui::DemoWorkflowButton* ui;
};

#endif
