#include "CGATSTargetTable.h"

#include <memory>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "ColorValue.h"
#include "Patch.h"
#include "TestChartInfo.h"

QList<QVector<double>> readCgatsCmykTable(const QString& path, CGATSHeaderInfo* header)
{
    CGATSOptionsInfo options;
    const std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    if (!reader)
        return {};
    TestChartInfo chart;
    CGATSHeaderInfo local;
    if (reader->read(path, chart, header ? header : &local) != CGATSFile::ReadOk)
        return {};
    QList<QVector<double>> table;
    table.reserve(chart.patches().size());
    for (const ZVCT::Patch& patch : chart.patches()) {
        ZVCT::ColorValue* target = nullptr;
        if (!patch.targetColorByIndex(0, target) || !target)
            return {};
        const QVector<double> cmyk = target->coordinates();
        if (cmyk.size() != 4)
            return {};
        table << cmyk;
    }
    return table;
}
