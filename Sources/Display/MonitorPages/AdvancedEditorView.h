// The advanced calibration editor's page: the connection panel, then the monitor's presets and
// the hue and saturation of its six colour axes over a test picture. GUI thread only.
#ifndef VELQUOR_ADVANCEDEDITORVIEW_H
#define VELQUOR_ADVANCEDEDITORVIEW_H

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

#include "DisplayEntry.h"

namespace Ui {
class AdvancedEditorForm;
}
class BrenloStyleSliderWidget;
class MonitorConnectionPanel;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

// Edits leave the page as signals carrying an axis number or a preset, and values come back
// through reference arguments, so the class declares no display controller of its own.
class AdvancedEditorView : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedEditorView(QWidget* parent = nullptr);
    // Defined out of line because std::unique_ptr needs the complete Ui::AdvancedEditorForm to
    // delete it, and here that type is just declared.
    ~AdvancedEditorView() override;

    MonitorConnectionPanel* connectionPanel() const { return m_panel; }
    QComboBox* presetList() const { return m_cbxCalPreset; }
    QTextEdit* notice() const { return m_txtSelectedFileData; }
    // Axis 0 red … 5 yellow.
    BrenloStyleSliderWidget* hueSlider(int axis) const { return m_hue[axis]; }
    // The axis indexes a six-element array unchecked, so it must lie in 0 to 5.
    BrenloStyleSliderWidget* saturationSlider(int axis) const { return m_saturation[axis]; }
    QPushButton* defaultsButton() const { return m_btnSetDefaultValues; }
    QPushButton* doneButton() const { return m_btnEditingDone; }
    // What the last preset load or Done did, in words.
    QLabel* editingStatus() const;
    int currentStackedPage() const;

signals:
    // The answer comes back through the reference, so the receiver must run before the emit
    // returns: a direct connection, not a queued one. With no receiver the caller's variable keeps
    // the value it had, so it needs one beforehand.
    void sgGetFeatureSupport(bool& supported);
    void sgSelectPreset(int preset);
    void sgSetHue(int color, float gain);
    void sgSetSaturation(int color, float gain);
    void sgSetHueSaturation(std::vector<unsigned char>& gains);
    // Works like sgGetFeatureSupport: the receiver fills the caller's vector during the emit.
    void sgGetHueSaturation(std::vector<unsigned char>& gains);
    void sgEditingDone();

public slots:
    // Names of the form on_object_signal are what Qt's connectSlotsByName matches against child
    // object names, so renaming a slot or its widget can cut the link without a build error.
    void on_btnHueControls_clicked(bool checked);
    void on_btnSaturationControls_clicked(bool checked);
    void on_btnSetDefaultValues_clicked();
    void on_btnEditingDone_clicked();
    void on_cbxCalPreset_activated(int index);
    void on_btnConnectRetry2_clicked();
    void on_displaySelectorWidget2_displaySelected(const DisplayEntry& di);
    void on_displaySelectorWidget2_noDisplaysFound();
    void onConnectToSelectedDisplay();
    void loadPresetValues();
    void checkFeatureSupport();
    void onResizeTestImage();
    // The numbers passed here must keep the axis order of hueSlider() and saturationSlider(), from
    // 0 red to 5 yellow: a move of the cyan hue slider emits sgSetHue(3, data).
    void on_zidHueRed_dataChanged(float data) { emit sgSetHue(0, data); }
    void on_zidHueGreen_dataChanged(float data) { emit sgSetHue(1, data); }
    void on_zidHueBlue_dataChanged(float data) { emit sgSetHue(2, data); }
    void on_zidHueCyan_dataChanged(float data) { emit sgSetHue(3, data); }
    void on_zidHueMagenta_dataChanged(float data) { emit sgSetHue(4, data); }
    void on_zidHueYellow_dataChanged(float data) { emit sgSetHue(5, data); }
    void on_zidSaturationRed_dataChanged(float data) { emit sgSetSaturation(0, data); }
    void on_zidSaturationGreen_dataChanged(float data) { emit sgSetSaturation(1, data); }
    void on_zidSaturationBlue_dataChanged(float data) { emit sgSetSaturation(2, data); }
    void on_zidSaturationCyan_dataChanged(float data) { emit sgSetSaturation(3, data); }
    void on_zidSaturationMagenta_dataChanged(float data) { emit sgSetSaturation(4, data); }
    void on_zidSaturationYellow_dataChanged(float data) { emit sgSetSaturation(5, data); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectToWorkflow(bool connect);
    void resetPage();
    void onConnected();
    void setSliderValues(const std::vector<unsigned char>& values);
    void setEditControlsEnabled(bool enabled);

    std::unique_ptr<Ui::AdvancedEditorForm> m_ui;
    MonitorConnectionPanel* m_panel = nullptr;
    QComboBox* m_cbxCalPreset = nullptr;
    QTextEdit* m_txtSelectedFileData = nullptr;
    BrenloStyleSliderWidget* m_hue[6] = {};
    BrenloStyleSliderWidget* m_saturation[6] = {};
    QPushButton* m_btnSetDefaultValues = nullptr;
    QPushButton* m_btnEditingDone = nullptr;
    QPixmap m_testPicture;
    // Twelve bytes of 50, as many as the six hue and six saturation sliders together. The
    // parentheses matter: with braces the vector would hold the two elements 12 and 50.
    std::vector<unsigned char> m_defaultValues = std::vector<unsigned char>(12, 50);
    // -1 is no combo box index, so it cannot be mistaken for a preset.
    int m_chosenPreset = -1;
    bool m_workflowConnected = false;
    QList<QMetaObject::Connection> m_toWorkflow;
};

#endif
