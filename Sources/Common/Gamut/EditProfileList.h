// The dialog that chooses which ICC profiles the profile page's gamut viewer compares: up to four
// profiles in numbered slots, each shown or hidden with its "Show" box.
#ifndef VELQUOR_EDITPROFILELIST_H
#define VELQUOR_EDITPROFILELIST_H

#include <QDialog>
#include <QVector>

#include "ui_EditProfileListForm.h"

class EditProfileListOwner;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPalette;

class EditProfileList : public QDialog, public Ui::EditProfileListForm {
    Q_OBJECT

public:
    static constexpr int kSlots = 4;

    EditProfileList(EditProfileListOwner* owner, QWidget* parent = nullptr);
    ~EditProfileList() override;

    // The lowest free slot, -1 when all are used.
    int firstFreeSlot() const;
    void addProfileRow(int slot, const QString& name, bool checked);
    // Used slots below slot: the slot's row and its index in the owner's meshes.
    int rowOfSlot(int slot) const;
    // Frees every slot and deletes its widgets; the table rows stay.
    void resetSlots();
    void removeAllRows();

    EditProfileListOwner* owner = nullptr;
    QVector<bool> slotFree;
    QVector<QCheckBox*> showCheckBoxes;
    QVector<QLabel*> nameLabels;
    QVector<QHBoxLayout*> checkBoxLayouts;
    QVector<QWidget*> checkBoxCells;
    QVector<QPalette*> checkBoxPalettes;

public slots:
    void on__btnAddGamut_clicked();
    void on__btnDeleteGamut_clicked();
    // Not named on_<object>_<signal>: the rows' boxes are made later, and the form's by-name
    // connection would warn about a slot without its object.
    void onDisplayCheckBoxClicked(bool checked);

private:
    void clearSlot(int slot);
    template <typename T> void forgetOnDestroy(QVector<T*>& entries, int slot, T* object);
};

#endif
