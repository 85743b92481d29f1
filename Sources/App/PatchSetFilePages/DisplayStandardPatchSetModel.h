// The reference patch sets of the display and projector QA pages: four CMYK printing standards,
// whose expected colours come from a reference measurement of the chart, and the built-in 24-patch
// Mosaix chart. Every expected Lab value becomes the display's device value through the target
// profile. Failures are log lines and false results; nothing here asks the user.
#ifndef VELQUOR_DISPLAYSTANDARDPATCHSETMODEL_H
#define VELQUOR_DISPLAYSTANDARDPATCHSETMODEL_H

#include <QList>

#include "BasePatchSetModel.h"
#include "Patch.h"

class TestChartInfo;

class DisplayStandardPatchSetModel : public BasePatchSetModel {
    Q_OBJECT
public:
    // The built-in chart; 5 is the same chart under a second number.
    static constexpr int kMosaixStandard = 4;
    static const QString kMosaixResource;

    DisplayStandardPatchSetModel();
    ~DisplayStandardPatchSetModel() override;

    // Back to the built-in chart, with no patches and no signal.
    void resetStandard();
    // The chart of the standard (0 to 3) into standardPatches, or the built-in chart (4, 5) into
    // the patch list; hasReferences says whether the page offers reference files. reason, when
    // given, receives what the user is told when the chart's colours cannot be drawn through the
    // display's profile.
    bool loadStandardFile(int type, bool& hasReferences, QString* reason = nullptr);
    bool loadCheckerChart(QString* reason = nullptr);
    // The reference measurement of that name (no folder, no extension) of the chosen standard. A
    // printing condition of the standard whose data this build does not carry is read from the
    // user's CGATS data set of the condition's name in the reference folder, when there is one.
    // reason, when given, receives what the user is told on failure (empty when there is nothing
    // more to say than the refusal).
    bool loadReferenceFile(const QString& referenceName, QString* reason = nullptr);

    int standardType() const { return m_standardType; }
    const QList<ZVCT::Patch>& standardPatches() const { return m_standardPatches; }
    // The chart file of a standard 0 to 3 in its workspace folder; empty for any other.
    static QString standardChartPath(int type);
    static QString referenceFilePath(const QString& referenceName);
    // The user's CGATS data set of a printing condition: its name in the reference folder.
    static QString userReferenceFileName(const QString& condition);

private:
    // The user's data set of the condition into chart; path receives where it lies. False with the
    // reason otherwise.
    bool readUserReference(const QString& condition, TestChartInfo& chart, QString& path, QString& reason);

    int m_standardType = kMosaixStandard;
    QList<ZVCT::Patch> m_standardPatches;
};

#endif
