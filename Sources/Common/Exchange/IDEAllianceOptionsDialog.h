// The job information of the XML print-quality report: who printed, where, for whom, on what and
// when. Most values come from six name lists the workflow settings keep between runs; each plus or
// minus stores its list at once, whatever button closes the dialog.
#ifndef VELQUOR_IDEALLIANCEOPTIONSDIALOG_H
#define VELQUOR_IDEALLIANCEOPTIONSDIALOG_H

#include <QDialog>
#include <QStringList>

#include <array>

#include "IDEAllianceOptionsInfo.h"
#include "ui_IDEAllianceOptionsForm.h"

class QComboBox;
class QDate;
class QPushButton;
class WorkflowSettings;

class IDEAllianceOptionsDialog : public QDialog, private Ui::IDEAllianceOptionsForm {
    Q_OBJECT
public:
    // Starts from a copy of info, dated today with an empty description.
    explicit IDEAllianceOptionsDialog(const IDEAllianceOptionsInfo& info, QWidget* parent = nullptr);
    ~IDEAllianceOptionsDialog() override;

    // The record as the user left it; the caller copies it after an accepted exec.
    const IDEAllianceOptionsInfo& info() const { return m_info; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnCompanyPlus_clicked();
    void on_btnCompanyMinus_clicked();
    void onUpdateCompanyNameComboBox();
    void on_btnLocationPlus_clicked();
    void on_btnLocationMinus_clicked();
    void onUpdateLocationComboBox();
    void on_btnClientPlus_clicked();
    void on_btnClientMinus_clicked();
    void onUpdateClientComboBox();
    void on_btnBrandPlus_clicked();
    void on_btnBrandMinus_clicked();
    void onUpdateBrandComboBox();
    void on_btnJobIDPlus_clicked();
    void on_btnJobIDMinus_clicked();
    void onUpdateJobIDComboBox();
    void on_btnSubstratePlus_clicked();
    void on_btnSubstrateMinus_clicked();
    void onUpdateSubstrateComboBox();
    void on_dateEditPrintedOn_dateChanged(const QDate& date);
    void on_lineEditDescription_editingFinished();

private:
    enum ListKind { Company, Location, Client, Brand, JobID, Substrate, ListKinds };
    // One row of the form: the record field it fills, its stored list and its widgets.
    struct ListRow {
        QString IDEAllianceOptionsInfo::*field;
        QStringList (WorkflowSettings::*read)() const;
        void (WorkflowSettings::*write)(const QStringList&);
        QComboBox* box;
        QPushButton* minus;
        const char* title;
        const char* prompt;
    };

    void addName(ListKind kind);
    void removeName(ListKind kind);
    void refreshList(ListKind kind);

    IDEAllianceOptionsInfo m_info;
    std::array<ListRow, ListKinds> m_rows;
};

#endif
