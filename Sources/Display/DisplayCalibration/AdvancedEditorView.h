// The advanced calibration editor's page (step 33); its controls come with the monitor
// hardware calibration.
#ifndef VELQUOR_ADVANCEDEDITORVIEW_H
#define VELQUOR_ADVANCEDEDITORVIEW_H

#include <QWidget>

class AdvancedEditorView : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedEditorView(QWidget* parent = nullptr);
};

#endif
