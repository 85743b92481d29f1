/*
 * Copies the field choices of one tab-delimited layout by hand, since QObject itself cannot be
 * copied.
 */
#include "TabDelimitedInfo.h"

TabDelimitedInfo::TabDelimitedInfo() = default;

TabDelimitedInfo& TabDelimitedInfo::operator=(const TabDelimitedInfo& other)
{
    if (this == &other)
        return *this;
    inkColorSpace = other.inkColorSpace;
    inkColors = other.inkColors;
    lab = other.lab;
    spectrum = other.spectrum;
    return *this;
}
