// Named brand colours as patches: dropped colours and CxF colour libraries, each colour with the
// value it came in, its Lab value and its device value through the target profile. The patches
// accumulate in a chart of the model's own as its spot colours.
#ifndef VELQUOR_SPOTCOLORPATCHSETMODEL_H
#define VELQUOR_SPOTCOLORPATCHSETMODEL_H

#include "BasePatchSetModel.h"
#include "ColorArrayData.h"

class CxfWrapper;
class TestChartInfo;

class SpotColorPatchSetModel : public BasePatchSetModel {
    Q_OBJECT
public:
    // The wrapper stays its owner's; null means the program's one.
    explicit SpotColorPatchSetModel(CxfWrapper* cxfWrapper);
    ~SpotColorPatchSetModel() override;

    void setTargetColorProfilePath(const QString& path) override;
    // The chart's "Spot" group; views only read it.
    PatchList_t& patches() override;
    void setPatches(const PatchList_t& patches, const QString& patchSetName) override;
    void clearPatches(bool notify) override;

    // The colours stay the caller's. A colour that does not convert is left out.
    bool addSpotColors(const ZVColorVec_t& colors);
    bool loadSpotColorsFromFile(const QString& filePath);
    // Why the last loadSpotColorsFromFile refused the file, when the user is to be told; else empty.
    const QString& loadRefusal() const { return m_loadRefusal; }

    TestChartInfo* chart() const { return m_chart; }

private:
    CxfWrapper* wrapper() const;
    // After a successful addition: the name, the QA pages' condition of data set B, the signal.
    void announceAddition(const QString& name);

    TestChartInfo* m_chart = nullptr;
    CxfWrapper* m_cxfWrapper = nullptr;
    QString m_loadRefusal;
};

#endif
