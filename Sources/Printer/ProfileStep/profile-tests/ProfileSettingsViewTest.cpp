// The profile settings page's files: ".sxf" import, drop, asset routing and save through the
// model, the white point question and the headline.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FileChoiceService.h"
#include "PrinterProfileFixture.h"
#include "PrinterProfileSettingsModel.h"
#include "PrinterProfileSettingsView.h"
#include "UnwrittenFiles.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

namespace {

// Takes the place of the file dialogs: each call records the caption and filter it was given and
// returns the preset answer at once, so a test sets answer before the page call and reads the rest
// after it.
class ChosenFile : public FileChoiceService {
public:
    // Registers itself for as long as it lives, and the destructor sets the instance back to null,
    // so no pointer to a dead local is left behind.
    ChosenFile() { FileChoiceService::setInstance(this); }
    ~ChosenFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& c, const QString&, const QString& f) override
    {
        caption = c;
        filter = f;
        return answer;
    }
    // Unlike openFileName, this also keeps the third argument, so proposed holds the path offered
    // by the latest save.
    QString saveFileName(QWidget*, const QString& c, const QString& folder, const QString& f) override
    {
        caption = c;
        proposed = folder;
        filter = f;
        return answer;
    }
    QString answer, caption, proposed, filter;
};

} // namespace

TEST_F(PrinterProfileTest, SettingsFilesGoThroughThePage)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    PrinterProfileSettingsView page(&model);
    // Registered before the spy is made, because QSignalSpy can only record arguments whose types
    // the meta-object system knows.
    qRegisterMetaType<eWorkflowType>("eWorkflowType");
    QSignalSpy rebuilt(&page, &PrinterProfileSettingsView::sgRebuildAssetView);
    ChosenFile files;
    EXPECT_EQ(page.titleString(), QStringLiteral("Default Settings"));

    // Saved with the file's white point 90, 0, 0.
    settings.setSaturation(70);
    settings.setProfileWhitePointType(1);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(90, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
    files.answer = path(QStringLiteral("Glossy Paper.sxf"));
    page.onSaveButtonPressed(eWorkflowStep(13));
    EXPECT_EQ(files.caption, QStringLiteral("Save profile settings"));
    // The headline until the settings are first shown.
    EXPECT_TRUE(files.proposed.endsWith(QStringLiteral("Default Profile Settings.sxf")));
    EXPECT_EQ(files.filter, QStringLiteral("Profile setting files (*.sxf)"));
    ASSERT_TRUE(QFileInfo::exists(files.answer)) << logged().toStdString();
    EXPECT_EQ(page.shownTitle(), QStringLiteral("Glossy Paper"));
    // Saving changes the shown title only; titleString keeps the default until a load, which is
    // checked after the import below.
    EXPECT_EQ(page.titleString(), QStringLiteral("Default Settings"));
    EXPECT_EQ(rebuilt.count(), 1);
    // The count is cumulative, so a total still at 1 means that this save, with step 14, emitted
    // nothing, while the one with step 13 did.
    page.onSaveButtonPressed(eWorkflowStep(14));
    EXPECT_EQ(rebuilt.count(), 1);

    // Loaded with No to the white point question: the custom white point stays.
    settings.setSaturation(50);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(95, 1, -3, kZVIlluminantD50, kZVObserver2Degree));
    boxes.answer = QMessageBox::No;
    // files.answer still names the file saved above, so the import reads that one back.
    page.onImportButtonPressed(eWorkflowStep(13));
    EXPECT_EQ(files.caption, QStringLiteral("Select Profile Settings"));
    EXPECT_EQ(files.filter, QStringLiteral("Profile Settings (*.sxf )"));
    ASSERT_FALSE(boxes.titles.isEmpty());
    // Nothing clears the list earlier in this test, so first() also shows that no box came up
    // before the question.
    EXPECT_EQ(boxes.titles.first(), QStringLiteral("White Point"));
    EXPECT_FALSE(page.useFileWhitePoint());
    EXPECT_EQ(settings.saturation(), 70);
    EXPECT_EQ(settings.profileWhitePoint().L(), 95);
    EXPECT_EQ(settings.profileWhitePoint().a(), 1);
    EXPECT_EQ(settings.profileWhitePoint().b(), -3);
    EXPECT_EQ(page.titleString(), QStringLiteral("Glossy Paper"));

    // Yes takes the file's.
    boxes.answer = QMessageBox::Yes;
    ASSERT_TRUE(page.onLoadInProfileSettingsPage(path(QStringLiteral("Glossy Paper.sxf"))));
    EXPECT_TRUE(page.useFileWhitePoint());
    // Compared with a tolerance because this value has been through the file; the 95, 1, -3 above
    // was set directly and is compared exactly.
    EXPECT_NEAR(settings.profileWhitePoint().L(), 90, 1e-4);

    // Other files of the asset browser are not the page's; a missing file says so and changes nothing.
    boxes.texts.clear();
    EXPECT_FALSE(page.onLoadInProfileSettingsPage(path(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(boxes.texts.isEmpty());
    // A title unlike the loaded one, so a failed load that still touched it would show.
    page.onSetProfileSettingsTitleString(QStringLiteral("Matte"));
    // The upper-case suffix matters: this path gets the failure message where notes.txt was passed
    // over silently, so the suffix is matched without regard to case.
    const QString missing = path(QStringLiteral("gone.SXF"));
    EXPECT_FALSE(page.onLoadInProfileSettingsPage(missing));
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral("Failed to load %1 Profile Settings file.").arg(missing)));
    EXPECT_EQ(page.titleString(), QStringLiteral("Matte"));
}

// A dropped settings file is opened once: the copy kept in the assets is the file the page loaded,
// and the white point is asked before the copy. A FIFO under the name is refused at once with the
// reason: no question, no copy.
TEST_F(PrinterProfileTest, ADroppedSettingsFileIsReadThroughOneOpen)
{
    PrinterProfileSettingsModel model(CxfWrapper::getInstance(), &settings, &chart, &obc, nullptr);
    PrinterProfileSettingsView page(&model);
    settings.setSaturation(70);
    ASSERT_TRUE(model.saveProfileSettingsFile(path(QStringLiteral("Matte.sxf")))) << logged().toStdString();
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.sxf"))).constData(), 0600), 0);
    struct Case {
        const char* name;
        bool loads;
        // The box titles expected first, in order; "copy" is the mark left by the askQuestion hook
        // below, not a real title.
        QStringList questions;
        const char* box;
    };
    const Case cases[] = {
        { "Matte.sxf", true, { QStringLiteral("White Point"), QStringLiteral("copy") }, nullptr },
        { "pipe.sxf", false, { QStringLiteral("Velquor") }, "The file pipe.sxf is not read: it is no plain file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setSaturation(50);
        const QString dropped = path(QLatin1String(c.name));
        const QString copy
            = WorkspaceUtilities::getProfileSettingsFolder(TestChartColorSpace(WorkflowModel::getCurrentColorSpace()))
            + QLatin1String(c.name);
        // A copy left from an earlier run would defeat the check that a refused file leaves none.
        QFile::remove(copy);
        boxes.titles.clear();
        boxes.texts.clear();
        // Writes into the same lists as the message boxes, so one comparison covers the order of
        // both kinds of question. Returning true agrees to the copy.
        WorkspaceUtilities::hooks().askQuestion = [this](const QString& text) {
            boxes.titles << QStringLiteral("copy");
            boxes.texts << text;
            return true;
        };
        VelquorTest::OpenWatch watch(QFile::encodeName(dropped).toStdString());
        ASSERT_TRUE(watch.ready());
        EXPECT_EQ(page.onProfileSettingsDropped(dropped), c.loads) << logged().toStdString();
        // The lambda captures the fixture, so it is taken out of the global hooks before the test
        // object goes away.
        WorkspaceUtilities::hooks().askQuestion = nullptr;
        // Has to come before the comparison below, which opens the dropped file itself and would
        // add to the count.
        EXPECT_EQ(watch.opens(), 1);
        // Only the leading titles are compared, so a later box does not fail a loading case; the
        // refused case checks the full count separately.
        EXPECT_EQ(boxes.titles.mid(0, c.questions.size()), c.questions) << boxes.texts.join('\n').toStdString();
        if (c.loads) {
            QFile kept(copy), original(dropped);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), original.readAll());
            EXPECT_EQ(settings.saturation(), 70);
            EXPECT_EQ(page.titleString(), QStringLiteral("Matte"));
        } else {
            EXPECT_EQ(boxes.titles.size(), 1) << boxes.texts.join('\n').toStdString();
            EXPECT_TRUE(boxes.texts.value(0).startsWith(QLatin1String(c.box))) << boxes.texts.join('\n').toStdString();
            EXPECT_FALSE(QFile::exists(copy));
            // Still the 50 set at the top of the loop, so the refusal left the settings alone.
            EXPECT_EQ(settings.saturation(), 50);
        }
    }
}
