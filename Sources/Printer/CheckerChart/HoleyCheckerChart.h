// The checker chart of the proof: the engine's chart generator over the 24 proof colours in the
// checker layout on Letter paper, rendered for the page, marked where the profile cannot reach and
// printed through the chart print object.
#ifndef VELQUOR_HOLEYCHECKERCHART_H
#define VELQUOR_HOLEYCHECKERCHART_H

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

#include "Kaleon/KLTypes.h"
#include "TestChartWrapper.h"

class TestCharPrint;

class HoleyCheckerChart : public TestChartWrapper {
public:
    HoleyCheckerChart();
    ~HoleyCheckerChart() override;

    // A new generator over the colours (device values on the engine scale), laid out; false when
    // the engine refused either.
    bool createChart(const ZVColorRef* colors, int count);
    bool setupChartLayout();
    bool hasChart() const { return generator() != nullptr; }

    // Page 1 at that size, kept as the chart's pixmap; without a chart the kept pixmap as it is.
    QPixmap chartPixmap(const QSize& size);
    QPixmap chartPixmap();
    QSize previewSize() const { return QSize(int(m_previewWidth), int(m_previewHeight)); }

    virtual void printChart(const QString& imagePath, int engineColorSpace);
    // One flag per patch (1 light, 2 dark out-of-gamut mark); empty clears the marks.
    void setGamutWarnings(const QVector<int>& flags);

private:
    TestCharPrint* m_print = nullptr;
    unsigned int m_previewWidth = 0;
    unsigned int m_previewHeight = 0;
};

#endif
