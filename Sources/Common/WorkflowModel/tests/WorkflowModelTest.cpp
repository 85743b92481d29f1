#include "WorkflowModel.h"

#include <gtest/gtest.h>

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
    for (const auto& [type, colorSpace] : steps) {
        WorkflowModel::setCurrentWorkflowType(type, colorSpace);
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), type) << "after " << type << ", " << colorSpace;
        EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), colorSpace) << "after " << type << ", " << colorSpace;
    }

    WorkflowModel::resetForTests();
    EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), 0);
    EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), -1);
}

} // namespace
