/*
 * Builds message boxes in two ways, with a standard icon and a given title or with the program's
 * icon and name. Both end in setTexts(), which sets the modality and joins the texts.
 */
#include "VelquorDialog.h"

#include <QCoreApplication>
#include <QPixmap>

#include "Customization.h"
#include "VelquorImages.h"

VelquorDialog::VelquorDialog(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent,
    QMessageBox::StandardButtons buttons, const QString& informativeText, const QString& detailText,
    Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags)
{
    ensureVelquorImages();
    setTexts(informativeText, detailText);
}

VelquorDialog::VelquorDialog(const QString& text, const QString& informativeText, QWidget* parent,
    QMessageBox::StandardButtons buttons, const QString& detailText, Qt::WindowFlags flags)
    : QMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, buttons, parent, flags)
{
    ensureVelquorImages();
    setIconPixmap(QPixmap(Customization::getInstance()->getResourceRoot() + QStringLiteral("Warning-Icon-60x54.png")));
    setTexts(informativeText, detailText);
}

void VelquorDialog::setTexts(const QString& informativeText, const QString& detailText)
{
    setWindowModality(Qt::WindowModal);
    // Details are joined to the informative text, not given to setDetailedText(), so no button to
    // unfold them appears. arg() with both strings replaces in one pass, which leaves a %2 inside
    // the first text as it is.
    setInformativeText(
        detailText.isEmpty() ? informativeText : QStringLiteral("%1\n%2").arg(informativeText, detailText));
}
