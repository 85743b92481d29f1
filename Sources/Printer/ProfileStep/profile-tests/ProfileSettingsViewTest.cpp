// The profile settings page's files: ".sxf" import, drop, asset routing and save through the
// model, the white point question and the headline.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "FileChoiceService.h"
#include "PrinterProfileFixture.h"
#include "PrinterProfileSettingsModel.h"
#include "PrinterProfileSettingsView.h"

namespace {

class ChosenFile : public FileChoiceService {
public:
    ChosenFile() { FileChoiceService::setInstance(this); }
    ~ChosenFile() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& c, const QString&, const QString& f) override
    {
        caption = c;
        filter = f;
        return answer;
    }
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
    EXPECT_EQ(page.titleString(), QStringLiteral("Default Settings"));
    EXPECT_EQ(rebuilt.count(), 1);
    page.onSaveButtonPressed(eWorkflowStep(14));
    EXPECT_EQ(rebuilt.count(), 1);

    // Loaded with No to the white point question: the custom white point stays.
    settings.setSaturation(50);
    settings.setProfileWhitePoint(ZVCT::LabColorValue(95, 1, -3, kZVIlluminantD50, kZVObserver2Degree));
    boxes.answer = QMessageBox::No;
    page.onImportButtonPressed(eWorkflowStep(13));
    EXPECT_EQ(files.caption, QStringLiteral("Select Profile Settings"));
    EXPECT_EQ(files.filter, QStringLiteral("Profile Settings (*.sxf )"));
    ASSERT_FALSE(boxes.titles.isEmpty());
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
    EXPECT_NEAR(settings.profileWhitePoint().L(), 90, 1e-4);

    // Other files of the asset browser are not the page's; a missing file says so and changes nothing.
    boxes.texts.clear();
    EXPECT_FALSE(page.onLoadInProfileSettingsPage(path(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(boxes.texts.isEmpty());
    page.onSetProfileSettingsTitleString(QStringLiteral("Matte"));
    const QString missing = path(QStringLiteral("gone.SXF"));
    EXPECT_FALSE(page.onLoadInProfileSettingsPage(missing));
    EXPECT_TRUE(boxes.texts.contains(QStringLiteral("Failed to load %1 Profile Settings file.").arg(missing)));
    EXPECT_EQ(page.titleString(), QStringLiteral("Matte"));
}
