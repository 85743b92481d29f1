// Paper formats and orientations of printed test charts.
#ifndef VELQUOR_PAPERFORMATS_H
#define VELQUOR_PAPERFORMATS_H

#include <QMap>
#include <QString>

// By paper-format number: the translated names with sizes in millimetres (metric) or inches.
// Built afresh, in the current language, on every call. 11, 12, 14 and 19 are valid numbers
// without a name.
QMap<int, QString> paperFormatNames(bool metric);
// The number itself for 0 to 19, else -1.
int paperFormatFromInt(int format);
constexpr int kPaperFormatA4 = 2;
constexpr int kPaperFormatLetter = 16;
// The paper every road's new chart starts on: the user's locale's office paper, Letter (16) where the
// locale measures in US units or its country uses Letter, A4 (2) elsewhere.
int defaultPaperFormat();
// Whether a chart on that paper is laid out in landscape.
bool paperFormatUsesLandscape(int format);
// The number itself for 0 (portrait) or 1 (landscape), else -1.
int orientationFromInt(int orientation);

// 0 "Portrait", 1 "Landscape"; untranslated, as the attribute maps store them.
extern const QMap<int, QString> paperOrientationNames;

#endif
