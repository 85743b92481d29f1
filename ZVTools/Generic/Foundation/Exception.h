// The program's exception for broken preconditions: a runtime error carrying a message text.
#ifndef VELQUOR_EXCEPTION_H
#define VELQUOR_EXCEPTION_H

#include <QString>

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

#endif
