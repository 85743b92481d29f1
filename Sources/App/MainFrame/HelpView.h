// The help panel of the main window's left side: shows the HTML page of a help topic from the
// program's help folders.
#ifndef VELQUOR_HELPVIEW_H
#define VELQUOR_HELPVIEW_H

#include <QWidget>

#include "ui_HelpViewForm.h"

class HelpView : public QWidget, public Ui::HelpViewForm {
    Q_OBJECT

public:
    explicit HelpView(QWidget* parent = nullptr);

    // An empty or refused topic leaves the shown page as it is.
    void showTopic(const QString& topic);

    // The page's file for a topic in the search folders, in their order; empty when there is none.
    QString pageFile(const QString& topic) const;
};

#endif
