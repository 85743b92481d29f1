// A number a user typed into a field: in the program's locale, or with the other decimal separator
// ("2.4" and "2,4" alike, whatever the locale writes), never with group separators.
#ifndef VELQUOR_TYPEDNUMBER_H
#define VELQUOR_TYPEDNUMBER_H

#include <QString>

#include <optional>

// The value of the text, or none when it is no finite number.
std::optional<double> readTypedNumber(const QString& typed);

// The sentence a field shows when it keeps its value over text it cannot read.
QString unreadableNumberSentence(const QString& typed, const QString& kept);

#endif
