// The model of the checker-chart proof (workflow type 14): the 24 reference spectra of the
// built-in chart, their sRGB colours for the page's preview, and for the chosen printer profile
// their Lab (D50, the profile's adaptation) and device colours, laid out as a chart that is
// printed or saved as a TIFF with the profile embedded.
#ifndef VELQUOR_HOLEYCHECKERMODEL_H
#define VELQUOR_HOLEYCHECKERMODEL_H

#include <QMarginsF>
#include <QObject>
#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QVector>

#include "GamutChecker.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLTypes.h"
#include "WorkflowTypes.h"

class HoleyCheckerChart;

// The out-of-gamut mark of one patch: 0 inside the gamut (or unreadable), 1 outside with L* above
// 35, 2 outside and darker.
int checkerGamutFlag(const GamutChecker& checker, ZVColorRef lab);

class HoleyCheckerModel : public QObject {
    Q_OBJECT
public:
    static const QString kChartResource;

    HoleyCheckerModel();
    ~HoleyCheckerModel() override;
    HoleyCheckerModel(const HoleyCheckerModel&) = delete;
    HoleyCheckerModel& operator=(const HoleyCheckerModel&) = delete;

    bool setActiveProfile(const QString& path);
    bool initLabPatchesWithProfile();
    bool createChartFromSpectralWithProfile();
    bool getProfileChromaticAdaptation(double matrix[9]);
    QString colorSpaceName() const;

    // The preview chart fitted into the box at the paper's aspect ratio.
    QPixmap chartPixmap(int width, int height);
    QPixmap chartPixmap();
    void updateGamutWarnings(bool show);
    // The chart's file with the profile embedded; false when either failed.
    bool saveChartImage(const QString& path, int format);
    // The print dialog, then the proof laid out on the paper it chose, saved at imagePath and
    // printed; the print's status (PrintColorTarget), -1 without a profile.
    int printTestChart(const QString& imagePath);
    // Both charts on that sheet (centimetres); false when the engine refused it.
    bool setPaperSize(const QSizeF& centimetres);
    // The sheet and its printable margins in centimetres, for both the print and the preview.
    bool setPaper(const QSizeF& centimetres, const QMarginsF& margins);
    QSizeF paperSize() const;
    QMarginsF margins() const;
    // The name of the proof's chart, its print job and print file: after the profile.
    QString chartTitle() const;
    // Why the last profile was not taken, for the user; empty after one was.
    const QString& refusal() const { return m_refusal; }

    const QString& profilePath() const { return m_profilePath; }
    // -1 none or unsupported, 0 RGB, 1 CMYK, 2 to 5 CMYK with one to four extra inks.
    int colorSpaceIndex() const { return m_colorSpaceIndex; }
    int patchCount() const { return m_patchCount; }
    int spectralCount() const { return m_spectralColors.size(); }
    // The Lab and device colours of the active profile, patchCount() each; null before one.
    const ZVColorRef* labColors() const { return m_labColors; }
    const ZVColorRef* outputColors() const { return m_outputColors; }
    HoleyCheckerChart* displayChart() const { return m_displayChart; }
    HoleyCheckerChart* outputChart() const { return m_outputChart; }

signals:
    void sgWorkflowButtonPressed(eWorkflowStep step);
    void sgAnimateUpdate(eWorkflowStep step);

private:
    void loadChartResource();
    bool initDisplayColors();
    void releaseProfile();
    void releaseLabColors();
    void releaseOutputColors();

    QString m_profilePath;
    QString m_refusal;
    ZVProfileRef m_profile = nullptr;
    ZVUniStringRef m_profilePathString = nullptr;
    int m_colorSpaceIndex = -1;
    QVector<ZVColorRef> m_spectralColors; // owned by the chart stream
    ZVColorRef* m_displayColors = nullptr;
    ZVColorRef* m_labColors = nullptr;
    ZVColorRef* m_outputColors = nullptr;
    ZVStreamHandle m_chartStream = nullptr;
    int m_patchCount = 0;
    HoleyCheckerChart* m_displayChart = nullptr;
    HoleyCheckerChart* m_outputChart = nullptr;
    GamutChecker m_gamutChecker;
};

#endif
