// The model behind the patch-set pages. It works on the workflow's chart, which it does not own.
// Here as far as the patch-set scene uses it; the pages bring the rest.
#ifndef VELQUOR_PATCHSETMODEL_H
#define VELQUOR_PATCHSETMODEL_H

#include <QList>
#include <QObject>
#include <QString>

class TestChartInfo;
namespace ZVCT {
class Patch;
}

class PatchSetModel : public QObject {
    Q_OBJECT
public:
    // The chart is not owned and may be null.
    explicit PatchSetModel(TestChartInfo* chart, QObject* parent = nullptr);
    ~PatchSetModel() override;

    TestChartInfo* testChartInfo() const { return m_chart; }
    // The named group of the chart ("All" the whole list); empty without a chart.
    QList<ZVCT::Patch>& patchGroup(const QString& name);

private:
    TestChartInfo* m_chart = nullptr;
    QList<ZVCT::Patch>* m_noPatches = nullptr;
};

#endif
