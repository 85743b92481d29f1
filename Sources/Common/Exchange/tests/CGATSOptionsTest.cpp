/*
 * The CGATS options are checked as a record in memory and as an INI store on disk. Tests change a
 * CGATSOptionsInfo, pass it through CGATSWrapper::saveOptions or loadOptions, and compare the
 * result as a plain Values copy. The tests that use the store share one path, so the fixture
 * deletes that file before each test. Damaged or unreadable stores are written as raw text, and
 * the log is watched for the lines they cause.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "CGATSOptionsInfo.h"
#include "CGATSWrapper.h"
#include "Customization.h"
#include "LogFileWatch.h"

namespace {

// A plain copy of the eighteen option values, so that two records can be compared in one step
// without their QObject part.
struct Values {
    int version, condition, illuminant, observer;
    bool sampleId, sampleName, locationCode, xyz, xyY, ink, lab, lch, spectrum, density, minusPaper, period, scale01,
        range380;
};

Values valuesOf(const CGATSOptionsInfo& o)
{
    // The values are matched to the fields of Values by position. Swapping two flags here would
    // still compile and would compare the wrong options.
    return { o.SelectedCGATSVersion, o.SelectedMeasurementCondition, o.cieIlluminant, o.cieObserver, o.WriteSampleID,
        o.WriteSAMPLE_NAME, o.WriteSAMPLE_NAMELocationCode, o.WriteXYZ, o.WritexyY, o.WriteInkColorValues, o.WriteLab,
        o.WriteLch, o.WriteSpectrum, o.WriteDensity, o.WriteMinusPaper, o.UsePeriodSeparator, o.Use0_1Scale,
        o.Use380_730Range };
}

bool operator==(const Values& a, const Values& b)
{
    return a.version == b.version && a.condition == b.condition && a.illuminant == b.illuminant
        && a.observer == b.observer && a.sampleId == b.sampleId && a.sampleName == b.sampleName
        && a.locationCode == b.locationCode && a.xyz == b.xyz && a.xyY == b.xyY && a.ink == b.ink && a.lab == b.lab
        && a.lch == b.lch && a.spectrum == b.spectrum && a.density == b.density && a.minusPaper == b.minusPaper
        && a.period == b.period && a.scale01 == b.scale01 && a.range380 == b.range380;
}

// Every value turned away from its constructor default.
void flipAll(CGATSOptionsInfo& o)
{
    // The four numbers differ from 0, -1, 1 and 0 in kConstructed. The flags are inverted, so
    // calling this twice would bring them back to where they were.
    o.SelectedCGATSVersion = 4;
    o.SelectedMeasurementCondition = 2;
    o.cieIlluminant = 7;
    o.cieObserver = 1;
    o.WriteSampleID = !o.WriteSampleID;
    o.WriteSAMPLE_NAME = !o.WriteSAMPLE_NAME;
    o.WriteSAMPLE_NAMELocationCode = !o.WriteSAMPLE_NAMELocationCode;
    o.WriteXYZ = !o.WriteXYZ;
    o.WritexyY = !o.WritexyY;
    o.WriteInkColorValues = !o.WriteInkColorValues;
    o.WriteLab = !o.WriteLab;
    o.WriteLch = !o.WriteLch;
    o.WriteSpectrum = !o.WriteSpectrum;
    o.WriteDensity = !o.WriteDensity;
    o.WriteMinusPaper = !o.WriteMinusPaper;
    o.UsePeriodSeparator = !o.UsePeriodSeparator;
    o.Use0_1Scale = !o.Use0_1Scale;
    o.Use380_730Range = !o.Use380_730Range;
}

// In field order: version 0, condition -1, illuminant 1, observer 0, then the fourteen flags from
// sampleId to range380.
const Values kConstructed { 0, -1, 1, 0, true, true, true, false, false, true, false, false, true, false, false, true,
    true, true };

class CGATSOptionsTest : public testing::Test {
protected:
    void SetUp() override { QFile::remove(CGATSWrapper::optionsStorePath()); }
    void writeStoreText(const QByteArray& text)
    {
        const QString path = CGATSWrapper::optionsStorePath();
        // QFile does not create folders, so the folder of the store has to exist before the file
        // is opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray storeText()
    {
        QFile file(CGATSWrapper::optionsStorePath());
        // A missing store reads as empty bytes, the same as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(CGATSOptionsTest, FreshRecordHoldsTheConstructorDefaults)
{
    const CGATSOptionsInfo options;
    EXPECT_TRUE(valuesOf(options) == kConstructed);
}

TEST_F(CGATSOptionsTest, AssignmentCopiesAllEighteenValuesAndNothingOfTheObject)
{
    // QObject itself cannot be assigned, so the record's own assignment has to carry the values
    // over. Name and parent are set differently on the two sides to show that they stay with the
    // target.
    QObject owner;
    CGATSOptionsInfo source;
    source.setObjectName("source");
    flipAll(source);
    CGATSOptionsInfo copy;
    copy.setParent(&owner);
    copy.setObjectName("copy");

    copy = source;
    EXPECT_TRUE(valuesOf(copy) == valuesOf(source));
    EXPECT_EQ(copy.objectName(), "copy");
    EXPECT_EQ(copy.parent(), &owner);
    copy.setParent(nullptr);
}

TEST_F(CGATSOptionsTest, FirstUseReadsTheCustomDialectAndTheConstructorFlags)
{
    ASSERT_FALSE(QFileInfo::exists(CGATSWrapper::optionsStorePath()));
    CGATSOptionsInfo options;
    options.cieIlluminant = 7;
    options.cieObserver = 1;
    CGATSWrapper::loadOptions(options);

    Values expected = kConstructed;
    // Loading gives 2 for a missing version key, not the 0 a fresh record starts with, so an
    // absent store still changes the record.
    expected.version = 2;
    expected.illuminant = 7; // never stored, so left as it was
    expected.observer = 1;
    EXPECT_TRUE(valuesOf(options) == expected);
    EXPECT_FALSE(QFileInfo::exists(CGATSWrapper::optionsStorePath())) << "reading creates no store";
}

TEST_F(CGATSOptionsTest, SavedStoreHoldsExactlyTheSixteenTopLevelKeysAndReadsBack)
{
    CGATSOptionsInfo saved;
    flipAll(saved);
    CGATSWrapper::saveOptions(saved);

    const QString path = CGATSWrapper::optionsStorePath();
    EXPECT_EQ(path,
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
            .filePath(Customization::getInstance()->applicationName() + "/CGATS_OPTIONS.ini"));
    QSettings store(path, QSettings::IniFormat);
    // Both lists are sorted because only the set of keys counts. There are sixteen of them: the
    // eighteen values without illuminant and observer.
    QStringList keys = store.allKeys();
    QStringList expectedKeys = CGATSWrapper::optionKeys();
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_TRUE(store.childGroups().isEmpty());
    // The raw text is checked too, since QSettings would read other spellings just as well.
    // Numbers are written in decimal and flags as true or false.
    const QByteArray text = storeText();
    EXPECT_TRUE(text.contains("SelectedCGATSVersion=4\n")) << text.constData();
    EXPECT_TRUE(text.contains("SelectedMeasurementCondition=2\n"));
    EXPECT_TRUE(text.contains("WriteLab=true\n"));
    EXPECT_TRUE(text.contains("WriteSpectrum=false\n"));

    // A fresh record keeps its own illuminant and observer: they are not in the store.
    CGATSOptionsInfo read;
    CGATSWrapper::loadOptions(read);
    Values expected = valuesOf(saved);
    expected.illuminant = 1;
    expected.observer = 0;
    EXPECT_TRUE(valuesOf(read) == expected);
}

TEST_F(CGATSOptionsTest, UnreadableValuesFallBackToTheirDefaultsWithALogLine)
{
    // Two values cannot be parsed and two can. The number 1 counts as true for a flag, and
    // Use0_1Scale is set against its default of true, so a false here proves that the stored value
    // was used.
    writeStoreText("SelectedCGATSVersion=three\nWriteLab=maybe\nWriteXYZ=1\nUse0_1Scale=false\n");
    // The watch has to exist before loading, because it reports what is added to the log from then
    // on.
    LogFileWatch log;
    CGATSOptionsInfo options;
    CGATSWrapper::loadOptions(options);
    EXPECT_EQ(options.SelectedCGATSVersion, 2);
    EXPECT_FALSE(options.WriteLab);
    EXPECT_TRUE(options.WriteXYZ);
    EXPECT_FALSE(options.Use0_1Scale);
    EXPECT_TRUE(log.added().contains("SelectedCGATSVersion")) << log.added().toStdString();
    EXPECT_TRUE(log.added().contains("WriteLab"));
}

TEST_F(CGATSOptionsTest, StoreThatCannotBeReadBackIsNeverRewritten)
{
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end. Two lines of 14 bytes, the zero byte and another line of 14 make 43.
    const QByteArray damaged("WriteLab=true\nWriteLch=true\n\0WriteXYZ=true\n", 43);
    writeStoreText(damaged);
    LogFileWatch log;

    CGATSOptionsInfo options;
    CGATSWrapper::loadOptions(options);
    // Both flags are false in a fresh record, so true can only come from the lines before the zero
    // byte.
    EXPECT_TRUE(options.WriteLab) << "what can be read still counts";
    EXPECT_TRUE(options.WriteLch);

    CGATSWrapper::saveOptions(CGATSOptionsInfo());
    // The bytes are compared whole, so even a rewrite with equal values would show.
    EXPECT_EQ(storeText(), damaged);
    // Loading and saving leave two errors between them. The size is asserted first because at(1)
    // needs a second entry.
    ASSERT_EQ(log.errors().size(), 2);
    EXPECT_TRUE(log.errors().at(1).endsWith("it holds binary data; the CGATS options are not saved."))
        << log.errors().at(1).toStdString();
}

} // namespace
