/*
 * Checks that parsing splits a text at its single equals sign, and that a refused text leaves the
 * pair unchanged and logs one error.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "AttributePair.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;
using AttributePairTest = ShellTest;

TEST_F(AttributePairTest, KeyAndValueComeFromTextWithExactlyOneEqualsSign)
{
    struct Case {
        QString text;
        QString key;
        QString value;
    };
    // Either side may be empty: "=" is accepted with an empty key and value.
    const Case cases[] = {
        { "a=b", "a", "b" },
        { "ORIGINATOR=Velquor 2", "ORIGINATOR", "Velquor 2" },
        { "=", "", "" },
        { "key=", "key", "" },
    };
    for (const Case& c : cases) {
        AttributePair pair;
        EXPECT_TRUE(pair.parse(c.text)) << c.text.toStdString();
        EXPECT_EQ(pair.key, c.key);
        EXPECT_EQ(pair.value, c.value);
    }
}

TEST_F(AttributePairTest, OtherTextIsRejectedWithOneLineEachAndKeepsThePair)
{
    // Two signs, no sign and an empty text are all refused.
    for (const QString& text : { QStringLiteral("a=b=c"), QStringLiteral("ab"), QString() }) {
        MainLogWatch log;
        AttributePair pair;
        // Filled beforehand, so a parse that wrote one half before failing would show.
        pair.key = "kept";
        pair.value = "too";
        EXPECT_FALSE(pair.parse(text)) << text.toStdString();
        EXPECT_EQ(pair.key, "kept");
        EXPECT_EQ(pair.value, "too");
        const QStringList lines = log.added().split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << text.toStdString();
        // The text is escaped to match literally, and the closing anchor allows nothing after the
        // message.
        EXPECT_TRUE(lines.first().contains(QRegularExpression("ERROR  AttributePair\\.cpp:\\d+ : "
            + QRegularExpression::escape("Error parsing attribute '" + text + "'.") + "$")))
            << lines.first().toStdString();
    }
}

} // namespace
