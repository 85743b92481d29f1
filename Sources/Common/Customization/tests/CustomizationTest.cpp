#include "Customization.h"
#include "OrdvaneCustomization.h"
#include "ProgramEdition.h"

#include <QDate>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A bare subclass shows the base edition's answers, as the suite's program gives them.
class BaseEdition : public Customization { };

// One row of expected answers. It holds a factory instead of a finished object, so the edition is
// built when the test runs and not while the table is being registered.
struct EditionCase {
    const char* label;
    std::function<std::unique_ptr<Customization>()> make;
    const char* applicationName;
    const char* organizationName;
    const char* styleRoot;
    const char* filePrefix;
    Qt::GlobalColor splashColor;
    const char* appcastUrl;
};

class EditionTest : public ::testing::TestWithParam<EditionCase> { };

TEST_P(EditionTest, AnswersOfTheEdition)
{
    const EditionCase& c = GetParam();
    const std::unique_ptr<Customization> edition = c.make();

    EXPECT_EQ(edition->applicationName(), QString::fromUtf8(c.applicationName));
    EXPECT_EQ(edition->organizationName(), QString::fromUtf8(c.organizationName));
    EXPECT_EQ(edition->getStyleResourceRoot(), QString::fromUtf8(c.styleRoot));
    EXPECT_EQ(edition->getFilePrefix(), QString::fromUtf8(c.filePrefix));
    EXPECT_EQ(edition->getSplashMessageColor(), c.splashColor);
    EXPECT_TRUE(edition->preventSleepDuringMeasurement());
    EXPECT_TRUE(Customization::isVelquorEdition());
    EXPECT_FALSE(Customization::isTintaraEdition());
    EXPECT_FALSE(Customization::isPrinterProfilingEdition());
    QString edrPath;
    EXPECT_FALSE(edition->edrCalibrationFile(edrPath));
    EXPECT_TRUE(edrPath.isEmpty());

    const char* url = edition->getAppcastUrl();
    // Stops the test on null, since the checks below have nothing to work on without a text.
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url, c.appcastUrl);
    EXPECT_EQ(edition->getAppcastUrl(), url) << "the text stays where it is for the object's life";
    // StrictMode reports a malformed address as invalid instead of repairing it, so a slip in the
    // text shows up here.
    const QUrl parsed(QString::fromUtf8(url), QUrl::StrictMode);
    EXPECT_TRUE(parsed.isValid());
    EXPECT_EQ(parsed.scheme(), "https");
}

// Base and Suite expect the same values, which ties the suite made by makeEdition to the base
// class's defaults. The last lambda turns the label into part of the test's name, so labels must
// be unique and made of plain letters or digits.
INSTANTIATE_TEST_SUITE_P(Editions, EditionTest,
    ::testing::Values(EditionCase { "Base", [] { return std::make_unique<BaseEdition>(); }, "Velquor", "Zevrin",
                          ":/q5g2style/", "Velquor_", Qt::white, "https://updates.zevrin.com/velquor/appcast.xml" },
        EditionCase { "Suite", [] { return std::unique_ptr<Customization>(makeEdition(ProgramEdition::Suite)); },
            "Velquor", "Zevrin", ":/q5g2style/", "Velquor_", Qt::white,
            "https://updates.zevrin.com/velquor/appcast.xml" },
        EditionCase { "MonitorMaker", [] { return std::make_unique<OrdvaneCustomization>(); }, "Tonemill", "Ordvane",
            ":/Ordvane/", "Ordvane_", Qt::black, "https://updates.zevrin.com/tonemill/appcast.xml" }),
    [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.label); });

TEST(CustomizationInstanceTest, OneMonitorMakerEditionPerRunUntilReset)
{
    Customization::resetForTests();
    // A QPointer becomes null when its object is deleted, so the test can see the deletion without
    // touching freed memory.
    QPointer<Customization> first = Customization::getInstance();
    ASSERT_FALSE(first.isNull());
    EXPECT_NE(qobject_cast<OrdvaneCustomization*>(first.data()), nullptr);
    // The cast above would also accept a subclass; the class name pins the exact type.
    EXPECT_STREQ(first->metaObject()->className(), "OrdvaneCustomization");
    EXPECT_EQ(Customization::getInstance(), first.data());
    EXPECT_EQ(first->parent(), nullptr);

    Customization::resetForTests();
    EXPECT_TRUE(first.isNull()) << "the reset deletes the edition object";
    EXPECT_EQ(Customization::getInstance()->applicationName(), "Tonemill");
    Customization::resetForTests();
}

// A program's choice is the edition every later getInstance hands out: the suite's with every
// workflow group, the maker's without the printer, scanner and tool groups.
TEST(CustomizationInstanceTest, TheProgramsChosenEditionIsTheInstance)
{
    const struct {
        ProgramEdition edition;
        const char* applicationName;
        bool otherGroups;
    } cases[] = {
        { ProgramEdition::Suite, "Velquor", true },
        { ProgramEdition::MonitorMaker, "Tonemill", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applicationName);
        // The choice comes before the reset, and the reset before getInstance, because an edition
        // is made only while none is in place. Without the reset the second round would still be
        // handed the suite's object.
        chooseProgramEdition(c.edition);
        Customization::resetForTests();
        Customization* edition = Customization::getInstance();
        EXPECT_EQ(chosenProgramEdition(), c.edition);
        EXPECT_EQ(edition->applicationName(), QLatin1String(c.applicationName));
        EXPECT_EQ(qobject_cast<OrdvaneCustomization*>(edition) != nullptr, c.edition == ProgramEdition::MonitorMaker);
        EXPECT_TRUE(edition->showDisplayProfilingMenu());
        EXPECT_TRUE(edition->showProjectorProfilingMenu());
        for (bool shown : { edition->showPrinterProfilingMenu(), edition->showPrinterProfilingIcon(),
                 edition->showScannerProfilingMenu(), edition->showScannerProfilingIcon(), edition->showToolsMenu(),
                 edition->showPrinterQualityWorkflows(), edition->showDeviceLinkWorkflows() })
            EXPECT_EQ(shown, c.otherGroups);
        EXPECT_EQ(Customization::getInstance(), edition);
    }
    // The choice is static and outlives this test; the other instance tests expect "Tonemill", so
    // the default has to come back.
    chooseProgramEdition(ProgramEdition::MonitorMaker);
    Customization::resetForTests();
}

// An edition whose clock reads a chosen year.
class EditionInYear : public OrdvaneCustomization {
public:
    explicit EditionInYear(int year)
        : m_year(year)
    {
    }
    int getCurrentYear() const override { return m_year; }

private:
    int m_year;
};

TEST(CustomizationCopyrightTest, OneYearInTheFirstYearThenTheSpan)
{
    EXPECT_EQ(BaseEdition().getCopyrightFirstYear(), 2011);
    EXPECT_EQ(OrdvaneCustomization().getCopyrightFirstYear(), 2012);
    // The clock equals the edition's first year, 2012, so a single year is printed; a year later
    // the text becomes a span.
    EXPECT_EQ(EditionInYear(2012).getCopyrightText(),
        QString::fromUtf8("Copyright \u00a9 2012 Zevrin. All rights reserved."));
    EXPECT_EQ(EditionInYear(2013).getCopyrightText(),
        QString::fromUtf8("Copyright \u00a9 2012-2013 Zevrin. All rights reserved."));
    // Here the real clock decides the year, so only the end of the text is compared.
    EXPECT_TRUE(OrdvaneCustomization().getCopyrightText().endsWith(
        QString::number(QDate::currentDate().year()) + " Zevrin. All rights reserved."));
}

TEST(CustomizationSwitchTest, ProfileReminderOnlyInTheBaseEdition)
{
    EXPECT_TRUE(BaseEdition().isProfileReminderSupported());
    EXPECT_FALSE(OrdvaneCustomization().isProfileReminderSupported());
}

TEST(CustomizationInstanceTest, ATestMayRunAsAnotherEdition)
{
    Customization::resetForTests();
    // There is no delete here: once set, the object is the instance in place, and the next reset
    // clears it so that getInstance makes the chosen edition again.
    auto* base = new BaseEdition;
    Customization::setInstanceForTests(base);
    EXPECT_EQ(Customization::getInstance(), base);
    EXPECT_EQ(Customization::getInstance()->applicationName(), QStringLiteral("Velquor"));
    Customization::resetForTests();
    EXPECT_EQ(Customization::getInstance()->applicationName(), QStringLiteral("Tonemill"));
    Customization::resetForTests();
}

} // namespace
