// The program's images, compiled into this library from the image maker's drawings.
#ifndef VELQUOR_VELQUORIMAGES_H
#define VELQUOR_VELQUORIMAGES_H

// Registers the images with Qt's resource system; safe to call any number of times. A static
// library's registration would otherwise be dropped by the linker.
void ensureVelquorImages();

#endif
