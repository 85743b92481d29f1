// The information panel under the asset tree: what is known of the clicked file.
#ifndef VELQUOR_INFOVIEW_H
#define VELQUOR_INFOVIEW_H

#include <QFrame>
#include <QModelIndex>
#include <QPointer>

#include "AssetsModel.h"

class InfoView : public QFrame {
    Q_OBJECT
public:
    explicit InfoView(QWidget* parent = nullptr);

    // The shared asset model, not owned; the window sets it once it has made it.
    QPointer<AssetsModel> assetsModel;

public slots:
    // The file's details come with the asset browser's own work: the panel stays empty.
    void onFileSelected(const QModelIndex& index);
};

#endif
