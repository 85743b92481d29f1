// Qt values in GoogleTest's failure messages as text, not as bytes.
#ifndef VELQUOR_QTPRINTERS_H
#define VELQUOR_QTPRINTERS_H

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the global
// namespace beside Qt's own types. Each writes straight to the stream, and the list template hands
// its elements back to GoogleTest, which picks the matching overload again.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    // The separator carries the next opening quote; an empty list gives [].
    for (int i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *out << ']';
}

inline void PrintTo(const QUrl& url, std::ostream* out)
{
    *out << '<' << url.toString().toStdString() << '>';
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << 'x' << size.height();
}

// Size comes before position: QRect(3, -4, 10, 20) prints 10x20+3+-4.
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}

// Being a template, it yields to the QStringList overload on an equal match.
template <typename T> void PrintTo(const QList<T>& list, std::ostream* out)
{
    *out << '[';
    for (int i = 0; i < list.size(); ++i) {
        if (i)
            *out << ", ";
        *out << ::testing::PrintToString(list.at(i));
    }
    *out << ']';
}

#endif
