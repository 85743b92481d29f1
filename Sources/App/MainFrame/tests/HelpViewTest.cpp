/*
 * Checks which help page a topic brings up and what text the reader sees. The fixture builds a
 * temporary program folder with German, English and edition pages, points the program at it
 * through an environment variable and makes German the default locale. One test then drives a
 * standalone view through its topics; the other reaches the view through the main window. Both
 * need the folder, variable and locale in place before they ask for a topic.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "HelpView.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "QtPrinters.h"

namespace {

void writePage(const QString& path, const QByteArray& body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion leaves just this helper, so SetUp would still go on to the next page.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The body goes in as raw HTML, so callers must escape angle brackets themselves.
    file.write("<html><body><p>" + body + "</p></body></html>");
}

// A program folder of the test's own, with help pages in it.
class HelpViewTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("VELQUOR_APP_DIR", folder.path().toUtf8());
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        writePage(folder.filePath("Help/de/PatchSet.htm"), "Deutsche Hilfe von velquor");
        writePage(folder.filePath("Help/en/PatchSet.htm"), "English help");
        writePage(folder.filePath("Help/en/OnlyEnglish.htm"), "Calibrate the &lt;monitor&gt; with Velquor.");
        writePage(folder.filePath("Ordvane-Help/en/EditionOnly.htm"), "From the edition's folder");
    }
    void TearDown() override
    {
        // The locale and the variable are process-wide, so they are undone here to keep them from
        // reaching later tests.
        QLocale::setDefault(QLocale::c());
        qunsetenv("VELQUOR_APP_DIR");
        MainFrameTest::TearDown();
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(HelpViewTest, ShowsTheTopicFromTheFirstFolderThatHoldsIt)
{
    HelpView view;
    EXPECT_EQ(view.objectName(), QStringLiteral("_helpView"));
    EXPECT_EQ(view.size(), QSize(290, 458));
    EXPECT_EQ(view.styleSheet(), QStringLiteral("helpwidget"));
    EXPECT_EQ(view.title->text(), QStringLiteral("Help"));
    EXPECT_FALSE(view._textEdit->openExternalLinks());
    EXPECT_EQ(view._textEdit->frameShape(), QFrame::NoFrame);

    struct Case {
        const char* topic;
        const char* shown;
    };
    // PatchSet exists in both languages and the German page wins; OnlyEnglish falls back to
    // English, where the escaped monitor placeholder becomes a name.
    const Case cases[] = {
        { "PatchSet", "Deutsche Hilfe von Tonemill" },
        { "OnlyEnglish", "Calibrate the Ordvane with Tonemill." },
        { "EditionOnly", "From the edition's folder" },
        { "x", "Topic 'x' not found." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        view.showTopic(QString::fromLatin1(c.topic));
        EXPECT_EQ(view._textEdit->toPlainText(), QString::fromUtf8(c.shown));
    }
    // An empty topic leaves the page.
    view.showTopic(QStringLiteral("PatchSet"));
    view.showTopic(QString());
    EXPECT_EQ(view._textEdit->toPlainText(), QStringLiteral("Deutsche Hilfe von Tonemill"));
}

TEST_F(HelpViewTest, TheWindowsHelpPageHoldsTheView)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        ASSERT_NE(window.helpView(), nullptr);
        EXPECT_EQ(window.helpView()->objectName(), QStringLiteral("_helpDockWidget"));
        EXPECT_EQ(window.helpView()->parentWidget(), window.ui.helpPage);
        window.helpView()->showTopic(QStringLiteral("PatchSet"));
        EXPECT_EQ(window.helpView()->_textEdit->toPlainText(), QStringLiteral("Deutsche Hilfe von Tonemill"));
    }
    // Deleted after the inner block, once the window is gone.
    delete factory.getMeasurementModel();
}
