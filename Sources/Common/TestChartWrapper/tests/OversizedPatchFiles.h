// The files of more patches than the largest chart the program keeps, as the patch-set pages'
// tests give them: a CGATS file of patch sets and a CxF3 colour file.
#ifndef VELQUOR_OVERSIZEDPATCHFILES_H
#define VELQUOR_OVERSIZEDPATCHFILES_H

#include <QByteArray>

namespace OversizedPatchFiles {

// A CGATS file of `count` CMYK patches, each with its Lab value.
inline QByteArray cgatsSets(int count)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += QByteArray::number(i + 1) + "\tA1\t0\t0\t0\t0\t50\t0\t0\n";
    return "LGOROWLENGTH\t2\nCREATED\t\"12/22/2026\"\nINSTRUMENTATION\t\"Spectrel 2\"\n"
           "MEASUREMENT_SOURCE\t\"Illumination=D50\tObserverAngle=2\tWhiteBase=Abs\tFilter=UVcut\"\n"
           "NUMBER_OF_FIELDS\t9\nBEGIN_DATA_FORMAT\nSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\t"
           "LAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t"
        + QByteArray::number(count) + "\nBEGIN_DATA\n" + rows + "END_DATA\n";
}

// A CxF3 colour file of these target objects.
inline QByteArray cxfColours(const QByteArray& objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CxF "
           "xmlns=\"http://colorexchangeformat.com/CxF3-core\"><Resources><ObjectCollection>"
        + objects + "</ObjectCollection></Resources></CxF>";
}

// A CxF3 document the program saved (a .pxf patch set, a measurement file) with its object
// collection made `count` copies of its first object, each of its own Id.
inline QByteArray grownDocument(const QByteArray& saved, int count)
{
    const QByteArray open = "<cc:ObjectCollection>";
    const QByteArray close = "</cc:ObjectCollection>";
    const int start = saved.indexOf(open);
    const int end = saved.indexOf(close);
    const int first = saved.indexOf("<cc:Object ", start);
    const int firstEnd = saved.indexOf("</cc:Object>", first);
    if (start < 0 || end < 0 || first < 0 || firstEnd < 0 || firstEnd > end)
        return QByteArray();
    QByteArray object = saved.mid(first, firstEnd + 12 - first);
    const int id = object.indexOf(" Id=\"");
    const int idEnd = object.indexOf('"', id + 5);
    QByteArray objects;
    for (int i = 0; i < count; ++i)
        objects += QByteArray(object).replace(id, idEnd + 1 - id, " Id=\"o" + QByteArray::number(i + 1) + '"');
    return saved.left(start + open.size()) + objects + saved.mid(end);
}

} // namespace OversizedPatchFiles

#endif
