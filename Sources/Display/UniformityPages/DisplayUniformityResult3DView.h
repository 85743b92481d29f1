// The uniformity results as a rotatable surface over the screen: one height per measured cell,
// the centre at 0 and the largest deviation at +-50, smoothed by bicubic interpolation and coloured
// so that the band within the threshold takes the middle colour of the scale. GUI thread only.
#ifndef VELQUOR_DISPLAYUNIFORMITYRESULT3DVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYRESULT3DVIEW_H

#include <QColor>
#include <QString>
#include <QVector>

#include "GamutWindow.h"
#include "UniformityInterpolation.h"

class DisplayUniformityResultsModel;

class DisplayUniformityResult3DView : public GamutWindow {
public:
    using Grid = UniformityInterpolation::Grid;

    explicit DisplayUniformityResult3DView(QWidget* parent = nullptr);
    ~DisplayUniformityResult3DView() override;

    void setModel(DisplayUniformityResultsModel* model) { m_model = model; }
    void setGridSize(int n);
    void updateSurfaces();

    // The thresholds belong to the results page.
    const double* luminanceThreshold = nullptr;
    const double* deltaEThreshold = nullptr;
    // 0 luminance, 1 colour temperature (no choice on the results page shows it), 6 the colour
    // difference 2000, 8 the u'v' distance from the centre cell.
    int resultKind = 0;
    int patchKey = 0;

    // What the surface of a kind measures, as its legend and tooltip name it.
    static QString quantityLabel(int kind);
    QColor colorForHeight(double z);
    double thresholdHeight() const;
    // The value of a height in the current kind's data set.
    double valueFromHeight(double z) const;
    const Grid& currentSurface() const;
    double centerValue(int kind) const;
    double maximumDeviation(int kind) const;

    static Grid interpolateBicubic(const Grid& g, int steps)
    {
        return UniformityInterpolation::interpolateBicubic(g, steps);
    }

protected:
    void paintGL() override;

private:
    struct DataSet {
        Grid samples;
        Grid surface;
        double centre = 0;
        double deviation = -2147483648.0;
        QVector<QColor> colors;
    };
    DataSet& dataFor(int kind);
    const DataSet& dataFor(int kind) const;
    const double* thresholdFor(int kind) const;
    // Whether the kind's values are distances from the centre cell (0 there) drawn without a threshold.
    bool distanceScale(int kind) const;
    template <typename Query> void fill(DataSet& set, Query query);
    void build(DataSet& set);
    void drawHeights(const Grid& surface);
    void drawFrame();
    void drawLegend();

    int m_steps = 40;
    DisplayUniformityResultsModel* m_model = nullptr;
    int m_size = 3;
    int m_centreRow = 1;
    int m_centreColumn = 1;
    DataSet m_luminance;
    DataSet m_colorTemperature;
    DataSet m_deltaE;
    DataSet m_deltaUV;
};

#endif
