#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <QStringList>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "CGATSRowFields.h"

namespace {

QStringList textsOf(const CGATSRowFields& fields)
{
    QStringList texts;
    for (int i = 0; i < fields.size(); ++i)
        texts << fields.text(i);
    return texts;
}

TEST(CGATSRowFieldsTest, SplitsAtAsciiWhiteSpaceOnly)
{
    const struct {
        QString row;
        bool commaAsPoint;
        QStringList fields;
    } cases[] = {
        { QString(), true, { QString() } },
        { QStringLiteral(" \t "), true, { QString() } },
        { QStringLiteral("1 A1\t0.5"), true, { "1", "A1", "0.5" } },
        // Leading white space makes no field, trailing white space an empty last one.
        { QStringLiteral("  1\t\t2 \t"), true, { "1", "2", "" } },
        { QStringLiteral("a\vb\fc\rd\ne"), true, { "a", "b", "c", "d", "e" } },
        // Spaces beyond ASCII belong to the field.
        { QString::fromUtf16(u"a\u00a0b c\u2003"), true,
            { QString::fromUtf16(u"a\u00a0b"), QString::fromUtf16(u"c\u2003") } },
        { QStringLiteral("0,5 A,1"), true, { "0.5", "A.1" } },
        { QStringLiteral("0,5 A,1"), false, { "0,5", "A,1" } },
    };
    for (const auto& c : cases) {
        CGATSRowFields fields;
        fields.split(c.row, c.commaAsPoint);
        EXPECT_EQ(textsOf(fields), c.fields) << c.row.toStdString();
        EXPECT_TRUE(fields.text(fields.size()).isNull());
        double value = 0;
        EXPECT_FALSE(fields.number(fields.size(), value));
        EXPECT_FALSE(fields.number(-1, value));
    }
}

// The field's number against QString::toDouble of its text: the same texts accepted, the same
// bits read.
void expectReadAsQString(const QString& text, bool commaAsPoint = false)
{
    CGATSRowFields fields;
    fields.split(text, commaAsPoint);
    ASSERT_GE(fields.size(), 1);
    bool ok = false;
    const double expected = fields.text(0).toDouble(&ok);
    const bool accepted = ok && std::isfinite(expected);
    double value = -1;
    ASSERT_EQ(fields.number(0, value), accepted) << text.toStdString();
    if (accepted) {
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text.toStdString() << " read as " << value;
    }
}

TEST(CGATSRowFieldsTest, NumbersReadAsQStringReadsThem)
{
    const char16_t* texts[] = { u"1.5", u"+1.5", u"-1.5", u"+-1", u"-+1", u"--1", u"++1", u".5", u"5.", u"-.5", u"+.5",
        u"1e5", u"1E5", u"1e+5", u"1e-5", u"1e", u"1e+", u"e5", u"1.5.5", u"1e5.5", u"0x10", u"inf", u"INF", u"-inf",
        u"nan", u"NaN", u"1e999", u"-1e999", u"1e-400", u"1e-310", u"4.9e-324", u"2.4e-324", u"2.5e-324", u"\u22125",
        u"\u2212.5", u"+\u22125", u"\u00a05", u"5\u00a0", u"\u20035\u2003", u"\u00a0", u"00012", u"1d5", u".", u"-",
        u"+", u"1_0", u"\uff15", u"\u0665", u"1,5", u"-0", u"-0.0", u"0.0e-400", u"0e999999", u"1.e5", u".e5",
        u"123456789012345", u"1234567890123456", u"0.000000000000001", u"0.1234567890123456789",
        u"12345678901234567890123456789", u"2.2250738585072011e-308", u"1.7976931348623157e308",
        u"1.7976931348623159e308", u"9007199254740993", u"0.30000000000000004", u"86.44", u"-12.04", u"0.0500" };
    for (const char16_t* text : texts)
        expectReadAsQString(QString::fromUtf16(text));
    // Longer than the reader's own buffer.
    expectReadAsQString(QStringLiteral("0.") + QString(80, QLatin1Char('3')));
    expectReadAsQString(QString(70, QLatin1Char('9')) + QStringLiteral("e-60"));
    // Commas as full stops.
    expectReadAsQString(QStringLiteral("-12,5"), true);
    expectReadAsQString(QStringLiteral("1,2,3"), true);
}

TEST(CGATSRowFieldsTest, WrittenDecimalsReadAsQStringReadsThem)
{
    // The forms the writers produce, and some that other programs do: fixed decimals of several
    // widths, with and without sign and exponent.
    unsigned seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = double(next() % 1000000) / double(1u << (next() % 20));
        const int decimals = int(next() % 18);
        QString text = QString::number(next() % 2 ? -magnitude : magnitude, 'f', decimals);
        if (i % 7 == 0)
            text += QStringLiteral("e") + QString::number(int(next() % 40) - 20);
        if (i % 11 == 0)
            text.prepend(QLatin1Char('+'));
        expectReadAsQString(text);
    }
}

TEST(CGATSRowFieldsTest, NumbersDoNotFollowTheLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const QLocale previousDefault;
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CGATSRowFields fields;
    const QString row = QStringLiteral("0.25 1,5 1.234,5");
    fields.split(row, false);
    double point = 0;
    double comma = 0;
    EXPECT_TRUE(fields.number(0, point));
    EXPECT_FALSE(fields.number(1, comma));
    EXPECT_FALSE(fields.number(2, comma));
    fields.split(row, true);
    EXPECT_TRUE(fields.number(1, comma));
    QLocale::setDefault(previousDefault);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(point, 0.25);
    EXPECT_EQ(comma, 1.5);
}

} // namespace
