// The engine wrapper's printer builds through the CxF3 profile files of this program.
#ifndef VELQUOR_CXFPRINTERPROFILEFILES_H
#define VELQUOR_CXFPRINTERPROFILEFILES_H

#include "PrinterProfileFiles.h"

// Plugs CxF3 profile handling into the base class through which printer builds reach their files.
// The two saves take the chart, settings and lighting by non-const reference and report twice,
// through the bool and through the status; the queries answer questions about documents, object
// names and measured colours.
class CxfPrinterProfileFiles : public PrinterProfileFiles {
public:
    bool saveProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings, LightingInfo& lighting,
        ZVProgressControlRef progress, KLStatus& status) override;
    bool saveOBCProfile(const QString& path, TestChartInfo& chart, ProfileSettingsInfo& settings,
        LightingInfo& lighting, OBCInfo& obc, ZVProgressControlRef progress, KLStatus& status) override;
    int profileDocumentVersion(const QString& profilePath) override;
    QString objectTypeName(int condition, const QString& base) override;
    bool collectMeasuredColors(const QList<ZVCT::Patch>& patches, eIlluminationMode condition,
        const QVector<ZVColorSpace>& spaces, QVector<ZVColorRef>& colors) override;
};

#endif
