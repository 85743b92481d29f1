/*
 * Builds the rows of the asset trees in three forms, all closed to in-place editing; the workflow
 * form also stores its two numbers under the class's user roles.
 */
#include "ZevrinStandardItem.h"

ZevrinStandardItem::ZevrinStandardItem(const QIcon& icon, const QString& text, const QString& toolTip)
    : QStandardItem(icon, text)
{
    setEditable(false);
    setToolTip(toolTip);
}

ZevrinStandardItem::ZevrinStandardItem(
    const QIcon& icon, int& workflowType, int& colorSpace, const QString& text, const QString& toolTip)
    : QStandardItem(icon, text)
{
    setData(workflowType, WorkflowTypeRole);
    setData(colorSpace, ColorSpaceRole);
    setEditable(false);
    setToolTip(toolTip);
}

ZevrinStandardItem::ZevrinStandardItem(const QString& text, bool enabled)
    : QStandardItem(text)
{
    setEnabled(enabled);
    setEditable(false);
    // Stores an empty tooltip, so the role still holds a valid value.
    setToolTip(QString());
}

ZevrinStandardItem::~ZevrinStandardItem() = default;
