// The item of every asset tree: a file, a group heading or an empty spacer row. No item is
// editable in place except through the tree's rename editor.
#ifndef VELQUOR_ZEVRINSTANDARDITEM_H
#define VELQUOR_ZEVRINSTANDARDITEM_H

#include <QIcon>
#include <QStandardItem>
#include <QString>

class ZevrinStandardItem : public QStandardItem {
public:
    // A saved workflow's type and colour space (-1 for the display, projector and device-link ones).
    static constexpr int ColorSpaceRole = Qt::UserRole + 2;
    static constexpr int WorkflowTypeRole = Qt::UserRole + 3;

    // A file row.
    ZevrinStandardItem(const QIcon& icon, const QString& text, const QString& toolTip);
    // A saved-workflow row.
    ZevrinStandardItem(
        const QIcon& icon, int& workflowType, int& colorSpace, const QString& text, const QString& toolTip);
    // A heading or spacer row; callers pass false so it cannot be selected.
    ZevrinStandardItem(const QString& text, bool enabled);
    ~ZevrinStandardItem() override;
};

#endif
