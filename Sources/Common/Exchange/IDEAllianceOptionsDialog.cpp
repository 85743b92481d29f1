/*
 * Fills a job record whose names are picked from stored lists, through one table that ties a
 * record field to its settings getter and setter, its combo box and its minus button. The list
 * slots only name a row; addName, removeName and refreshList do the work for it. A change goes to
 * the field and the settings first, and refreshList then rebuilds the box from both. The
 * constructor completes the table, while the boxes are filled only when the dialog is shown.
 */
#include "IDEAllianceOptionsDialog.h"

#include <QComboBox>
#include <QDate>
#include <QIcon>
#include <QPushButton>

#include "TextInputService.h"
#include "WorkflowSettings.h"

namespace {

// Runs only on a toggle, so until the first one a button keeps the icon the form gave it.
void showSectionState(QPushButton* button, bool open)
{
    button->setIcon(QIcon(open ? QStringLiteral(":/Expert close.png") : QStringLiteral(":/Expert open.png")));
}

} // namespace

IDEAllianceOptionsDialog::IDEAllianceOptionsDialog(const IDEAllianceOptionsInfo& info, QWidget* parent)
    : QDialog(parent)
{
    m_info = info;
    // The rows stand in the order of ListKind, which indexes them. QT_TR_NOOP only marks the
    // texts; addName translates them when it asks. Both widget pointers stay null until the loop
    // below.
    m_rows = { {
        { &IDEAllianceOptionsInfo::companyName, &WorkflowSettings::companyNames, &WorkflowSettings::setCompanyNames,
            nullptr, nullptr, QT_TR_NOOP("Add Company"), QT_TR_NOOP("Company name:") },
        { &IDEAllianceOptionsInfo::locationName, &WorkflowSettings::locationNames,
            &WorkflowSettings::setLocationNames, nullptr, nullptr, QT_TR_NOOP("Add Location"),
            QT_TR_NOOP("Location name:") },
        { &IDEAllianceOptionsInfo::clientName, &WorkflowSettings::clientNames, &WorkflowSettings::setClientNames,
            nullptr, nullptr, QT_TR_NOOP("Add Client"), QT_TR_NOOP("Client name:") },
        { &IDEAllianceOptionsInfo::brandName, &WorkflowSettings::brandNames, &WorkflowSettings::setBrandNames, nullptr,
            nullptr, QT_TR_NOOP("Add Program"), QT_TR_NOOP("Program name:") },
        { &IDEAllianceOptionsInfo::jobIDName, &WorkflowSettings::jobIDNames, &WorkflowSettings::setJobIDNames, nullptr,
            nullptr, QT_TR_NOOP("Add Process"), QT_TR_NOOP("Process Name:") },
        { &IDEAllianceOptionsInfo::substrateName, &WorkflowSettings::substrateNames,
            &WorkflowSettings::setSubstrateNames, nullptr, nullptr, QT_TR_NOOP("Add Substrate"),
            QT_TR_NOOP("Substrate name:") },
    } };
    // Creates the widgets the table below points to and connects the on_ slots by name.
    setupUi(this);
    // Same order as ListKind again: a swapped pair would show one list in another's box.
    const std::array<std::pair<QComboBox*, QPushButton*>, ListKinds> widgets { { { cbCompany, btnCompanyMinus },
        { cbLocation, btnLocationMinus }, { cbClient, btnClientMinus }, { cbBrand, btnBrandMinus },
        { cbJobID, btnJobIDMinus }, { cbSubstrate, btnSubstrateMinus } } };
    for (int kind = 0; kind < ListKinds; ++kind) {
        ListRow& row = m_rows[size_t(kind)];
        row.box = widgets[size_t(kind)].first;
        row.minus = widgets[size_t(kind)].second;
        // Only the user's pick counts: the refresh's own changes of the current entry do not.
        QString IDEAllianceOptionsInfo::*field = row.field;
        // The lambda gets copies of both pointers, as the reference row ends with this pass of the
        // loop.
        QComboBox* box = row.box;
        connect(box, QOverload<int>::of(&QComboBox::activated), this,
            [this, field, box](int index) { m_info.*field = box->itemText(index); });
    }
    // The section buttons only show whether they are pressed: both sections stay in view.
    for (QPushButton* section : { _printerInfoButton, _jobButton })
        connect(section, &QPushButton::toggled, section, [section](bool open) { showSectionState(section, open); });

    dateEditPrintedOn->setDate(QDate::currentDate());
    // Set here as well because setDate emits no dateChanged when the form already holds today's
    // date.
    m_info.printedOn = QDate::currentDate().toString(Qt::TextDate);
}

IDEAllianceOptionsDialog::~IDEAllianceOptionsDialog() = default;

// Each show reads the stored lists anew. It also puts the first stored name into every empty
// field, so the record can change without a pick by the user.
void IDEAllianceOptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    onUpdateCompanyNameComboBox();
    onUpdateLocationComboBox();
    onUpdateClientComboBox();
    onUpdateBrandComboBox();
    onUpdateJobIDComboBox();
    onUpdateSubstrateComboBox();
}

void IDEAllianceOptionsDialog::addName(ListKind kind)
{
    const ListRow& row = m_rows[size_t(kind)];
    // Taken as typed: a name of blanks is a name, and a name the list holds is added again.
    const QString name = TextInputService::getText(this, tr(row.title), tr(row.prompt), QLineEdit::Normal, QString());
    if (name.isEmpty())
        return;
    // Must come before refreshList, which selects the entry by this field: with A and B stored,
    // adding C ends with C shown at index 2.
    m_info.*row.field = name;
    WorkflowSettings* settings = WorkflowSettings::instance();
    QStringList names = (settings->*row.read)();
    names.append(name);
    (settings->*row.write)(names);
    refreshList(kind);
}

void IDEAllianceOptionsDialog::removeName(ListKind kind)
{
    const ListRow& row = m_rows[size_t(kind)];
    const QString shown = row.box->currentText();
    if (shown.isEmpty())
        return;
    WorkflowSettings* settings = WorkflowSettings::instance();
    QStringList names = (settings->*row.read)();
    // Takes out the first equal entry only: A, B, A without A becomes B, A, and the field then
    // gets B. A shown name that is not stored removes nothing, but the field still moves to the
    // first stored one.
    names.removeOne(shown);
    (settings->*row.write)(names);
    // An empty list leaves the field empty but not null.
    m_info.*row.field = names.isEmpty() ? QString(0, QChar()) : names.first();
    refreshList(kind);
}

void IDEAllianceOptionsDialog::refreshList(ListKind kind)
{
    const ListRow& row = m_rows[size_t(kind)];
    QStringList names = (WorkflowSettings::instance()->*row.read)();
    // Copied before the fallback below, so an empty field still counts as empty further down and
    // leads to index 0, the very name the fallback stores.
    const QString value = m_info.*row.field;
    if (value.isEmpty() && !names.isEmpty())
        m_info.*row.field = names.first();
    // A value from elsewhere is shown, not stored.
    if (!value.isEmpty() && !names.contains(value))
        names.append(value);
    row.box->clear();
    row.box->addItems(names);
    // With A and B stored, a field of C was appended above and gives 2. Of equal names the first
    // is selected.
    const int current = value.isEmpty() ? -1 : names.indexOf(value);
    row.box->setCurrentIndex(current >= 0 ? current : (names.isEmpty() ? -1 : 0));
    // Counts the shown entries, so a lone name from elsewhere can be removed too, even with an
    // empty stored list.
    row.minus->setEnabled(row.box->count() > 0);
}

// Qt finds this slot by its name, made of the widget's object name and the signal; renaming either
// one alone breaks the connection without a compile error.
void IDEAllianceOptionsDialog::on_btnCompanyPlus_clicked()
{
    addName(Company);
}

void IDEAllianceOptionsDialog::on_btnCompanyMinus_clicked()
{
    removeName(Company);
}

// Not matched by name, as it lacks the on_ prefix; showEvent calls it directly.
void IDEAllianceOptionsDialog::onUpdateCompanyNameComboBox()
{
    refreshList(Company);
}

void IDEAllianceOptionsDialog::on_btnLocationPlus_clicked()
{
    addName(Location);
}

void IDEAllianceOptionsDialog::on_btnLocationMinus_clicked()
{
    removeName(Location);
}

void IDEAllianceOptionsDialog::onUpdateLocationComboBox()
{
    refreshList(Location);
}

void IDEAllianceOptionsDialog::on_btnClientPlus_clicked()
{
    addName(Client);
}

void IDEAllianceOptionsDialog::on_btnClientMinus_clicked()
{
    removeName(Client);
}

void IDEAllianceOptionsDialog::onUpdateClientComboBox()
{
    refreshList(Client);
}

// The user is asked for a program here, though the field and the list are called brand.
void IDEAllianceOptionsDialog::on_btnBrandPlus_clicked()
{
    addName(Brand);
}

void IDEAllianceOptionsDialog::on_btnBrandMinus_clicked()
{
    removeName(Brand);
}

void IDEAllianceOptionsDialog::onUpdateBrandComboBox()
{
    refreshList(Brand);
}

// Likewise shown to the user as a process.
void IDEAllianceOptionsDialog::on_btnJobIDPlus_clicked()
{
    addName(JobID);
}

void IDEAllianceOptionsDialog::on_btnJobIDMinus_clicked()
{
    removeName(JobID);
}

void IDEAllianceOptionsDialog::onUpdateJobIDComboBox()
{
    refreshList(JobID);
}

void IDEAllianceOptionsDialog::on_btnSubstratePlus_clicked()
{
    addName(Substrate);
}

void IDEAllianceOptionsDialog::on_btnSubstrateMinus_clicked()
{
    removeName(Substrate);
}

void IDEAllianceOptionsDialog::onUpdateSubstrateComboBox()
{
    refreshList(Substrate);
}

// Uses the constructor's date format, since either of them may be the last to set printedOn.
void IDEAllianceOptionsDialog::on_dateEditPrintedOn_dateChanged(const QDate& date)
{
    m_info.printedOn = date.toString(Qt::TextDate);
}

// Comes on Return or when the field loses focus, not with each key, so the record lags behind the
// text while the user types.
void IDEAllianceOptionsDialog::on_lineEditDescription_editingFinished()
{
    m_info.description = lineEditDescription->text();
}
