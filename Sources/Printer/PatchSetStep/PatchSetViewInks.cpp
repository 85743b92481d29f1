// The extra-ink tiles and editor of the printer patch-set page.
#include "PatchSetView.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

#include "BrenloStyleSliderWidget.h"
#include "ColorValue.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LockLabel.h"
#include "MainLog.h"
#include "OverrideCursor.h"
#include "PatchSetForm.h"
#include "PatchSetModel.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

namespace {

// One picture per ink, indexed by the ink number less one, so ink 2 takes ":/2.png". The order has
// to match the tile arrays below.
const char* const kCalloutPictures[] = { ":/1.png", ":/2.png", ":/3.png", ":/4.png" };

// A slider's value as the editor reads it: 0 at the lowest position when that counts as zero.
double sliderValue(const BrenloStyleSliderWidget* slider)
{
    return double(slider->data());
}

} // namespace

void PatchSetView::updatePlusNColorButtons(const QList<PlusNColor>& inks)
{
    PatchSetForm& ui = *_form;
    // The tile of ink i is tiles[i - 1].
    ZVGlossyButton* tiles[] = { ui._5Button, ui._6Button, ui._7Button, ui._8Button };
    // Hiding all first removes the tiles of an earlier profile with more inks.
    for (ZVGlossyButton* tile : tiles)
        tile->hide();
    const int type = WorkflowModel::getCurrentWorkflowType();
    // Type 9 shows no extra inks; the channel labels stay as they were.
    if (type == 9)
        return;
    const int space = WorkflowModel::getCurrentColorSpace();
    // Space 0 shows R, G and B, a positive one C, M, Y and K; a negative value hides both groups.
    for (QWidget* widget : std::initializer_list<QWidget*> { ui.lblR, ui.lblG, ui.lblB })
        widget->setVisible(space == 0);
    for (QWidget* widget : std::initializer_list<QWidget*> { ui.lblC, ui.lblM, ui.lblY, ui.lblK })
        widget->setVisible(space > 0);
    // More than four inks would overrun the tiles, so then none is shown. Three inks show tiles 1
    // to 3, numbered by their place in the list.
    if (!inks.isEmpty() && space >= 2 && inks.size() <= 4) {
        for (int i = inks.size(); i >= 1; --i) {
            ZVGlossyButton* tile = tiles[i - 1];
            tile->setText(QString::number(i));
            ZVCT::LabColorValue lab(inks.at(i - 1).lab);
            tile->setColor(lab.displayRGB(-1));
            tile->show();
        }
    }
    Utilities::processDeviceEvents();
}

void PatchSetView::updateSwatchColor()
{
    PatchSetForm& ui = *_form;
    // The values are cut to whole numbers for the swatch alone, 76.07 to 76;
    // on__applyButton_clicked stores them with their fractions.
    const int L = int(sliderValue(ui._LSlider));
    const int a = int(sliderValue(ui._ASlider));
    const int b = int(sliderValue(ui._BSlider));
    QColor rgb;
    // Without an engine the colour stays invalid and the swatch turns black, as below.
    if (KaleonSDKWrapper* engine = KaleonSDKWrapper::instance())
        rgb = engine->labToSrgbColor(L, a, b);
    // An invalid colour reads 0, 0, 0: the swatch turns black.
    const int red = rgb.isValid() ? rgb.red() : 0;
    const int green = rgb.isValid() ? rgb.green() : 0;
    const int blue = rgb.isValid() ? rgb.blue() : 0;
    ui._colorLabel->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(red).arg(green).arg(blue));
    ui._colorLabel->repaint();
}

void PatchSetView::onPlusNTileClicked(int n)
{
    PatchSetForm& ui = *_form;
    // n must be 1 to 4; the four tile slots pass just these.
    const QString picture = QLatin1String(kCalloutPictures[n - 1]);
    ui._plusNColorWidget->setProperty("calloutPicture", picture);
    ui._plusNColorWidget->setStyleSheet(QStringLiteral("#_plusNColorWidget { border-image: url(%1); }").arg(picture));
    // Clicking the tile already being edited changes the callout picture alone, so a name typed
    // but not applied is kept.
    if (_selectedPlusNColor != n) {
        selectPlusNColor(n, true);
        ZVGlossyButton* tiles[] = { ui._5Button, ui._6Button, ui._7Button, ui._8Button };
        tiles[n - 1]->setEnabled(true);
    }
}

void PatchSetView::on__5Button_clicked()
{
    onPlusNTileClicked(1);
}

void PatchSetView::on__6Button_clicked()
{
    onPlusNTileClicked(2);
}

void PatchSetView::on__7Button_clicked()
{
    onPlusNTileClicked(3);
}

void PatchSetView::on__8Button_clicked()
{
    onPlusNTileClicked(4);
}

void PatchSetView::selectPlusNColor(int n, bool applyPending)
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    // Other workflow types have no ink editor; the selection is cleared so that a later apply
    // stores nothing.
    if ((type != 6 && type != 8) || !_model) {
        _selectedPlusNColor = 0;
        return;
    }
    // Stores the ink being left. This has to precede the lines below, because applying hides the
    // editor and sets the selection to 0.
    if (_selectedPlusNColor != 0 && applyPending)
        on__applyButton_clicked();
    PatchSetForm& ui = *_form;
    _selectedPlusNColor = n;
    PlusNColor ink = _model->plusNColor(n);
    ink.setNumber(n);
    ui._plusNColorWidget->show();
    ui._LSlider->setData(float(ink.lab.L()));
    ui._ASlider->setData(float(ink.lab.a()));
    ui._BSlider->setData(float(ink.lab.b()));
    ui._plusNColorNameLineEdit->setText(ink.name());
    updateSwatchColor();
    ui._plusNColorNameLineEdit->selectAll();
    ui._plusNColorNameLineEdit->setFocus(Qt::OtherFocusReason);
    // Set after the sliders, because the slider slots hide the same two labels; the hint is
    // offered while the ink is still the built-in one.
    const bool builtIn = _model->isDefaultPlusNColor(n);
    ui.dropBoxLabel->setVisible(builtIn);
    ui.dropIconLabel->setVisible(builtIn);
}

void PatchSetView::on__applyButton_clicked()
{
    OverrideCursor wait(Qt::WaitCursor);
    PatchSetForm& ui = *_form;
    // Without a selected ink nothing is stored and the editor just closes.
    if (_model && _selectedPlusNColor >= 1 && _selectedPlusNColor <= 4) {
        PlusNColor ink = _model->plusNColor(_selectedPlusNColor);
        ink.setNumber(_selectedPlusNColor);
        ink.setName(ui._plusNColorNameLineEdit->text());
        ink.lab.setL(sliderValue(ui._LSlider));
        ink.lab.setA(sliderValue(ui._ASlider));
        ink.lab.setB(sliderValue(ui._BSlider));
        storePlusNColor(ink);
    }
    // The editor closes even when storePlusNColor could not store the ink.
    ui._plusNColorWidget->hide();
    _selectedPlusNColor = 0;
}

void PatchSetView::storePlusNColor(PlusNColor& ink)
{
    ZVCT::RgbColorValue rgb;
    // Converted first, so a colour without an sRGB value changes neither the tile nor the model.
    if (!ink.lab.convertToSrgb(rgb)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("lab.convertToSrgb(rgb) failed."));
        return;
    }
    const int n = ink.number();
    if (n < 1 || n > 4 || !_model)
        return;
    PatchSetForm& ui = *_form;
    ZVGlossyButton* tiles[] = { ui._5Button, ui._6Button, ui._7Button, ui._8Button };
    tiles[n - 1]->setColor(QColor(rgb));
    _model->setPlusNColor(n, ink);
    // Comes after the ink is stored, so the display colours are worked out with the new one.
    _model->updateDisplayColors(true);
}

void PatchSetView::on__cancelButton_clicked()
{
    PatchSetForm& ui = *_form;
    // Cleared without storing; the edited values are overwritten when an ink is next selected. All
    // four tiles become clickable again.
    _selectedPlusNColor = 0;
    ui._plusNColorWidget->hide();
    for (ZVGlossyButton* tile : { ui._5Button, ui._6Button, ui._7Button, ui._8Button })
        tile->setEnabled(true);
}

void PatchSetView::on__LSlider_dataChanged(float)
{
    updateSwatchColor();
    // Once a value is moved by hand the hint to drop a colour goes. The a and b sliders share this
    // slot.
    _form->dropBoxLabel->hide();
    _form->dropIconLabel->hide();
}

void PatchSetView::on__ASlider_dataChanged(float)
{
    on__LSlider_dataChanged(0);
}

void PatchSetView::on__BSlider_dataChanged(float)
{
    on__LSlider_dataChanged(0);
}

// Fills the editor from the first colour only. The model changes when the ink is applied, so a
// drop can still be cancelled.
void PatchSetView::takeDroppedPlusNColor(ZVColorVec_t& colours)
{
    if (colours.empty())
        return;
    // The unique_ptr frees the factory's value on each return path.
    std::unique_ptr<ZVCT::ColorValue> value(ZVCT::ColorValue::colorValueFactory(colours.front()));
    if (!value) {
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Failed to convert the dropped colors to standard measurements."));
        return;
    }
    ZVCT::SpectralColorValue* spectral = nullptr;
    ZVCT::LabColorValue lab;
    // Ordered so that the pointer is tested before it is used; the Lab values are for D50 and the
    // 2 degree observer.
    if (!value->toSpectral(spectral) || !spectral
        || !spectral->convertTo(lab, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree))) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to convert the dropped spectrals to labs"));
        return;
    }
    PatchSetForm& ui = *_form;
    ui._LSlider->setData(float(lab.L()));
    ui._ASlider->setData(float(lab.a()));
    ui._BSlider->setData(float(lab.b()));
    updateSwatchColor();
    ui._plusNColorNameLineEdit->selectAll();
    ui._plusNColorNameLineEdit->setFocus(Qt::OtherFocusReason);
    ui.dropBoxLabel->hide();
    ui.dropIconLabel->hide();
}
