// The sentence the user reads for a device error code.
#ifndef VELQUOR_DEVICEERRORMESSAGE_H
#define VELQUOR_DEVICEERRORMESSAGE_H

#include <QString>

// Translated in the context "QObject"; 0 gives an empty text, an unknown code the general message.
QString deviceErrorMessage(int code);

#endif
