/*
 * Turns a list of measured cell maps into framed label cells, tinted pass or fail where a result
 * kind judges them. populate takes the centre map's reading as the reference, then gives each map
 * a short-lived GridWidgetItem with the limits and that reference, and passes it to addCell. There
 * collectResults works out the rows and the style, and the labels and the frame are made from
 * both. Grey level, limits and result kinds are read during populate, so they have to be set
 * before it.
 */
#include "GridWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "XYZColorValue.h"

namespace {

QString na()
{
    return QObject::tr("n/a");
}

// Below one candela the centre gives no usable reference for a percentage.
constexpr int kMinReferenceLuminance = 1;

} // namespace

GridWidgetItem::GridWidgetItem(QMap<int, ZVCT::Patch>* cell)
    : styleSheet(UniformityStyle::cell())
    , m_cell(cell)
{
}

void GridWidgetItem::setReference(int luminance, ZVCT::MeasuredColorValue* color)
{
    m_hasReference = true;
    m_referenceLuminance = luminance;
    m_referenceColor = color;
}

// A null map, an absent level, a patch without an emissive reading and a null result all give
// false, so after true a caller may use the pointer without testing it.
bool GridWidgetItem::measured(int greyLevel, ZVCT::MeasuredColorValue*& out) const
{
    if (!m_cell)
        return false;
    const auto found = m_cell->constFind(greyLevel);
    if (found == m_cell->constEnd())
        return false;
    out = nullptr;
    return found->measuredColor(eIlluminationEmissive, out) && out;
}

bool GridWidgetItem::measuredLuminance(int greyLevel, double& value) const
{
    ZVCT::MeasuredColorValue* color = nullptr;
    if (!measured(greyLevel, color))
        return false;
    ZVCT::ColorValue* raw = nullptr;
    ZVCT::XYZColorValue* xyz = nullptr;
    if (!color->colorValue(kZVColorSpaceXYZ, raw) || !raw || !raw->toXYZ(xyz) || !xyz)
        return false;
    value = xyz->Y();
    return true;
}

bool GridWidgetItem::luminance(int greyLevel, int& value) const
{
    double measured = 0;
    if (!measuredLuminance(greyLevel, measured))
        return false;
    value = shownLuminance(measured);
    return true;
}

bool GridWidgetItem::luminanceDifference(int greyLevel, double& percent) const
{
    int value = 0;
    if (!m_hasReference || !luminance(greyLevel, value))
        return false;
    // findReference hands over 0 for a centre below one candela, because a reading of 0.5 would
    // round to 1 and get past this test.
    if (m_referenceLuminance < kMinReferenceLuminance)
        return false;
    percent = std::abs(value - m_referenceLuminance) / static_cast<double>(m_referenceLuminance) * 100.0;
    return true;
}

bool GridWidgetItem::difference(int greyLevel, int type, double& value) const
{
    ZVCT::MeasuredColorValue* color = nullptr;
    if (!m_hasReference || !m_referenceColor || !measured(greyLevel, color))
        return false;
    ZVCT::LabColorValue reference;
    ZVCT::LabColorValue lab;
    if (!m_referenceColor->convertToDefaultLab(reference) || !color->convertToDefaultLab(lab))
        return false;
    value = reference.deltaE(static_cast<eDeltaEType>(type), &lab);
    return true;
}

bool GridWidgetItem::deltaE(int greyLevel, double& value) const
{
    return difference(greyLevel, DeltaE2000, value);
}

bool GridWidgetItem::deltaEab(int greyLevel, double& value) const
{
    return difference(greyLevel, DeltaE1976, value);
}

// The row starts as n/a for n/a and each case replaces what it can work out. Judging kinds also
// overwrite styleSheet, so with several of them the last one to reach a verdict decides the tint.
void GridWidgetItem::addResult(UniformityResultKind kind, int greyLevel, QMap<QString, QString>& rows)
{
    QString label = na();
    QString value = na();
    switch (kind) {
    case Luminance: {
        label = QObject::tr("Luminance:");
        int luminanceValue = 0;
        if (luminance(greyLevel, luminanceValue))
            value = QString::number(luminanceValue);
        break;
    }
    case LuminanceDifference: {
        double percent = 0;
        const bool ok = luminanceDifference(greyLevel, percent);
        // The centre would only be compared with itself, so its row is blank, and a luminance
        // reading is enough for the pass tint even where no percentage exists.
        if (isCenter) {
            label.clear();
            value.clear();
            int own = 0;
            if (ok || luminance(greyLevel, own))
                styleSheet = UniformityStyle::pass();
            break;
        }
        label = QObject::tr("Luminance % ∆:");
        if (ok) {
            // The text drops the fraction but the verdict uses the full value: 12.9 shows as 12%
            // and still fails a limit of 12. A difference equal to the limit passes.
            value = QString::number(static_cast<int>(percent)) + QLatin1Char('%');
            styleSheet = std::abs(percent) > luminanceThreshold ? UniformityStyle::fail() : UniformityStyle::pass();
        }
        break;
    }
    case DeltaE:
    case DeltaEab: {
        label = kind == DeltaE ? QObject::tr("∆E:") : QObject::tr("∆Eab:");
        double difference = 0;
        if (kind == DeltaE ? deltaE(greyLevel, difference) : deltaEab(greyLevel, difference))
            value = QString::number(difference, 'g', 6);
        break;
    }
    case DeltaEJudgement:
    case DeltaEabJudgement: {
        double difference = 0;
        const bool ok = kind == DeltaEJudgement ? deltaE(greyLevel, difference) : deltaEab(greyLevel, difference);
        if (isCenter) {
            label.clear();
            value.clear();
            styleSheet = UniformityStyle::pass();
            break;
        }
        if (!ok)
            break;
        label.clear();
        value.clear();
        const double limit = kind == DeltaEJudgement ? deltaEThreshold : deltaEabThreshold;
        styleSheet = std::abs(difference) > limit ? UniformityStyle::fail() : UniformityStyle::pass();
        break;
    }
    }
    // The label is the key, so kinds that end with the same label, such as two blank ones, share
    // one row.
    rows.insert(label, value);
}

void GridWidgetItem::collectResults(
    const QList<UniformityResultKind>& kinds, int greyLevel, QMap<QString, QString>& rows)
{
    rows.clear();
    for (UniformityResultKind kind : kinds)
        addResult(kind, greyLevel, rows);
}

GridWidget::GridWidget(QWidget* parent, QList<QMap<int, ZVCT::Patch>>* cells)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
    , m_resultKinds { Luminance, DeltaE }
    , m_cells(cells)
{
    m_layout->setSpacing(1);
    setStyleSheet(UniformityStyle::transparent());
}

GridWidget::~GridWidget() = default;

void GridWidget::setResultKinds(const QList<UniformityResultKind>& kinds)
{
    m_resultKinds = kinds;
}

// Clears the old reference first, so a failure leaves no pointer from an earlier call. The probe
// also covers a null centre, which is why centre can be dereferenced once it has succeeded.
bool GridWidget::findReference(QMap<int, ZVCT::Patch>* centre)
{
    m_hasReference = false;
    m_referenceColor = nullptr;
    GridWidgetItem probe(centre);
    double luminance = 0;
    if (!probe.measuredLuminance(greyLevel, luminance))
        return false;
    const auto found = centre->constFind(greyLevel);
    ZVCT::MeasuredColorValue* color = nullptr;
    if (found == centre->constEnd() || !found->measuredColor(eIlluminationEmissive, color) || !color)
        return false;
    // The percentages are of the figures shown; a centre below one candela, whatever its figure,
    // is still no reference for them.
    m_referenceLuminance = luminance < kMinReferenceLuminance ? 0 : shownLuminance(luminance);
    m_referenceColor = color;
    m_hasReference = true;
    return true;
}

void GridWidget::populate()
{
    if (!m_cells || m_cells->isEmpty())
        return;
    // The middle of an odd square listed row by row: index 4 of 9, or 12 of 25.
    const int centre = (m_cells->size() - 1) / 2;
    // The result is not tested: without a reference the cells are still built, and the other
    // cells' differences read n/a.
    findReference(&(*m_cells)[centre]);
    for (int index = 0; index < m_cells->size(); ++index) {
        QMap<int, ZVCT::Patch>* map = &(*m_cells)[index];
        const auto patch = map->constFind(greyLevel);
        if (patch == map->constEnd())
            continue;
        GridWidgetItem item(map);
        item.luminanceThreshold = luminanceThreshold;
        item.deltaEThreshold = deltaEThreshold;
        item.deltaEabThreshold = deltaEabThreshold;
        item.isCenter = index == centre;
        if (m_hasReference)
            item.setReference(m_referenceLuminance, m_referenceColor);
        // The place comes from the patch, not from the index, so a skipped map leaves its own spot
        // empty and moves no other.
        addCell(&item, patch->location().row, patch->location().column);
    }
}

void GridWidget::addCell(GridWidgetItem* item, int row, int column)
{
    auto* frame = new QFrame(this);
    auto* column_ = new QVBoxLayout(frame);
    // The spacers centre the rows and ask for no room: the grid fits the page's view.
    column_->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    QMap<QString, QString> rows;
    item->collectResults(m_resultKinds, greyLevel, rows);
    // The map iterates in label order, not in the order of the result kinds: the percentage row
    // comes before the plain luminance row because a space sorts before a colon.
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        // The value under its label: side by side they do not fit the cells of a small screen's
        // grid, and a label cut short loses its meaning.
        auto* line = new QVBoxLayout;
        line->setSpacing(0);
        auto* label = new QLabel(it.key(), frame);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setStyleSheet(UniformityStyle::transparent());
        auto* value = new QLabel(it.value(), frame);
        value->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        value->setStyleSheet(UniformityStyle::transparent());
        line->addWidget(label);
        line->addWidget(value);
        column_->addLayout(line);
    }
    column_->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The tint is known only after collectResults has run. The labels have a transparent
    // background, so the frame's colour shows behind them.
    frame->setStyleSheet(item->styleSheet);
    m_layout->addWidget(frame, row, column);
}
