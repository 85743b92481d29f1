// The information panel under the asset tree: what is known of the clicked file (its kind, name and
// dates, and for an ICC profile its version and colour space).
#ifndef VELQUOR_INFOVIEW_H
#define VELQUOR_INFOVIEW_H

#include <QFrame>
#include <QModelIndex>
#include <QPointer>

#include "AssetsModel.h"
#include "ui_InfoViewForm.h"

class InfoView : public QFrame {
    Q_OBJECT
public:
    explicit InfoView(QWidget* parent = nullptr);

    // The shared asset model, not owned; the window sets it once it has made it.
    QPointer<AssetsModel> assetsModel;
    const Ui::InfoViewForm& form() const { return ui; }

public slots:
    void onFileSelected(const QModelIndex& index);

protected:
    // Keeps the form's widget as wide as the panel.
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::InfoViewForm ui;
};

#endif
