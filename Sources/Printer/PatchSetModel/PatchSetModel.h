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

    // A locked protection cannot be changed by the user.
    bool lockWriteProtection = false;
    // When set, the colour-patch preview is no longer announced.
    bool suppressColorPatchesView = false;
    bool isWriteProtected() const { return m_writeProtected; }
    // Stores the flag and announces it with the lock.
    void setWriteProtected(bool writeProtected);
    // Takes a linearization result to build on; names that do not end in ".rxf" are ignored.
    void selectLinearizationFile(const QString& name);
    QString selectedLinearizationFile() const { return m_linearizationFile; }

signals:
    void sgUpdateWriteProtection(bool lock, bool writeProtected);
    void sgLinearizationFileSelected(const QString& name);

private:
    bool m_writeProtected = false;
    QString m_linearizationFile;
    TestChartInfo* m_chart = nullptr;
    QList<ZVCT::Patch>* m_noPatches = nullptr;
};

#endif
