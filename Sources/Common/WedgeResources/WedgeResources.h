// The control wedges' targets, pictures and stored print files under ":/q5g2style/printerqa/".
#ifndef VELQUOR_WEDGERESOURCES_H
#define VELQUOR_WEDGERESOURCES_H

// Registers them with Qt's resource system; safe to call any number of times. A static library's
// registration would otherwise be dropped by the linker.
void ensureWedgeResources();

#endif
