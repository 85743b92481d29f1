// The model of the printer "Profile Settings" step. It owns no profile data: it works on the
// shared profile settings the profile build uses, and adds what needs the colour engine or the
// CxF3 layer: the black-generation curve, the custom curve's control points, the preview image,
// settings read from profiles and ".sxf" files, and the OBC-corrected patches for the white point.
#ifndef VELQUOR_PRINTERPROFILESETTINGSMODEL_H
#define VELQUOR_PRINTERPROFILESETTINGSMODEL_H

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "BlackCoordinate.h"
#include "IlluminationModeList.h"
#include "Patch.h"
#include "PlusNColor.h"
#include "PrinterOptionTables.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class OBCInfo;
class PlusNColorInfo;
class QFile;
class ProfileSettingsInfo;
class TestChartInfo;

class PrinterProfileSettingsModel : public QObject {
    Q_OBJECT
public:
    // None is owned; each may be null.
    PrinterProfileSettingsModel(CxfWrapper* serializer, ProfileSettingsInfo* settings, TestChartInfo* chart,
        OBCInfo* obcInfo, PlusNColorInfo* plusNColors);
    ~PrinterProfileSettingsModel() override;

    ProfileSettingsInfo* profileSettingsInfo() const { return m_settings; }
    TestChartInfo* testChartInfo() const { return m_chart; }
    OBCInfo* obcInfo() const { return m_obcInfo; }
    // A colour space of 0 to 5 goes into the settings; others are ignored.
    void setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace);
    eWorkflowType workflowType() const { return m_type; }
    TestChartColorSpace colorSpace() const { return m_colorSpace; }

    // Ink 0 is black, 1 to 4 the extra ink of that number; emits sgUpdateCurve with 200 points.
    void updateBlackCurve(int inkIndex);
    void setBlackCurveType(int type);
    void setBlackStart(int start);
    void setMaxBlack(double maximum);
    int blackCurveType() const;
    int blackStart() const;
    PlusNColor plusNColor(int n) const;

    // The custom curve's control points; adding keeps them in ascending tone.
    const QList<BlackCoordinate>& curvePoints() const { return m_curvePoints; }
    void addCurvePoint(int x, int y);
    void changeCurvePoint(int index, int x, int y);
    void removeCurvePoint(int index);

    // Channel 0 composite, 1 cyan, 2 magenta, 3 yellow, 4 black.
    void refreshPreviewImage(QImage& image, int channel);
    bool loadPreviewImage(const QString& imagePath);

    // The settings embedded in a profile; false without a log line when it carries none.
    virtual bool loadFromProfile(const QString& path) { return updateFromProfile(path); }
    bool updateFromProfile(const QString& profilePath);
    // The document's UTF-8 bytes, as a file holds them.
    bool updateFromCxf(const QByteArray& cxfText, bool resetWhitePoint);
    bool loadProfileSettingsFile(const QString& path, bool resetWhitePoint);
    // The same of file, opened through the plain-file door on path: the path is not opened again.
    bool loadProfileSettingsFile(QFile& file, const QString& path, bool resetWhitePoint);
    // Through a temporary file renamed over the old one: a failed save keeps the old file.
    bool saveProfileSettingsFile(const QString& path);

    bool loadWhitePointFromCurrentMeasurement(
        const QList<ZVCT::Patch>& chartPatches, QList<ZVCT::Patch>& correctedPatches);
    void measurementConditions(QList<eIlluminationMode>& modes) const;

    // Written by the page: the mode the white point was taken under.
    eIlluminationMode whitePointIlluminationMode = eIlluminationUnknown;

signals:
    void sgRefreshPreviewImage();
    void sgColorSpaceChanged();
    void sgTerminateProfilingThread();
    void sgRunProgressTimer(bool run);
    void sgUpdateProgressValue(int value);
    void sgUpdateMetaInfo(const QString& text);
    void sgProfileSettingsUpdated(const ProfileSettingsInfo& profileSettingsInfo);
    void sgUpdateCurve(const QList<BlackCoordinate>& curve);
    void sgSelectKLPoint(int index);
    void sgShowBlackgenerationControls(bool show);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgWorkflowButtonPressed(eWorkflowStep step);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);

public slots:
    void onColorSpaceChanged(TestChartColorSpace colorSpace);
    void onUpdateProfileSettings();
    void onTestChartInfoUpdated();

private:
    void announceSettings();

    CxfWrapper* m_serializer = nullptr;
    ProfileSettingsInfo* m_settings = nullptr;
    TestChartInfo* m_chart = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    PlusNColorInfo* m_plusNColors = nullptr;
    QList<BlackCoordinate> m_curvePoints;
    eWorkflowType m_type = eWorkflowType(0);
    TestChartColorSpace m_colorSpace = TestChartColorSpaceNone;
};

#endif
