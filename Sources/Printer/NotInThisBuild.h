// What the printer pages say when a request needs a part of their workflow that is not built yet.
#ifndef VELQUOR_NOTINTHISBUILD_H
#define VELQUOR_NOTINTHISBUILD_H

#include <QString>

// One error line in the main log; always false, so nothing is ever taken for done.
bool reportNotInThisBuild(const QString& text);

#endif
