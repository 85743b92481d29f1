// The program's version: major, minor, patch and build, 1.0.0.0 until a version text is set.
#ifndef VELQUOR_APPLICATIONVERSION_H
#define VELQUOR_APPLICATIONVERSION_H

#include <QString>

// Sections of the dotted text in order; a missing or non-numeric section is 0. Also becomes Qt's
// application version, which the update check compares with.
void setApplicationVersion(const QString& text);
// "major.minor.patch"
QString applicationVersionString();
// "major.minor.patch.build"
QString applicationFullVersionString();
// The one text the pages show: "major.minor.patch", with ".build" only when there is a build number.
QString applicationVersionText();

// The version this program was built as.
QString buildVersionText();
// Sets the version from the build's version.
void readApplicationVersion();

// Back to 1.0.0.0, so a test starts from a fresh run.
void resetApplicationVersionForTests();

#endif
