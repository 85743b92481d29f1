// Optical-brightener corrected measurements: the fluorescence share each patch keeps, the share
// fitted to the matched greys, and the refusals of malformed input.
#include "EngineTestSupport.h"
#include "Kaleon/KLConvert.h"
#include "Kaleon/KLOpticalBrightener.h"

namespace {

// 380 to 730 nm in steps of 10: (730 - 380) / 10 + 1 = 36. Sample i stands for 380 + 10 * i nm, so
// sample 5 is 430 nm.
constexpr int kSamples = 36;

// An even reflectance at all wavelengths, the base on which the tests put their bumps and dips.
std::vector<double> flat(double level)
{
    return std::vector<double>(kSamples, level);
}

// Extra reflection from 400 to 460 nm, as a brightened paper shows under M0 only.
std::vector<double> withBump(std::vector<double> s, double height)
{
    // Samples 2 to 8 are 400 to 460 nm. The spectrum is taken by value, so the caller's own stays
    // as it was and can serve as the M2.
    for (int i = 2; i <= 8; ++i)
        s[size_t(i)] += height;
    return s;
}

// Converts one spectrum to Lab and takes the third coordinate. Only a bare pointer is passed on,
// so samples must hold all 36 values. A failed conversion is reported and gives 0.0 so that the
// test can go on.
double bStar(const std::vector<double>& samples)
{
    KLStatus st = -1;
    Color lab(ZVConvertSpectralToLabWithIlluminant(samples.data(), "D50", 2, 380, 730, 10, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return lab ? coordsOf(lab.get())[2] : 0.0;
}

// The N8 grey of both paper surfaces, 380..730 nm.
const std::vector<double> kHighGlossN8 = { 0.1054, 0.1940, 0.3666, 0.5295, 0.5956, 0.6101, 0.6147, 0.6167, 0.6171,
    0.6148, 0.6125, 0.6118, 0.6106, 0.6107, 0.6114, 0.6105, 0.6101, 0.6094, 0.6079, 0.6100, 0.6093, 0.6090, 0.6072,
    0.6048, 0.6022, 0.5984, 0.5966, 0.5947, 0.5932, 0.5900, 0.5865, 0.5839, 0.5823, 0.5808, 0.5781, 0.5766 };
const std::vector<double> kMatteN8 = { 0.1283, 0.2078, 0.3613, 0.5070, 0.5668, 0.5797, 0.5827, 0.5836, 0.5845, 0.5829,
    0.5809, 0.5803, 0.5793, 0.5794, 0.5800, 0.5795, 0.5791, 0.5788, 0.5782, 0.5805, 0.5802, 0.5805, 0.5793, 0.5781,
    0.5766, 0.5738, 0.5729, 0.5717, 0.5712, 0.5691, 0.5665, 0.5650, 0.5644, 0.5635, 0.5620, 0.5617 };

// A measured chart: a brightened paper, a patch whose M0 equals its M2, and a patch whose M0 dips
// below its M2 at one sample (measurement noise, no fluorescence there).
struct Chart {
    // Keeps the colours alive; m0 and m2 only borrow their handles and are valid no longer than
    // this vector's elements.
    std::vector<Color> owned;
    std::vector<ZVColorRef> m0, m2;
    std::vector<std::vector<double>> m0Samples, m2Samples;
    // The four other vectors grow together, so one index means the same patch in each of them.
    void add(const std::vector<double>& included, const std::vector<double>& excluded)
    {
        owned.push_back(makeColor(included, kZVColorSpaceSpectral));
        m0.push_back(owned.back().get());
        owned.push_back(makeColor(excluded, kZVColorSpaceSpectral));
        m2.push_back(owned.back().get());
        m0Samples.push_back(included);
        m2Samples.push_back(excluded);
    }
    // Fills patches 0 to 2, so a patch that a test adds itself starts at index 3.
    Chart()
    {
        add(withBump(flat(0.85), 0.08), flat(0.85));
        add(flat(0.4), flat(0.4));
        // Sample 20 is 580 nm, outside the bump: M0 is 0.55 there against an M2 of 0.6, while 400
        // to 460 nm still show fluorescence.
        std::vector<double> dip = flat(0.6);
        dip[20] -= 0.05;
        add(withBump(dip, 0.04), flat(0.6));
    }
    int size() const { return int(m0.size()); }
};

// Holds what one correction call gives back and releases the chart with the count the call wrote.
// Count and status start at -1, so a call that leaves them unset is noticed. Use a fresh one per
// call, as assigning values again would lose the first chart.
struct Result {
    ZVColorRef* values = nullptr;
    int count = -1;
    KLStatus status = -1;
    ~Result() { ZVReleaseChart(values, values ? (unsigned long)count : 0); }
    // Checks neither the handle array nor the index; assert status and count first.
    std::vector<double> at(int i) const { return coordsOf(values[i]); }
};

class OpticalBrightenerCorrectionTest : public EngineTest { };

} // namespace

TEST_F(OpticalBrightenerCorrectionTest, WithoutAMatchedGreyTheWholeFluorescenceIsKept)
{
    Chart chart;
    // An index of -1 leaves that reference without a matched grey; with all four at -1 no grey
    // chart is needed.
    const int indexes[] = { -1, -1, -1, -1 };
    Result r;
    r.values = ZVOpticalBrightenerSpectralValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), 0, nullptr, &r.count, indexes, 4, &r.status);
    ASSERT_EQ(r.status, KL_SUCCESS);
    ASSERT_EQ(r.count, chart.size());
    for (int i = 0; i < chart.size(); ++i) {
        const std::vector<double> got = r.at(i);
        ASSERT_EQ(got.size(), size_t(kSamples));
        for (int s = 0; s < kSamples; ++s) {
            const double m0 = chart.m0Samples[size_t(i)][size_t(s)], m2 = chart.m2Samples[size_t(i)][size_t(s)];
            // Keeping the whole share gives M2 + (M0 - M2) = M0. Where M0 lies below M2 nothing is
            // subtracted: patch 2 at sample 20 stays at 0.6 and does not drop to 0.55.
            EXPECT_DOUBLE_EQ(got[size_t(s)], std::max(m0, m2)) << "patch " << i << " sample " << s;
        }
    }
    KLStatus st = -1;
    EXPECT_EQ(ZVColorGetColorSpace(r.values[0], &st), kZVColorSpaceSpectral);
}

TEST_F(OpticalBrightenerCorrectionTest, TheShareIsFittedSoTheMatchedGreyTakesTheReferenceB)
{
    // A grey chart of 4 columns of 2 rows; only N8 is matched, at row 1. Its print is an N8 that
    // reads too yellow without ultraviolet, and its fluorescence can bring it back.
    const std::vector<double> reference = kHighGlossN8;
    // Taking 0.03 off 380 to 480 nm removes blue and so raises b*.
    std::vector<double> printedM2 = reference;
    for (int s = 0; s <= 10; ++s)
        printedM2[size_t(s)] -= 0.03;
    // From 400 to 460 nm the full fluorescence ends 0.02 above the reference, so a part of it,
    // neither none nor all, should reach the aim.
    const std::vector<double> printedM0 = withBump(printedM2, 0.05);
    // The reference b* is the mean of the two paper surfaces, not that of the glossy one the print
    // was derived from.
    const double aim = 0.5 * (bStar(kHighGlossN8) + bStar(kMatteN8));

    std::vector<Color> owned;
    std::vector<ZVColorRef> greys;
    // Patches run down the columns: patch = column * 2 + row. Patch 1 is therefore column 0, row
    // 1, which is what the first index below selects.
    for (int patch = 0; patch < 8; ++patch) {
        const bool matched = patch == 1;
        // The pair's order does not matter: this grey holds its M0 first.
        owned.push_back(makeColor(matched ? printedM0 : flat(0.3), kZVColorSpaceSpectral));
        // The unmatched greys carry a much larger bump of 0.2 and hold their M2 first, the other
        // way round from the matched one.
        owned.push_back(makeColor(matched ? printedM2 : withBump(flat(0.3), 0.2), kZVColorSpaceSpectral));
        greys.push_back(owned[owned.size() - 2].get());
        greys.push_back(owned.back().get());
    }
    // The chart holds the matched grey itself, and a paper with twice its fluorescence.
    Chart chart;
    // These become patches 3 and 4, after the three the constructor adds.
    chart.add(printedM0, printedM2);
    chart.add(withBump(flat(0.85), 0.1), flat(0.85));
    const int indexes[] = { 1, -1, -1, -1 };
    Result r;
    r.values = ZVOpticalBrightenerSpectralValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), 8, greys.data(), &r.count, indexes, 4, &r.status);
    ASSERT_EQ(r.status, KL_SUCCESS);
    ASSERT_EQ(r.count, chart.size());

    const std::vector<double> grey = r.at(3);
    EXPECT_NEAR(bStar(grey), aim, 0.01);
    // Works the share back from 430 nm, where the grey's M0 and M2 differ by 0.05. A share of 0.6
    // would give 0.5801 + 0.03 = 0.6101.
    const double share = (grey[5] - printedM2[5]) / 0.05;
    EXPECT_GT(share, 0.05);
    EXPECT_LT(share, 0.95) << "the fit should differ from the unfitted share";
    // Every patch keeps the same share of its own fluorescence; where there is none, M2 stays.
    EXPECT_NEAR(r.at(4)[5], 0.85 + share * 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(r.at(4)[20], 0.85);
    EXPECT_DOUBLE_EQ(r.at(1)[5], 0.4);

    // The same grey with its M2 first gives the same result.
    std::swap(greys[2], greys[3]);
    // The swap exchanged the two spectra of patch 1. A second result is used because the first
    // still owns its chart and its grey is compared below.
    Result swapped;
    swapped.values = ZVOpticalBrightenerSpectralValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), 8, greys.data(), &swapped.count, indexes, 4, &swapped.status);
    ASSERT_EQ(swapped.status, KL_SUCCESS);
    EXPECT_NEAR(swapped.at(3)[5], grey[5], 1e-12);
}

TEST_F(OpticalBrightenerCorrectionTest, CorrectedValuesKeepThePatchLocation)
{
    Chart chart;
    KLStatus st = -1;
    ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
    ZVUniStringRef name = ZVUniStringCreate("Location");
    ZVUniStringRef key = ZVUniStringCreate("SampleID");
    ZVUniStringRef value = ZVUniStringCreate("17");
    ZVNameValueMapAddValue(map, key, value, &st);
    // The location is put on the M2 colour alone, so finding it on the result shows that it is
    // carried over from there.
    ZVColorAddUserMap(chart.m2[1], name, map, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVNameValueMapRelease(map);

    Result r;
    // A null index list is accepted with a count of 0; with a count of 4 it is refused, as the
    // test of malformed input shows.
    r.values = ZVOpticalBrightenerSpectralValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), 0, nullptr, &r.count, nullptr, 0, &r.status);
    ASSERT_EQ(r.status, KL_SUCCESS);
    ZVNameValueMapRef copied = ZVColorGetUserMap(r.values[1], name, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVUniStringRef got = ZVNameValueMapGetValue(copied, key, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // The C string is a copy of its own and goes back through ZVUniCStringRelease, not through
    // free or delete.
    char* text = ZVUniStringCopyCStringData(got);
    EXPECT_STREQ(text, "17");
    ZVUniCStringRelease(text);
    ZVNameValueMapRelease(copied);
    for (ZVUniStringRef s : { name, key, value })
        ZVUniStringRelease(s);
}

TEST_F(OpticalBrightenerCorrectionTest, MalformedInputIsRefused)
{
    Chart chart;
    Color lab = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    // 31 samples where the other spectra have 36.
    Color shortSpectrum = makeColor(std::vector<double>(31, 0.5), kZVColorSpaceSpectral);
    std::vector<ZVColorRef> m2Lab = chart.m2, m2Null = chart.m2;
    m2Lab[1] = lab.get();
    // The bad entries sit at patches 1 and 2, so a check of the first patch alone would not find
    // them.
    m2Null[2] = nullptr;
    // Eight greys of two spectra each: four columns of two rows.
    std::vector<ZVColorRef> greys(16, chart.m0[0]), greysShort = greys;
    // The last spectrum belongs to column 3, row 1, while the rows below match row 0 of that
    // column. The call must refuse it all the same, so unmatched greys are checked too.
    greysShort[15] = shortSpectrum.get();
    // Eight greys in four columns leave rows 0 and 1; -1 means no match, and 2 is the first row
    // past the end.
    const int rows[] = { 0, 1, -1, 0 }, tooFar[] = { 0, 2, 0, 0 };
    const int n = chart.size();
    int count = 7;

    // The fields follow the order of the call's arguments. The pointers are borrowed, so the
    // vectors must stay alive and unresized while the table is used.
    struct Case {
        const char* what;
        const ZVColorRef* m0;
        const ZVColorRef* m2;
        // greyCount counts patches, and the greys array holds twice as many spectra.
        int patches, greyCount;
        const ZVColorRef* greys;
        int* count;
        const int* indexes;
        int indexCount;
        KLStatus expected;
    };
    // Each row spoils one thing. Ten greys for five references still make even columns of two, so
    // only the number of references is at fault; six greys for four references do not divide
    // evenly.
    const Case cases[] = {
        { "no count", chart.m0.data(), chart.m2.data(), n, 8, greys.data(), nullptr, rows, 4, KL_INVALID_PTR },
        { "no M0", nullptr, chart.m2.data(), n, 8, greys.data(), &count, rows, 4, KL_INVALID_PTR },
        { "no greys", chart.m0.data(), chart.m2.data(), n, 8, nullptr, &count, rows, 4, KL_INVALID_PTR },
        { "no indexes", chart.m0.data(), chart.m2.data(), n, 8, greys.data(), &count, nullptr, 4, KL_INVALID_PTR },
        { "no patches", chart.m0.data(), chart.m2.data(), 0, 8, greys.data(), &count, rows, 4, KL_BAD_PARAMETER },
        { "five references", chart.m0.data(), chart.m2.data(), n, 10, greys.data(), &count, rows, 5, KL_BAD_PARAMETER },
        { "uneven columns", chart.m0.data(), chart.m2.data(), n, 6, greys.data(), &count, rows, 4, KL_BAD_PARAMETER },
        { "Lab M2", chart.m0.data(), m2Lab.data(), n, 8, greys.data(), &count, rows, 4, KL_WRONG_NUM_SPECTRALS },
        { "null M2", chart.m0.data(), m2Null.data(), n, 8, greys.data(), &count, rows, 4, KL_INVALID_HANDLE },
        { "short grey", chart.m0.data(), chart.m2.data(), n, 8, greysShort.data(), &count, rows, 4,
            KL_WRONG_NUM_SPECTRALS },
        { "row past column", chart.m0.data(), chart.m2.data(), n, 8, greys.data(), &count, tooFar, 4, KL_OUT_OF_RANGE },
    };
    for (const Case& c : cases) {
        // Set again for each case, because the call before has left 0 here and a count that was
        // never written would pass.
        count = 7;
        KLStatus st = -1;
        EXPECT_EQ(ZVOpticalBrightenerSpectralValuesCreate(
                      c.m0, c.m2, c.patches, c.greyCount, c.greys, c.count, c.indexes, c.indexCount, &st),
            nullptr)
            << c.what;
        EXPECT_EQ(st, c.expected) << c.what;
        // The "no count" case passes a null pointer, so there is nothing to read back.
        if (c.count) {
            EXPECT_EQ(count, 0) << c.what;
        }
    }

    // The well-formed call succeeds on the same data.
    Result r;
    // Shows that the refusals came from the spoiled argument and not from the shared data. Both
    // spectra of each grey are the same here, so a matched grey without fluorescence is no error.
    r.values = ZVOpticalBrightenerSpectralValuesCreate(
        chart.m0.data(), chart.m2.data(), n, 8, greys.data(), &r.count, rows, 4, &r.status);
    EXPECT_EQ(r.status, KL_SUCCESS);
    EXPECT_EQ(r.count, n);
}

TEST_F(OpticalBrightenerCorrectionTest, AnInjectedFailureMakesNothing)
{
    Chart chart;
    // The failure is armed for one call only; the second call below must succeed with the same
    // arguments.
    KLTestFailNextCall("ZVOpticalBrightenerSpectralValuesCreate", KL_MEM_ALLOC_ERROR);
    int count = 7;
    KLStatus st = -1;
    EXPECT_EQ(ZVOpticalBrightenerSpectralValuesCreate(
                  chart.m0.data(), chart.m2.data(), chart.size(), 0, nullptr, &count, nullptr, 0, &st),
        nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    // A failed call sets the count to 0, so a caller who looks only at the count finds no patches.
    EXPECT_EQ(count, 0);

    Result r;
    r.values = ZVOpticalBrightenerSpectralValuesCreate(
        chart.m0.data(), chart.m2.data(), chart.size(), 0, nullptr, &r.count, nullptr, 0, &r.status);
    EXPECT_EQ(r.status, KL_SUCCESS);
}
