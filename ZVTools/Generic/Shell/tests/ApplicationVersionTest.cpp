/*
 * Checks how a version text is split into numbers and put back together in a three-part, a
 * four-part and a displayed form, and that the four-part form also reaches QCoreApplication. The
 * built-in version is checked separately for its shape.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "ApplicationVersion.h"
#include "ShellTestSupport.h"

namespace {

using namespace ShellTesting;
using ApplicationVersionTest = ShellTest;

TEST_F(ApplicationVersionTest, VersionStringsBeforeAndAfterAVersionTextIsSet)
{
    // These defaults must be read before the first setApplicationVersion call in this test.
    EXPECT_EQ(applicationVersionString(), "1.0.0");
    EXPECT_EQ(applicationFullVersionString(), "1.0.0.0");

    struct Case {
        QString text;
        QString version;
        QString fullVersion;
        QString shown;
    };
    const Case cases[] = {
        { "2.1", "2.1.0", "2.1.0.0", "2.1.0" },
        { "3.4.5.6789", "3.4.5", "3.4.5.6789", "3.4.5.6789" },
        { "7", "7.0.0", "7.0.0.0", "7.0.0" },
        { "2.x.5", "2.0.5", "2.0.5.0", "2.0.5" },
        { "", "0.0.0", "0.0.0.0", "0.0.0" },
        { "0.1.0.0", "0.1.0", "0.1.0.0", "0.1.0" },
    };
    for (const Case& c : cases) {
        setApplicationVersion(c.text);
        EXPECT_EQ(applicationVersionString(), c.version) << c.text.toStdString();
        EXPECT_EQ(applicationFullVersionString(), c.fullVersion) << c.text.toStdString();
        EXPECT_EQ(applicationVersionText(), c.shown) << c.text.toStdString();
        // The update check compares the feed with this.
        EXPECT_EQ(QCoreApplication::applicationVersion(), c.fullVersion);
    }
}

TEST_F(ApplicationVersionTest, BuildVersionIsADottedNumber)
{
    readApplicationVersion();
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+").match(buildVersionText()).hasMatch())
        << buildVersionText().toStdString();
    EXPECT_TRUE(buildVersionText().startsWith(applicationVersionString()));
}

} // namespace
