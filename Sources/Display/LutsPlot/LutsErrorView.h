// The modal box that says the new display profile could not be installed and activated, with the
// reason and a link to more information.
#ifndef VELQUOR_LUTSERRORVIEW_H
#define VELQUOR_LUTSERRORVIEW_H

#include <QDialog>
#include <QString>

namespace Ui {
class LutsErrorForm;
}

class LutsErrorView : public QDialog {
    Q_OBJECT
public:
    LutsErrorView(QWidget* parent, const QString& message);
    ~LutsErrorView() override;

    QString message() const;

private slots:
    // The address is the workflow settings', never one from a document.
    void on_lblUrl_linkActivated(const QString& link);

private:
    Ui::LutsErrorForm* m_ui;
};

#endif
