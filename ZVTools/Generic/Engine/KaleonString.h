// A program string with the colour engine's forms of it made on demand and owned here.
#ifndef VELQUOR_KALEONSTRING_H
#define VELQUOR_KALEONSTRING_H

#include <QString>

#include "Kaleon/KLTypes.h"

class KaleonString {
public:
    KaleonString() = default;
    KaleonString(const QString& text); // NOLINT: used wherever a QString goes to the engine
    KaleonString(const QString& text, bool makeUniString);
    // The handle's text; the handle is neither kept nor released.
    explicit KaleonString(ZVUniStringRef handle);
    // A copy has the text only: handles and buffers are never shared.
    KaleonString(const KaleonString& other);
    KaleonString& operator=(const KaleonString& other);
    ~KaleonString();

    operator const QString&() const { return text; }

    // Owned by this value; valid until the next call or its destruction.
    ZVUniStringRef toUniString();
    const char* toUtf8();

    // A new engine string the caller releases.
    static ZVUniStringRef createUniString(const QString& text);

    bool endsWith(const QString& suffix) const;
    // Equal ignoring letter case.
    bool operator==(const KaleonString& other) const;
    bool operator==(const QString& other) const;

    QString text;

private:
    void releaseCaches();

    ZVUniStringRef m_handle = nullptr;
    char* m_utf8 = nullptr;
};

#endif
