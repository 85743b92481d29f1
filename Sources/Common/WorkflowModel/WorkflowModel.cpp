#include "WorkflowModel.h"

namespace {
constexpr int noWorkflowType = 0;
constexpr int noColorSpace = -1;

int s_currentWorkflowType = noWorkflowType;
int s_currentColorSpace = noColorSpace;
} // namespace

int WorkflowModel::getCurrentWorkflowType()
{
    return s_currentWorkflowType;
}

int WorkflowModel::getCurrentColorSpace()
{
    return s_currentColorSpace;
}

void WorkflowModel::setCurrentWorkflowType(int type, int colorSpace)
{
    s_currentWorkflowType = type;
    s_currentColorSpace = colorSpace;
}

void WorkflowModel::resetForTests()
{
    s_currentWorkflowType = noWorkflowType;
    s_currentColorSpace = noColorSpace;
}
