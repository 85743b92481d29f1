// The display settings step's model: every choice of the settings page becomes a value of the
// shared options record (target white, luminance, contrast, gamma, colour space, switches, the
// display), the two single measurements the page takes are kept here, saved ambient
// measurements are listed, loaded and removed, and settings files are read and written.
#ifndef VELQUOR_DISPLAYPROFILEOPTIONSMODEL_H
#define VELQUOR_DISPLAYPROFILEOPTIONSMODEL_H

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "MeasuredColorValue.h"
#include "WorkflowTypes.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;
class RGBPrimaries;
struct DisplayEntry;

class DisplayProfileOptionsModel : public QObject {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayProfileOptionsModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }
    // The type the options were last made ready for (0 before any workflow).
    int workflowType() const { return m_workflowType; }

    virtual bool saveSettingsFile(const QString& path);
    virtual bool loadSettingsFile(const QString& path);
    // The same of file, open on path through the plain-file door: the path is not opened again.
    virtual bool loadSettingsFile(QFile& file, const QString& path);
    virtual bool loadSettingsFromProfile(const QString& path);

    // With initialize the options get the defaults of the current workflow type, the measurements
    // are dropped and the steps get their default names.
    void initiateWorkflow(bool initialize);
    void resetDisplayMeasurementInfo();
    bool hasDisplayMeasurements() const;
    // Takes the display into the record; `another` says it is not the one selected before. True
    // when the readings in hand go with that choice: readings without a record of their display are
    // taken as the selected display's, so another display discards them; readings that name their
    // display stay of it whichever is chosen (the page says so, and Create refuses them for another).
    bool setDisplay(const DisplayEntry& display, bool another);
    // Whether the display is the one the record selects.
    bool isSelected(const DisplayEntry& display) const;
    void refreshFromOptions();

    // White point
    void setWhitePointTemp(int colorTemp);
    void setWhitePointXy(double x, double y);
    void setWhitePointUv(double u, double v);
    void setWhitePointCIEIlluminant(int illuminant);
    void setNativeWhitePoint();
    void setWhitePointFromFile(const QString& fileName);
    void setMeasuredWhitePoint(double Y, double x, double y);
    void setWhitePointType(int type);

    // Luminance
    void setLuminancePreset(int index);
    void setCustomLuminance(int luminanceCd);
    void setNativeLuminance();
    void setMeasuredLuminance(int luminanceCd);
    void setMeasuredLuminanceWithLux(double lux, int luminanceCd);
    void setLuminanceSameAsWhite();
    void setLuminanceFromFile(const QString& path, int type);
    void setLuminanceType(int type);

    // Kept single measurements
    bool setWhitePointMeasurement(ZVCT::MeasuredColorValue& measurement);
    bool setWhiteLuminanceMeasurement(ZVCT::MeasuredColorValue& measurement);
    ZVCT::MeasuredColorValue& whitePointMeasurement() { return m_whitePointMeasurement; }
    bool hasWhitePointMeasurement() const;
    bool hasWhiteLuminanceMeasurement() const;
    void setWhiteMeasurementTarget(int target);
    void setLuminanceMeasurementTarget(int target);

    // Contrast
    void setNativeContrast();
    void setCustomContrastRatio(int ratio);
    void setPcsBlackPointContrast();
    bool setContrastFromProfile(const QString& path);
    void setCustomBlackLuminance(double black);
    void setMeasuredBlackLuminance(double black);
    // Built on the first call from the profile folders and the hot folders, then kept.
    QMap<QString, QFileInfo>& printerProfiles();

    // Gamma and colour space
    void setGammaType(const QString& text);
    void setGammaValue(double gamma);
    void applyColorSpace(int index);
    // Empty name and 0 when the colour space brings no gamma of its own.
    void colorSpaceGamma(QString& name, double& value) const;
    RGBPrimaries* customPrimaries();

    void setMeasureFlare(bool on);
    void setAmbientLightSmartControl(bool on);

    // Saved ambient measurements: names without ".cxf", the spectrophotometer's first.
    QStringList ambientMeasurementNames() const;
    void loadAmbientMeasurement(const QString& name, bool forWhite);
    void loadAmbientMeasurementFile(const QString& path, bool forWhite, bool updateView);
    void removeAmbientMeasurement(const QString& name, bool forWhite);
    QString lastIlluminantSelectionFile() const;
    QString lastLuminanceSelectionFile() const;

    // Plain reads of the record.
    int whitePointType() const;
    int whitePointCIEIlluminant() const;
    int whitePointTemp() const;
    QList<double> whitePointYxy() const;
    QList<double> whitePointUv() const;
    QString whiteMeasurementFile() const;
    int whiteMeasurementTarget() const;
    int luminanceType() const;
    int luminance() const;
    double ambientIlluminance() const;
    QString luminanceMeasurementFile() const;
    int luminanceMeasurementTarget() const;
    int contrastType() const;
    int contrastRatio() const;
    QString contrastProfilePath() const;
    double customBlackLuminance() const;
    double measuredBlackLuminance() const;
    bool isMeasureFlare() const;
    bool isAmbientLightSmartControl() const;
    int gammaType() const;
    double gammaValue() const;
    bool isNativeLuminance() const;
    bool isNativeWhitePoint() const;
    bool usesBlackPointLuminance() const;

    // A saved measurement's name joins a folder only when it cannot leave it.
    static bool isPlainMeasurementName(const QString& name);
    // A display settings file opened through the plain-file door for reading; false with a log
    // line for a file that is missing or does not open.
    static bool openSettingsFile(QFile& file, const QString& path);

signals:
    void sgWorkflowChanged(eWorkflowType workflow);
    void sgWhitePointMeasured(double x, double y);
    void sgLuminanceMeasured(double Y);
    void sgUpdateView();
    void sgUpdateWhitePoints(eWorkflowType workflow);
    void sgUpdateAmbientFilenames();
    void sgUpdateLuminanceComboBox(bool hasMeasurement);
    void sgDisplayNameChanged(const QString& name);
    void sgSetDisplaySettingsTitleString(const QString& title);
    void sgSetDisplayProfileSettingsTitleString(const QString& title);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgResetProfile();

public slots:
    void onDisplayMeasurementsUpdated(const QString& titleString);

private:
    bool loadSettingsText(const QByteArray& text);
    void restoreMissingMeasurementFiles();
    // The file of a saved measurement, the spectrophotometer's folder first; empty when none.
    QString ambientMeasurementPath(const QString& name) const;
    void showInvalidLuminance() const;
    int currentWorkflowType() const;

    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    int m_workflowType = 0;
    ZVCT::MeasuredColorValue m_whitePointMeasurement;
    ZVCT::MeasuredColorValue m_whiteLuminanceMeasurement;
    QMap<QString, QFileInfo> m_printerProfiles;
    bool m_loadingAmbient = false;
};

#endif
