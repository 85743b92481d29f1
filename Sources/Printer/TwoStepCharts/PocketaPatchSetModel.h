// The patch set of two-step printer profiling with the entry-level instrument: always the engine's
// first chart for the printer's colour space, laid out for that instrument.
#ifndef VELQUOR_POCKETAPATCHSETMODEL_H
#define VELQUOR_POCKETAPATCHSETMODEL_H

#include "PatchSetModel.h"

class PocketaPatchSetModel : public PatchSetModel {
    Q_OBJECT
public:
    // None is owned.
    PocketaPatchSetModel(TestChartWrapper* generator, CxfWrapper* serializer, TestChartInfo* chart);

    // The workflow's colour space into the chart; with reset the first chart is made again. No
    // workflow-type announcement.
    void updateColorSpace(bool reset) override;
    // The first chart is fixed: 50 for every workflow type and colour space.
    virtual int defaultNumberOfPatches() const { return 50; }
    void resetPatchSet() override;
    // Chart type 0 and ink limit 300 for RGB, 4 and 400 for CMYK.
    void applyColorSpaceDefaults() override;
    // The count is not used: the engine's first chart for instrument kind 10.
    void initializePatchSet(int count) override;
    // The first chart as the "Core" group; the chart's patch count after the generator is made.
    int regeneratePatches() override;

private:
    TestChartWrapper* m_wrapper = nullptr;
};

#endif
