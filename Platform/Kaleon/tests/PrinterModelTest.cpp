// The ink model under the printer grid, alone: how well it predicts held-out patches of published
// press characterisations, where the residual grid has little to work with.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <algorithm>
#include <cstdio>

#include "PrinterBuildSupport.h"
#include "PrinterBuilder.h"
#include "PrinterModel.h"

namespace {

using kaleon::printer::InkModel;
using kaleon::printer::Patch;

struct DarkErrors {
    double mean = 0, max = 0;
};

// The model of one patch in five's complement, judged on the held-out dark overprints: black and
// at least one other ink both heavy, where the inks' sum alone keeps far too much chroma.
DarkErrors darkOverprints(const std::vector<LabPatch>& set)
{
    std::vector<Patch> patches;
    for (const LabPatch& p : set) {
        Patch q;
        for (double v : p.device)
            q.device.push_back(v / 100.0);
        q.lab = { p.lab.L, p.lab.a, p.lab.b };
        patches.push_back(q);
    }
    kaleon::Vec3 paper { 0, 0, 0 };
    kaleon::printer::blankPaper(patches, false, paper);
    cmsCIEXYZ paperXyz;
    kaleon::printer::makeRelative(patches, paper, paperXyz);
    std::vector<Patch> train, held;
    for (size_t i = 0; i < patches.size(); ++i)
        (heldOut(i) ? held : train).push_back(patches[i]);
    InkModel model;
    if (!model.fit(train, 4))
        return { 1e9, 1e9 };
    DarkErrors e;
    int count = 0;
    for (const Patch& p : held) {
        const std::vector<double>& d = p.device;
        if (d[3] < 0.8 || std::max({ d[0], d[1], d[2] }) < 0.4)
            continue;
        const kaleon::Vec3 f = model.eval(d.data());
        const cmsCIELab a { f[0], f[1], f[2] }, b { p.lab[0], p.lab[1], p.lab[2] };
        const double de = cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
        e.mean += de;
        e.max = std::max(e.max, de);
        ++count;
    }
    e.mean /= std::max(count, 1);
    return e;
}

TEST(PrinterModelTest, DarkOverprintsFollowTheirPatches)
{
    // Coated and uncoated sheetfed offset, web offset on lightweight paper. A model whose penalties
    // ignore how little a density step moves Lab in the shadows misses these by 3.5 / 7.1,
    // 4.3 / 9.9 and 1.4 / 3.5 dE00.
    const struct {
        const char* set;
        double mean, max;
    } cases[] = {
        { "/usr/share/color/icc/FOGRA29L.ti3", 2.7, 5.3 },
        { "/usr/share/color/icc/FOGRA30L.ti3", 3.2, 7.3 },
        { "/usr/share/color/icc/TR005.ti3", 1.15, 3.25 },
    };
    for (const auto& c : cases) {
        const std::vector<LabPatch> set = readCharacterisation(c.set);
        if (set.empty()) {
            std::printf("%s missing\n", c.set);
            continue;
        }
        const DarkErrors e = darkOverprints(set);
        std::printf("%s dark overprints held out by the ink model: mean %.3f max %.3f dE00\n", c.set, e.mean, e.max);
        EXPECT_LE(e.mean, c.mean) << c.set;
        EXPECT_LE(e.max, c.max) << c.set;
    }
}

} // namespace
