// The reads a printer profile's parameters are read back with (black generation, illuminants),
// the progress control's extra reference and scripted values, and saving an edited profile elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>

#include "EngineTestSupport.h"
#include "Kaleon/KLProfile.h"
#include "UnwrittenFiles.h"

namespace {

// unique_ptr calls the deleter just for a non-null pointer, so a failed creation held in Black
// never reaches the release.
struct BlackDeleter {
    void operator()(_ZVBlackGeneration* b) const { ZVBlackGenerationRelease(b); }
};
using Black = std::unique_ptr<_ZVBlackGeneration, BlackDeleter>;

struct IlluminantDeleter {
    void operator()(_ZVIlluminant* i) const { ZVIlluminantRelease(i); }
};
using Illuminant = std::unique_ptr<_ZVIlluminant, IlluminantDeleter>;

// An empty vector goes in as a null pointer, since data() of an empty vector need not be null. The
// point count comes from x alone, so y must be at least as long. The status is checked with EXPECT
// because ASSERT returns without a value and cannot be used in a function that returns one; the
// caller gets the handle even after a failure.
Black makeBlack(bool maximum, const std::vector<double>& x, const std::vector<double>& y, int type)
{
    KLStatus st = -1;
    // The fixed true and 40.0 are the values BlackGenerationReads expects back as the intelligent
    // black flag and the black width.
    Black b(ZVBlackGenerationCreate(maximum, true, 40.0, x.empty() ? nullptr : x.data(), y.empty() ? nullptr : y.data(),
        long(x.size()), type, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    return b;
}

class ProfileReadsTest : public EngineTest { };

// The colour space of the profile the engine reads at path; unset when it reads none.
ZVColorSpace spaceOf(const QString& path)
{
    // The status is dropped: callers compare the colour space alone, and a profile that cannot be
    // read shows up as kZVColorSpaceUnset, which differs from both spaces used here.
    String name(ZVUniStringCreate(path.toUtf8().constData()));
    KLStatus st = -1;
    _ZVProfile* profile = ZVProfileFromPathCreate(name.get(), &st);
    // The space is taken before the release below, as the handle may not be used after it.
    const ZVColorSpace space = profile ? ZVProfileGetColorSpace(profile, &st) : kZVColorSpaceUnset;
    ZVProfileRelease(profile);
    return space;
}

} // namespace

TEST_F(ProfileReadsTest, BlackGenerationReads)
{
    // maximum and curveType go into the creation; blackType is what the read must give back for
    // that pair.
    struct Row {
        bool maximum;
        std::vector<double> x, y;
        int curveType;
        int blackType;
    };
    // The last two rows both pass curve type -1 and differ just in maximum, which alone turns the
    // black type from 2 into 1. With a curve type of 3 or 4 the black type is 0, whether or not
    // points are given.
    const Row rows[] = {
        { false, { 0, 30, 100 }, { 0, 0, 90 }, 4, 0 },
        { false, {}, {}, 3, 0 },
        { true, {}, {}, -1, 1 },
        { false, {}, {}, -1, 2 },
    };
    for (const Row& r : rows) {
        Black black = makeBlack(r.maximum, r.x, r.y, r.curveType);
        KLStatus st = -1;
        EXPECT_EQ(ZVBlackGenerationGetBlackType(black.get(), &st), r.blackType);
        EXPECT_TRUE(ZVBlackGenerationGetIsIntelligentBlackEnabled(black.get(), &st));
        EXPECT_DOUBLE_EQ(ZVBlackGenerationGetBlackWidth(black.get(), &st), 40.0);
        const long n = ZVBlackGenerationGetCurveNumberOfPoints(black.get(), &st);
        // ASSERT, not EXPECT: n sizes the buffers and bounds the loop below, so a wrong count must
        // end the test here.
        ASSERT_EQ(n, long(r.x.size()));
        // One element more than needed keeps data() a real pointer when n is 0, as in the three
        // rows without points. The call is then tested with a count of zero rather than with null
        // buffers.
        std::vector<double> x(size_t(n) + 1), y(size_t(n) + 1);
        ZVBlackGenerationGetCurvePoints(black.get(), x.data(), y.data(), n, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        for (long i = 0; i < n; ++i)
            EXPECT_EQ(x[size_t(i)], r.x[size_t(i)]);
    }

    // Null handles and injected failures: each read reports a status and gives its fallback.
    Black black = makeBlack(false, { 0, 100 }, { 0, 100 }, 8);
    // Each lambda drops the read's result so that reads of different return types fit one
    // signature. The name is also the key under which KLTestFailNextCall injects the failure, so
    // it must match the function its lambda calls.
    const std::pair<const char*, std::function<void(ZVBlackGenerationRef, KLStatus*)>> reads[] = {
        { "ZVBlackGenerationGetBlackType",
            [](ZVBlackGenerationRef b, KLStatus* s) { ZVBlackGenerationGetBlackType(b, s); } },
        { "ZVBlackGenerationGetIsIntelligentBlackEnabled",
            [](ZVBlackGenerationRef b, KLStatus* s) { ZVBlackGenerationGetIsIntelligentBlackEnabled(b, s); } },
        { "ZVBlackGenerationGetBlackWidth",
            [](ZVBlackGenerationRef b, KLStatus* s) { ZVBlackGenerationGetBlackWidth(b, s); } },
        { "ZVBlackGenerationGetCurveNumberOfPoints",
            [](ZVBlackGenerationRef b, KLStatus* s) { ZVBlackGenerationGetCurveNumberOfPoints(b, s); } },
        { "ZVBlackGenerationGetCurvePoints",
            [](ZVBlackGenerationRef b, KLStatus* s) {
                // The arrays must hold as many elements as the count of 4 passed with them; the
                // curve read here has two points.
                double x[4], y[4];
                ZVBlackGenerationGetCurvePoints(b, x, y, 4, s);
            } },
    };
    for (const auto& read : reads) {
        // The status starts as success, so the error expected afterwards can only have been
        // written by the call. Before the last read it starts as -1 for the opposite reason:
        // success must be written too.
        KLStatus st = KL_SUCCESS;
        read.second(nullptr, &st);
        EXPECT_EQ(st, KL_INVALID_HANDLE) << read.first;
        // Armed after the null-handle call, so that the failure falls to the read of the valid
        // handle. It lasts for one call: the third read of the same handle must succeed again.
        KLTestFailNextCall(read.first, KL_MATH_ERROR);
        st = KL_SUCCESS;
        read.second(black.get(), &st);
        EXPECT_EQ(st, KL_MATH_ERROR) << read.first;
        st = -1;
        read.second(black.get(), &st);
        EXPECT_EQ(st, KL_SUCCESS) << read.first;
    }
    KLStatus st = KL_SUCCESS;
    // The fallback of -1 lies outside the 0, 1 and 2 that the rows above get from valid handles,
    // so a caller can tell it from a real type.
    EXPECT_EQ(ZVBlackGenerationGetBlackType(nullptr, &st), -1);
}

TEST_F(ProfileReadsTest, IlluminantReads)
{
    KLStatus st = -1;
    Illuminant daylight(ZVIlluminantCreateForDaylight(6500.0, &st));
    // The reads below need a real handle, so a failed creation ends the test here.
    ASSERT_TRUE(daylight);
    EXPECT_EQ(ZVIlluminantGetType(daylight.get(), &st), kZVIlluminantDaylight);
    EXPECT_DOUBLE_EQ(ZVIlluminantGetCCT(daylight.get(), &st), 6500.0);
    Illuminant d50(ZVIlluminantCreateForStandard(kZVIlluminantD50, &st));
    EXPECT_EQ(ZVIlluminantGetType(d50.get(), &st), kZVIlluminantD50);
    Color curve(ZVIlluminantGetIlluminantCurve(d50.get(), &st));
    EXPECT_EQ(st, KL_SUCCESS);
    ASSERT_TRUE(curve);

    // The three reads return different types, so the call is picked by name. Every pass must make
    // the call it armed, or the failure would stay pending for a later one. The curve read must
    // also return null when it fails.
    for (const char* call : { "ZVIlluminantGetType", "ZVIlluminantGetCCT", "ZVIlluminantGetIlluminantCurve" }) {
        KLTestFailNextCall(call, KL_BAD_VALUE);
        st = KL_SUCCESS;
        if (std::string(call) == "ZVIlluminantGetType")
            ZVIlluminantGetType(daylight.get(), &st);
        else if (std::string(call) == "ZVIlluminantGetCCT")
            ZVIlluminantGetCCT(daylight.get(), &st);
        else
            EXPECT_EQ(ZVIlluminantGetIlluminantCurve(daylight.get(), &st), nullptr);
        EXPECT_EQ(st, KL_BAD_VALUE) << call;
    }
    // The loop leaves KL_BAD_VALUE in st, and each null-handle call below leaves its own error.
    // Without a reset to success before each call, EXPECT_NE would pass on a stale status.
    st = KL_SUCCESS;
    ZVIlluminantGetType(nullptr, &st);
    EXPECT_NE(st, KL_SUCCESS);
    st = KL_SUCCESS;
    ZVIlluminantGetCCT(nullptr, &st);
    EXPECT_NE(st, KL_SUCCESS);
    st = KL_SUCCESS;
    EXPECT_EQ(ZVIlluminantGetIlluminantCurve(nullptr, &st), nullptr);
    EXPECT_NE(st, KL_SUCCESS);
}

TEST_F(ProfileReadsTest, ProgressReferenceAndScript)
{
    KLStatus st = -1;
    ZVProgressControlRef control = ZVProgressControlObjectCreate(100, &st);
    ASSERT_TRUE(control);
    // Taken while the control is alive, so the count includes it. Retain plus the creator's
    // release must leave it unchanged, and the last release must bring it to alive - 1.
    const long alive = KLTestLiveHandleCount();
    // The extra reference keeps the control readable after its creator let go.
    ZVProgressControlRetain(control);
    // This gives up the creator's reference; the one from the retain above is given up at the end
    // of the test. Reads in between depend on that second reference.
    ZVProgressControlObjectRelease(control);
    EXPECT_EQ(KLTestLiveHandleCount(), alive);
    EXPECT_EQ(ZVProgressControlGetCurrentValue(control, &st), 0);
    EXPECT_EQ(st, KL_SUCCESS);
    // A null retain must be harmless: it may add no handle, or the final count of alive - 1 would
    // not hold.
    ZVProgressControlRetain(nullptr);

    const int script[] = { 10, 40, 30 };
    // Each read takes the next scripted value. After the three values the fourth read falls back
    // to the control's own 0. The step from 40 down to 30 shows that a falling value is passed on
    // as it is.
    KLTestScriptProgressValues(script, 3);
    for (int expected : { 10, 40, 30, 0 })
        EXPECT_EQ(ZVProgressControlGetCurrentValue(control, &st), expected);
    KLTestScriptProgressValues(script, 3);
    // A null script of length 0 drops the one just set; otherwise the next read would give 10
    // instead of 0.
    KLTestScriptProgressValues(nullptr, 0);
    EXPECT_EQ(ZVProgressControlGetCurrentValue(control, &st), 0);
    ZVProgressControlObjectRelease(control);
    EXPECT_EQ(KLTestLiveHandleCount(), alive - 1);
}

TEST_F(ProfileReadsTest, EditedProfileSavedToAnotherPath)
{
    QTemporaryDir dir;
    const QString source = QDir(dir.path()).filePath(QStringLiteral("source.icc"));
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("copy.icc"));
    // The edit works on a copy in the temporary folder, so the built profile that other tests read
    // stays as it is.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"), source));
    KLStatus st = -1;
    String sourcePath(ZVUniStringCreate(source.toUtf8().constData()));
    String copyPath(ZVUniStringCreate(copy.toUtf8().constData()));
    _ZVEditableICCProfile* profile = ZVEditableICCProfileFromPathCreate(sourcePath.get(), &st);
    ASSERT_TRUE(profile);
    Color white = makeColor({ 95.0, 100.0, 108.0 }, kZVColorSpaceXYZ);
    // The array borrows the handle: white still owns the colour and has to outlive the call that
    // sets the tag.
    ZVColorRef colors[1] = { white.get() };
    ZVEditableICCProfileSetXYZTagValues(profile, "wtpt", colors, 1, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVEditableICCProfileSaveToPath(profile, copyPath.get(), &st);
    EXPECT_EQ(st, KL_SUCCESS);
    // A null path and a null profile are told apart by their status, each tried with the other
    // argument valid.
    ZVEditableICCProfileSaveToPath(profile, nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_PTR);
    ZVEditableICCProfileSaveToPath(nullptr, copyPath.get(), &st);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    ZVEditableICCProfileRelease(profile);

    // Reading the copy through a new handle shows that the edit reached the file, not just the
    // memory of the first handle.
    _ZVEditableICCProfile* reread = ZVEditableICCProfileFromPathCreate(copyPath.get(), &st);
    ASSERT_TRUE(reread);
    unsigned long count = 0;
    ZVColorRef* values = ZVEditableICCProfileGetXYZTagValues(reread, "wtpt", &count, &st);
    // values[0] is read below, so the count has to be settled first.
    ASSERT_EQ(count, 1u);
    // ICC XYZ tags hold fixed-point numbers, so the value comes back rounded and is compared with
    // a tolerance.
    EXPECT_NEAR(coordsOf(values[0])[0], 95.0, 0.01);
    ZVColorArrayRelease(values, count);
    ZVEditableICCProfileRelease(reread);
}

// While a profile file is held, every read of its path (spelled otherwise, or through a link, on any
// thread) takes the held bytes and opens nothing, also when another file is renamed over the path;
// other paths, and the path after the release, are read from the disk.
TEST_F(ProfileReadsTest, AHeldProfileIsReadFromItsBytesUntilReleased)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString held = QDir(dir.path()).filePath(QStringLiteral("held.icc"));
    const QString other = QDir(dir.path()).filePath(QStringLiteral("other.icc"));
    const QString link = QDir(dir.path()).filePath(QStringLiteral("link.icc"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"), held));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), other));
    ASSERT_TRUE(QFile::link(held, link));
    // The folder has to exist for "sub/../held.icc" to name a file; the "none/.." path further
    // down is the counterpart without one.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFile file(held);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    KLStatus st = -1;
    String heldName(ZVUniStringCreate(held.toUtf8().constData()));
    ZVProfileHoldRef hold = ZVProfileHoldCreate(heldName.get(), file.handle(), bytes.constData(), bytes.size(), &st);
    ASSERT_TRUE(hold);
    EXPECT_EQ(st, KL_SUCCESS);
    // Set up after the test's own open and read of the file, so that the count covers just what
    // the engine opens.
    VelquorTest::OpenWatch opens(QFile::encodeName(held).toStdString());
    const QString spelled[] = { held, dir.path() + QStringLiteral("/./held.icc"),
        dir.path() + QStringLiteral("//held.icc"), dir.path() + QStringLiteral("/sub/../held.icc"), link };
    for (const QString& path : spelled)
        EXPECT_EQ(spaceOf(path), kZVColorSpaceRGB) << path.toStdString();
    EXPECT_EQ(opens.opens(), 0);
    // Through a folder that is not there, the path names no file.
    EXPECT_EQ(spaceOf(dir.path() + QStringLiteral("/none/../held.icc")), kZVColorSpaceUnset);
    const QString renamed = QDir(dir.path()).filePath(QStringLiteral("renamed.icc"));
    ASSERT_TRUE(QFile::copy(other, renamed));
    // From here the path names a CMYK file on the disk while the hold has the RGB bytes, so the
    // colour space tells which of the two a read took.
    ASSERT_EQ(std::rename(QFile::encodeName(renamed).constData(), QFile::encodeName(held).constData()), 0);
    EXPECT_EQ(spaceOf(held), kZVColorSpaceRGB) << "the file renamed over the path is not read";
    ZVColorSpace onThread = kZVColorSpaceUnset;
    std::thread reader([&] { onThread = spaceOf(held); });
    // Joined before onThread is compared, so the write is finished and visible. It started as
    // unset, so a failed read on the thread would show.
    reader.join();
    EXPECT_EQ(onThread, kZVColorSpaceRGB);
    EXPECT_EQ(spaceOf(other), kZVColorSpaceCMYK);
    ZVProfileHoldRelease(hold);
    EXPECT_EQ(spaceOf(held), kZVColorSpaceCMYK);

    // A second name of the file held (a hard link) is that file: it takes the bytes held.
    QFile now(held);
    // The path now names the CMYK file renamed over it, while bytes still has the RGB content read
    // earlier. Holding this descriptor with those bytes is deliberate: RGB from the second name
    // can only come from the hold, as the disk would give CMYK.
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    hold = ZVProfileHoldCreate(heldName.get(), now.handle(), bytes.constData(), bytes.size(), &st);
    ASSERT_TRUE(hold);
    const QString second = QDir(dir.path()).filePath(QStringLiteral("second.icc"));
    ASSERT_EQ(::link(QFile::encodeName(held).constData(), QFile::encodeName(second).constData()), 0);
    EXPECT_EQ(spaceOf(second), kZVColorSpaceRGB);
    ZVProfileHoldRelease(hold);

    // Refused: no path, bytes missing, no file read, more than a profile may hold (not read).
    EXPECT_FALSE(ZVProfileHoldCreate(nullptr, now.handle(), bytes.constData(), bytes.size(), &st));
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_FALSE(ZVProfileHoldCreate(heldName.get(), now.handle(), nullptr, 4, &st));
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_FALSE(ZVProfileHoldCreate(heldName.get(), -1, bytes.constData(), bytes.size(), &st));
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    // The size claimed is one byte over the limit and far more than the buffer has, so it must be
    // refused before the bytes are touched. The status differs from that of the bad parameters
    // above.
    EXPECT_FALSE(
        ZVProfileHoldCreate(heldName.get(), now.handle(), bytes.constData(), ZVProfileLargestFileBytes() + 1, &st));
    EXPECT_EQ(st, KL_NOT_VALID_ICC);
    ZVProfileHoldRelease(nullptr);
}

// A path is the held one by the file it names, not by its spelling: through a link to a folder
// elsewhere, "d/via/../p.icc" names "e/p.icc", not "d/p.icc", whichever of the two is held.
TEST_F(ProfileReadsTest, AHeldProfileIsTheFileItsPathNamesThroughLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("d")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("e/sub")));
    // "d/via" leads to "e/sub", whose parent is "e". The system therefore takes "d/via/.." to "e",
    // while shortening the text alone would give "d".
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("e/sub")), root.filePath(QStringLiteral("d/via"))));
    const QString inD = root.filePath(QStringLiteral("d/p.icc"));
    const QString inE = root.filePath(QStringLiteral("e/p.icc"));
    const QString throughLink = root.filePath(QStringLiteral("d/via/../p.icc"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), inD));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"), inE));
    // Checked before anything is held: the disk itself must resolve the path to the RGB file in
    // "e", or the cases below would prove nothing.
    ASSERT_EQ(spaceOf(throughLink), kZVColorSpaceRGB);
    // same is another way to the held file and must take its bytes; other is the file that a
    // comparison of shortened spellings would confuse with it.
    const struct {
        const char* what;
        QString held;
        QString same;
        QString other;
        ZVColorSpace otherSpace;
    } cases[] = {
        { "held through the link", throughLink, inE, inD, kZVColorSpaceCMYK },
        { "held in d", inD, QDir::cleanPath(inD), throughLink, kZVColorSpaceRGB },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(c.held);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // There are just two profiles, one of each space, so the held one has whichever space the
        // other has not: CMYK for other means RGB is held.
        const ZVColorSpace heldSpace = c.otherSpace == kZVColorSpaceCMYK ? kZVColorSpaceRGB : kZVColorSpaceCMYK;
        KLStatus st = -1;
        String heldName(ZVUniStringCreate(c.held.toUtf8().constData()));
        ZVProfileHoldRef hold
            = ZVProfileHoldCreate(heldName.get(), file.handle(), bytes.constData(), bytes.size(), &st);
        ASSERT_TRUE(hold);
        // The watches need the real files, so links are resolved first: for "d/via/../p.icc" that
        // is "e/p.icc". They are set up after the test's own read, which would otherwise count as
        // an open.
        VelquorTest::OpenWatch heldOpens(QFile::encodeName(QFileInfo(c.same).canonicalFilePath()).toStdString());
        VelquorTest::OpenWatch otherOpens(QFile::encodeName(QFileInfo(c.other).canonicalFilePath()).toStdString());
        EXPECT_EQ(spaceOf(c.held), heldSpace);
        EXPECT_EQ(spaceOf(c.same), heldSpace);
        EXPECT_EQ(heldOpens.opens(), 0) << "the held file is read from its bytes";
        EXPECT_EQ(spaceOf(c.other), c.otherSpace) << "another file is read from the disk";
        // At least one open, as the number of times the engine opens a file for a single read is
        // not part of the rule.
        EXPECT_GE(otherOpens.opens(), 1);
        ZVProfileHoldRelease(hold);
    }
}

// The hold is of the file its descriptor read, whatever the path names by the time it is made: a
// file renamed over the path between the read and the hold is read from the disk by its other name,
// and a dropped link repointed after the hold keeps the task's reads of the link on the file read.
TEST_F(ProfileReadsTest, AHoldIsOfTheFileItsDescriptorRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    const QString rgb = root.filePath(QStringLiteral("rgb.icc"));
    const QString cmyk = root.filePath(QStringLiteral("cmyk.icc"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"), rgb));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc"), cmyk));
    const QString dropped = root.filePath(QStringLiteral("dropped.icc"));
    const QString otherName = root.filePath(QStringLiteral("other-name.icc"));
    const QString link = root.filePath(QStringLiteral("link.icc"));
    // rename replaces the target in one step and acts on a link itself, not on the file it leads
    // to.
    const auto renameOver = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    // A link cannot be made under a name already taken, so it is made under a spare name and
    // renamed into place. The same step thus serves for the first link and for repointing it.
    const auto linkTo = [&](const QString& target) {
        const QString made = root.filePath(QStringLiteral("made-link"));
        return QFile::link(target, made) && renameOver(made, link);
    };
    // Afterwards both names lead to one file, and from keeps its name, so the file the path now
    // names can still be read by another one.
    const auto hardLinkOver = [&](const QString& from, const QString& to) {
        const QString made = root.filePath(QStringLiteral("made-name"));
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(made).constData()) == 0
            && renameOver(made, to);
    };
    const auto yes = [] { return true; };
    // The three steps run around the read and the hold. In the first case the path changes from
    // RGB to CMYK before the hold is made; in the second it does so after. Both end with RGB held
    // and CMYK on the disk under the path.
    const struct {
        const char* what;
        QString path;
        std::function<bool()> beforeRead, beforeHold, afterHold;
        QString elsewhere; // another name of the file the path names at the end: read from the disk
    } cases[] = {
        { "a file renamed over the path between the read and the hold", dropped,
            [&] { return QFile::copy(rgb, dropped) && QFile::copy(cmyk, otherName); },
            [&] { return hardLinkOver(otherName, dropped); }, yes, otherName },
        { "a link repointed after the hold", link, [&] { return linkTo(rgb); }, yes, [&] { return linkTo(cmyk); },
            cmyk },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.beforeRead());
        // The page's read, through the path as it is at the drop.
        QFile file(c.path);
        // The open descriptor stays with the file it opened, whatever is later renamed over the
        // path. This is what lets the hold below be tied to the file read.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_FALSE(bytes.isEmpty());
        // Has to come after the bytes are read and before the hold is made, as that gap is what
        // the first case tests.
        ASSERT_TRUE(c.beforeHold());
        KLStatus st = -1;
        String name(ZVUniStringCreate(c.path.toUtf8().constData()));
        ZVProfileHoldRef hold = ZVProfileHoldCreate(name.get(), file.handle(), bytes.constData(), bytes.size(), &st);
        ASSERT_TRUE(hold);
        ASSERT_TRUE(c.afterHold());
        EXPECT_EQ(spaceOf(c.path), kZVColorSpaceRGB) << "the task's reads of the path keep to the file read";
        // In the first case this name and the held path lead to the same CMYK file on the disk,
        // yet just the path takes the held bytes.
        EXPECT_EQ(spaceOf(c.elsewhere), kZVColorSpaceCMYK) << "another file's own name is not the file read";
        ZVProfileHoldRelease(hold);
        // With the hold gone, the path gives what it names on the disk, which shows that the
        // change of file did take place.
        EXPECT_EQ(spaceOf(c.path), kZVColorSpaceCMYK);
    }
}
