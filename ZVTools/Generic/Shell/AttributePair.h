// A key and a value read from a text of the form key=value.
#ifndef VELQUOR_ATTRIBUTEPAIR_H
#define VELQUOR_ATTRIBUTEPAIR_H

#include <QObject>
#include <QString>

class AttributePair : public QObject {
public:
    AttributePair() = default;

    // Exactly one "=": key and value are set. Otherwise they keep what they held, and the main log
    // gets an error line.
    bool parse(const QString& text);

    QString key;
    QString value;
};

#endif
