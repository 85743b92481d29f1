/*
 * Keeps profiles in a fixed set of slots while the table shows a row for each used slot, so row
 * and slot numbers differ once a lower slot is free. slotFree marks the free slots, and parallel
 * vectors hold each slot's widgets. Adding asks for a file and leaves the loading and the new row
 * to the owner. Deleting turns the row back into its slot, drops the mesh at the same row index
 * and hands the viewer the shortened list. A click on a box is passed on to the owner's toggle for
 * that slot.
 */
#include "EditProfileList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>

#include "CheckedConnect.h"
#include "EditProfileListOwner.h"
#include "FileChoiceService.h"
#include "GamutDescription.h"
#include "GamutWindow.h"
#include "PromptService.h"
#include "WorkspaceUtilities.h"

// The owner may be null and is not deleted here; each use tests it first.
EditProfileList::EditProfileList(EditProfileListOwner* listOwner, QWidget* parent)
    : QDialog(parent)
    , owner(listOwner)
    , slotFree(kSlots, true)
    , showCheckBoxes(kSlots, nullptr)
    , nameLabels(kSlots, nullptr)
    , checkBoxLayouts(kSlots, nullptr)
    , checkBoxCells(kSlots, nullptr)
    , checkBoxPalettes(kSlots, nullptr)
{
    setupUi(this);
    setFixedSize(size());
    tableWidget->setRowCount(0);
    tableWidget->setColumnCount(2);
    tableWidget->setHorizontalHeaderLabels({ tr("Show"), tr("Name") });
    // Section 1 exists only once setColumnCount(2) has run, so this has to follow it.
    tableWidget->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tableWidget->verticalHeader()->setVisible(false);
    tableWidget->setShowGrid(true);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
}

EditProfileList::~EditProfileList()
{
    // Done while the vectors still exist, because the handlers set by forgetOnDestroy() write into
    // them.
    for (int s = 0; s < kSlots; ++s)
        clearSlot(s);
}

int EditProfileList::firstFreeSlot() const
{
    for (int s = 0; s < kSlots; ++s)
        if (slotFree.at(s))
            return s;
    return -1;
}

int EditProfileList::rowOfSlot(int slot) const
{
    // With slots 0 and 2 used, slot 2 has row 1: slot 0 counts, slot 1 is free and adds nothing.
    int row = 0;
    for (int s = 0; s < slot && s < kSlots; ++s)
        if (!slotFree.at(s))
            ++row;
    return row;
}

void EditProfileList::addProfileRow(int slot, const QString& name, bool checked)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // The slot doubles as the row, which holds only if each lower slot is used, as with
    // firstFreeSlot(). With slots 0 and 2 used, slot 1 goes in at row 1 and pushes slot 2 down to
    // row 2.
    tableWidget->insertRow(slot);
    auto* label = new QLabel(name);
    tableWidget->setCellWidget(slot, 1, label);
    nameLabels[slot] = label;

    auto* box = new QCheckBox();
    box->setChecked(checked);
    box->setMinimumHeight(12);
    checkedConnect(box, SIGNAL(clicked(bool)), this, SLOT(onDisplayCheckBoxClicked(bool)));
    showCheckBoxes[slot] = box;

    auto* cell = new QWidget();
    auto* layout = new QHBoxLayout(cell);
    layout->addWidget(box);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    tableWidget->setCellWidget(slot, 0, cell);
    checkBoxCells[slot] = cell;
    checkBoxLayouts[slot] = layout;

    // The table deletes its cell widgets later when their rows go; an entry never outlives its widget.
    forgetOnDestroy(showCheckBoxes, slot, box);
    forgetOnDestroy(nameLabels, slot, label);
    forgetOnDestroy(checkBoxLayouts, slot, layout);
    forgetOnDestroy(checkBoxCells, slot, cell);

    auto* palette = new QPalette();
    palette->setBrush(QPalette::All, QPalette::Base, QBrush(Qt::red, Qt::SolidPattern));
    // The box keeps its own copy; the heap palette has no parent and no destroyed signal, so
    // clearSlot() has to delete it.
    box->setPalette(*palette);
    checkBoxPalettes[slot] = palette;

    // Marked before the owner is called, since the owner enables toggles by used slot.
    slotFree[slot] = false;
    if (owner)
        owner->updateInkButtonsEnabled();
}

template <typename T> void EditProfileList::forgetOnDestroy(QVector<T*>& entries, int slot, T* object)
{
    // The comparison protects a slot that was refilled meanwhile: the late deletion of an old
    // widget must not null the new one's entry.
    connect(object, &QObject::destroyed, this, [&entries, slot, object] {
        if (entries[slot] == object)
            entries[slot] = nullptr;
    });
}

void EditProfileList::clearSlot(int s)
{
    // A cell widget deleted behind the table's back stays among its index widgets, and the table
    // shows it again when the dialog hides, as its destructor does: hand the cells back first.
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        if (checkBoxCells[s] && tableWidget->cellWidget(row, 0) == checkBoxCells[s])
            tableWidget->removeCellWidget(row, 0);
        if (nameLabels[s] && tableWidget->cellWidget(row, 1) == nameLabels[s])
            tableWidget->removeCellWidget(row, 1);
    }
    // removeCellWidget() only schedules deletion, so these objects are still alive here. Box and
    // layout go before the cell that is their parent, and an empty slot just deletes null
    // pointers.
    delete showCheckBoxes[s];
    showCheckBoxes[s] = nullptr;
    delete nameLabels[s];
    nameLabels[s] = nullptr;
    delete checkBoxLayouts[s];
    checkBoxLayouts[s] = nullptr;
    delete checkBoxCells[s];
    checkBoxCells[s] = nullptr;
    delete checkBoxPalettes[s];
    checkBoxPalettes[s] = nullptr;
}

void EditProfileList::resetSlots()
{
    for (int s = 0; s < kSlots; ++s) {
        clearSlot(s);
        slotFree[s] = true;
    }
}

void EditProfileList::removeAllRows()
{
    // Rows shift up after each removal, so row 0 is the next one until none is left. slotFree is
    // not touched.
    while (tableWidget->rowCount() > 0)
        tableWidget->removeRow(0);
}

void EditProfileList::on__btnAddGamut_clicked()
{
    const QString path = FileChoiceService::getOpenFileName(
        this, tr("Select Profile"), WorkspaceUtilities::getColorSyncProfilesFolder(true), tr("Profiles (*.icc *.icm)"));
    if (path.isEmpty())
        return;
    if (firstFreeSlot() == -1) {
        PromptService::warning(QApplication::activeWindow(), tr("Add profile error"),
            tr("4 profiles are allowed to load. Delete profiles before loading."), QMessageBox::Ok);
        return;
    }
    if (!owner || !owner->addProfileToGamutView(path, false))
        PromptService::warning(
            QApplication::activeWindow(), tr("Add profile error"), tr("Cannot load this profile."), QMessageBox::Ok);
}

void EditProfileList::on__btnDeleteGamut_clicked()
{
    const int row = tableWidget->currentRow();
    if (row < 0) {
        PromptService::warning(QApplication::activeWindow(), tr("Delete profile error"),
            tr("Select a profile to delete."), QMessageBox::Ok);
        return;
    }
    // The row-th used slot.
    int slot = -1;
    // A free slot stops at the first test and leaves the count alone. With slots 0, 2 and 3 used,
    // row 1 passes slot 0, skips slot 1 and ends at slot 2.
    for (int s = 0, used = 0; s < kSlots; ++s)
        if (!slotFree.at(s) && used++ == row) {
            slot = s;
            break;
        }
    if (slot < 0)
        return;
    // Freed before the call, so that the owner no longer counts this slot as used.
    slotFree[slot] = true;
    if (owner)
        owner->updateInkButtonsEnabled();
    tableWidget->removeCellWidget(row, 0);
    tableWidget->removeCellWidget(row, 1);
    tableWidget->removeRow(row);
    if (owner) {
        // Meshes follow slot order without gaps, so the row is the index here, not the slot. The
        // list holds owning pointers, hence the delete.
        QList<GamutDescription*>& meshes = owner->gamutDescriptions();
        if (row < meshes.size())
            delete meshes.takeAt(row);
    }
    clearSlot(slot);
    if (owner && owner->gamutWidget()) {
        owner->gamutWidget()->setGamuts(owner->gamutDescriptions());
        owner->gamutWidget()->updateGL();
    }
}

void EditProfileList::onDisplayCheckBoxClicked(bool checked)
{
    const int slot = showCheckBoxes.indexOf(qobject_cast<QCheckBox*>(sender()));
    if (slot < 0 || !owner)
        return;
    // Toggles are indexed by slot, not by row, as each slot has one even when free.
    QList<QAbstractButton*>& toggles = owner->inkButtons();
    if (slot < toggles.size() && toggles.at(slot))
        toggles.at(slot)->setChecked(checked);
}
