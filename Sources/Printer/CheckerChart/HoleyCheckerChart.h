// The checker chart of the proof: the engine's chart generator over the 24 proof colours in the
// checker layout on its paper (the locale's until a print chooses one), rendered for the page,
// marked where the profile cannot reach and printed through the chart print object.
#ifndef VELQUOR_HOLEYCHECKERCHART_H
#define VELQUOR_HOLEYCHECKERCHART_H

#include <QMarginsF>
#include <QPageLayout>
#include <QPixmap>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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

    // The sheet in centimetres, portrait when it is taller than wide; false (the layout as it was)
    // when the engine refuses it.
    bool setPaperSize(const QSizeF& centimetres);
    // The same with the sheet's printable margins in centimetres (none until a print gives them).
    bool setPaper(const QSizeF& centimetres, const QMarginsF& margins);
    QSizeF paperSize() const { return m_paper; }
    QMarginsF margins() const { return m_margins; }
    // The print dialog, then the pages pagesFor makes for the paper it chose, as a job named title.
    virtual int printChart(
        const std::function<QStringList(const QPageLayout&)>& pagesFor, int engineColorSpace, const QString& title);
    // One flag per patch (1 light, 2 dark out-of-gamut mark); empty clears the marks.
    void setGamutWarnings(const QVector<int>& flags);

private:
    bool applyPaper(const QSizeF& centimetres, const QMarginsF& margins);

    TestCharPrint* m_print = nullptr;
    QSizeF m_paper;
    QMarginsF m_margins;
    unsigned int m_previewWidth = 0;
    unsigned int m_previewHeight = 0;
};

#endif
