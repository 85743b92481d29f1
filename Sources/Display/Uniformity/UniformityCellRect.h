// One screen cell of the full-screen uniformity run: its rectangle (both corners inside) and its
// place in the grid.
#ifndef VELQUOR_UNIFORMITYCELLRECT_H
#define VELQUOR_UNIFORMITYCELLRECT_H

#include <QRect>

struct UniformityCellRect {
    QRect rect;
    int row = 0;
    int column = 0;
};

#endif
