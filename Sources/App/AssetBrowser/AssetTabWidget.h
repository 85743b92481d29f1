// A plain tab widget of the asset browser.
#ifndef VELQUOR_ASSETTABWIDGET_H
#define VELQUOR_ASSETTABWIDGET_H

#include <QTabWidget>

class AssetTabWidget : public QTabWidget {
public:
    AssetTabWidget();
    ~AssetTabWidget() override;
};

#endif
