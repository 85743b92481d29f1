// The built-in quality standards of the data-analysis page: their criteria, the patch subsets each
// judges and the result line each is shown on.
#include "CriteriaStatistics.h"
#include "DataAnalysisView.h"
#include "MainLog.h"
#include "Tolerance.h"
#include "WorkflowPages.h"

namespace {

// Fills the %1 in the criterion descriptions, which keeps the character out of the translatable
// strings.
const QString kDelta = QStringLiteral("\u2206");

// Every call makes a new proxy, as do the helpers below, so no two tolerances share a filter. No
// percentage is passed: the 90%, 95% and 10% criteria all start from the same kind of proxy.
QSortFilterProxyModel* threshold()
{
    return new ThresholdProxyModel;
}

// Each entry must have four values, in the order C, M, Y, K, because all four are read without a
// length check.
QSortFilterProxyModel* targets(const QList<QVector<double>>& values)
{
    auto* proxy = new TargetSetProxyModel(kZVColorSpaceCMYK);
    for (const QVector<double>& v : values)
        proxy->addColorValue(v[0], v[1], v[2], v[3]);
    return proxy;
}

QSortFilterProxyModel* paper()
{
    return targets({ { 0, 0, 0, 0 } });
}

QSortFilterProxyModel* primaries()
{
    return targets({ { 100, 0, 0, 0 }, { 0, 100, 0, 0 }, { 0, 0, 100, 0 }, { 0, 0, 0, 100 } });
}

// Used for the "Grays" hue line of the Japan Color proof sets. The ISO and IDEAlliance sets use
// the longer list of wedgeGreys() instead.
QSortFilterProxyModel* greys()
{
    return targets({ { 8, 6, 6, 0 }, { 15, 11, 11, 0 }, { 23, 18, 17, 0 }, { 32, 25, 25, 0 }, { 60, 52, 52, 0 },
        { 100, 100, 100, 0 } });
}

// The CMY grey rows of the built-in control wedges (the IDEAlliance strips, the Media Wedges and the
// wedges built on them): the patches whose hue the "colored gray patches" line judges.
QSortFilterProxyModel* wedgeGreys()
{
    return targets({ { 3.1, 2.2, 2.2, 0 }, { 10.2, 7.4, 7.4, 0 }, { 25, 19, 19, 0 }, { 50, 40, 40, 0 },
        { 75, 66, 66, 0 }, { 3, 2.24, 2.24, 0 }, { 10, 7.46, 7.46, 0 }, { 25, 18.88, 18.88, 0 },
        { 75, 66.12, 66.12, 0 }, { 90, 85.34, 85.34, 0 }, { 10, 6, 6, 0 }, { 20, 12, 12, 0 }, { 40, 27, 27, 0 },
        { 60, 45, 45, 0 }, { 80, 65, 65, 0 }, { 100, 85, 85, 0 }, { 8, 6, 6, 0 }, { 15, 11, 11, 0 }, { 32, 25, 25, 0 },
        { 60, 52, 52, 0 } });
}

QSortFilterProxyModel* isoList()
{
    // The list is loaded again for every criterion that uses it.
    auto* proxy = new Iso12642ProxyModel;
    proxy->loadPatchSet(iso12642ListPath());
    return proxy;
}

QSortFilterProxyModel* outerGamut()
{
    auto* proxy = new OuterGamutProxyModel;
    proxy->loadPatchSet(outerGamutListPath());
    return proxy;
}

} // namespace

// Puts a tolerance into the set under its kind and ties a result line to that kind. The set takes
// over the tolerance and deletes it when the same kind is added again. A line map for the set must
// already be registered, because it is used without a null check; the builders therefore insert it
// first.
Tolerance* DataAnalysisView::addCriterion(StandardCriteria& criteria, int line, int kind, Tolerance* tolerance,
    const char* description, QList<QSortFilterProxyModel*> filters)
{
    // "Maximum %1E, Primaries" becomes "Maximum ∆E, Primaries". With a null description the field
    // is left alone, and the report then shows the short name if it is empty.
    if (description && *description)
        tolerance->description = tr(description).arg(kDelta, 0, QLatin1Char(' '));
    for (QSortFilterProxyModel* filter : filters)
        tolerance->filters.append(filter);
    // Rebuilding a set adds the same kinds again, so the earlier object is freed here before its
    // pointer is overwritten. Pointers kept from an earlier build are invalid afterwards.
    delete criteria.tolerances.value(kind);
    criteria.tolerances.insert(kind, tolerance);
    _criteriaLineMaps.value(&criteria)->insert(line, kind);
    return tolerance;
}

// Builds an index filter from the base set joined with the named subsets: {3, 1} gives the base
// plus subsets 3 and 1, and an empty list gives the base alone.
QSortFilterProxyModel* DataAnalysisView::maskFilter(int wedge, const QSet<int>& base, const QList<int>& subsets)
{
    // Without a mask source the filter is marked unavailable, which keeps this case distinct from
    // a mask that is merely empty.
    if (!WorkflowPages::hasPatchIndexMaskSource()) {
        auto* unavailable = new IndexMaskProxyModel({});
        unavailable->setUnavailable();
        return unavailable;
    }
    QSet<int> mask = base;
    for (int subset : subsets)
        mask.unite(WorkflowPages::patchIndexMask(wedge, subset));
    return new IndexMaskProxyModel(mask);
}

// One builder fills two sets. Wedges below 4 go to the IDE Alliance set and the others to the ISO
// set, each with its own limits: wedge 3 gets 3 for the outer gamut, 5 for the maximum and 1.5 for
// the hue of the primaries, wedge 4 gets 4, 6 and 2.5.
void DataAnalysisView::buildIso12647Criteria(int wedge)
{
    const bool ide = wedge < 4;
    StandardCriteria& c = ide ? _ideAllianceCriteria : _isoCriteria;
    // Only the line map is replaced here; the tolerances are replaced one by one in
    // addCriterion(). The new map must be in place before the first of those calls.
    delete _criteriaLineMaps.value(&c);
    _criteriaLineMaps.insert(&c, new QMap<int, int>);
    c.name = ide ? tr("IDE Alliance") : tr("ISO 12647-7");
    addCriterion(c, 1, 1, new DeltaETolerance(tr("All patches:"), 3), "Average %1E, all patches", {});
    addCriterion(c, 2, 2, new DeltaETolerance(tr("Paper:"), 3), "%1E, Paper White", { paper() });
    addCriterion(c, 3, 9, new DeltaETolerance(tr("Primaries:"), 5), "Maximum %1E, Primaries", { primaries() });
    addCriterion(
        c, 4, 5, new DeltaETolerance(tr("Outer gamut:"), ide ? 3 : 4), "Average %1E, Outer Gamut", { outerGamut() });
    addCriterion(
        c, 5, 6, new DeltaETolerance(tr("Of the lowest 90%:")), "Average %1E of the lowest 90%", { threshold() });
    addCriterion(
        c, 6, 7, new DeltaETolerance(tr("Of the highest 10%:")), "Average %1E of the highest 10%", { threshold() });
    // Kinds 20 to 22 carry no description and are not among the kinds the report writer lists, so
    // they appear on the page's lines but not in the report's summary.
    addCriterion(c, 7, 20, new Tolerance(tr("All patches:")), nullptr, {});
    addCriterion(c, 8, 21, new Tolerance(tr("Of the lowest 90%:")), nullptr, { threshold() });
    addCriterion(c, 9, 22, new Tolerance(tr("Of the highest 10%:")), nullptr, { threshold() });
    addCriterion(
        c, 10, 8, new DeltaETolerance(tr("All patches:"), ide ? 5 : 6), "Maximum %1E, all patches", { threshold() });
    addCriterion(
        c, 11, 13, new DeltaETolerance(tr("Of the lowest 90%:")), "Maximum %1E of the lowest 90%", { threshold() });
    addCriterion(
        c, 13, 16, new Tolerance(tr("All patches:"), 1.5), "Average %1H, colored gray patches", { wedgeGreys() });
    addCriterion(
        c, 14, 17, new Tolerance(tr("Primaries:"), ide ? 1.5 : 2.5), "Maximum %1H, Primaries", { primaries() });
}

void DataAnalysisView::buildJapanColor54Criteria()
{
    StandardCriteria& c = _japanColor54Criteria;
    delete _criteriaLineMaps.value(&c);
    _criteriaLineMaps.insert(&c, new QMap<int, int>);
    c.name = tr("Japan Color - 54");
    addCriterion(c, 1, 1, new JapanDeltaETolerance(tr("All patches:"), 3), "Average %1E, All patches", {});
    addCriterion(c, 2, 2, new JapanDeltaETolerance(tr("Paper:")), "Average %1E, Paper", { paper() });
    addCriterion(
        c, 5, 6, new DeltaETolerance(tr("Of the lowest 90%:")), "Average %1E of the lowest 90%", { threshold() });
    addCriterion(
        c, 6, 7, new DeltaETolerance(tr("Of the highest 10%:")), "Average %1E of the highest 10%", { threshold() });
    addCriterion(c, 7, 20, new Tolerance(tr("All patches:")), nullptr, {});
    addCriterion(c, 10, 8, new JapanDeltaETolerance(tr("All patches:"), 6), "Maximum %1E, All patches", {});
    addCriterion(c, 11, 9, new JapanDeltaETolerance(tr("Primaries:"), 5), "Maximum %1E, Primaries", { primaries() });
}

void DataAnalysisView::buildJapanColorProofCriteria(int wedge)
{
    // Each wedge gets its own set, built on the first request and then kept. Its masks are those
    // read at that time.
    if (_japanColorCriteria.contains(wedge))
        return;
    auto* c = new StandardCriteria;
    _japanColorCriteria.insert(wedge, c);
    _criteriaLineMaps.insert(c, new QMap<int, int>);
    c->name = tr("Japan Color - 1617+22");
    // Subset 0 is the base that maskFilter() joins to every other subset. Without a mask source it
    // stays empty, and maskFilter() then returns unavailable filters.
    const QSet<int> base
        = WorkflowPages::hasPatchIndexMaskSource() ? WorkflowPages::patchIndexMask(wedge, 0) : QSet<int>();
    addCriterion(*c, 2, 2, new JapanDeltaETolerance(tr("Paper:"), 3), "Average %1E, Paper",
        { maskFilter(wedge, base, { 1 }), paper() });
    addCriterion(*c, 3, 4, new JapanDeltaETolerance(tr("ISO12642-2:"), 3), "Average %1E, ISO12642-2",
        { maskFilter(wedge, base, { 3 }), isoList() });
    // Wedge 14 also takes in subset 1, the one used for the paper line; all other wedges judge
    // subset 3 alone.
    addCriterion(*c, 4, 5, new JapanDeltaETolerance(tr("Outer gamut:"), 4), "Average %1E, Outer Gamut",
        { maskFilter(wedge, base, wedge == 14 ? QList<int> { 3, 1 } : QList<int> { 3 }), outerGamut() });
    // The empty subset list limits this line to the base patches.
    addCriterion(*c, 7, 20, new Tolerance(tr("All patches:")), nullptr, { maskFilter(wedge, base, {}) });
    addCriterion(*c, 10, 10, new JapanDeltaETolerance(tr("Primaries (CMY):"), 6), "Maximum %1E, Primaries (CMY)",
        { maskFilter(wedge, base, { 4 }) });
    addCriterion(*c, 11, 11, new JapanDeltaETolerance(tr("ISO12642-2:"), 6), "Maximum %1E, ISO12646-2",
        { maskFilter(wedge, base, { 3 }), isoList() });
    addCriterion(*c, 12, 12, new JapanDeltaETolerance(tr("Of the 95% lowest:"), 6), "Maximum %1E of the lowest 95%",
        { maskFilter(wedge, base, { 3 }), threshold() });
    addCriterion(*c, 13, 18, new Tolerance(tr("Primaries (CMY):"), 4), "Maximum %1H, Primaries (CMY)",
        { maskFilter(wedge, base, { 4 }) });
    addCriterion(*c, 14, 19, new Tolerance(tr("Grays:"), 1.5), "Maximum %1H, Grays",
        { maskFilter(wedge, base, { 2 }), greys() });
}

void DataAnalysisView::buildDisplayQualityCriteria()
{
    StandardCriteria& c = _displayQualityCriteria;
    delete _criteriaLineMaps.value(&c);
    _criteriaLineMaps.insert(&c, new QMap<int, int>);
    c.name = tr("Display Quality");
    addCriterion(c, 1, 1, new DeltaETolerance(tr("All patches:"), 15), "Average %1E, all patches", {});
    addCriterion(
        c, 5, 6, new DeltaETolerance(tr("Of the lowest 90%:")), "Average %1E of the lowest 90%", { threshold() });
    addCriterion(
        c, 6, 7, new DeltaETolerance(tr("Of the highest 10%:")), "Average %1E of the highest 10%", { threshold() });
    addCriterion(c, 7, 20, new Tolerance(tr("All patches:")), nullptr, {});
    addCriterion(c, 8, 21, new Tolerance(tr("Of the lowest 90%:")), nullptr, { threshold() });
    addCriterion(c, 9, 22, new Tolerance(tr("Of the highest 10%:")), nullptr, { threshold() });
    addCriterion(c, 10, 8, new DeltaETolerance(tr("All patches:"), 50), "Maximum %1E, all patches", {});
    addCriterion(
        c, 11, 13, new DeltaETolerance(tr("Of the lowest 90%:")), "Maximum %1E of the lowest 90%", { threshold() });
}

// Finds a set by its translated name among those with a registered line map, so a standard is
// found only once its builder has run; otherwise the result is null. The name does not identify a
// wedge, since all Japan Color proof sets carry the same one.
StandardCriteria* DataAnalysisView::standard(const QString& name)
{
    for (StandardCriteria* criteria : _criteriaLineMaps.keys())
        if (criteria->name == name)
            return criteria;
    return nullptr;
}
