/*
 * Checks the shared type and colour-space pair, and how the file members behave when no handler is
 * installed. The pair outlives each test, so the fixture resets it afterwards. The handler case
 * records warnings and signals, then compares them exactly.
 */
#include "WorkflowModel.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace {

class WorkflowModelTest : public ::testing::Test {
protected:
    void TearDown() override { WorkflowModel::resetForTests(); }
};

TEST_F(WorkflowModelTest, StartsWithNoWorkflowAndNoColorSpace)
{
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 0);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), -1);
}

TEST_F(WorkflowModelTest, SetterStoresTheTypeAndColorSpaceAsAPair)
{
    // Each step: the pair set, then the pair read back.
    const std::vector<std::pair<int, int>> steps = { { 6, 1 }, { 6, 1 }, { 6, 2 }, { 2, 2 }, { 1, 0 }, { 13, -1 } };
    // The list repeats a pair, then changes only the colour space (1 to 2), only the type (6 to
    // 2), and finally both at once.
    for (const auto& [type, colorSpace] : steps) {
        WorkflowModel::setCurrentWorkflowType(type, colorSpace);
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), type) << "after " << type << ", " << colorSpace;
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), colorSpace) << "after " << type << ", " << colorSpace;
    }

    WorkflowModel::resetForTests();
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 0);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), -1);
}

// Without the workflow files' handler the file members warn and fail: nothing is saved or opened.
TEST_F(WorkflowModelTest, FileMembersWithoutTheHandlerWarnAndFail)
{
    // Static because the message handler must be a plain function pointer, so its lambda cannot
    // capture a local. It is cleared since it survives a repeated run.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
              if (type == QtWarningMsg)
                  warnings << text;
          });
    // resetForTests leaves the handler alone, so it is removed explicitly.
    WorkflowModel::setFileHandler(nullptr);
    WorkflowModel model(nullptr, nullptr, nullptr);
    std::vector<bool> saved;
    std::vector<bool> loaded;
    QObject::connect(&model, &WorkflowModel::sgWorkflowSaved, [&saved](bool success) { saved.push_back(success); });
    QObject::connect(&model, &WorkflowModel::sgWorkflowLoaded, [&loaded](bool success) { loaded.push_back(success); });

    model.onSaveWorkFlow(QStringLiteral("/nowhere/a.pwxf"));
    model.onLoadWorkFlow(QStringLiteral("/nowhere/a.pwxf"));
    EXPECT_TRUE(model.toAttributeMap().isEmpty());
    // Restored before the checks, so later messages no longer land in the list.
    qInstallMessageHandler(previous);

    // One element means the failure was announced exactly once.
    EXPECT_EQ(saved, std::vector<bool> { false });
    EXPECT_EQ(loaded, std::vector<bool> { false });
    // The save warns once, as it stops before saveWorkflowFile looks for the handler again.
    EXPECT_EQ(warnings,
        (QStringList { "WorkflowModel::onSaveWorkFlow: no workflow file handler is installed.",
            "WorkflowModel::onWorkflowDropped: no workflow file handler is installed.",
            "WorkflowModel::toAttributeMap: no workflow file handler is installed." }));
}

} // namespace
