/*
 * Drives the profile list dialog by calling its button handlers directly, with a fake page in
 * place of the gamut viewer. The scripted prompts and files stand in for message boxes and the
 * file chooser: they record what was asked and hand out prepared answers, and a chooser without an
 * answer counts as cancelled. The dialog keeps the slots, the page keeps the meshes and toggles,
 * and the tests check that rows, meshes and slots stay in step. A slot is a fixed place out of
 * four, while a row is a position in the table, so the two numbers differ once a lower slot is
 * free.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "EditProfileList.h"
#include "EditProfileListOwner.h"
#include "GamutTestSupport.h"
#include "GamutWindow.h"
#include "WorkspaceUtilities.h"

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GamutTest::GuiEnvironment);

// The page's side, as small as the dialog needs: a path with "bad" in it makes no gamut.
class FakePage : public EditProfileListOwner {
public:
    FakePage()
    {
        // The four toggles start ticked and have no parent widget; owned frees them, while toggles
        // only lends out the pointers.
        for (int i = 0; i < 4; ++i) {
            auto* b = new QPushButton;
            b->setCheckable(true);
            b->setChecked(true);
            toggles.append(b);
            owned.emplace_back(b);
        }
        // Built last, so the page already has its toggles when the dialog receives it.
        list = std::make_unique<EditProfileList>(this);
    }
    ~FakePage() override
    {
        // The dialog goes first because it can reach the meshes through the page.
        list.reset();
        qDeleteAll(meshes);
    }
    // False tells the dialog that the profile was not taken; it then shows its error and the slot
    // stays free.
    bool addProfileToGamutView(const QString& path, bool checked) override
    {
        const int slot = list->firstFreeSlot();
        if (path.contains(QLatin1String("bad")) || slot < 0)
            return false;
        auto* mesh = new GamutDescription;
        mesh->path = path;
        // The mesh goes in at the row the slot will get, so meshes[i] keeps describing row i. With
        // slots 0 and 2 in use, slot 1 becomes row 1 and pushes the old row 1 down.
        meshes.insert(list->rowOfSlot(slot), mesh);
        list->addProfileRow(slot, QFileInfo(path).fileName(), checked);
        return true;
    }
    void updateInkButtonsEnabled() override { ++enableCalls; }
    QList<GamutDescription*>& gamutDescriptions() override { return meshes; }
    QList<QAbstractButton*>& inkButtons() override { return toggles; }
    GamutWindow* gamutWidget() override { return &viewer; }

    QString nameInRow(int row) const
    {
        // Names are label widgets, not table items; a cell without a label reads as an empty
        // string.
        auto* label = qobject_cast<QLabel*>(list->tableWidget->cellWidget(row, 1));
        return label ? label->text() : QString();
    }

    QList<GamutDescription*> meshes;
    QList<QAbstractButton*> toggles;
    std::vector<std::unique_ptr<QPushButton>> owned;
    GamutWindow viewer;
    std::unique_ptr<EditProfileList> list;
    int enableCalls = 0;
};

TEST(EditProfileList, FormAndTable)
{
    FakePage page;
    EditProfileList& d = *page.list;
    EXPECT_EQ(d.windowTitle(), "Edit Profile List");
    EXPECT_EQ(d.size(), QSize(662, 418));
    EXPECT_EQ(d.minimumSize(), QSize(662, 418));
    // Equal minimum and maximum sizes make the dialog fixed.
    EXPECT_EQ(d.maximumSize(), QSize(662, 418));
    EXPECT_EQ(d.tableWidget->columnCount(), 2);
    EXPECT_EQ(d.tableWidget->horizontalHeaderItem(0)->text(), "Show");
    EXPECT_EQ(d.tableWidget->horizontalHeaderItem(1)->text(), "Name");
    EXPECT_FALSE(d.tableWidget->verticalHeader()->isVisible());
    EXPECT_EQ(d.tableWidget->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(d.slotFree, QVector<bool>(4, true));
    EXPECT_EQ(d._btnAddGamut->text(), "Add");
    EXPECT_EQ(d._btnDeleteGamut->minimumWidth(), 100);
}

// The steps build on one another: slots filled in one part are used by the next.
TEST(EditProfileList, AddDeleteAndShow)
{
    GamutTest::ScriptedPrompts prompts;
    GamutTest::ScriptedFiles files;
    FakePage page;
    EditProfileList& d = *page.list;

    // Cancelled: nothing at all.
    d.on__btnAddGamut_clicked();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    ASSERT_EQ(files.asked.size(), 1);
    // The scripted chooser records title, folder and filter joined by bars.
    EXPECT_EQ(files.asked[0],
        QStringLiteral("Select Profile|") + WorkspaceUtilities::getColorSyncProfilesFolder(true)
            + QStringLiteral("|Profiles (*.icc *.icm)"));

    // A profile without a gamut leaves the slot free.
    files.answers = QStringList { QStringLiteral("/p/bad.icc") };
    d.on__btnAddGamut_clicked();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "Add profile error");
    EXPECT_EQ(prompts.boxes[0].text, "Cannot load this profile.");
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(d.firstFreeSlot(), 0);
    // Cleared so that the next count covers new boxes only.
    prompts.boxes.clear();

    // Each Add takes one answer, which fills slots 0, 1 and 2 in order.
    files.answers
        = QStringList { QStringLiteral("/p/zero.icc"), QStringLiteral("/p/one.icc"), QStringLiteral("/p/two.icc") };
    for (int i = 0; i < 3; ++i)
        d.on__btnAddGamut_clicked();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(d.tableWidget->rowCount(), 3);

    // Delete slot 1: rows for 0 and 2 stay, and the next Add goes between them.
    GamutDescription* middle = page.meshes.at(1);
    (void)middle;
    // Row 1 is still slot 1 here, as no gap has appeared yet.
    d.tableWidget->setCurrentCell(1, 1);
    d.on__btnDeleteGamut_clicked();
    EXPECT_EQ(d.tableWidget->rowCount(), 2);
    EXPECT_EQ(page.nameInRow(0), "zero.icc");
    EXPECT_EQ(page.nameInRow(1), "two.icc");
    ASSERT_EQ(page.meshes.size(), 2);
    EXPECT_EQ(page.meshes[1]->path, "/p/two.icc");
    EXPECT_TRUE(d.slotFree[1]);
    EXPECT_EQ(d.showCheckBoxes[1], nullptr);
    // The freed slot 1 is chosen before the untouched slot 3.
    EXPECT_EQ(d.firstFreeSlot(), 1);
    files.answers = QStringList { QStringLiteral("/p/again.icc") };
    d.on__btnAddGamut_clicked();
    EXPECT_EQ(page.nameInRow(0), "zero.icc");
    EXPECT_EQ(page.nameInRow(1), "again.icc");
    EXPECT_EQ(page.nameInRow(2), "two.icc");
    EXPECT_EQ(page.meshes[1]->path, "/p/again.icc");

    // Four used: the warning comes after the file was chosen; cancelling shows nothing.
    files.answers = QStringList { QStringLiteral("/p/three.icc") };
    d.on__btnAddGamut_clicked();
    EXPECT_EQ(d.firstFreeSlot(), -1);
    const int askedBefore = files.asked.size();
    d.on__btnAddGamut_clicked();
    // The chooser was opened although no slot was free, so the check for room comes after the
    // choice.
    EXPECT_EQ(files.asked.size(), askedBefore + 1);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    files.answers = QStringList { QStringLiteral("/p/five.icc") };
    d.on__btnAddGamut_clicked();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "Add profile error");
    EXPECT_EQ(prompts.boxes[0].text, "4 profiles are allowed to load. Delete profiles before loading.");
    prompts.boxes.clear();

    // A row's box sets the page's toggle of that slot (Add makes the box unticked).
    QCheckBox* box = d.showCheckBoxes[2];
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    // The toggle starts ticked, so it is cleared first; otherwise the tick after the first click
    // would prove nothing.
    page.toggles[2]->setChecked(false);
    box->click();
    EXPECT_TRUE(page.toggles[2]->isChecked());
    box->click();
    EXPECT_FALSE(page.toggles[2]->isChecked());
    EXPECT_TRUE(page.toggles[1]->isChecked()) << "only that slot's toggle";

    // No row selected.
    d.tableWidget->setCurrentCell(-1, -1);
    d.on__btnDeleteGamut_clicked();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "Delete profile error");
    EXPECT_EQ(prompts.boxes[0].text, "Select a profile to delete.");
    EXPECT_EQ(d.tableWidget->rowCount(), 4);

    // Rows and slots are cleared by two calls; after both, the table is empty and slot 0 is free.
    d.removeAllRows();
    d.resetSlots();
    EXPECT_EQ(d.tableWidget->rowCount(), 0);
    EXPECT_EQ(d.firstFreeSlot(), 0);
    EXPECT_EQ(d.size(), QSize(662, 418));
}

} // namespace
