// The optical-brightener compensation chart of a printer workflow: title and grey patches, the
// paper's gloss level, the kind of grey chart and where N8, N6.5, N5 and N3.5 stand in the chart,
// with the built-in reference greys of both gloss levels.
#ifndef VELQUOR_OBCINFO_H
#define VELQUOR_OBCINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include "Patch.h"

// 1 for the chart of the second-generation instruments, 0 otherwise. The test chart's signal
// sgGrayChartTypeUpdated carries this type too.
typedef int OBCGrayChartType;

class OBCInfo : public QObject {
    Q_OBJECT

public:
    explicit OBCInfo(QObject* parent = nullptr);
    ~OBCInfo() override = default;
    // Everything but the reference lists.
    OBCInfo& operator=(const OBCInfo& other);

    // Title, patches, gloss level and indexes back to their defaults; the grey-chart type stays.
    void reset();

    const QString& titleString() const { return m_title; }
    void setTitleString(const QString& title) { m_title = title; }

    QList<ZVCT::Patch>& patches() { return m_patches; }
    const QList<ZVCT::Patch>& patches() const { return m_patches; }
    QList<ZVCT::Patch> patchListCopy() const { return m_patches; }
    bool hasChartPatches() const { return !m_patches.isEmpty(); }
    void clearPatches() { m_patches.clear(); }
    void copyPatchesFrom(const QList<ZVCT::Patch>& patches);

    // The four greys N8, N6.5, N5, N3.5 of the gloss level: high gloss for 0, matte for 1, an
    // empty list for any other level. Each patch holds its curve as its M2 measurement.
    const QList<ZVCT::Patch>& referencePatches() const;

    // A key of glossLevelNames.
    int glossLevel() const { return m_glossLevel; }
    void setGlossLevel(int level) { m_glossLevel = level; }
    OBCGrayChartType grayChartType() const { return m_grayChartType; }

    // Positions of the grey patches in the chart's patch list; -1 when not set.
    int n8Index() const { return m_n8Index; }
    void setN8Index(int index) { m_n8Index = index; }
    int n65Index() const { return m_n65Index; }
    void setN65Index(int index) { m_n65Index = index; }
    int n5Index() const { return m_n5Index; }
    void setN5Index(int index) { m_n5Index = index; }
    int n35Index() const { return m_n35Index; }
    void setN35Index(int index) { m_n35Index = index; }
    // N8, N6.5, N5, N3.5.
    QVector<int> grayPatchIndexes() const;
    bool hasGrayPatchIndexes() const { return m_n8Index >= 0; }

    // "OBCTestChart" ("1"), "TitleString", "GlossLevel" (its name), "GrayChartType", "N8Index",
    // "N65Index", "N5Index", "N35Index".
    QMap<QString, QString> toAttributeMap() const;
    // Keys that are missing leave their members as they are; always true.
    bool fromAttributeMap(const QMap<QString, QString>& attributes);

public slots:
    void onTestChartUpdated();
    void onGrayChartUpdated(OBCGrayChartType type);

private:
    QString m_title;
    QList<ZVCT::Patch> m_patches;
    QList<ZVCT::Patch> m_highGlossReferences;
    QList<ZVCT::Patch> m_matteReferences;
    int m_glossLevel = 0;
    OBCGrayChartType m_grayChartType = 0;
    int m_n8Index = -1;
    int m_n65Index = -1;
    int m_n5Index = -1;
    int m_n35Index = -1;
};

#endif
