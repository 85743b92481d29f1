// Building the binary fandeck of a 2,000-colour fandeck colour file (Lab under both instrument
// viewings and a reference viewing, sRGB, CMYK and a 36-band reflectance spectrum per object, with
// pages, harmonies, formulas and notes; about 4 MB): the whole build, the CxF3 read on its own and
// the fandeck document read on its own, so the image assembly is the whole less the two reads.
#include <benchmark/benchmark.h>

#include "ColourFile.h"
#include "Fandeck/FandeckBuilder.h"

#include <cstdio>
#include <string>

namespace {

// Makes one synthetic colour file in memory and times the fandeck build and its two reads on it.
// fandeckText writes the fandeck element as XML text; colourFile passes it to the test helper
// together with a callback that fills in each object's colour values, and keeps the result. The
// build and the CxF3 read share that full text, while the document read gets the fandeck element
// alone. The inputs are prepared before the timed loops. Both generators count to kColours, so the
// samples and the objects stay equal in number.
constexpr int kColours = 2000;

std::string fandeckText()
{
    std::string colours, pages, harmonies, formulas, notes;
    for (int i = 1; i <= kColours; ++i) {
        const std::string id = "C" + std::to_string(i);
        colours += "<Color Id=\"" + id + "\">Velquor colour " + std::to_string(i) + "</Color>";
        // Starts a page every 40 colours and closes the one before, except at the first. Colour 41
        // writes the end of page 1 and opens page 2; the last of the 50 pages is closed after the
        // loop.
        if ((i - 1) % 40 == 0)
            pages += std::string(i > 1 ? "</Page>" : "") + "<Page Name=\"" + std::to_string((i - 1) / 40 + 1) + "\">";
        // Five rows of eight on a page. Colour 50 is at position 9 of page 2, counted from 0,
        // which gives row 9 / 8 + 1 = 2 and column 49 % 8 + 1 = 2. The column needs no reduction
        // by 40 only because 40 is a multiple of 8.
        pages += "<Sample ColorId=\"" + id + "\" Row=\"" + std::to_string((i - 1) % 40 / 8 + 1) + "\" Column=\""
            + std::to_string((i - 1) % 8 + 1) + "\" ObjectId=\"O" + std::to_string(i) + "\"/>";
        // Every fourth colour refers to the two before it: C4 names C3 as primary and C2 as the
        // other. Starting at 4 keeps these references from falling below C1.
        if (i % 4 == 0)
            harmonies += "<Color ColorId=\"" + id + "\"><Harmony ColorId=\"C" + std::to_string(i - 1)
                + "\" MethodId=\"M1\" Primary=\"true\"/><Harmony ColorId=\"C" + std::to_string(i - 2)
                + "\" MethodId=\"M2\"/></Color>";
        if (i % 2 == 0)
            formulas += "<Formula ColorId=\"" + id
                + "\"><Amount IngredientId=\"I1\">0.5</Amount>"
                  "<Amount IngredientId=\"I2\">1.25</Amount></Formula>";
        if (i % 10 == 0)
            notes += "<Color ColorId=\"" + id + "\"><Note Kind=\"Usage\">Indoor</Note></Color>";
    }
    pages += "</Page>";
    // The methods M1 and M2 and the ingredients I1 and I2, used by id in the loop above, are
    // declared here. An id changed in one place must be changed in the other.
    return FandeckTest::fandeckElement(
        "<Identification><Name>Velquor Bench</Name><Version>1</Version></Identification><Colors>" + colours
        + "</Colors><Pages><Relations><PageOrder>Numeric</PageOrder><RowOrder>Numeric</RowOrder><ColumnOrder>Numeric"
          "</ColumnOrder></Relations>"
        + pages
        + "</Pages><ColorHarmonies><Methods><Method Id=\"M1\">Near</Method><Method Id=\"M2\">Far</Method></Methods>"
        + harmonies
        + "</ColorHarmonies><ColorFormulas><Ingredients><Ingredient Id=\"I1\">Base</Ingredient>"
          "<Ingredient Id=\"I2\">Tint</Ingredient></Ingredients>"
        + formulas + "</ColorFormulas><Supplements><CustomColorNotes><Notes xml:lang=\"en\">" + notes
        + "</Notes></CustomColorNotes></Supplements>");
}

const std::string& colourFile()
{
    // Generated on the first call and then reused, so both benchmarks that need the full file read
    // identical text.
    static const std::string text = FandeckTest::colourFile(
        kColours,
        [](cc::Object& o, int n) {
            FandeckTest::addInstrumentLab(o, 20 + n % 70, n % 50 - 25, n % 60 - 30);
            // The reference Lab is the instrument Lab with the lightness raised by 1: object 2000
            // gets 60, -25, -10 for the instruments and 61, -25, -10 here.
            FandeckTest::addLab(o, "CS-REF.D50-2", 21 + n % 70, n % 50 - 25, n % 60 - 30);
            cc::ColorValues& values = o.get_ColorValues();
            // The index is the current size, one past the last entry, so the sRGB value goes
            // behind the Lab values instead of replacing one. The size is read afresh for the
            // spectrum below for the same reason.
            cc::ColorSRGB& rgb = values.get_inner_ColorValues(values.size_inner_ColorValues()).get_ColorSRGB();
            rgb.set_ColorSpecification(L"CS-REF.D65-2");
            // The remainders keep each channel within 0 to 255: object 300 gets 44, 132 and 52.
            rgb.set_R(static_cast<int16_t>(n % 256));
            rgb.set_G(static_cast<int16_t>(n * 3 % 256));
            rgb.set_B(static_cast<int16_t>(n * 7 % 256));
            cc::ReflectanceSpectrum& spectrum
                = values.get_inner_ColorValues(values.size_inner_ColorValues()).get_ReflectanceSpectrum();
            spectrum.set_ColorSpecification(L"CS-REF.D65-2");
            spectrum.set_StartWL(380);
            // Values run from 0.05 to just under 0.95. The last term adds digits beyond the fourth
            // decimal: object 1 at k = 2 gives 0.05 + 0.9 * 0.059 + 0.0000002 = 0.1031002.
            for (int k = 0; k < 36; ++k)
                spectrum.append_ReflectanceSpectrum(0.05 + 0.9 * ((n * 37 + k * 11) % 1000) / 1000.0 + 1e-7 * k);
            cc::ColorCMYK& cmyk = o.get_DeviceColorValues().get_inner_DeviceColorValues(0).get_ColorCMYK(0);
            cmyk.set_Name(L"Standard");
            cmyk.set_ColorSpecification(L"CS-REF.D65-2");
            // A remainder by 101, not 100, so that full ink of 100 occurs as well as 0.
            cmyk.set_Cyan(n % 101);
            cmyk.set_Magenta(n * 3 % 101);
            cmyk.set_Yellow(n * 7 % 101);
            cmyk.set_Black(n * 11 % 101);
        },
        fandeckText());
    return text;
}

void BM_FandeckBuild(benchmark::State& state)
{
    const std::string& text = colourFile();
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> image = fandeck::DororedOvurera(text, "SKU-BENCH");
        size = image.size();
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["file_MB"] = text.size() / 1e6;
    state.counters["image_kB"] = size / 1e3;
    // An empty image is how a failed build shows itself here; the builder's last error then
    // becomes the benchmark's message.
    if (size == 0)
        state.SkipWithError(fandeck::lastFandeckBuildError().c_str());
}

void BM_Cxf3Read(benchmark::State& state)
{
    const std::string& text = colourFile();
    for (auto _ : state) {
        // The document and its reader are made anew in each pass, so their construction is part of
        // the measured time.
        cc::CxF document;
        lmx::c_xml_reader_memory reader(text.data(), text.size());
        benchmark::DoNotOptimize(document.unmarshal(reader));
    }
}

void BM_FandeckDocumentRead(benchmark::State& state)
{
    const std::string text = fandeckText();
    for (auto _ : state) {
        lmx::elmx_error code = lmx::ELMX_OK;
        // The constructor does the parsing and reports through code, which is set back to ELMX_OK
        // before each pass.
        fandeck::Fandeck document(text, &code);
        benchmark::DoNotOptimize(code);
    }
}

BENCHMARK(BM_FandeckBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cxf3Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FandeckDocumentRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
