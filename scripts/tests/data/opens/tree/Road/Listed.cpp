#include <QBuffer>
#include <QImageReader>
#include <lcms2.h>

void* listed(const char* path)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    /* cmsOpenProfileFromFile(path, "r") in a comment is no open */
    return cmsOpenProfileFromFile(path, "r");
}
