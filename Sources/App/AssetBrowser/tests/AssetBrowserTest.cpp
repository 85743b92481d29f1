/*
 * Checks how asset panels attach to a model they do not own, and how the model finds a profile's
 * folder from a file name. The fixture first makes sure an application object exists, because the
 * panels are widgets. The first test moves a panel from one model to another, adds a second panel
 * and then destroys both, watching the model's connections. The second fills the profile cache by
 * hand and queries it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMetaMethod>

#include "AssetView.h"
#include "AssetsModel.h"
#include "LogFileWatch.h"
#include "WorkflowAssetView.h"

namespace {

class AssetBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            // QApplication keeps references to argc and argv for its whole life, so they need
            // static storage rather than SetUp's stack.
            static int argc = 1;
            static char name[] = "AssetBrowser_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv); // kept for the rest of the run
        }
    }
};

// Tells whether a panel listens to the model.
class ProbedModel : public AssetsModel {
public:
    ProbedModel()
        : AssetsModel(nullptr)
    {
    }
    // isSignalConnected is protected in QObject, so only a subclass can ask. The default asks
    // about the rebuild signal, true about the refresh signal.
    bool listened(bool refresh = false) const
    {
        return isSignalConnected(refresh ? QMetaMethod::fromSignal(&AssetsModel::sgRefreshAssetView)
                                         : QMetaMethod::fromSignal(&AssetsModel::sgRebuildAssetView));
    }
};

bool rebuildConnected(const ProbedModel& model)
{
    return model.listened();
}

} // namespace

TEST_F(AssetBrowserTest, APanelShowsOneModelAtATimeAndNeverDeletesIt)
{
    // Both models are declared outside the inner block, so they outlive the panels and can be
    // asked for leftover connections afterwards.
    ProbedModel first;
    ProbedModel second;
    {
        AssetView panel;
        EXPECT_EQ(panel.objectName(), QStringLiteral("_assetView"));
        EXPECT_EQ(panel.treeView()->objectName(), QStringLiteral("assetTreeView"));
        panel.setAssetsModel(&first);
        EXPECT_EQ(panel.assetsModel(), &first);
        EXPECT_EQ(panel.treeView()->assetsModel(), &first);
        EXPECT_EQ(panel.treeView()->assetView(), &panel);
        EXPECT_EQ(panel.treeView()->model(), panel.itemModel());
        EXPECT_TRUE(rebuildConnected(first));
        EXPECT_TRUE(first.listened(true));

        // The second model replaces the first, which is let go but not deleted.
        panel.setAssetsModel(&second);
        EXPECT_FALSE(rebuildConnected(first));
        EXPECT_TRUE(rebuildConnected(second));

        WorkflowAssetView workflows;
        workflows.setAssetsModel(&second);
        EXPECT_EQ(workflows.treeView()->assetsModel(), &second);
        EXPECT_EQ(workflows.treeView()->objectName(), QStringLiteral("workflowAssetTreeView"));
    }
    // Both panels are gone; the shared model lives on, without their connections.
    EXPECT_FALSE(rebuildConnected(second));
}

TEST_F(AssetBrowserTest, AListedProfileIsFoundByItsExactFileName)
{
    AssetsModel model(nullptr);
    // The cache keys differ from the file names. A lookup has to match the name in the QFileInfo:
    // "Printer.icc" gives /work/a plus a separator, while "Printer" gives an empty string.
    model.profileCache.insert(QStringLiteral("printer"), QFileInfo(QStringLiteral("/work/a/Printer.icc")));
    model.profileCache.insert(QStringLiteral("screen"), QFileInfo(QStringLiteral("/work/b/Screen.icm")));
    const QString separator = QDir::separator();
    const struct {
        const char* name;
        QString folder;
    } cases[] = {
        { "Printer.icc", QStringLiteral("/work/a") + separator },
        { "Screen.icm", QStringLiteral("/work/b") + separator },
        { "printer.icc", QString() }, // the comparison is case-sensitive
        { "Printer", QString() },
        { "", QString() },
    };
    LogFileWatch log;
    for (const auto& c : cases)
        EXPECT_EQ(model.getProfileFolder(QString::fromLatin1(c.name)), c.folder) << c.name;
    // A miss is no fault, in a filled cache or an empty one.
    model.profileCache.clear();
    EXPECT_EQ(model.getProfileFolder(QStringLiteral("Printer.icc")), QString());
    EXPECT_TRUE(log.errors().isEmpty());
}
