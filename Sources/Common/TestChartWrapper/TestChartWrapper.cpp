// Life cycle, layout, page images, chart files and geometry queries of the test-chart generator.
#include "TestChartWrapper.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QObject>

#include <memory>
#include <type_traits>
#include <vector>

#include "Customization.h"
#include "Host/HostScene.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "LabColorValue.h"
#include "MainLog.h"
#include "PaperFormats.h"
#include "PatchVec.h"
#include "PlusNColor.h"
#include "PrinterOptionTables.h"
#include "TestChartInfo.h"
#include "TestChartWrapperSupport.h"

namespace {

// Layout codes handed to the engine. setLegacyLayout() switches between 3 and 4, while
// setupGenerator() uses 3 and 6 to override the layout looked up for the device.
constexpr int kLegacyHandHeldLayout = 3;
constexpr int kHandHeldLayout = 4;
constexpr int kSingleScanLayout = 6;

// The dimension-unit code as the generator gives it: 0 or 1, else -1.
int checkedUnitCode(int unit)
{
    // A unit code of 2 becomes -1, the same value getDimensionsUnit() returns for a failed query.
    return unit == 0 || unit == 1 ? unit : -1;
}

// Any failed query gives a null image, which renderPage() turns into a null pixmap. The line
// length comes from the bitmap and is not computed from the width, because rows may be padded.
QImage imageOfBitmap(ZVTestChartHBITMAPRef bitmap)
{
    KLStatus status = KL_SUCCESS;
    const int width = ZVTestChartHBITMAPGetWidth(bitmap, &status);
    if (status != KL_SUCCESS)
        return QImage();
    const int height = ZVTestChartHBITMAPGetHeight(bitmap, &status);
    if (status != KL_SUCCESS)
        return QImage();
    const int bytesPerLine = ZVTestChartHBITMAPGetBytesPerLine(bitmap, &status);
    if (status != KL_SUCCESS)
        return QImage();
    const unsigned char* pixels = ZVTestChartHBITMAPGetPixels(bitmap, &status);
    if (status != KL_SUCCESS || !pixels || width <= 0 || height <= 0)
        return QImage();
    // The bitmap keeps its pixels; the image gets a copy of its own. The page is opaque: read
    // without alpha, a pixmap takes the copy as it is instead of converting every pixel.
    return QImage(pixels, width, height, bytesPerLine, QImage::Format_RGB32).copy();
}

} // namespace

// Passes a format through only if it lies between the TIFF and EPS constants, both included, so it
// depends on the order of those constants. Anything else becomes -1.
int testChartImageFormat(int format)
{
    return format >= kZVChartFileTIFF && format <= kZVChartFileEPS ? format : -1;
}

TestChartWrapper::TestChartWrapper()
{
    // Translated and converted once, then given to every generator that setupGenerator() prepares;
    // a later language change does not reach it. The placeholders are positional, so a translation
    // must keep all five in this order and with these types.
    const QByteArray format = QObject::tr("Velquor Test Chart Page: %d of %d; Size: %.3lg x %.3lg %s").toUtf8();
    m_infoFormat = ZVUniStringCreate(format.constData());
}

// The bitmap was made from the generator and the generator was given the format string, so they
// are released in that order.
TestChartWrapper::~TestChartWrapper()
{
    releaseChartBitmap();
    releaseGenerator();
    if (m_infoFormat)
        ZVUniStringRelease(m_infoFormat);
}

// Forgets the laid-out chart even if there is no generator, so m_laidOut never outlives the layout
// it stands for. Nulling the handle makes repeated calls harmless. A rendered bitmap is left
// alone.
void TestChartWrapper::releaseGenerator()
{
    m_laidOut = nullptr;
    if (m_generator) {
        ZVTestChartGeneratorRelease(m_generator);
        m_generator = nullptr;
    }
}

// Takes ownership of the handle and frees the previous one. Adopting the current handle again must
// do nothing, or it would be released and then kept. After a real change m_laidOut is null, as no
// chart is known for the new generator; passing null just drops the old one.
void TestChartWrapper::adoptGenerator(ZVTestChartGeneratorRef generator)
{
    if (generator == m_generator)
        return;
    releaseGenerator();
    m_generator = generator;
}

// The null left behind matters: renderPage() calls this first, and createChartImage() takes a null
// m_chartBitmap as a failed rendering.
void TestChartWrapper::releaseChartBitmap()
{
    if (m_chartBitmap) {
        ZVTestChartHBITMAPRelease(m_chartBitmap);
        m_chartBitmap = nullptr;
    }
}

// Guard for calls that need a generator. It logs on each failed call, so queries that should stay
// quiet test m_generator themselves.
bool TestChartWrapper::checkGenerator()
{
    if (m_generator)
        return true;
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Test chart not initialized: %1").arg(kChartNotInitialized));
    return false;
}

// Replaces the generator with one built from the chart's patches. The return value is the chart's
// patch count, 0 if it has none, and is the same when the engine refuses the patches; whether a
// generator exists shows only in m_generator.
int TestChartWrapper::createGenerator(TestChartInfo& chart)
{
    // Has to come before m_laidOut is set, because it clears that pointer. m_laidOut stores the
    // chart's address and does not own the chart.
    releaseGenerator();
    // Also a chart without patches, or one the engine refuses: asking again would not do better.
    m_laidOut = &chart;
    QList<ZVCT::Patch>& patches = chart.patches();
    if (patches.isEmpty())
        return 0;

    const ZVColorSpace space = colorSpaceFromIndex(TestChartColorSpace(chart.colorSpace()));
    QVector<ZVColorRef> targets;
    ZVCT::PatchVec vec(patches);
    // Asks for each patch's target colour in the chart's own colour space. On failure no generator
    // exists, because the old one is already gone.
    if (!vec.zvTargets(space, targets)) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error getting target colors from patch list with colorspace [%1]").arg(int(space)));
        return chart.patchCount();
    }

    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorRef made = ZVTestChartGeneratorCreate(targets.constData(), targets.size(), &status);
    if (status != KL_SUCCESS || !made) {
        // A handle that arrives together with an error status is still ours to release.
        if (made)
            ZVTestChartGeneratorRelease(made);
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Error occurred instantiating the test chart generator: %1").arg(status));
        return chart.patchCount();
    }
    // Stored before the setup, because setupGenerator() works on m_generator. Its result is not
    // used here: after a failed setting the generator stays, with the settings made up to that
    // point.
    m_generator = made;
    setupGenerator(chart);
    return chart.patchCount();
}

// Hands the chart's settings to the engine one by one and stops with false at the first one
// refused, so the later ones are then not set. Expects a generator, which createGenerator()
// provides just before. Only the ink colours at the end may fail without changing the result.
bool TestChartWrapper::setupGenerator(TestChartInfo& chart)
{
    // Logs the text with the status and yields false, so each step can report and leave in one
    // statement. The text needs a %1 for the status.
    const auto failed = [](const QString& text, KLStatus status) {
        mainLog()->error(VELQUOR_LOCATION, text.arg(status));
        return false;
    };
    KLStatus status = KL_SUCCESS;

    KaleonString title(chart.titleString());
    ZVTestChartGeneratorSetTestChartName(m_generator, title.toUniString(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error occurred setting Chart name: %1"), status);

    ZVTestChartGeneratorSetInfoFormat(m_generator, m_infoFormat, &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error occurred setting Chart Info string: %1"), status);

    KaleonString copyright(Customization::getInstance()->getCopyrightText());
    ZVTestChartGeneratorSetCopyrightString(m_generator, copyright.toUniString(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error occurred setting the copyright string: %1"), status);

    // The device normally decides the layout through the lookup. Two cases override it: device 1
    // with the legacy chart switched on gets layout 3, and device 3 in measurement mode 1 gets
    // layout 6.
    int layout = instrumentLayoutType(chart.measurementDevice());
    if (chart.measurementDevice() == 1 && chart.useLegacyTestChart())
        layout = kLegacyHandHeldLayout;
    else if (chart.measurementDevice() == 3 && chart.measurementMode() == 1)
        layout = kSingleScanLayout;
    ZVTestChartGeneratorSetInstrumentLayoutType(m_generator, layout, &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error setting the device: %1"), status);

    ZVTestChartGeneratorSetPaperOrientation(m_generator, orientationFromInt(chart.paperOrientation()), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error setting the paper orientation: %1"), status);

    // Either a named format or explicit dimensions are sent, not both. createChartImage() later
    // writes the resulting page size back to the chart, so the chart's centimetre fields also get
    // values when a format was used.
    if (chart.usePaperFormat()) {
        ZVTestChartGeneratorSetPaperFormat(m_generator, paperFormatFromInt(chart.paperFormat()), &status);
        if (status != KL_SUCCESS)
            return failed(QStringLiteral("Error setting the paper type: %1"), status);
    } else {
        ZVTestChartGeneratorSetPageDimensions(m_generator, chart.pageWidthCm(), chart.pageHeightCm(), &status);
        if (status != KL_SUCCESS)
            return failed(QStringLiteral("Error setting the paper dimensions: %1"), status);
    }

    ZVTestChartGeneratorSetPrintMargins(m_generator, chart.printMarginTopCm(), chart.printMarginBottomCm(),
        chart.printMarginLeftCm(), chart.printMarginRightCm(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error setting the print margins: %1"), status);

    ZVTestChartGeneratorSetDSCATightMargins(m_generator, chart.tightMarginsEnabled(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error enabling/disabling the DSCA tight margins: %1"), status);

    ZVTestChartGeneratorSetDSCABarcode(m_generator, chart.barCodeEnabled(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error enabling/disabling the DSCA bar code: %1"), status);

    // These two percentages make a round trip: createChartImage() stores the engine's values back
    // in the chart, and the next generator starts from them.
    ZVTestChartGeneratorSetPatchWidthPercent(m_generator, chart.patchSizeWidthPercent(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error setting patch width percent: %1"), status);

    ZVTestChartGeneratorSetPatchHeightPercent(m_generator, chart.patchSizeHeightPercent(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error setting patch height percent: %1"), status);

    ZVChartGeneratorSetHeaderEdgePercent(m_generator, chart.headerEdgeSizePercent(), &status);
    if (status != KL_SUCCESS)
        return failed(QStringLiteral("Error setting header Edge percent: %1"), status);

    const int type = chart.testChartType();
    // Chart types 15 to 18 bring 1 to 4 extra inks, for example 17 - 14 = 3. These are the chart's
    // own type numbers, not the engine's.
    if (type >= 15 && type <= 18) {
        const int inkCount = type - 14;
        // Names and colours stay alive until the engine has taken them.
        std::vector<std::unique_ptr<KaleonString>> names;
        std::vector<ZVCT::LabColorValue> labs;
        // The handles collected below come from the elements of this vector. Without the reserve,
        // a growing vector would move its elements and could leave earlier handles pointing at
        // destroyed ones. The names sit behind unique_ptr for the same reason: growth moves only
        // the pointers.
        labs.reserve(std::size_t(inkCount));
        QVector<ZVUniStringRef> nameHandles;
        QVector<ZVColorRef> colorHandles;
        for (int number = 1; number <= inkCount; ++number) {
            const PlusNColor ink = chart.plusNColor(number);
            names.push_back(std::make_unique<KaleonString>(ink.name()));
            nameHandles.append(names.back()->toUniString());
            labs.push_back(ink.lab);
            colorHandles.append(static_cast<ZVColorRef>(labs.back()));
        }
        ZVChartGenerationSetNChannelsColorValues(
            m_generator, nameHandles.constData(), colorHandles.constData(), inkCount, &status);
        // The inks only tint the preview: the chart stays laid out without them.
        if (status != KL_SUCCESS)
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Error setting target N Channels names and values: %1").arg(status));
    }
    return true;
}

// Changes the layout of the existing generator without rebuilding it. It makes no check for a
// generator of its own, and an image already rendered stays as it was until the next rendering.
bool TestChartWrapper::setLegacyLayout(bool legacy)
{
    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorSetInstrumentLayoutType(m_generator, legacy ? kLegacyHandHeldLayout : kHandHeldLayout, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("Error calling setting ZVTestChartGeneratorSetInstrumentLayoutType(): %1").arg(status));
        return false;
    }
    return true;
}

// Renders one page, counted from 1, of the current generator. The old bitmap goes first, so
// afterwards m_chartBitmap is set only if this call succeeded.
QPixmap TestChartWrapper::renderPage(int page, int width, int height)
{
    releaseChartBitmap();
    KLStatus status = KL_SUCCESS;
    ZVTestChartHBITMAPRef bitmap = ZVTestChartHBITMAPCreate(m_generator, page, width, height, &status);
    if (status != KL_SUCCESS) {
        if (bitmap)
            ZVTestChartHBITMAPRelease(bitmap);
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error creating image from test chart: %1").arg(status));
        return QPixmap();
    }
    // Success without a bitmap also gives a null pixmap, but without a log line.
    if (!bitmap)
        return QPixmap();
    // The engine bitmap stays with the object until the next rendering or destruction. The
    // returned pixmap has its own pixels and does not depend on it.
    m_chartBitmap = bitmap;
    return QPixmap::fromImage(imageOfBitmap(m_chartBitmap));
}

// Builds a new generator on every call, so changed chart settings take effect, then renders the
// page and copies the engine's resulting geometry into the chart.
QPixmap TestChartWrapper::createChartImage(TestChartInfo& chart, int page, int width, int height)
{
    createGenerator(chart);
    const QPixmap pixmap = renderPage(page, width, height);
    // After a failed rendering the chart keeps its former geometry. The test is on the bitmap and
    // not on the pixmap, since the values below come from the generator and not from the image.
    if (!m_chartBitmap)
        return QPixmap();
    // The engine may settle on other values than those requested, so the chart takes what the
    // generator reports. The getters read m_generator, so this has to follow createGenerator().
    chart.setPatchSizeHeightPercent(getPatchHeightPercent());
    chart.setPatchSizeHeightValueCm(getPatchHeightAbsolute());
    chart.setPatchSizeWidthPercent(getPatchWidthPercent());
    chart.setPatchSizeWidthValueCm(getPatchWidthAbsolute());
    chart.setPageHeightCm(getAbsolutePaperHeight());
    chart.setPageWidthCm(getAbsolutePaperWidth());
    chart.setNumberPatchPages(getNumberOfPages());
    chart.setNumberPatchColumns(getNumberOfColumns());
    chart.setNumberPatchRows(getNumberOfRows());
    return pixmap;
}

// Renders from the generator as it stands, without laying the chart out again. A failure replaces
// the cached pixmap with a null one. The caller gets a separate copy, so painting on it leaves the
// cache unchanged.
QPixmap TestChartWrapper::renderFirstPage(int width, int height)
{
    m_cachedPixmap = renderPage(1, width, height);
    return m_cachedPixmap.copy();
}

// Returns whether the engine wrote the files. An unknown format reaches the engine as -1 and is
// not refused here.
bool TestChartWrapper::saveChartFiles(const QString& path, int format, bool placeInScene)
{
    if (!checkGenerator())
        return false;
    KaleonString enginePath(path);
    KLStatus status = KL_SUCCESS;
    const bool saved
        = ZVTestChartSaveBitmapFilesAs(m_generator, enginePath.toUniString(), testChartImageFormat(format), &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error Saving Test Chart: %1").arg(status));
        return false;
    }
    // Placing the chart in the scene is an extra: its failure is logged but does not change the
    // result, as the files are already written. The scene name drops the folder and the last
    // suffix only, so "a/chart.v2.tif" becomes "chart.v2".
    if (saved && placeInScene && Host::HostScene::simulationEnabled())
        placeChartInScene(QFileInfo(path).completeBaseName());
    return saved;
}

// Reads the layout of every patch back from the generator and passes it on in one go. Nothing
// reaches the scene until all patches are collected, so a failure halfway leaves no partial chart
// there.
bool TestChartWrapper::placeChartInScene(const QString& name)
{
    KLStatus status = KL_SUCCESS;
    const ZVColorSpace space = ZVTestChartGeneratorGetColorSpace(m_generator, &status);
    const long count = ZVTestChartGeneratorGetPatchCount(m_generator, &status);
    QString spaceName;
    // The name is built from the distance to the 5-colour constant, giving "5CLR" to "8CLR"; this
    // needs the four constants to be consecutive. Any other space leaves the name empty and is
    // refused below.
    if (space == kZVColorSpaceRGB)
        spaceName = QStringLiteral("RGB");
    else if (space == kZVColorSpaceCMYK)
        spaceName = QStringLiteral("CMYK");
    else if (space >= kZVColorSpace5Color && space <= kZVColorSpace8Color)
        spaceName = QStringLiteral("%1CLR").arg(5 + int(space) - int(kZVColorSpace5Color));
    if (status != KL_SUCCESS || count <= 0 || spaceName.isEmpty()) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The saved chart cannot go into the virtual scene: %1").arg(status));
        return false;
    }
    QVector<Host::ScenePatchPlace> patches;
    patches.reserve(int(count));
    for (long i = 0; i < count; ++i) {
        Host::ScenePatchPlace place;
        // The 16 passed to the engine is the size of this array, so the two must change together.
        // For RGB a value of 255 is later divided by 2.55 to give 100, and 51 gives 20.
        double values[16];
        const int channels
            = ZVTestChartGeneratorGetPatch(m_generator, i, values, 16, &place.page, &place.row, &place.column, &status);
        if (channels <= 0 || status != KL_SUCCESS) {
            mainLog()->error(
                VELQUOR_LOCATION, QStringLiteral("Patch %1 of the saved chart has no place: %2").arg(i).arg(status));
            return false;
        }
        // The scene keeps every space's device values as 0..100; the engine's RGB is 0..255.
        for (int c = 0; c < channels; ++c)
            place.values.append(space == kZVColorSpaceRGB ? values[c] / 2.55 : values[c]);
        patches.append(place);
    }
    if (!Host::HostScene::placeChart(name, spaceName, patches)) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("The saved chart %1 did not reach the virtual scene").arg(name));
        return false;
    }
    return true;
}

bool TestChartWrapper::reservedQuery()
{
    return false;
}

// Asks the engine for a map of named texts and parses them into the struct. True means the map was
// obtained, not that every field was filled: a missing or unreadable entry leaves its field
// untouched, so the caller should initialise the struct first.
bool TestChartWrapper::getSheetraTestChartInfo(SheetraChartGeometry& out)
{
    if (!checkGenerator())
        return false;
    KLStatus status = KL_SUCCESS;
    ZVNameValueMapRef map = ZVChartGenerationGetSheetraTestChartInfo(m_generator, &status);
    if (!map || status != KL_SUCCESS) {
        if (map)
            ZVNameValueMapRelease(map);
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to get sheetra test chart info : %1").arg(status));
        return false;
    }
    // The type of the field selects the parser at compile time: int fields use toInt(), all others
    // toFloat(). A text such as "12.5" is therefore refused for an int field, which keeps its
    // value.
    const auto read = [map](const char* key, auto& field) {
        KaleonString name(QString::fromLatin1(key));
        KLStatus readStatus = KL_SUCCESS;
        ZVUniStringRef value = ZVNameValueMapGetValue(map, name.toUniString(), &readStatus);
        // The value stays the map's.
        if (!value || readStatus != KL_SUCCESS)
            return;
        bool ok = false;
        // The conversions from QString use the C locale, so a decimal point is understood whatever
        // the user's language settings are.
        const QString text = QString::fromUtf8(ZVUniStringToUtf8(value));
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, int>) {
            const int parsed = text.toInt(&ok);
            if (ok)
                field = parsed;
        } else {
            const float parsed = text.toFloat(&ok);
            if (ok)
                field = parsed;
        }
    };
    // The keys must match the engine's spelling exactly. A wrong key is not reported, because
    // read() skips what it cannot find.
    read("NumberOfRows", out.numberOfRows);
    read("NumberOfColumns", out.numberOfColumns);
    read("ChartSizeX", out.chartSizeX);
    read("BarSizeX", out.barSizeX);
    read("BarSizeY", out.barSizeY);
    read("DistancePaperEdgeToBar", out.distancePaperEdgeToBar);
    read("DistanceBarToFirstLine", out.distanceBarToFirstLine);
    read("MarkerDistance", out.markerDistance);
    read("PatchSizeX", out.patchSizeX);
    read("PatchSizeY", out.patchSizeY);
    read("MarkerPatchDistance", out.markerPatchDistance);
    // Only now, because the texts read above belong to the map. The fields hold parsed numbers and
    // do not need it any longer.
    ZVNameValueMapRelease(map);
    return true;
}

// Expects an engine chart number. For 13 to 16 the number is itself used as the ZVColorSpace
// value, so those enum values must keep matching the chart numbers. Numbers outside the three
// groups, 17 and 18 among them, give kZVColorSpaceUnset.
ZVColorSpace TestChartWrapper::colorSpaceOfChartKind(const int& engineChartType)
{
    const int type = engineChartType;
    if (type == 0 || (type >= 5 && type <= 12))
        return kZVColorSpaceCMYK;
    if (type >= 1 && type <= 4)
        return kZVColorSpaceRGB;
    if (type >= 13 && type <= 16)
        return ZVColorSpace(type);
    return kZVColorSpaceUnset;
}

// Tests a limit by having the engine create one and judging by the status alone. The trial object
// is released at once, and nothing is logged or stored.
bool TestChartWrapper::isInkLimitValid(int colorSpaceIndex, int inkLimit)
{
    KLStatus status = KL_SUCCESS;
    ZVInkLimitRef limit
        = ZVInkLimitCreate(colorSpaceFromIndex(TestChartColorSpace(colorSpaceIndex)), inkLimit, &status);
    if (limit)
        ZVInkLimitRelease(limit);
    return status == KL_SUCCESS;
}

// Both conditions must hold. -1 is the failure value of the queries in this class; 0 and other
// negative numbers pass.
bool TestChartWrapper::isValidResult(const void* pointer, int value)
{
    return pointer != nullptr && value != -1;
}

// Three kinds of query: checked ones log the missing generator, silent ones return -1 without a
// line, unchecked ones hand the null generator to the engine, which refuses it by its status.
namespace {
enum class Guard { Checked, Silent, Unchecked };
}

// Expands to one complete getter. Each failure returns -1 in the getter's type, so the caller
// cannot tell a missing generator from an engine error. Text must be a string literal containing
// %1, as QStringLiteral() accepts nothing else. Keep // comments out of the body: the backslashes
// join the lines, and the rest would be commented out.
#define CHART_QUERY(Type, Name, Call, GuardKind, Text)                                                                 \
    Type TestChartWrapper::Name()                                                                                      \
    {                                                                                                                  \
        if (GuardKind == Guard::Checked && !checkGenerator())                                                          \
            return Type(-1);                                                                                           \
        if (GuardKind == Guard::Silent && !m_generator)                                                                \
            return Type(-1);                                                                                           \
        KLStatus status = KL_SUCCESS;                                                                                  \
        const Type value = Type(Call(m_generator, &status));                                                           \
        if (status != KL_SUCCESS) {                                                                                    \
            mainLog()->error(VELQUOR_LOCATION, QStringLiteral(Text).arg(status));                                      \
            return Type(-1);                                                                                           \
        }                                                                                                              \
        return value;                                                                                                  \
    }

// Every call asks the engine anew, so the values follow the current generator. createChartImage()
// copies nine of these into the chart. Only the page and strip counts are silent, so they can be
// asked before any chart exists without filling the log.
CHART_QUERY(double, getPatchHeightPercent, ZVTestChartGeneratorGetPatchHeightPercent, Guard::Checked,
    "Error getting percent patch height: %1")
CHART_QUERY(double, getPatchHeightAbsolute, ZVTestChartGeneratorGetPatchHeightAbsolute, Guard::Checked,
    "Error getting Absolute patch height: %1")
CHART_QUERY(double, getPatchWidthPercent, ZVTestChartGeneratorGetPatchWidthPercent, Guard::Checked,
    "Error getting percent patch width: %1")
CHART_QUERY(double, getPatchWidthAbsolute, ZVTestChartGeneratorGetPatchWidthAbsolute, Guard::Checked,
    "Error getting Absolute patch width: %1")
CHART_QUERY(double, getAbsolutePaperHeight, ZVTestChartGeneratorGetAbsolutePaperHeight, Guard::Checked,
    "Error getting absolute paper height: %1")
CHART_QUERY(double, getAbsolutePaperWidth, ZVTestChartGeneratorGetAbsolutePaperWidth, Guard::Checked,
    "Error getting absolute paper width: %1")
CHART_QUERY(double, getPrintablePaperHeight, ZVTestChartGeneratorGetPrintablePaperHeight, Guard::Checked,
    "Error getting printable paper height: %1")
CHART_QUERY(double, getPrintablePaperWidth, ZVTestChartGeneratorGetPrintablePaperWidth, Guard::Checked,
    "Error getting printable paper width: %1")
CHART_QUERY(int, getNumberOfPages, ZVTestChartGeneratorGetNumberOfPages, Guard::Silent,
    "Error getting number of pages. Error: %1")
CHART_QUERY(int, getStripCount, ZVTestChartGeneratorGetStripCount, Guard::Silent, "Error getting strip count: %1")
CHART_QUERY(int, getNumberOfColumns, ZVTestChartGeneratorGetNumberPatchColumns, Guard::Checked,
    "Error getting number of columns: %1")
CHART_QUERY(
    int, getNumberOfRows, ZVTestChartGeneratorGetNumberPatchRows, Guard::Checked, "Error getting number of rows: %1")
CHART_QUERY(int, getMaximumNumberOfRows, ZVTestChartGeneratorGetMaximumNumberPatchRows, Guard::Checked,
    "Error getting maximum number of rows: %1")
CHART_QUERY(int, getHeaderEdgePercent, ZVChartGeneratorGetHeaderEdgePercent, Guard::Checked,
    "Error getting header edge percent: %1")
CHART_QUERY(double, getHeaderEdgeAbsolute, ZVTestChartGeneratorGetHeaderEdgeAbsolute, Guard::Checked,
    "Error getting absolute header edge: %1")
CHART_QUERY(double, getMinimumHeaderEdgeSize, ZVTestChartGeneratorGetMinimumHeaderEdgeSize, Guard::Unchecked,
    "Error getting minimum header edge size: %1")
CHART_QUERY(double, getMaximumHeaderEdgeSize, ZVTestChartGeneratorGetMaximumHeaderEdgeSize, Guard::Unchecked,
    "Error getting maximum header edge size: %1")
CHART_QUERY(double, getMinimalPatchWidth, ZVTestChartGeneratorGetMinimalPatchWidth, Guard::Unchecked,
    "Unable to retrieve minimum patch width. zvStatus: %1")
CHART_QUERY(double, getMaximumPatchWidth, ZVTestChartGeneratorGetMaximumPatchWidth, Guard::Unchecked,
    "Unable to retrieve Maximum patch width. zvStatus: %1")
CHART_QUERY(double, getMinimalPatchHeight, ZVTestChartGeneratorGetMinimalPatchHeight, Guard::Unchecked,
    "Unable to retrieve minimum patch height. zvStatus: %1")
CHART_QUERY(double, getMaximumPatchHeight, ZVTestChartGeneratorGetMaximumPatchHeight, Guard::Unchecked,
    "Unable to retrieve Maximum patch height. zvStatus: %1")

#undef CHART_QUERY

int TestChartWrapper::getPaperOrientation()
{
    // Written out because the result needs a conversion the macro does not offer: the engine's
    // number goes through orientationFromInt(), as it does on the way in from setupGenerator().
    if (!checkGenerator())
        return -1;
    KLStatus status = KL_SUCCESS;
    const int orientation = ZVTestChartGeneratorGetPaperOrientation(m_generator, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error getting paper orientation: %1").arg(status));
        return -1;
    }
    return orientationFromInt(orientation);
}

int TestChartWrapper::getDimensionsUnit()
{
    if (!checkGenerator())
        return -1;
    KLStatus status = KL_SUCCESS;
    const int unit = ZVTestChartGeneratorGetDimensionsUnit(m_generator, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Error getting dimension units: %1").arg(status));
        return -1;
    }
    // The result can be -1 for three reasons: no generator, an engine error or a unit code other
    // than 0 and 1. The last one leaves no log line.
    return checkedUnitCode(unit);
}

namespace {
enum class Margin { Top, Bottom, Left, Right };

// The engine delivers all four margins in one call, and this picks the one wanted. The generator
// is not checked here; the four getters do that first. The text needs a %1 for the status.
double marginOf(ZVTestChartGeneratorRef generator, Margin which, const char* text)
{
    double top = 0, bottom = 0, left = 0, right = 0;
    KLStatus status = KL_SUCCESS;
    ZVTestChartGeneratorGetPrintMargins(generator, &top, &bottom, &left, &right, &status);
    if (status != KL_SUCCESS) {
        mainLog()->error(VELQUOR_LOCATION, QString::fromLatin1(text).arg(status));
        return -1.0;
    }
    switch (which) {
    case Margin::Top:
        return top;
    case Margin::Bottom:
        return bottom;
    case Margin::Left:
        return left;
    case Margin::Right:
        return right;
    }
    // Reached only by a value outside the enum. The switch has no default, so that a compiler can
    // warn when a new margin is not handled.
    return -1.0;
}
} // namespace

// Like its three siblings, returns -1.0 when there is no generator or the engine fails. Nothing is
// cached, so reading all four margins makes four engine calls.
double TestChartWrapper::getTopMargin()
{
    return checkGenerator() ? marginOf(m_generator, Margin::Top, "Error getting top margin: %1") : -1.0;
}

double TestChartWrapper::getBottomMargin()
{
    return checkGenerator() ? marginOf(m_generator, Margin::Bottom, "Error getting bottom margin: %1") : -1.0;
}

double TestChartWrapper::getLeftMargin()
{
    return checkGenerator() ? marginOf(m_generator, Margin::Left, "Error getting left margin: %1") : -1.0;
}

double TestChartWrapper::getRightMargin()
{
    return checkGenerator() ? marginOf(m_generator, Margin::Right, "Error getting right margin: %1") : -1.0;
}
