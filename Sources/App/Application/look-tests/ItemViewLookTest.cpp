// The entries of the program's lists are readable under its style sheet: in each style class that
// holds lists, an entry as it is, chosen and not to be chosen stands out from its ground by 4.5:1,
// read as the readable-texts walk reads them, each entry drawn with and without its text.

#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ProgramLook.h"
#include "QtTestApplication.h"
#include "ReadableText.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("ApplicationLook_tests");

using ItemViewLookTest = ProgramLookTest;

// A page of the style class with a list of three entries: one plain, one chosen, one that cannot be
// chosen; the list's own style sheet last.
struct ListPage {
    explicit ListPage(const QString& styleClass, const QString& listSheet = QString())
    {
        page.setStyleSheet(styleClass);
        auto* layout = new QVBoxLayout(&page);
        list = new QListWidget(&page);
        list->setStyleSheet(listSheet);
        layout->addWidget(list);
        list->addItems({ QStringLiteral("Display Profiling"), QStringLiteral("Printer Profiling"),
            QStringLiteral("Saved Measurements...") });
        list->item(1)->setSelected(true);
        list->item(2)->setFlags(Qt::NoItemFlags);
        page.resize(320, 200);
        page.show();
    }
    QWidget page;
    QListWidget* list = nullptr;
};

TEST_F(ItemViewLookTest, EveryEntryOfTheProgramsListsStandsOutFromItsGround)
{
    for (const char* styleClass : { "setuppage", "navigation_mode_asset_background" }) {
        ListPage shown { QLatin1String(styleClass) };
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.page));
        for (bool enabled : { true, false }) {
            shown.list->setEnabled(enabled);
            int read = 0;
            const QStringList faults = ReadableText::unreadableItems(shown.list, QLatin1String(styleClass), &read);
            EXPECT_TRUE(faults.isEmpty()) << (enabled ? "enabled: " : "disabled: ")
                                          << faults.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(read, 3) << styleClass;
        }
    }
}

TEST_F(ItemViewLookTest, AnEntryFadedIntoItsGroundIsReported)
{
    ListPage shown(QStringLiteral("setuppage"),
        QStringLiteral("QListWidget { background-color: rgb(160, 160, 160); color: rgb(175, 175, 175); }"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.page));
    const QStringList faults = ReadableText::unreadableItems(shown.list, QStringLiteral("faded"));
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults.first().contains(QLatin1String("\"Display Profiling\""))) << faults.first().toStdString();
    EXPECT_FALSE(faults.first().contains(QLatin1String("draws nothing"))) << faults.first().toStdString();
}

} // namespace
