// Each distinct value of a vector once, in the order of first appearance. For the short lists of
// colour spaces or colour handles the pages collect, a linear search beats hashing.
#ifndef VELQUOR_DISTINCTENTRIES_H
#define VELQUOR_DISTINCTENTRIES_H

#include <QVector>

template <typename T> QVector<T> distinctEntries(const QVector<T>& values)
{
    QVector<T> result;
    for (const T& value : values) {
        if (!result.contains(value))
            result.append(value);
    }
    return result;
}

#endif
