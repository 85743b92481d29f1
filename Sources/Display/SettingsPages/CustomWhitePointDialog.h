// A custom display white point typed as a daylight temperature or as CIE xy, the xy point marked
// on the chromaticity diagram; OK reports the choice and stores nothing.
#ifndef VELQUOR_CUSTOMWHITEPOINTDIALOG_H
#define VELQUOR_CUSTOMWHITEPOINTDIALOG_H

#include <QButtonGroup>
#include <QDialog>
#include <QList>
#include <QPoint>

#include <memory>

namespace Ui {
class CustomWhitePointDialogForm;
}

class CustomWhitePointDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomWhitePointDialog(QWidget* parent = nullptr);
    ~CustomWhitePointDialog() override;

    Ui::CustomWhitePointDialogForm* ui() const { return m_ui.get(); }
    // Y, x, y of the last edited point; empty before any edit.
    QList<double> point() const { return m_point; }
    // Where the marker of x, y sits on the diagram's picture.
    static QPoint markerCentre(double x, double y);

signals:
    void sgSetCustomWhitePoint(int whitePointTemp);
    void sgSetCustomWhitePoint(double whitePointX, double whitePointY);

public slots:
    void accept() override;

private slots:
    void on_lEditX_editingFinished();
    void on_lEditY_editingFinished();
    void on_lEditColorTemp_editingFinished();

private:
    void takePoint();
    void drawMarker();

    std::unique_ptr<Ui::CustomWhitePointDialogForm> m_ui;
    QButtonGroup m_choice;
    QList<double> m_point;
};

#endif
