/*
 * Checks the free functions that turn stored numbers into paper formats and orientations, name
 * them, and pick a starting paper from the locale. Formats and orientations travel as plain ints,
 * with -1 for a refused number. The tests share no fixture, but the last one changes the
 * process-wide default locale and must put it back.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "PaperFormats.h"

TEST(PaperFormatsTest, NumbersOutsideTheTablesAreRefused)
{
    // 19 is the last format taken and 20 the first refused; -1 maps to itself, so a refused number
    // stays refused when passed through again.
    const int formats[][2] = { { 0, 0 }, { 11, 11 }, { 19, 19 }, { 20, -1 }, { -1, -1 } };
    for (const auto& format : formats)
        EXPECT_EQ(paperFormatFromInt(format[0]), format[1]) << format[0];
    const int orientations[][2] = { { 0, 0 }, { 1, 1 }, { 2, -1 }, { -1, -1 } };
    for (const auto& orientation : orientations)
        EXPECT_EQ(orientationFromInt(orientation[0]), orientation[1]) << orientation[0];
}

TEST(PaperFormatsTest, LandscapeFormats)
{
    QList<int> landscape;
    for (int format = -1; format <= 20; ++format) {
        if (paperFormatUsesLandscape(format))
            landscape.append(format);
    }
    EXPECT_EQ(landscape, QList<int>({ 1, 2, 8, 9, 10, 13, 16, 17, 18 }));
}

TEST(PaperFormatsTest, NamesInBothFormsShareTheirKeysAndKeepTheirSpacing)
{
    const QMap<int, QString> metric = paperFormatNames(true);
    const QMap<int, QString> inch = paperFormatNames(false);
    // 11 and 19 are accepted as formats above but have no name here, so a lookup by format has to
    // cope with a missing key.
    const QList<int> keys = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 16, 17, 18 };
    EXPECT_EQ(metric.keys(), keys);
    EXPECT_EQ(inch.keys(), keys);

    EXPECT_EQ(metric.value(0), "Custom Paper Size");
    EXPECT_EQ(inch.value(0), "Custom Paper Size");
    EXPECT_EQ(metric.value(16), "Paper Size Letter  216 x 279 mm");
    EXPECT_EQ(inch.value(16), "Paper Size Letter  8.5 x 11 in");
    EXPECT_EQ(metric.value(8), "Paper Size B5_JIS  182 x 257 mm");
    EXPECT_EQ(inch.value(9), "Paper Size  B5_ISO 6.9 x 9.8 in");
    EXPECT_EQ(metric.value(17), "Paper Size Photo 203 x 254 mm");
    EXPECT_EQ(inch.value(10), "Paper Size C5  6.4 x 9.0 in");
}

TEST(PaperFormatsTest, OrientationNames)
{
    const QMap<int, QString> expected = { { 0, "Portrait" }, { 1, "Landscape" } };
    EXPECT_EQ(paperOrientationNames, expected);
}

TEST(PaperFormatsTest, TheDefaultPaperIsTheLocalesOfficePaper)
{
    const struct {
        const char* locale;
        int paper;
    } cases[] = { { "en_US", 16 }, { "es_US", 16 }, { "en_CA", 16 }, { "es_MX", 16 }, { "de_DE", 2 }, { "en_GB", 2 },
        { "ja_JP", 2 }, { "C", 2 } };
    const QLocale before;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // EXPECT rather than ASSERT, since a mismatch must not leave the test before the locale is
        // restored below.
        EXPECT_EQ(defaultPaperFormat(), c.paper) << c.locale;
    }
    QLocale::setDefault(before);
}
