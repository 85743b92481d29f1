/*
 * Edits the target colour space as a named preset or as custom primaries held in two separate sets
 * of six fields, x,y and u'v'. currentColorSpace, set by the combo box, by a caller or on show,
 * decides which page is visible and which field set the getters read; the other notation is
 * converted on request, so the two sets are not kept in step. Field edits and the defaults check
 * boxes act on each other through their slots. Showing the widget loads choice and values from
 * WorkflowSettings, replacing what was set before, and hiding it writes them back.
 */
#include "RGBPrimariesWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>

#include <cmath>

#include "BrenloStyleSliderWidget.h"
#include "Customization.h"
#include "RGBPrimaries.h"
#include "WorkflowSettings.h"
#include "ui_RGBPrimariesWidget.h"

namespace {

// These two keys share one numbering with the combo box item data and RGBPrimaries::kind(). A key
// other than these hides the custom page and makes the primary getters return false.
constexpr int kCustomXy = 7;
constexpr int kCustomUv = 8;
// The Adobe RGB (1998) primaries: red, green, blue, x then y.
const double kDefaultXy[6] = { 0.64, 0.33, 0.21, 0.71, 0.15, 0.06 };

// Derived from kDefaultXy so that both notations describe the same primaries. Red 0.64, 0.33 gives
// d = 3.96 - 1.28 + 3 = 5.68, hence u' = 2.56 / 5.68 = 0.4507 and v' = 2.97 / 5.68 = 0.5229.
QList<double> defaultUv()
{
    QList<double> uv;
    for (int i = 0; i < 6; i += 2) {
        double u = 0, v = 0;
        RGBPrimariesWidget::xyToUpVp(kDefaultXy[i], kDefaultXy[i + 1], u, v);
        uv << u << v;
    }
    return uv;
}

// The tolerance absorbs the float storage of the fields and values typed with three decimals:
// 0.451 still matches the u'v' default 0.4507. Unlike setFields, this needs at least as many
// values as fields.
bool allEqual(const QList<BrenloStyleSliderWidget*>& fields, const QList<double>& values)
{
    for (int i = 0; i < fields.size(); ++i)
        if (std::fabs(double(fields[i]->data()) - values[i]) >= 0.001)
            return false;
    return true;
}

void setFields(const QList<BrenloStyleSliderWidget*>& fields, const QList<double>& values)
{
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        fields[i]->setData(float(values[i]));
}

} // namespace

RGBPrimariesWidget::RGBPrimariesWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::RGBPrimariesWidget)
{
    m_ui->setupUi(this);
    m_ui->customPrimariesStackedWidget->hide();
    fillColorSpaces();
    // Real colours stay below 0.9 in both x and y. Within these limits the divisor in xyToUpVp is
    // at least 3 - 2 * 0.9 = 1.2, so the conversion cannot fail.
    for (BrenloStyleSliderWidget* field : xyFields()) {
        field->setNumDecimal(3);
        field->setLowerLimit(0);
        field->setUpperLimit(0.9f);
    }
    // Within these limits the divisor in upVpToXy is at least 12 - 16 * 0.6 = 2.4, so it cannot
    // reach 0 either.
    for (BrenloStyleSliderWidget* field : uvFields()) {
        field->setNumDecimal(3);
        field->setLowerLimit(0);
        field->setUpperLimit(0.6f);
    }
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// forward-declares that type.
RGBPrimariesWidget::~RGBPrimariesWidget() = default;

// The order is red, green, blue with x before y. primary() indexes by it, and kDefaultXy and the
// calls to the workflow settings use the same order, so a change here must be made in all of them.
QList<BrenloStyleSliderWidget*> RGBPrimariesWidget::xyFields() const
{
    return { m_ui->redxBss, m_ui->redyBss, m_ui->greenxBss, m_ui->greenyBss, m_ui->bluexBss, m_ui->blueyBss };
}

QList<BrenloStyleSliderWidget*> RGBPrimariesWidget::uvFields() const
{
    return { m_ui->reduBss, m_ui->redvBss, m_ui->greenuBss, m_ui->greenvBss, m_ui->blueuBss, m_ui->bluevBss };
}

// On failure u and v keep their old values, which is why callers that ignore the result start them
// at 0. For x = 0.3127, y = 0.3290 the divisor is 6.3226, giving u' = 0.1978 and v' = 0.4683.
bool RGBPrimariesWidget::xyToUpVp(double x, double y, double& u, double& v)
{
    const double d = 12 * y - 2 * x + 3;
    if (d == 0)
        return false;
    u = 4 * x / d;
    v = 9 * y / d;
    return true;
}

// The inverse of xyToUpVp: 0.1978, 0.4683 gives a divisor of 5.694 and leads back to about 0.3127,
// 0.3290.
bool RGBPrimariesWidget::upVpToXy(double u, double v, double& x, double& y)
{
    const double d = 6 * u - 16 * v + 12;
    if (d == 0)
        return false;
    x = 9 * u / d;
    y = 4 * v / d;
    return true;
}

// The key travels as item data because filtered presets leave gaps, so an item's index need not
// equal its key. Calling this again rebuilds the list from empty.
void RGBPrimariesWidget::fillColorSpaces()
{
    m_ui->cbColorSpaces->clear();
    const QMap<int, QString>& names = rgbPrimariesNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (Customization::getInstance()->isColorSpacePresetAvailable(it.key()))
            m_ui->cbColorSpaces->addItem(it.value(), it.key());
}

// Emits on each call, even when the page does not change. It touches neither currentColorSpace nor
// the combo box, so callers set those themselves.
void RGBPrimariesWidget::showPageOf(int key)
{
    if (key == kCustomXy || key == kCustomUv) {
        m_ui->customPrimariesStackedWidget->show();
        m_ui->customPrimariesStackedWidget->setCurrentWidget(key == kCustomXy ? m_ui->xyPage : m_ui->uvPrimePage);
        emit sgUseCustomColorSpace(true);
    } else {
        m_ui->customPrimariesStackedWidget->hide();
        emit sgUseCustomColorSpace(false);
    }
}

// Qt sends activated only for a choice by the user, not for setCurrentIndex, so code that selects
// an entry has to call showPageOf itself.
void RGBPrimariesWidget::on_cbColorSpaces_activated(int index)
{
    currentColorSpace = m_ui->cbColorSpaces->itemData(index).toInt();
    showPageOf(currentColorSpace);
}

// A kind missing from the list clears the combo box selection, since findData then returns -1, but
// currentColorSpace still takes it.
void RGBPrimariesWidget::setPrimaries(const RGBPrimaries& primaries)
{
    currentColorSpace = primaries.kind();
    m_ui->cbColorSpaces->setCurrentIndex(m_ui->cbColorSpaces->findData(currentColorSpace));
    double red[2] = { 0, 0 }, green[2] = { 0, 0 }, blue[2] = { 0, 0 };
    if (primaries.isCustom() && primaries.customPrimaries(red, green, blue)) {
        const QList<double> xy = { red[0], red[1], green[0], green[1], blue[0], blue[1] };
        // Custom primaries arrive as x,y and are converted for the u'v' page. Only the set of the
        // chosen notation is filled; the other keeps its former values.
        if (currentColorSpace == kCustomUv) {
            QList<double> uv;
            for (int i = 0; i < 6; i += 2) {
                double u = 0, v = 0;
                xyToUpVp(xy[i], xy[i + 1], u, v);
                uv << u << v;
            }
            setFields(uvFields(), uv);
        } else {
            setFields(xyFields(), xy);
        }
    }
    showPageOf(currentColorSpace);
}

// Looks the entry up by its name. If the list lacks it, the combo box keeps its selection while
// currentColorSpace and the page still follow the key.
void RGBPrimariesWidget::selectColorSpace(int key)
{
    currentColorSpace = key;
    const int index = m_ui->cbColorSpaces->findText(rgbPrimariesNames().value(key), Qt::MatchExactly);
    if (index >= 0)
        m_ui->cbColorSpaces->setCurrentIndex(index);
    showPageOf(key);
}

// colour is 0 for red, 1 for green, 2 for blue. Green as x,y while u'v' is chosen reads uv[2] and
// uv[3] and converts them. For a named colour space it returns false and leaves both outputs
// untouched.
bool RGBPrimariesWidget::primary(int colour, double& first, double& second, bool wantUv) const
{
    const QList<BrenloStyleSliderWidget*> xy = xyFields();
    const QList<BrenloStyleSliderWidget*> uv = uvFields();
    const double x = xy[2 * colour]->data(), y = xy[2 * colour + 1]->data();
    const double u = uv[2 * colour]->data(), v = uv[2 * colour + 1]->data();
    if (currentColorSpace == kCustomXy) {
        if (!wantUv) {
            first = x;
            second = y;
            return true;
        }
        return xyToUpVp(x, y, first, second);
    }
    if (currentColorSpace == kCustomUv) {
        if (wantUv) {
            first = u;
            second = v;
            return true;
        }
        return upVpToXy(u, v, first, second);
    }
    return false;
}

bool RGBPrimariesWidget::getRedPrimary(double& x, double& y) const
{
    return primary(0, x, y, false);
}
bool RGBPrimariesWidget::getGreenPrimary(double& x, double& y) const
{
    return primary(1, x, y, false);
}
bool RGBPrimariesWidget::getBluePrimary(double& x, double& y) const
{
    return primary(2, x, y, false);
}
bool RGBPrimariesWidget::getRedPrimaryUpVp(double& u, double& v) const
{
    return primary(0, u, v, true);
}
bool RGBPrimariesWidget::getGreenPrimaryUpVp(double& u, double& v) const
{
    return primary(1, u, v, true);
}
bool RGBPrimariesWidget::getBluePrimaryUpVp(double& u, double& v) const
{
    return primary(2, u, v, true);
}

// Unchecking the box here leaves the typed values alone, because its slot reacts only to
// Qt::Checked. Checking it makes the slot write the exact defaults over values that were merely
// within tolerance.
void RGBPrimariesWidget::xyEdited()
{
    m_ui->chkUseDefaultsXY->setChecked(
        allEqual(xyFields(), QList<double>(std::begin(kDefaultXy), std::end(kDefaultXy))));
    emit sgUseCustomColorSpace(true);
}

void RGBPrimariesWidget::uvEdited()
{
    m_ui->chkUseDefaultsUV->setChecked(allEqual(uvFields(), defaultUv()));
    emit sgUseCustomColorSpace(true);
}

// stateChanged also fires when code changes the box, which showEvent uses to load the defaults.
void RGBPrimariesWidget::on_chkUseDefaultsXY_stateChanged(int state)
{
    if (state != Qt::Checked)
        return;
    setFields(xyFields(), QList<double>(std::begin(kDefaultXy), std::end(kDefaultXy)));
    emit sgUseCustomColorSpace(true);
}

void RGBPrimariesWidget::on_chkUseDefaultsUV_stateChanged(int state)
{
    if (state != Qt::Checked)
        return;
    setFields(uvFields(), defaultUv());
    emit sgUseCustomColorSpace(true);
}

// This and the eleven slots below are connected by name in setupUi, so renaming a field in the
// form silently disconnects its slot. The new value is ignored because the whole set is compared.
void RGBPrimariesWidget::on_redxBss_dataChanged(float)
{
    xyEdited();
}
void RGBPrimariesWidget::on_redyBss_dataChanged(float)
{
    xyEdited();
}
void RGBPrimariesWidget::on_greenxBss_dataChanged(float)
{
    xyEdited();
}
void RGBPrimariesWidget::on_greenyBss_dataChanged(float)
{
    xyEdited();
}
void RGBPrimariesWidget::on_bluexBss_dataChanged(float)
{
    xyEdited();
}
void RGBPrimariesWidget::on_blueyBss_dataChanged(float)
{
    xyEdited();
}
void RGBPrimariesWidget::on_reduBss_dataChanged(float)
{
    uvEdited();
}
void RGBPrimariesWidget::on_redvBss_dataChanged(float)
{
    uvEdited();
}
void RGBPrimariesWidget::on_greenuBss_dataChanged(float)
{
    uvEdited();
}
void RGBPrimariesWidget::on_greenvBss_dataChanged(float)
{
    uvEdited();
}
void RGBPrimariesWidget::on_blueuBss_dataChanged(float)
{
    uvEdited();
}
void RGBPrimariesWidget::on_bluevBss_dataChanged(float)
{
    uvEdited();
}

void RGBPrimariesWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WorkflowSettings* settings = WorkflowSettings::instance();
    const int last = settings->lastRGBPrimary();
    int index = 0;
    // With no remembered choice, or one the list does not offer, the first entry is taken.
    if (last != -1) {
        const int found = m_ui->cbColorSpaces->findData(last);
        index = found < 0 ? 0 : found;
    }
    m_ui->cbColorSpaces->setCurrentIndex(index);
    currentColorSpace = m_ui->cbColorSpaces->itemData(index).toInt();
    showPageOf(currentColorSpace);

    double v[6] = { 0, 0, 0, 0, 0, 0 };
    if (settings->lastRGBPrimaryXY(v[0], v[1], v[2], v[3], v[4], v[5])) {
        setFields(xyFields(), QList<double>(std::begin(v), std::end(v)));
        xyEdited();
    } else if (!m_ui->chkUseDefaultsXY->isChecked()) {
        // Checking the box fills the fields through its slot. A box already checked sends no
        // stateChanged, so the branch below writes the defaults directly.
        m_ui->chkUseDefaultsXY->setChecked(true);
    } else {
        setFields(xyFields(), QList<double>(std::begin(kDefaultXy), std::end(kDefaultXy)));
    }
    if (settings->lastRGBPrimaryUV(v[0], v[1], v[2], v[3], v[4], v[5])) {
        setFields(uvFields(), QList<double>(std::begin(v), std::end(v)));
        uvEdited();
    } else if (!m_ui->chkUseDefaultsUV->isChecked()) {
        m_ui->chkUseDefaultsUV->setChecked(true);
    } else {
        setFields(uvFields(), defaultUv());
    }
    // The last word is whether a custom page is shown, so the page that listens settles on it.
    emit sgUseCustomColorSpace(currentColorSpace == kCustomXy || currentColorSpace == kCustomUv);
}

// Both field sets are saved whatever colour space is chosen, so custom values survive a switch to
// a named one.
void RGBPrimariesWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    WorkflowSettings* settings = WorkflowSettings::instance();
    settings->setLastRGBPrimary(currentColorSpace);
    QList<double> xy, uv;
    for (BrenloStyleSliderWidget* field : xyFields())
        xy << double(field->data());
    for (BrenloStyleSliderWidget* field : uvFields())
        uv << double(field->data());
    settings->setLastRGBPrimaryXY(xy[0], xy[1], xy[2], xy[3], xy[4], xy[5]);
    settings->setLastRGBPrimaryUV(uv[0], uv[1], uv[2], uv[3], uv[4], uv[5]);
}
