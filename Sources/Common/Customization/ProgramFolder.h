// The program's own folder, where its help pages lie: the executable's, or $VELQUOR_APP_DIR (as
// the program profiles find it), so tests can give a folder of their own.
#ifndef VELQUOR_PROGRAMFOLDER_H
#define VELQUOR_PROGRAMFOLDER_H

#include <QString>

QString programFolder();

#endif
