// The fade both help overlays share: the step timer and the animation of their "opacity".
#ifndef VELQUOR_HELPOVERLAYFADE_H
#define VELQUOR_HELPOVERLAYFADE_H

#include <QString>

class QWidget;

namespace HelpOverlay {

// The overlay's own style sheet: its text is white at the overlay's alpha. Set only when it
// changes, since every new style sheet repaints the widget and would paint without end.
void applyTextAlpha(QWidget& overlay, int opacity);

// Native settings under the edition's organisation and application names.
bool storedFlag(const QString& key);
void storeFlag(const QString& key, bool value);
// Whether the key holds a value at all: none before the first start that showed the overlay.
bool hasStoredFlag(const QString& key);

} // namespace HelpOverlay

#endif
