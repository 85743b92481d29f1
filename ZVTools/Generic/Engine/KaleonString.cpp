/*
 * Converts between Qt text and the forms the engine takes, a wide engine string or a UTF-8 buffer.
 * The text is the value; the two converted forms are rebuilt from it on every request and belong
 * to the object. Copying, assigning and comparing therefore deal with the text alone.
 */
#include "KaleonString.h"

#include <QVector>

#include <cstring>
#include <vector>

#include "Kaleon/KLString.h"

KaleonString::KaleonString(const QString& text)
    : text(text)
{
}

KaleonString::KaleonString(const QString& text, bool makeUniString)
    : text(text)
{
    if (makeUniString)
        toUniString();
}

// A handle without wide text leaves the string empty.
KaleonString::KaleonString(ZVUniStringRef handle)
{
    if (const wchar_t* wide = ZVUniStringToWide(handle))
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(wide), int(std::wcslen(wide)));
}

KaleonString::KaleonString(const KaleonString& other)
    : text(other.text)
{
}

KaleonString& KaleonString::operator=(const KaleonString& other)
{
    if (this != &other) {
        // Pointers handed out earlier die here; assigning an object to itself leaves them valid.
        releaseCaches();
        text = other.text;
    }
    return *this;
}

KaleonString::~KaleonString()
{
    releaseCaches();
}

void KaleonString::releaseCaches()
{
    ZVUniStringRelease(m_handle);
    // Cleared so that a later request or the destructor does not release it twice.
    m_handle = nullptr;
    delete[] m_utf8;
    m_utf8 = nullptr;
}

ZVUniStringRef KaleonString::toUniString()
{
    // Rebuilt each time because text is public and may have changed since the last call.
    ZVUniStringRelease(m_handle);
    m_handle = createUniString(text);
    return m_handle;
}

const char* KaleonString::toUtf8()
{
    delete[] m_utf8;
    const QByteArray bytes = text.toUtf8();
    m_utf8 = new char[size_t(bytes.size()) + 1];
    // The extra byte copies QByteArray's own terminating zero.
    std::memcpy(m_utf8, bytes.constData(), size_t(bytes.size()) + 1);
    return m_utf8;
}

ZVUniStringRef KaleonString::createUniString(const QString& text)
{
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "the engine's wide strings are UCS-4");
    // A character outside the basic plane, two units in QString, becomes one wide character here.
    const QVector<uint> ucs4 = text.toUcs4();
    std::vector<wchar_t> wide(ucs4.begin(), ucs4.end());
    wide.push_back(0);
    return ZVUniStringCreateFromWide(wide.data());
}

bool KaleonString::endsWith(const QString& suffix) const
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

bool KaleonString::operator==(const KaleonString& other) const
{
    return text.compare(other.text, Qt::CaseInsensitive) == 0;
}

bool KaleonString::operator==(const QString& other) const
{
    return text.compare(other, Qt::CaseInsensitive) == 0;
}
