// The road from the pages to the CGATS files: the custom export options kept between runs in the
// user's INI store "CGATS_OPTIONS" (organisation: the edition's application name).
#ifndef VELQUOR_CGATSWRAPPER_H
#define VELQUOR_CGATSWRAPPER_H

#include <QObject>
#include <QString>

class CGATSOptionsInfo;

class CGATSWrapper : public QObject {
public:
    // The store's sixteen keys, in the order they are written.
    static const QStringList& optionKeys();
    static QString optionsStorePath();

    // Every stored key into options, its default where it is missing or unreadable; the illuminant
    // and observer are left as they are.
    static void loadOptions(CGATSOptionsInfo& options);
    // All sixteen keys. A store file this run cannot read back completely is left untouched.
    static void saveOptions(const CGATSOptionsInfo& options);
};

#endif
