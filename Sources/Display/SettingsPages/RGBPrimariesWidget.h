// The editor of the display's target RGB colour space: a named colour space, or custom primaries
// typed as CIE x,y or u'v'. It remembers its last choice and values in the workflow settings and
// writes nothing into the options record; the settings page does.
#ifndef VELQUOR_RGBPRIMARIESWIDGET_H
#define VELQUOR_RGBPRIMARIESWIDGET_H

#include <QWidget>

#include <memory>

class BrenloStyleSliderWidget;
class RGBPrimaries;
namespace Ui {
class RGBPrimariesWidget;
}

class RGBPrimariesWidget : public QWidget {
    Q_OBJECT
public:
    explicit RGBPrimariesWidget(QWidget* parent = nullptr);
    ~RGBPrimariesWidget() override;

    Ui::RGBPrimariesWidget* ui() const { return m_ui.get(); }

    void fillColorSpaces();
    void setPrimaries(const RGBPrimaries& primaries);
    void selectColorSpace(int key);
    bool getRedPrimary(double& x, double& y) const;
    bool getGreenPrimary(double& x, double& y) const;
    bool getBluePrimary(double& x, double& y) const;
    bool getRedPrimaryUpVp(double& u, double& v) const;
    bool getGreenPrimaryUpVp(double& u, double& v) const;
    bool getBluePrimaryUpVp(double& u, double& v) const;
    // False when the denominator is 0.
    static bool xyToUpVp(double x, double y, double& u, double& v);
    static bool upVpToXy(double u, double v, double& x, double& y);

    // The key of the chosen colour space; -1 before the first choice.
    int currentColorSpace = -1;

signals:
    void sgUseCustomColorSpace(bool isCustom);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void on_cbColorSpaces_activated(int index);
    void on_chkUseDefaultsXY_stateChanged(int state);
    void on_chkUseDefaultsUV_stateChanged(int state);
    void on_redxBss_dataChanged(float value);
    void on_redyBss_dataChanged(float value);
    void on_greenxBss_dataChanged(float value);
    void on_greenyBss_dataChanged(float value);
    void on_bluexBss_dataChanged(float value);
    void on_blueyBss_dataChanged(float value);
    void on_reduBss_dataChanged(float value);
    void on_redvBss_dataChanged(float value);
    void on_greenuBss_dataChanged(float value);
    void on_greenvBss_dataChanged(float value);
    void on_blueuBss_dataChanged(float value);
    void on_bluevBss_dataChanged(float value);

private:
    void showPageOf(int key);
    void xyEdited();
    void uvEdited();
    bool primary(int colour, double& first, double& second, bool wantUv) const;
    QList<BrenloStyleSliderWidget*> xyFields() const;
    QList<BrenloStyleSliderWidget*> uvFields() const;

    std::unique_ptr<Ui::RGBPrimariesWidget> m_ui;
};

#endif
