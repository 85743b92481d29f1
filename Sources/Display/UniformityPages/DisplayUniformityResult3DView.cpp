/*
 * Draws one uniformity quantity as a coloured height surface that can be turned, with a frame and
 * a legend. updateSurfaces reads the model's values for the current patchKey into four data sets
 * and turns each into an interpolated surface; paintGL then draws the ready surface that
 * resultKind selects. Heights are relative: the centre cell lies at 0 and the largest deviation at
 * half of lAxisLength, so surface, legend and thresholds convert through a data set's centre and
 * deviation. A new patchKey or model therefore needs updateSurfaces again, while a new resultKind
 * needs no more than a repaint.
 */
#include "DisplayUniformityResult3DView.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "DisplayUniformityResultsModel.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"

namespace {

// The colour tables have an odd number of entries, so colorForHeight finds one exactly in the
// middle for the centre cell's value: here entry 4 of 0 to 8.
QVector<QColor> luminanceColors()
{
    return { QColor(63, 0, 125), QColor(84, 39, 143), QColor(106, 81, 163), QColor(128, 125, 186),
        QColor(158, 154, 200), QColor(188, 189, 220), QColor(218, 218, 235), QColor(239, 237, 245),
        QColor(252, 251, 253) };
}

QVector<QColor> colorTemperatureColors()
{
    return { QColor(255, 63, 0), QColor(255, 127, 0), QColor(255, 191, 0), QColor(255, 255, 0), QColor(127, 255, 0),
        QColor(0, 255, 0), QColor(0, 255, 127), QColor(0, 255, 255), QColor(0, 191, 255), QColor(0, 127, 255),
        QColor(0, 63, 255) };
}

// Runs from dark to white and back. The u'v' distances use the upper half alone, from 255 at the
// centre cell down to 25 at the largest distance.
QVector<QColor> greyColors()
{
    QVector<QColor> out;
    for (int g : { 25, 63, 127, 191, 225, 255, 225, 191, 127, 63, 25 })
        out << QColor(g, g, g);
    return out;
}

} // namespace

DisplayUniformityResult3DView::DisplayUniformityResult3DView(QWidget* parent)
    : GamutWindow(parent)
{
    m_luminance.colors = luminanceColors();
    m_colorTemperature.colors = colorTemperatureColors();
    // The colour difference shares the luminance scale: both grow away from the centre cell.
    m_deltaE.colors = luminanceColors();
    m_deltaUV.colors = greyColors();
    axisColor = QColor(254, 230, 206);
}

DisplayUniformityResult3DView::~DisplayUniformityResult3DView() = default;

// Comes before updateSurfaces, which uses the size and the centre. A size of 3 has its centre at
// row and column 1, a size of 4 at 2; 0 or less falls back to 3.
void DisplayUniformityResult3DView::setGridSize(int n)
{
    m_size = n > 0 ? n : 3;
    m_centreRow = m_size / 2;
    m_centreColumn = m_size / 2;
    for (DataSet* set : { &m_luminance, &m_colorTemperature, &m_deltaE, &m_deltaUV })
        set->samples = Grid(m_size, QVector<double>(m_size, 0.0));
}

DisplayUniformityResult3DView::DataSet& DisplayUniformityResult3DView::dataFor(int kind)
{
    return kind == 0 ? m_luminance : kind == 1 ? m_colorTemperature : kind == 6 ? m_deltaE : m_deltaUV;
}

const DisplayUniformityResult3DView::DataSet& DisplayUniformityResult3DView::dataFor(int kind) const
{
    return kind == 0 ? m_luminance : kind == 1 ? m_colorTemperature : kind == 6 ? m_deltaE : m_deltaUV;
}

const double* DisplayUniformityResult3DView::thresholdFor(int kind) const
{
    // The colour temperature and the u'v' distance have no threshold of their own on the page (the
    // page's other thresholds are in cd/m2 and colour differences): their whole scale takes the
    // middle colour.
    return kind == 0 ? luminanceThreshold : kind == 6 ? deltaEThreshold : nullptr;
}

// Reads the cells row by row, so for size 3 cell 5 is row 1, column 2. The deviation is the
// largest distance from the centre on either side: with a centre of 100 and values from 90 to 104
// it is 10.
template <typename Query> void DisplayUniformityResult3DView::fill(DataSet& set, Query query)
{
    set.samples = Grid(m_size, QVector<double>(m_size, 0.0));
    for (int i = 0; i < m_size; ++i) {
        for (int j = 0; j < m_size; ++j) {
            double value = 0;
            // A cell without a value ends the fill; the earlier centre and deviation stay.
            if (!query(i * m_size + j, value))
                return;
            set.samples[i][j] = value;
        }
    }
    set.centre = set.samples[m_centreRow][m_centreColumn];
    set.deviation = 0;
    for (const QVector<double>& row : qAsConst(set.samples))
        for (double v : row)
            set.deviation = std::max(set.deviation, std::abs(set.centre - v));
}

// Scales the values to heights before interpolating. With centre 100 and deviation 10, a value of
// 90 becomes -0.5 and 104 becomes 0.2 of lAxisLength. Without the test a deviation of 0 would
// divide 0 by 0.
void DisplayUniformityResult3DView::build(DataSet& set)
{
    Grid heights = set.samples;
    for (QVector<double>& row : heights)
        for (double& v : row)
            // All cells equal: a flat surface at the centre's height.
            v = set.deviation > 0 ? lAxisLength * ((v - set.centre) / set.deviation * 0.5) : 0.0;
    set.surface = UniformityInterpolation::interpolateBicubic(heights, m_steps);
}

void DisplayUniformityResult3DView::updateSurfaces()
{
    if (!m_model)
        return;
    fill(m_luminance, [this](int cell, double& out) { return m_model->luminanceAt(cell, patchKey, out); });
    fill(
        m_colorTemperature, [this](int cell, double& out) { return m_model->colorTemperatureAt(cell, patchKey, out); });
    const int centreCell = m_centreRow * m_size + m_centreColumn;
    // The colour difference 2000 against the centre cell, as its threshold is given.
    fill(m_deltaE, [this, centreCell](int cell, double& out) {
        ZVCT::MeasuredColorValue* reference = nullptr;
        ZVCT::MeasuredColorValue* measured = nullptr;
        ZVCT::LabColorValue referenceLab, lab;
        if (!m_model->measuredColorAt(centreCell, patchKey, reference)
            || !m_model->measuredColorAt(cell, patchKey, measured) || !reference->convertToDefaultLab(referenceLab)
            || !measured->convertToDefaultLab(lab))
            return false;
        out = referenceLab.deltaE(DeltaE2000, &lab);
        return true;
    });
    fill(m_deltaUV, [this](int cell, double& out) { return m_model->deltaUVAt(cell, patchKey, out); });
    for (DataSet* set : { &m_luminance, &m_colorTemperature, &m_deltaE, &m_deltaUV })
        build(*set);
}

QString DisplayUniformityResult3DView::quantityLabel(int kind)
{
    switch (kind) {
    case 0:
        return QObject::tr("Luminance (cd/m²)");
    case 1:
        return QObject::tr("Color temperature (K)");
    case 6:
        return QObject::tr("∆E (2000)");
    default:
        return QObject::tr("Δu′v′");
    }
}

const DisplayUniformityResult3DView::Grid& DisplayUniformityResult3DView::currentSurface() const
{
    return dataFor(resultKind).surface;
}

double DisplayUniformityResult3DView::centerValue(int kind) const
{
    return dataFor(kind).centre;
}

double DisplayUniformityResult3DView::maximumDeviation(int kind) const
{
    return dataFor(kind).deviation;
}

// Uses the same scale as build: with a deviation of 10, a threshold of 5 lies at a quarter of
// lAxisLength. A threshold above the deviation gives a height beyond the half axis, and
// colorForHeight then uses the middle colour throughout.
double DisplayUniformityResult3DView::thresholdHeight() const
{
    const DataSet& set = dataFor(resultKind);
    const double* threshold = thresholdFor(resultKind);
    const double half = lAxisLength * 0.5;
    // No deviation or no threshold: the whole scale is within it.
    if (set.deviation <= 0 || !threshold)
        return half;
    return lAxisLength * 0.5 * *threshold / set.deviation;
}

// Reverses the scaling in build for the legend's labels: with centre 100 and deviation 10, the
// upper end of the axis gives 110 and the lower end 90.
double DisplayUniformityResult3DView::valueFromHeight(double z) const
{
    const DataSet& set = dataFor(resultKind);
    return z / lAxisLength * 2 * std::max(set.deviation, 0.0) + set.centre;
}

bool DisplayUniformityResult3DView::distanceScale(int kind) const
{
    return &dataFor(kind) == &m_deltaUV;
}

QColor DisplayUniformityResult3DView::colorForHeight(double z)
{
    const QVector<QColor>& table = dataFor(resultKind).colors;
    const int n = table.size();
    const double m = (n - 1) / 2.0;
    const int half = int(lAxisLength / 2);
    const double d = thresholdHeight();
    double p = m;
    if (distanceScale(resultKind)) {
        // Distances from the centre cell, with no threshold of their own: the upper half of the
        // table runs from the centre's 0 to the largest distance.
        p = m + std::clamp(z / half, 0.0, 1.0) * m;
    } else if (!(d >= half || std::abs(z) < d)) {
        // t runs from 0 at the threshold to 1 or -1 at the end of the axis. Just past the
        // threshold p starts a whole entry away from the middle, so the colour changes visibly at
        // the border.
        const double t = z >= 0 ? (z - d) / (half - d) : (z + d) / (half - d);
        if (t < 0)
            p = (m - 1) * (t + 1);
        else if (t > 0)
            p = m + 1 + t * (m - 1);
    }
    const int k = int(p);
    if (k < 0)
        return table.first();
    if (k >= n - 1)
        return table.last();
    auto channel = [&](int a, int b) { return std::clamp(int(a * (k + 1 - p) + b * (p - k)), 0, 255); };
    return QColor(channel(table[k].red(), table[k + 1].red()), channel(table[k].green(), table[k + 1].green()),
        channel(table[k].blue(), table[k + 1].blue()), 255);
}

void DisplayUniformityResult3DView::drawHeights(const Grid& surface)
{
    if (surface.size() < 2 || surface.first().size() < 2)
        return;
    const int rows = surface.size();
    const int columns = surface.first().size();
    const double s = abAxisLength;
    auto x = [&](int j) { return int(s / (columns - 1) * j - s / 2); };
    auto y = [&](int i) { return int(s / 2 - s / (rows - 1) * i); };
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < columns - 1; ++j) {
            glBegin(GL_POLYGON);
            const int corners[4][2] = { { i, j }, { i + 1, j }, { i + 1, j + 1 }, { i, j + 1 } };
            for (const auto& c : corners) {
                const double z = surface[c[0]][c[1]];
                const QColor color = colorForHeight(z);
                glColor4ub(GLubyte(color.red()), GLubyte(color.green()), GLubyte(color.blue()), 255);
                glVertex3d(x(c[1]), y(c[0]), z);
            }
            glEnd();
        }
    }
}

void DisplayUniformityResult3DView::drawFrame()
{
    const double s = abAxisLength / 2;
    const double h = lAxisLength / 2;
    glPushMatrix();
    glLineWidth(2);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor4ub(GLubyte(axisColor.red()), GLubyte(axisColor.green()), GLubyte(axisColor.blue()), 255);
    glBegin(GL_LINES);
    glVertex3d(-s, s, 0);
    glVertex3d(s, s, 0);
    glVertex3d(-s, -s, 0);
    glVertex3d(s, -s, 0);
    glVertex3d(-s, -s, 0);
    glVertex3d(-s, s, 0);
    glVertex3d(s, -s, 0);
    glVertex3d(s, s, 0);
    glVertex3d(0, 0, h);
    glVertex3d(0, 0, -h);
    glEnd();
    qglColor(axisColor);
    // Labels are read, not placed in depth: the surface must not hide them as it turns.
    glDisable(GL_DEPTH_TEST);
    // Half the turn in radians. At 0 the Left label stands 20 beyond the edge and Right 5, and the
    // cosine and sine shift these distances as the view turns; Bottom and Top do the same with 45
    // degrees added.
    const double a = rotationAngle * 0.5 * 3.14159 / 180;
    renderText(-(s + 5 + std::abs(15 * std::cos(a))), 0.0, 0.0, QObject::tr("Left"));
    renderText(s + 5 + std::abs(15 * std::sin(a)), 0.0, 0.0, QObject::tr("Right"));
    renderText(0.0, -(s + 5 + std::abs(15 * std::cos(a + 0.7853975))), 0.0, QObject::tr("Bottom"));
    renderText(0.0, s + 5 + std::abs(15 * std::sin(a + 0.7853975)), 0.0, QObject::tr("Top"));
    renderText(0.0, 0.0, h, QObject::tr("Front"));
    renderText(0.0, 0.0, -h, QObject::tr("Back"));
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

void DisplayUniformityResult3DView::drawLegend()
{
    const int w = width();
    const int h = height();
    // Room above the scale for the name of what it measures.
    const double top = 40;
    const double length = h - 20 - top;
    const double H = lAxisLength;
    glPushMatrix();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is a pixel and y grows downwards. The pop at the end restores the modelview matrix
    // alone; this projection stays set, and paintGL calls setupProjection again for each frame.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
    // A distance never goes below the centre's 0: its bar runs from 0 to the largest distance.
    const bool distance = distanceScale(resultKind);
    const double low = distance ? 0.0 : -0.5 * H;
    const double span = 0.5 * H - low;
    // A hundred strips, each shaded between its end colours. The limit of 1.0001 allows for
    // rounding in the added steps, so the last strip isn't lost.
    for (double t0 = 0, t1 = 0.01; t1 <= 1.0001; t0 += 0.01, t1 = t0 + 0.01) {
        const QColor c0 = colorForHeight(low + t0 * span);
        const QColor c1 = colorForHeight(low + t1 * span);
        const double y0 = h - 20 - length * t0;
        const double y1 = h - 20 - length * t1;
        glBegin(GL_POLYGON);
        glColor4ub(GLubyte(c0.red()), GLubyte(c0.green()), GLubyte(c0.blue()), 255);
        glVertex2d(20, y0);
        glVertex2d(35, y0);
        glColor4ub(GLubyte(c1.red()), GLubyte(c1.green()), GLubyte(c1.blue()), 255);
        glVertex2d(35, y1);
        glVertex2d(20, y1);
        glEnd();
    }
    const double half = int(length) * 0.5;
    const double mid = top + half;
    qglColor(QColor(0, 0, 0, 255));
    renderText(10.0, top - 16, 1.0, quantityLabel(resultKind));
    // Five labels at equal steps: centre 100 and deviation 10 give 90, 95, 100, 105 and 110. The
    // added 1e-9 keeps rounding from dropping the last.
    for (double v = low; v <= 0.5 * H + 1e-9; v += 0.25 * span) {
        const double y = top + int(length) * (0.5 * H - v) / span;
        renderText(40.0, std::floor(y), 1.0, QString::number(valueFromHeight(v), 'g', 6));
        glLineWidth(1);
        glBegin(GL_LINES);
        glVertex2d(20, y);
        glVertex2d(35, y);
        glEnd();
    }
    // In a window 460 high the bar is 400 long with its middle at 240; a threshold of half the
    // deviation gives r = 100 and marks at 140 and 340. A threshold above the deviation is held at
    // the bar's ends.
    const double r = thresholdHeight() / (0.5 * H) * half;
    for (double y : { std::max(top - 0.0001, mid - r), std::min(h - 20 + 0.0001, mid + r) }) {
        if (distance)
            break;
        glBegin(GL_TRIANGLES);
        glVertex2d(10, y - 3);
        glVertex2d(10, y + 3);
        glVertex2d(19, y);
        glEnd();
    }
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

void DisplayUniformityResult3DView::paintGL()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    setupProjection(width(), height());
    glClearColor(backgroundColor.redF(), backgroundColor.greenF(), backgroundColor.blueF(), 1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glTranslated(offsetX + panX, offsetY + panY, offsetZ);
    glRotated(tiltAngle, 1, 0, 0);
    glRotated(rotationAngle, 0, 1, 0);
    glRotated(spinAngle, 0, 0, 1);
    // Acts on the vertices before the other rotations: it turns the surface's z, the height, into
    // the upward y axis, so that rotationAngle turns the surface around its height axis.
    glRotated(-90, 1, 0, 0);
    // The base's lighting and back-face culling are for closed gamut bodies: the surface is seen from
    // both sides as it turns, and its quads and the legend keep their own flat colours.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    // The base packs its disc texture byte by byte; the text's glyphs are uploaded with padded rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The pointer names the quantity too, as the legend does.
    if (toolTip() != quantityLabel(resultKind))
        setToolTip(quantityLabel(resultKind));
    drawHeights(currentSurface());
    drawFrame();
    glPopMatrix();
    // Drawn last and after the pop, because it sets a viewport and projection of its own and lies
    // over the surface.
    drawLegend();
}
