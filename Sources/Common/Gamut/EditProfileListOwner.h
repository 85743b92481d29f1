// What the profile list asks of the profile page it serves. The page implements it, so the gamut
// library needs nothing of the page.
#ifndef VELQUOR_EDITPROFILELISTOWNER_H
#define VELQUOR_EDITPROFILELISTOWNER_H

#include <QList>
#include <QString>

class GamutDescription;
class GamutWindow;
class QAbstractButton;

class EditProfileListOwner {
public:
    virtual ~EditProfileListOwner() = default;

    // Loads the profile's gamut into the first free slot and adds its row; false when no gamut
    // could be made.
    virtual bool addProfileToGamutView(const QString& path, bool checked) = 0;
    // Enables the toggle of each used slot.
    virtual void updateInkButtonsEnabled() = 0;
    // The meshes of the used slots, in slot order.
    virtual QList<GamutDescription*>& gamutDescriptions() = 0;
    // One toggle per slot.
    virtual QList<QAbstractButton*>& inkButtons() = 0;
    virtual GamutWindow* gamutWidget() = 0;
};

#endif
