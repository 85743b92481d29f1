// The patch subsets the quality criteria judge: filters over the comparison table (column 0 the
// reference patch under Qt::UserRole, column 2 its colour difference). A criterion stacks them, each
// on the one before; the rows that come through are the patches it measures.
#ifndef VELQUOR_PATCHSUBSETPROXIES_H
#define VELQUOR_PATCHSUBSETPROXIES_H

#include <QMap>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QVector>

#include "Kaleon/KLTypes.h"

// Text keys compare colour values exactly at a resolution of 0.01. The products are truncated
// after a nudge of 1e-6, so a computed 28.999999999999996 keys as 2900 while 99.999 stays 9999.
// A value that is not finite or lies beyond 1e12 has no key: the key is empty and matches nothing.
QString coordinateKey(const QVector<double>& coordinates);
QString cmykKey(const QVector<double>& coordinates);

// The rows whose colour difference lies at or above the threshold, or below it.
class ThresholdProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    ThresholdProxyModel() = default;
    void setThreshold(double threshold) { m_threshold = threshold; }
    double threshold() const { return m_threshold; }
    void setAcceptAbove(bool above) { m_acceptAbove = above; }
    bool acceptAbove() const { return m_acceptAbove; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    double m_threshold = 0.0;
    bool m_acceptAbove = true;
};

// The rows whose target in the proxy's colour space is one of the values added.
class TargetSetProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TargetSetProxyModel(ZVColorSpace space);
    // False, with a line, for coordinates that have no key.
    virtual bool addCoordinates(const QVector<double>& coordinates);
    // False, with a line, for a colour space without four coordinates.
    virtual bool addColorValue(double c1, double c2, double c3, double c4);
    int keyCount() const { return m_keys.size(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ZVColorSpace m_space;
    int m_coordinateCount;
    QSet<QString> m_keys;
};

// Every row but those whose source row number the mask lists.
class IndexMaskProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit IndexMaskProxyModel(const QSet<int>& mask);
    // A mask that could not be had passes no row, so its criterion judges nothing.
    void setUnavailable() { m_unavailable = true; }
    bool isUnavailable() const { return m_unavailable; }
    const QSet<int>& mask() const { return m_mask; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QSet<int> m_mask;
    bool m_unavailable = false;
};

// The rows whose first target is a CMYK set of a list file; the two lists differ in their columns.
class CmykListProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // True when the list gave at least one key. A list above 1 MiB, or with a line whose values are
    // not CMYK percentages from 0 to 100, is refused whole: false with a line, and none of it is held.
    bool loadPatchSet(const QString& path);
    int keyCount() const { return m_keys.size(); }

protected:
    struct Layout {
        const char* name;
        QChar separator;
        int minimumFields;
        int firstField;
    };
    explicit CmykListProxyModel(const Layout& layout);
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Layout m_layout;
    QSet<QString> m_keys;
};

// The ISO 12642-2 chart: "C, M, Y, K," lines.
class Iso12642ProxyModel : public CmykListProxyModel {
    Q_OBJECT
public:
    Iso12642ProxyModel();
};

// Its outer gamut: "ID C M Y K" lines.
class OuterGamutProxyModel : public CmykListProxyModel {
    Q_OBJECT
public:
    OuterGamutProxyModel();
};

// The built-in lists of ISO 12642-2 and its outer gamut; registers their resources first.
QString iso12642ListPath();
QString outerGamutListPath();

#endif
