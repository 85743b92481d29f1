/*
 * Names the panel's frame and takes clicked files without acting.
 */
#include "InfoView.h"

#include "AssetsModel.h"

InfoView::InfoView(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("_infoView"));
}

void InfoView::onFileSelected(const QModelIndex&) { }
