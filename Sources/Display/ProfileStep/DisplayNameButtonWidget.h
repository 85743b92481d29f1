// A button that shows a display's name: a click on its inner button is a click on the widget.
#ifndef VELQUOR_DISPLAYNAMEBUTTONWIDGET_H
#define VELQUOR_DISPLAYNAMEBUTTONWIDGET_H

#include <QAbstractButton>
#include <QString>

namespace Ui {
class DisplayNameButtonWidget;
}

class DisplayNameButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    explicit DisplayNameButtonWidget(QWidget* parent = nullptr);
    ~DisplayNameButtonWidget() override;

    void setDisplayName(const QString& name);
    QString displayName() const { return m_displayName; }

public slots:
    // The inner button's checked state plays no part.
    void onClicked(bool isChecked);

protected:
    // The label follows the stored name; the widget draws nothing itself.
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::DisplayNameButtonWidget* m_ui;
    QString m_displayName;
};

#endif
