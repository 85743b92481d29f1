// The reference side of printer QA: the QA information and its reference chart.
#ifndef VELQUOR_REFERENCEQASETTINGSMODEL_H
#define VELQUOR_REFERENCEQASETTINGSMODEL_H

#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>

#include <functional>
#include <memory>

#include "MeasurementDeviceNames.h"
#include "Patch.h"
#include "PatchList.h"
#include "WorkflowTypes.h"

struct ChartGeometry;
class PrinterQAInfo;
class TestChartInfo;
class TestChartWrapper;

class ReferenceQASettingsModel : public QObject {
    Q_OBJECT
public:
    // None is owned; sharedChart is the printer pages' chart, which only choosing a wedge lays
    // out. The wedge chart and the reference chart are the model's own.
    ReferenceQASettingsModel(
        TestChartWrapper* wrapper, TestChartInfo* sharedChart, PrinterQAInfo* qaInfo, QObject* parent = nullptr);
    ~ReferenceQASettingsModel() override;

    PrinterQAInfo* qaInfo() const { return m_qaInfo; }
    // The loaded reference measurement.
    TestChartInfo* referenceChart() const { return m_referenceChart.get(); }
    // The chosen or measured control wedge.
    TestChartInfo* wedgeChart() const { return m_wedgeChart.get(); }
    // The printer pages' chart (the printer-QA chart of the wedge page).
    TestChartInfo* sharedChart() const { return m_sharedChart; }
    // The wedge type of the printer-QA information; -1 without one.
    int controlWedgeType() const;

    // Lays out the wedge of the type on the wedge chart and the shared chart and empties the
    // reference; keepDevice leaves both charts' instrument as it is. A type whose target table is
    // not available is refused with a line.
    virtual void setControlWedgeType(int type, bool keepDevice);
    // The built-in targets of a wedge type as a patch list (CMYK targets only); empty when the
    // type has no table here.
    static QList<ZVCT::Patch> wedgePatches(int type);
    // Reads a CGATS target table (SampleID or SAMPLE_ID, CMYK_C…CMYK_K) through the CGATS reader,
    // in chart order, and the chart reader's geometry of its info line, if it has one; empty when
    // the file does not read or a patch lacks its four CMYK values.
    static QList<QVector<double>> loadReferenceTable(const QString& path, ChartGeometry& geometry);
    // The chart reader's geometry of a wedge type (2, 3, 4, 5, 14); absent for the others.
    static ChartGeometry wedgeGeometry(int type);
    // The 0-based patch indexes of a mask kind (0 fillers, 1 paper, 2 the 100/100/100/0 patch,
    // 3 the patches beyond ISO 12642-2, 4 the primaries) of a Japan Color proof chart (13, 14);
    // empty for every other type or kind.
    static QSet<int> patchIndexMask(int type, int kind);
    // Patches of the same CMYK targets in the same order, exactly, 72 of each.
    static bool targetsEqualInOrder(const QList<ZVCT::Patch>& patches, const QList<ZVCT::Patch>& table);

    // Gives each wedge patch (less the skipped indexes) the measured colours of the reference
    // patch of the same CMYK target in place of its own; false for a wedge of 45 patches or fewer, a patch without CMYK
    // target, or any patch without partner.
    virtual bool matchWedgeToReference(
        QList<ZVCT::Patch>& wedge, const QList<ZVCT::Patch>& reference, const QHash<int, int>& skipped = {});

    // The shared pairing rule: the first patch whose CMYK target lies within 0.1 per channel.
    static bool findPatchByTarget(const QList<ZVCT::Patch>& patches, const ZVCT::Patch& patch, ZVCT::Patch& found);

    // The control wedge the patch list is, for the instrument; -1 when it is none.
    virtual int identifyControlWedge(const QList<ZVCT::Patch>& patches, MeasurementDevice device);

signals:
    void sgQAReferenceFileSelected(const TestChartInfo& reference);
    void sgReferenceChartNameChanged(const QString& name);
    void sgResetReferenceChart();
    void sgUpdateView();
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    // A measured wedge: a new type forgets the reference, the same type pairs it again.
    void onControlWedgeMeasurementDropped(ControlWedgeType type, PatchList_t& patches);
    // A saved workflow was read into the printer-QA information.
    void onPrinterQAInfoChanged();

public:
    // Reads a CxF3 measurement file into the reference chart; the file classes sit above this
    // library, so start-up installs the reader (installReferenceMeasurementReader).
    // file is open on path through the plain-file door: the reader reads it and opens no path.
    using ReferenceReader = std::function<bool(ReferenceQASettingsModel& model, QFile& file, const QString& path)>;
    static void setReferenceReader(ReferenceReader reader);
    bool loadReferenceMeasurement(const QString& path);
    bool loadReferenceMeasurement(QFile& file, const QString& path);
    // The reference's illumination mode, with the workflow's selection of data set 1.
    void setActiveIllumination(eIlluminationMode mode);
    // Pairs a copy of the wedge with the loaded reference; false (nothing changed) when the file is
    // missing or a wedge colour is not in the reference.
    bool loadReferenceFile(const QString& path);

private:
    // The wedge chart as the reference side: each patch the reference's values of its target, the
    // reference's chosen condition selected; false (nothing changed) without a reference or when a
    // wedge colour is not in it.
    bool pairWedgeWithReference();

    TestChartWrapper* m_wrapper = nullptr;
    TestChartInfo* m_sharedChart = nullptr;
    PrinterQAInfo* m_qaInfo = nullptr;
    std::unique_ptr<TestChartInfo> m_wedgeChart;
    std::unique_ptr<TestChartInfo> m_referenceChart;
};

// Lets the registry of the main window's pages hand out the reference chart of its model
// (WorkflowPages::referenceQAChart); start-up calls it through installEditionHooks.
void installReferenceQAChartSource();

#endif
