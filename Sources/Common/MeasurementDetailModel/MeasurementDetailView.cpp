/*
 * Lays out the detail form in code, with the table and its column buttons on the left and a
 * graphics view on the right, and turns button clicks into column changes. The slots are connected
 * by name, so object names and slot names form one contract. Four of the buttons go through the
 * table; the device colour button acts on the model, which knows the current device kind.
 * setDeviceValueKind keeps the button's text and state in step with the visible group. The model
 * is fetched anew each time, because the table replaces it with each new data set.
 */
#include "MeasurementDetailView.h"

#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QSpacerItem>

#include "MeasurementDetailControl.h"
#include "MeasurementDetailModel.h"
#include "ZVGlossyButton.h"

namespace {

// The name has to match a slot: "_btn_XYZ" is served by on__btn_XYZ_clicked, hence the double
// underscore. Because the button is checkable, clicked carries its new state, which the slots use
// directly as the show flag.
ZVGlossyButton* switchButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new ZVGlossyButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMaximumSize(100, 40);
    button->setCheckable(true);
    button->setText(text);
    return button;
}

} // namespace

MeasurementDetailView::MeasurementDetailView(QWidget* parent)
    : QWidget(parent)
{
    // The children must exist and have their names before connectSlotsByName, which searches them
    // by object name.
    setupForm();
    QMetaObject::connectSlotsByName(this);
    setObjectName(QStringLiteral("MeasurementDetailView"));
    for (ZVGlossyButton* button : { _btn_Done, _btn_devColor, _btn_XYZ, _btn_YXY, _btn_LAB, _btn_Spectral })
        button->setUseCheck(false);
    // An explicit hide keeps a child widget hidden when its parent is shown; the form appears only
    // when it is shown itself.
    hide();
}

void MeasurementDetailView::setupForm()
{
    setObjectName(QStringLiteral("MeasurementDetailView"));
    resize(947, 502);
    // Set on the form so that it also reaches the table's header and scroll bars; its rules find
    // the table by the object name that the table gives itself.
    setStyleSheet(MeasurementDetailControl::styleSheet());
    setWindowTitle(tr("Form"));

    auto* gridLayout_4 = new QGridLayout(this);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    gridLayout_4->setHorizontalSpacing(0);
    auto* widget_3 = new QWidget(this);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    gridLayout_4->addWidget(widget_3, 0, 0);
    auto* gridLayout_3 = new QGridLayout(widget_3);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setContentsMargins(0, 0, 0, 0);

    auto* widget = new QWidget(widget_3);
    widget->setObjectName(QStringLiteral("widget"));
    gridLayout_3->addWidget(widget, 0, 0);
    auto* gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(10, 10, 10, 8);

    _measurementDetailControl = new MeasurementDetailControl(widget);
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(1);
    expanding.setVerticalStretch(1);
    _measurementDetailControl->setSizePolicy(expanding);
    // There is no model yet, so the font change has no header to adjust; the height is worked out
    // when setDataSets builds one.
    _measurementDetailControl->setFont(QFont(QStringLiteral("Arial"), 8));
    _measurementDetailControl->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _measurementDetailControl->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _measurementDetailControl->setRootIsDecorated(false);
    // The rows have no children, so there is nothing to expand.
    _measurementDetailControl->setItemsExpandable(false);
    // The last column keeps its own width instead of filling the rest, which matters as groups
    // come and go at the right.
    _measurementDetailControl->header()->setStretchLastSection(false);
    gridLayout->addWidget(_measurementDetailControl, 0, 0);

    auto* horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    // Only the top margin is fixed; -1 leaves the others at the layout's default.
    horizontalLayout_3->setContentsMargins(-1, 3, -1, -1);
    _btn_Done = new ZVGlossyButton(widget);
    _btn_Done->setObjectName(QStringLiteral("_btn_Done"));
    _btn_Done->setMaximumSize(50, 40);
    QIcon doneIcon;
    doneIcon.addFile(QStringLiteral(":/Glossyicon_Fullscreen_exp.png"), QSize(), QIcon::Normal, QIcon::Off);
    _btn_Done->setIcon(doneIcon);
    _btn_Done->setIconSize(QSize(40, 30));
    horizontalLayout_3->addWidget(_btn_Done);
    // The stretching spacer keeps the done button at the left edge and pushes the column buttons
    // to the right.
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // This text stands until setDeviceValueKind replaces it with the name of the kind.
    _btn_devColor = switchButton(widget, "_btn_devColor", tr("<devColor>"));
    _btn_devColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _btn_devColor->setMinimumSize(0, 0);
    _btn_XYZ = switchButton(widget, "_btn_XYZ", tr("XYZ"));
    _btn_YXY = switchButton(widget, "_btn_YXY", tr("Yxy"));
    _btn_LAB = switchButton(widget, "_btn_LAB", tr("L*a*b*"));
    _btn_Spectral = switchButton(widget, "_btn_Spectral", tr("Spectral"));
    for (ZVGlossyButton* button : { _btn_devColor, _btn_XYZ, _btn_YXY, _btn_LAB, _btn_Spectral })
        horizontalLayout->addWidget(button);
    horizontalLayout_3->addLayout(horizontalLayout);
    gridLayout->addLayout(horizontalLayout_3, 1, 0);

    auto* widget_2 = new QWidget(widget_3);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    gridLayout_3->addWidget(widget_2, 0, 1);
    auto* gridLayout_2 = new QGridLayout(widget_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    _displayView = new QGraphicsView(widget_2);
    _displayView->setObjectName(QStringLiteral("_displayView"));
    _displayView->setMinimumWidth(300);
    _displayView->setStyleSheet(QStringLiteral("background-color: transparent;\nborder-radius: 15px;"));
    _displayView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _displayView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A brush without a pattern paints nothing, whatever its colour, so the transparent background
    // of the style sheet stays visible.
    _displayView->setBackgroundBrush(QBrush(Qt::black, Qt::NoBrush));
    horizontalLayout_2->addWidget(_displayView);
    gridLayout_2->addLayout(horizontalLayout_2, 0, 0);
}

// The view does not take ownership of the scene; the caller has to keep it alive while it is
// shown. The size is stored because later fits need it again.
void MeasurementDetailView::setScene(QGraphicsScene* scene, double width, double height)
{
    m_sceneSize = QSizeF(width, height);
    _displayView->setScene(scene);
    fitScene();
}

void MeasurementDetailView::fitScene()
{
    // An empty rectangle leaves the view as it is (QGraphicsView ignores it).
    _displayView->fitInView(QRectF(QPointF(0, 0), m_sceneSize), Qt::KeepAspectRatio);
}

// The form starts hidden, so a scene may be set before the layout has given the view its real
// size; fitting again here corrects the scale.
void MeasurementDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitScene();
}

// Switches in a fixed order: hide the group of the old kind, store the new kind, then show its
// group. Going from 1 to 2, the first call still sees kind 1 and removes the CMYK columns; after
// the store the same method acts on the RGB group.
void MeasurementDetailView::setDeviceValueKind(int kind)
{
    // Other kinds are only stored: the visible columns and the button stay as they are.
    if (kind != 0 && kind != 1 && kind != 2) {
        _measurementDetailControl->setDeviceValueKind(kind);
        return;
    }
    // No group of a former kind may stay in the table.
    MeasurementDetailModel* model = _measurementDetailControl->detailModel();
    // Has to come before the kind is stored, since the model picks the group to hide by its
    // present kind.
    if (model)
        model->showDeviceValueColumns(false);
    _measurementDetailControl->setDeviceValueKind(kind);
    if (kind == 2) {
        _btn_devColor->setText(QStringLiteral("RGB"));
        // setChecked does not emit clicked, so the button's slot does not run and the columns are
        // shown explicitly at the end.
        _btn_devColor->setChecked(true);
    } else if (kind == 1) {
        _btn_devColor->setText(QStringLiteral("CMYK(+N)"));
        _btn_devColor->setChecked(true);
    } else {
        _btn_devColor->setText(QStringLiteral("<none>"));
        _btn_devColor->setChecked(false);
        return;
    }
    // The model is null until data sets were given; text and button state are set even then.
    if (model && _btn_devColor->isChecked())
        model->showDeviceValueColumns(true);
}

// Affects the buttons alone; columns already shown stay in the table.
void MeasurementDetailView::setColumnButtonsVisible(bool visible)
{
    for (ZVGlossyButton* button : { _btn_devColor, _btn_XYZ, _btn_YXY, _btn_LAB, _btn_Spectral })
        button->setVisible(visible);
}

void MeasurementDetailView::on__btn_Done_clicked(bool)
{
    // The form does not close itself; hiding it is left to whoever receives the signal.
    emit sgCloseMeasurementDetailView();
}

void MeasurementDetailView::on__btn_devColor_clicked(bool checked)
{
    // The model chooses between the two device groups by its kind, so with kind 0 a click changes
    // no columns.
    if (MeasurementDetailModel* model = _measurementDetailControl->detailModel())
        model->showDeviceValueColumns(checked);
}

void MeasurementDetailView::on__btn_XYZ_clicked(bool checked)
{
    // The table looks up the group in its current model and sets the current cell again
    // afterwards; the three slots below work the same way.
    _measurementDetailControl->showXyzColumns(checked);
}

void MeasurementDetailView::on__btn_YXY_clicked(bool checked)
{
    _measurementDetailControl->showYxyColumns(checked);
}

void MeasurementDetailView::on__btn_LAB_clicked(bool checked)
{
    _measurementDetailControl->showLabColumns(checked);
}

void MeasurementDetailView::on__btn_Spectral_clicked(bool checked)
{
    _measurementDetailControl->showSpectralColumns(checked);
}
