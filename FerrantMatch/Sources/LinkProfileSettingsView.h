// The device-link settings page (step 43): link type and black generation, link preferences and
// the per-ink colour purity, written straight into the current device-link workflow's record,
// with the black-generation curve beside them. Its ".lsxf" files save and load the link settings.
#ifndef VELQUOR_LINKPROFILESETTINGSVIEW_H
#define VELQUOR_LINKPROFILESETTINGSVIEW_H

#include <QMap>
#include <QPointer>
#include <QWidget>

#include "BlackCoordinate.h"
#include "LinkProfileInfo.h"
#include "WorkflowTypes.h"
#include "ui_LinkProfileSettingsForm.h"

class LinkBlackCurvePlot;
class LinkProfileWorkflow;

class LinkProfileSettingsView : public QWidget, protected Ui::LinkProfileSettingsForm {
    Q_OBJECT
public:
    explicit LinkProfileSettingsView(QWidget* parent = nullptr);

    int currentInk() const { return _currentInk; }
    const QMap<int, QString>& linkTypeNames() const { return _linkTypeNames; }
    const QMap<int, QString>& solidInkMappingNames() const { return _solidInkMappingNames; }
    // The curve as the plot holds it: (position, black) pairs.
    QList<QPointF> curveSamples() const;

signals:
    void sgUpdateView();
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onUpdateView();
    // Loads a ".lsxf" file into the record; false when it was not loaded.
    bool onProfileSettingsDropped(const QString& path);
    // Takes the record as a whole.
    bool onProfileSettingsDropped(const LinkProfileInfo& settings);
    // On step 43 only; other steps do nothing.
    bool onImportButtonPressed(eWorkflowStep step);
    bool onSaveButtonPressed(eWorkflowStep step);
    // Writes the link settings to path (no dialog); false with the message when it fails.
    bool saveSettingsTo(const QString& path);

private slots:
    void onUpdateCurve(const QList<BlackCoordinate>& curveVals);
    void on_generalSettingsButton_clicked(bool checked);
    void on_btnColorPurity_clicked(bool checked);
    void on_btnLinkType_clicked(bool checked);
    void on_btnBlack_clicked();
    void on_btnRed_clicked();
    void on_btnGreen_clicked();
    void on_btnBlue_clicked();
    void on_btnCyan_clicked();
    void on_btnMagenta_clicked();
    void on_btnYellow_clicked();
    void on_chkPreserveColor_stateChanged(int state);
    void on_chkMaxBlack_stateChanged(int state);
    void on_chkIntelligentBlack_stateChanged(int state);
    void on_cbVersion_activated(const QString& versionSelected);
    void on_cbColorMapping_activated(int index);
    void on_cbSolidInkMapping_activated(int index);
    void on_cbLinkType_activated(int index);
    void on_cbBlackCurve_activated(int index);
    void on_cbTableSize_activated(int index);
    void on_sliderToneRange_dataChanged(float value);
    void on_sliderColorRange_dataChanged(float value);
    void on_sliderTotalInkCoverage_dataChanged(float value);
    void on_sliderMaxiumBlack_dataChanged(float value);
    void on_sliderBlackStart_dataChanged(float value);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Connected by hand to sliderBlackWidth: no form object carries this name, so it is no slot
    // the form would try to connect.
    void on_setBlackWidth_dataChanged(float value);
    LinkProfileWorkflow* linkWorkflow() const;
    void change(const std::function<void(LinkProfileInfo&)>& edit);
    void loadSettings();
    void updateLinkTypes();
    void selectLinkTypeItem();
    void selectInk(int ink);
    void updateSolidInkMapping();
    void applySolidInkMapping();
    void updatePreserveSettings();
    void updateCurveView();

    LinkBlackCurvePlot* _blackCurvePlot = nullptr;
    int _currentInk = 3;
    bool _curveConnected = false;
    QMap<int, QString> _linkTypeNames;
    QMap<int, QString> _solidInkMappingNames;
    int _linkType = 0;
    QPointer<LinkProfileWorkflow> _curveWorkflow;
};

#endif
