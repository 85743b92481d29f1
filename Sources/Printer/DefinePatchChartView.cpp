#include "DefinePatchChartView.h"

#include "NotInThisBuild.h"

DefinePatchChartView::DefinePatchChartView(QWidget* parent)
    : QWidget(parent)
{
}

bool DefinePatchChartView::onDefineChartDropped(const QString& path)
{
    return reportNotInThisBuild(
        QStringLiteral("Test charts are not part of this build: the chart definition %1 is not loaded.").arg(path));
}
