/*
 * Gives the help overlays their text fade and their show-at-startup flags, kept in the user's
 * settings under the edition's organisation and application names.
 */
#include "HelpOverlayFade.h"

#include <QSettings>
#include <QWidget>

#include "Customization.h"

namespace HelpOverlay {

void applyTextAlpha(QWidget& overlay, int opacity)
{
    const QString sheet = QStringLiteral("color: rgba( 255, 255, 255, %1)").arg(opacity);
    // This runs inside paintEvent, and setting a style sheet causes another repaint; without the
    // comparison the overlay would go on repainting itself.
    if (overlay.styleSheet() != sheet)
        overlay.setStyleSheet(sheet);
}

bool storedFlag(const QString& key)
{
    const Customization* edition = Customization::getInstance();
    QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, edition->organizationName(), edition->applicationName());
    // A key never written reads as true; hasStoredFlag tells that case from a stored true.
    return settings.value(key, true).toBool();
}

void storeFlag(const QString& key, bool value)
{
    const Customization* edition = Customization::getInstance();
    QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, edition->organizationName(), edition->applicationName());
    settings.setValue(key, value);
    // Writes the change out at once instead of leaving it to a later event loop pass.
    settings.sync();
}

bool hasStoredFlag(const QString& key)
{
    const Customization* edition = Customization::getInstance();
    QSettings settings(
        QSettings::NativeFormat, QSettings::UserScope, edition->organizationName(), edition->applicationName());
    return settings.contains(key);
}

} // namespace HelpOverlay
