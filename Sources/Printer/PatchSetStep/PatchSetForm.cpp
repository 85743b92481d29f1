/*
 * Builds the widget tree of the patch-set page in code: a fixed column of controls on the left and
 * the patch display on the right. The helpers in the anonymous namespace each make one kind of
 * widget or row with its size, style word and help topic, and setupUi calls them from top to
 * bottom, storing the widgets in the form's members and placing them in layouts. The form connects
 * no signals and sets no slider ranges, so it supplies the starting look and leaves behaviour to
 * the code that uses it. The members are usable once setupUi has run, and the widgets belong to
 * their Qt parents. The last steps of setupUi need the finished tree, because they walk over the
 * children that exist by then.
 */
#include "PatchSetForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "BrenloStyleSliderWidget.h"
#include "ColorChart.h"
#include "DropAreaWidget.h"
#include "LockLabel.h"
#include "ReflectionContainerWidget.h"
#include "ZVGlossyButton.h"
#include "ZVShrinkWidget.h"

namespace {

// Creates a widget of type W under the given parent, which then owns and deletes it. W needs a
// constructor that accepts just a QWidget pointer. The object name is what findChild,
// connectSlotsByName and "#name" selectors in style sheets go by, so setupUi passes the same name
// as the member that receives the widget.
template <typename W> W* make(QWidget* parent, const char* name)
{
    W* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Puts a bare word such as "imageline" in the widget's style sheet property instead of a CSS rule.
// The property holds one string, so a later setStyleSheet on the same widget replaces the word.
void style(QWidget* widget, const char* styleClass)
{
    widget->setStyleSheet(QLatin1String(styleClass));
}

// The What's This text holds a topic key, not words for the user. A label and its control usually
// get the same key, as with "scramblepatch", so pointing at either leads to the same topic. Keys
// are not translated.
void help(QWidget* widget, const char* topic)
{
    widget->setWhatsThis(QLatin1String(topic));
}

// The fixed height stops the column layout from stretching the separator when there is spare room.
QFrame* imageLine(QWidget* parent, const char* name)
{
    auto* frame = make<QFrame>(parent, name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setFixedHeight(10);
    style(frame, "imageline");
    return frame;
}

// The right-aligned label in front of a control.
QLabel* rowLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = make<QLabel>(parent, name);
    label->setText(text);
    // The fixed width makes the controls of different rows start at the same x position. With a
    // slider or combo box of 232 a row needs 180 + 232 = 412 pixels, which leaves 38 of the
    // 450-pixel column for margins and spacing.
    label->setFixedWidth(180);
    label->setMinimumHeight(24);
    // Together with word wrap, the range from 24 to 48 lets a longer translation run over a second
    // line without widening the label.
    label->setMaximumHeight(48);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

// Sets the width and nothing else: range, value and decimals are left to the caller. The 232
// pixels match the combo boxes and the ink name field, so the right edges line up.
BrenloStyleSliderWidget* slider(QWidget* parent, const char* name)
{
    auto* widget = make<BrenloStyleSliderWidget>(parent, name);
    widget->setFixedWidth(232);
    return widget;
}

// Makes the clickable title of a collapsible section, checked at the start, which stands for open.
// The button does not know the section widget below it; nothing here hides or shows that widget
// when the button is toggled.
QPushButton* sectionHeader(QWidget* parent, const char* name, const QString& text, const char* topic)
{
    auto* button = make<QPushButton>(parent, name);
    button->setText(text);
    // This is a copy of the button's font, so the changes take effect when it is handed back with
    // setFont.
    QFont font = button->font();
    font.setPointSize(11);
    font.setBold(true);
    button->setFont(font);
    button->setFixedHeight(24);
    style(button, "expandablebutton");
    help(button, topic);
    QIcon icon;
    // The On and Off states tie the two pictures to the checked state, so Qt swaps the icon on
    // each toggle without further code.
    icon.addFile(QStringLiteral(":/Expert open.png"), QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(QStringLiteral(":/Expert close.png"), QSize(), QIcon::Normal, QIcon::Off);
    button->setIcon(icon);
    // This has to come before setChecked, because Qt ignores setChecked on a button that is not
    // checkable.
    button->setCheckable(true);
    button->setChecked(true);
    button->setFlat(true);
    return button;
}

// Packs one or two widgets at the left edge; the stretch at the end takes the remaining width. The
// returned layout has no parent yet, so the caller has to pass it to addLayout, which takes
// ownership. A null second gives a row with the first widget alone.
QHBoxLayout* row(QWidget* parent, QWidget* first, QWidget* second)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first);
    if (second)
        layout->addWidget(second);
    layout->addStretch();
    (void)parent;
    return layout;
}

// The stretch stands between header and count, so the count ends up at the right edge. Sections
// without a count, such as ink limiting and linearization, pass null, and the stretch still holds
// the header at the left.
QHBoxLayout* headerRow(QPushButton* header, QLabel* count)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addStretch();
    if (count)
        layout->addWidget(count);
    return layout;
}

// The R, G and B tiles made here share the 45 by 45 size of lockTile and inkButton, so all of them
// line up in one row. Change the size in all three helpers together.
QLabel* tile(QWidget* parent, const char* name, const QString& text)
{
    auto* label = make<QLabel>(parent, name);
    label->setFixedSize(45, 45);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    style(label, "n_color_flat");
    return label;
}

// The letter goes in twice, as the normal text and as the lock text, so a changed caption has to
// reach both calls.
LockLabel* lockTile(QWidget* parent, const char* name, const QString& text)
{
    auto* label = make<LockLabel>(parent, name);
    label->setFixedSize(45, 45);
    label->setText(text);
    label->setLockText(text);
    style(label, "n_color_flat");
    return label;
}

// Gives each extra-ink button the same neutral start: a large plus sign on grey, with equal red,
// green and blue of 101. Nothing here depends on a defined ink, so showing a real one means
// setting its colour and text afterwards.
ZVGlossyButton* inkButton(QWidget* parent, const char* name)
{
    auto* button = make<ZVGlossyButton>(parent, name);
    button->setFixedSize(45, 45);
    button->setText(QStringLiteral("+"));
    QFont font = button->font();
    font.setPointSize(20);
    button->setFont(font);
    style(button, "ink_setup_btn");
    help(button, "inksetup");
    button->setColor(QColor(101, 101, 101));
    button->setUseCheck(false);
    button->setDoMouseHover(true);
    return button;
}

// The disabled picture is given explicitly; without it Qt would derive a greyed version from the
// normal one. The button is merely checkable here, and the rule that one of the four is checked
// comes from the button group in setupUi.
QPushButton* selectorButton(QWidget* parent, const char* name, const QString& tip, const char* icon,
    const char* disabledIcon, const char* styleClass)
{
    auto* button = make<QPushButton>(parent, name);
    button->setToolTip(tip);
    QIcon pictures;
    pictures.addFile(QLatin1String(icon), QSize(), QIcon::Normal);
    pictures.addFile(QLatin1String(disabledIcon), QSize(), QIcon::Disabled);
    button->setIcon(pictures);
    button->setMinimumWidth(26);
    button->setCheckable(true);
    button->setFlat(true);
    style(button, styleClass);
    return button;
}

// Shows a picture above a text, with a stretch at either end that keeps the pair in the vertical
// middle of whatever height the page gets.
QWidget* dropHint(QWidget* parent, const char* name, const char* picture, const QString& text)
{
    auto* hint = make<QWidget>(parent, name);
    auto* layout = new QVBoxLayout(hint);
    layout->addStretch();
    auto* image = new QLabel(hint);
    image->setPixmap(QPixmap(QLatin1String(picture)));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    auto* words = new QLabel(hint);
    // Plain text keeps the "\n" breaks of the message as line breaks. With automatic detection, a
    // text that looks like markup would be shown as rich text, where line breaks collapse into
    // spaces.
    words->setTextFormat(Qt::PlainText);
    words->setText(text);
    words->setAlignment(Qt::AlignCenter);
    words->setWordWrap(true);
    // This is a real style sheet, unlike the single words that style() sets.
    words->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80);\nfont: bold 14px;"));
    layout->addWidget(words);
    layout->addStretch();
    return hint;
}

QPushButton* pageButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = make<QPushButton>(parent, name);
    button->setText(text);
    button->setFlat(true);
    style(button, "mac_btn_single");
    return button;
}

} // namespace

// Run this once per page, on a widget that has no layout yet: Qt refuses a second layout on the
// same widget, while the members would already point to the new set of children. The widgets
// created here are descendants of the page, so the member pointers are valid just as long as it
// lives.
void PatchSetForm::setupUi(QWidget* page)
{
    page->resize(1215, 847);
    page->setMaximumSize(4400, 2200);
    page->setWindowTitle(tr("Form"));
    style(page, "setuppage");
    page->setMouseTracking(true);
    auto* columns = new QHBoxLayout(page);

    // Left column: the controls.
    _controlWidget = make<QWidget>(page, "_controlWidget");
    // The column keeps this width at any window size; additional width goes to the patch display,
    // which is added with a stretch factor.
    _controlWidget->setFixedWidth(450);
    auto* controls = new QVBoxLayout(_controlWidget);
    columns->addWidget(_controlWidget);

    label_7 = make<QLabel>(_controlWidget, "label_7");
    label_7->setMaximumSize(25, 25);
    label_7->setPixmap(QPixmap(QStringLiteral(":/Patchset-icon-16x16.png")));
    label_7->setScaledContents(false);
    // The headline gets its style and height here but no text, so it stays blank until a title is
    // set.
    _patchSetLabel = make<QLabel>(_controlWidget, "_patchSetLabel");
    _patchSetLabel->setFixedHeight(26);
    style(_patchSetLabel, "headline");
    controls->addLayout(row(_controlWidget, label_7, _patchSetLabel));

    // The separator, heading and combo box share this one parent, so hiding it removes the whole
    // section and the column closes the gap.
    sourceProfileWidget = make<QWidget>(_controlWidget, "sourceProfileWidget");
    sourceProfileWidget->setMinimumHeight(65);
    {
        auto* layout = new QVBoxLayout(sourceProfileWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        line_15 = imageLine(sourceProfileWidget, "line_15");
        layout->addWidget(line_15);
        label_9 = make<QLabel>(sourceProfileWidget, "label_9");
        label_9->setText(tr("Source profile"));
        label_9->setMaximumHeight(24);
        style(label_9, "noneexpandablebutton");
        help(label_9, "optimizationsourceprofile");
        layout->addWidget(label_9);
        label_8 = rowLabel(sourceProfileWidget, "label_8", tr("Choose profile to optimize:"));
        // The row label helper allows up to 48 pixels. This cap equals its minimum of 24, so the
        // label keeps one height and a wrapped text gets no extra room.
        label_8->setMaximumHeight(24);
        help(label_8, "optimizationsourceprofile");
        cbSourceProfiles = make<QComboBox>(sourceProfileWidget, "cbSourceProfiles");
        cbSourceProfiles->setFixedSize(232, 22);
        help(cbSourceProfiles, "optimizationsourceprofile");
        layout->addLayout(row(sourceProfileWidget, label_8, cbSourceProfiles));
    }
    controls->addWidget(sourceProfileWidget);

    _colorSpaceIndicatorWidget = make<QWidget>(_controlWidget, "_colorSpaceIndicatorWidget");
    {
        auto* layout = new QVBoxLayout(_colorSpaceIndicatorWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        line = imageLine(_colorSpaceIndicatorWidget, "line");
        layout->addWidget(line);
        _inkSetupLabel = make<QLabel>(_colorSpaceIndicatorWidget, "_inkSetupLabel");
        _inkSetupLabel->setText(tr("Printer color setup"));
        _inkSetupLabel->setFixedHeight(24);
        style(_inkSetupLabel, "noneexpandablebutton");
        help(_inkSetupLabel, "inksetup");
        layout->addWidget(_inkSetupLabel);

        _inkSetupWidget = make<ZVShrinkWidget>(_colorSpaceIndicatorWidget, "_inkSetupWidget");
        // The tiles are 45 pixels high, so this minimum leaves two pixels to spare.
        _inkSetupWidget->setMinimumHeight(47);
        help(_inkSetupWidget, "inksetup");
        auto* tiles = new QHBoxLayout(_inkSetupWidget);
        tiles->setContentsMargins(0, 0, 0, 0);
        lblR = tile(_inkSetupWidget, "lblR", tr("R"));
        lblG = tile(_inkSetupWidget, "lblG", tr("G"));
        lblB = tile(_inkSetupWidget, "lblB", tr("B"));
        lblC = lockTile(_inkSetupWidget, "lblC", tr("C"));
        lblM = lockTile(_inkSetupWidget, "lblM", tr("M"));
        lblY = lockTile(_inkSetupWidget, "lblY", tr("Y"));
        lblK = lockTile(_inkSetupWidget, "lblK", tr("K"));
        _5Button = inkButton(_inkSetupWidget, "_5Button");
        _6Button = inkButton(_inkSetupWidget, "_6Button");
        _7Button = inkButton(_inkSetupWidget, "_7Button");
        _8Button = inkButton(_inkSetupWidget, "_8Button");
        // The list type is spelled out because the elements have different pointer types and a
        // plain braced list could not deduce one. The order is the order on screen. All eleven
        // tiles need 11 x 45 = 495 pixels before spacing, more than the 450-pixel column, while R,
        // G and B need 135 and CMYK with the four ink buttons 360. None of them is hidden here.
        for (QWidget* widget : std::initializer_list<QWidget*> {
                 lblR, lblG, lblB, lblC, lblM, lblY, lblK, _5Button, _6Button, _7Button, _8Button })
            tiles->addWidget(widget);
        tiles->addStretch();
        layout->addWidget(_inkSetupWidget);

        _plusNColorWidget = make<ZVShrinkWidget>(_colorSpaceIndicatorWidget, "_plusNColorWidget");
        _plusNColorWidget->setMinimumHeight(195);
        // The swatch fills column 0 over rows 0 to 3, the captions stand in column 1 and the
        // inputs in column 2. The widths are 90 + 68 + 232 = 390 pixels, which fits the 450-pixel
        // column.
        auto* editor = new QGridLayout(_plusNColorWidget);
        colorLabelWidget = make<QWidget>(_plusNColorWidget, "colorLabelWidget");
        colorLabelWidget->setMinimumWidth(90);
        colorLabelWidget->setFixedSize(90, 90);
        colorLabelWidget->setAttribute(Qt::WA_TranslucentBackground);
        help(colorLabelWidget, "dropPlusNColorFromCVM");
        _colorLabel = make<QLabel>(colorLabelWidget, "_colorLabel");
        // The children of this box overlap, so they are placed by hand instead of by a layout. The
        // swatch covers the full 90 by 90, the icon takes the upper 65 pixels and the text the
        // lower 25. A new box size means changing all four child rectangles, since nothing resizes
        // them.
        _colorLabel->setGeometry(0, 0, 90, 90);
        _colorLabel->setStyleSheet(QStringLiteral("background-color: transparent;"));
        help(_colorLabel, "dropPlusNColorFromCVM");
        dropIconLabel = make<QLabel>(colorLabelWidget, "dropIconLabel");
        dropIconLabel->setGeometry(0, 0, 90, 65);
        dropIconLabel->setPixmap(QPixmap(QStringLiteral(":/q5g2style/Patches.png")));
        dropIconLabel->setAlignment(Qt::AlignCenter);
        help(dropIconLabel, "dropPlusNColorFromCVM");
        dropBoxLabel = make<QLabel>(colorLabelWidget, "dropBoxLabel");
        dropBoxLabel->setGeometry(0, 65, 90, 25);
        dropBoxLabel->setText(tr("Drop color from CHROMAVEL® Color Manager"));
        QFont tiny = dropBoxLabel->font();
        tiny.setPointSize(9);
        dropBoxLabel->setFont(tiny);
        style(dropBoxLabel, "tinyfont");
        dropBoxLabel->setAlignment(Qt::AlignCenter);
        dropBoxLabel->setWordWrap(true);
        help(dropBoxLabel, "dropPlusNColorFromCVM");
        // The drop area lies over the swatch and the hint, so that it takes the drops.
        dropAreaWidget = make<DropAreaWidget>(colorLabelWidget, "dropAreaWidget");
        // Siblings stack in the order of creation, so this has to be the last of the four
        // children; one created after it would lie above it and receive the drops first. The
        // translucent background lets the swatch below show through.
        dropAreaWidget->setGeometry(0, 0, 90, 90);
        dropAreaWidget->setAttribute(Qt::WA_TranslucentBackground);
        help(dropAreaWidget, "dropPlusNColorFromCVM");
        editor->addWidget(colorLabelWidget, 0, 0, 4, 1);

        label_2 = make<QLabel>(_plusNColorWidget, "label_2");
        label_2->setText(tr("Name:"));
        label_2->setFixedWidth(68);
        label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _plusNColorNameLineEdit = make<QLineEdit>(_plusNColorWidget, "_plusNColorNameLineEdit");
        _plusNColorNameLineEdit->setFixedWidth(232);
        // The attribute turns off the native focus ring on macOS and has no effect on other
        // platforms.
        _plusNColorNameLineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
        help(_plusNColorNameLineEdit, "inksetup");
        editor->addWidget(label_2, 0, 1);
        editor->addWidget(_plusNColorNameLineEdit, 0, 2);
        // Describes one row of the Lab editor. The two out pointers hold the addresses of form
        // members, so the loop can create the widgets and store them as well. The captions are
        // QString because tr() has already been applied, while the object names stay plain
        // literals.
        struct LabRow {
            const char* label;
            QString text;
            const char* slider;
            QLabel** labelOut;
            BrenloStyleSliderWidget** sliderOut;
        };
        const LabRow labRows[] = {
            { "label_14", tr("L:"), "_LSlider", &label_14, &_LSlider },
            { "label_15", tr("a:"), "_ASlider", &label_15, &_ASlider },
            { "label_3", tr("b:"), "_BSlider", &label_3, &_BSlider },
        };
        // Row 0 holds the name field, so L, a and b take rows 1, 2 and 3. The counter leaves the
        // loop at 4, and the buttons below use that value as their row; an added LabRow moves them
        // down by itself, but the swatch's row span of 4 would need adjusting.
        int gridRow = 1;
        for (const LabRow& labRow : labRows) {
            auto* label = make<QLabel>(_plusNColorWidget, labRow.label);
            label->setText(labRow.text);
            label->setFixedSize(68, 24);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* widget = slider(_plusNColorWidget, labRow.slider);
            // Strong focus lets the slider be reached with the Tab key as well as by a click.
            widget->setFocusPolicy(Qt::StrongFocus);
            help(widget, "inksetup");
            editor->addWidget(label, gridRow, 1);
            editor->addWidget(widget, gridRow, 2);
            *labRow.labelOut = label;
            *labRow.sliderOut = widget;
            ++gridRow;
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        // Goes over the addresses of the two members, so the new button can be written back
        // through the pointer. The comparison picks the name and caption: the first pass makes
        // Apply, the second Cancel to its right.
        for (auto* pair : { &_applyButton, &_cancelButton }) {
            const bool apply = pair == &_applyButton;
            auto* button = make<QPushButton>(_plusNColorWidget, apply ? "_applyButton" : "_cancelButton");
            button->setText(apply ? tr("Apply") : tr("Cancel"));
            // The width is a lower bound, so a longer translation can widen the button; the height
            // stays at 22.
            button->setMinimumSize(75, 22);
            button->setFixedHeight(22);
            button->setFlat(true);
            style(button, "btn_workflow");
            buttons->addWidget(button);
            *pair = button;
        }
        editor->addLayout(buttons, gridRow, 0, 1, 3);
        layout->addWidget(_plusNColorWidget);
        // This line lies inside the section widget and disappears with it, unlike the separators
        // further down.
        lineInkSetup = imageLine(_colorSpaceIndicatorWidget, "lineInkSetup");
        layout->addWidget(lineInkSetup);
    }
    controls->addWidget(_colorSpaceIndicatorWidget);

    // The smart patch generator.
    _numberOfPatchesButton
        = sectionHeader(_controlWidget, "_numberOfPatchesButton", tr("Smart patch generator"), "genericpatchgenerator");
    _numberOfPatchesButton->setMinimumWidth(180);
    _numberOfPatchesButton->setMaximumWidth(240);
    // The count stands in the header row, outside the section widget, so it stays visible when the
    // section is collapsed. It reads 0 until a real count is set.
    _lblNumberOfPatches = make<QLabel>(_controlWidget, "_lblNumberOfPatches");
    _lblNumberOfPatches->setText(QStringLiteral("0"));
    help(_lblNumberOfPatches, "totalnumberofpatches");
    controls->addLayout(headerRow(_numberOfPatchesButton, _lblNumberOfPatches));
    _numberOfPatchesWidget = make<ZVShrinkWidget>(_controlWidget, "_numberOfPatchesWidget");
    {
        auto* layout = new QVBoxLayout(_numberOfPatchesWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        _numberOfPatchesLabel
            = rowLabel(_numberOfPatchesWidget, "_numberOfPatchesLabel", tr("Number of steps per channel:"));
        QFont small = _numberOfPatchesLabel->font();
        small.setPointSize(8);
        _numberOfPatchesLabel->setFont(small);
        help(_numberOfPatchesLabel, "totalnumberofsteps");
        _numberPatchesZid = slider(_numberOfPatchesWidget, "_numberPatchesZid");
        help(_numberPatchesZid, "totalnumberofsteps");
        layout->addLayout(row(_numberOfPatchesWidget, _numberOfPatchesLabel, _numberPatchesZid));
        _numberOfPatchesLabel_2
            = rowLabel(_numberOfPatchesWidget, "_numberOfPatchesLabel_2", tr("Number of generated patches:"));
        help(_numberOfPatchesLabel_2, "totalnumberofpatches");
        // Goes by the caption, not the member name: this number stands beside "Number of generated
        // patches:", while the steps per channel belong to the slider above.
        _totalNumberOfStepsLabel = make<QLabel>(_numberOfPatchesWidget, "_totalNumberOfStepsLabel");
        _totalNumberOfStepsLabel->setText(QStringLiteral("0"));
        help(_totalNumberOfStepsLabel, "totalnumberofpatches");
        layout->addLayout(row(_numberOfPatchesWidget, _numberOfPatchesLabel_2, _totalNumberOfStepsLabel));
        // Icon and text are separate children of the section with no parent of their own, so
        // hiding the warning takes a call on each. The top alignment keeps the icon near the first
        // line of the wrapped text.
        _patchAmountWarningIcon = make<QLabel>(_numberOfPatchesWidget, "_patchAmountWarningIcon");
        _patchAmountWarningIcon->setMinimumSize(24, 17);
        _patchAmountWarningIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        _patchAmountWarningIcon->setPixmap(QPixmap(QStringLiteral(":/q5g2style/LandingPage/Update-27x27 Kopie.png")));
        _patchAmountWarningLabel = make<QLabel>(_numberOfPatchesWidget, "_patchAmountWarningLabel");
        _patchAmountWarningLabel->setMinimumWidth(300);
        _patchAmountWarningLabel->setWordWrap(true);
        _patchAmountWarningLabel->setText(
            tr("Note that the use of very large patch sets may significantly increase profile creation and measurement "
               "time. This impact on performance will vary depending on your workstation specifications."));
        layout->addLayout(row(_numberOfPatchesWidget, _patchAmountWarningIcon, _patchAmountWarningLabel));
        scramblePathchesLabel = rowLabel(_numberOfPatchesWidget, "scramblePathchesLabel", tr("Scramble patches:"));
        help(scramblePathchesLabel, "scramblepatch");
        _scrambleCheckBox = make<QCheckBox>(_numberOfPatchesWidget, "_scrambleCheckBox");
        help(_scrambleCheckBox, "scramblepatch");
        layout->addLayout(row(_numberOfPatchesWidget, scramblePathchesLabel, _scrambleCheckBox));
        _darkLightRatioLabel
            = rowLabel(_numberOfPatchesWidget, "_darkLightRatioLabel", tr("Patch weighting (dark/light):"));
        help(_darkLightRatioLabel, "draklightratio");
        _darkLightRatioZid = slider(_numberOfPatchesWidget, "_darkLightRatioZid");
        help(_darkLightRatioZid, "draklightratio");
        layout->addLayout(row(_numberOfPatchesWidget, _darkLightRatioLabel, _darkLightRatioZid));
    }
    controls->addWidget(_numberOfPatchesWidget);
    // This separator is a child of the column, not of the section above, so it stays when that
    // section is hidden. The lines after the later sections work the same way.
    lineGeneric = imageLine(_controlWidget, "lineGeneric");
    controls->addWidget(lineGeneric);

    // Spot colours.
    _additionalPatchesButton = sectionHeader(
        _controlWidget, "_additionalPatchesButton", tr("Patches from spot colors"), "patchesfromspotcolors");
    _lblSpotColorTotal = make<QLabel>(_controlWidget, "_lblSpotColorTotal");
    _lblSpotColorTotal->setText(QStringLiteral("0"));
    controls->addLayout(headerRow(_additionalPatchesButton, _lblSpotColorTotal));
    _additionalPatchesWidget = make<ZVShrinkWidget>(_controlWidget, "_additionalPatchesWidget");
    {
        auto* layout = new QVBoxLayout(_additionalPatchesWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        _spotColorLabel = rowLabel(_additionalPatchesWidget, "_spotColorLabel", tr("Number of surrounding colors:"));
        help(_spotColorLabel, "granularityofpatches");
        _spotColorSlider = slider(_additionalPatchesWidget, "_spotColorSlider");
        _spotColorSlider->setMinimumHeight(24);
        help(_spotColorSlider, "granularityofpatches");
        layout->addLayout(row(_additionalPatchesWidget, _spotColorLabel, _spotColorSlider));
    }
    controls->addWidget(_additionalPatchesWidget);
    lineOptimization = imageLine(_controlWidget, "lineOptimization");
    controls->addWidget(lineOptimization);

    // Colours of an image.
    _patchesFromImageBtn
        = sectionHeader(_controlWidget, "_patchesFromImageBtn", tr("Patches from image"), "patchesfromimages");
    _lblImageColorTotal = make<QLabel>(_controlWidget, "_lblImageColorTotal");
    _lblImageColorTotal->setText(QStringLiteral("0"));
    controls->addLayout(headerRow(_patchesFromImageBtn, _lblImageColorTotal));
    // This section is a plain QWidget, while the other four below a clickable header are
    // ZVShrinkWidget, so code that treats the sections alike has to use QWidget pointers.
    _patchesFromImageWidget = make<QWidget>(_controlWidget, "_patchesFromImageWidget");
    _patchesFromImageWidget->setMinimumHeight(40);
    {
        auto* layout = new QVBoxLayout(_patchesFromImageWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        _imagesLabel = rowLabel(_patchesFromImageWidget, "_imagesLabel", tr("Number of patches to extract:"));
        help(_imagesLabel, "numberofextractedpatches");
        _imagesSlider = slider(_patchesFromImageWidget, "_imagesSlider");
        _imagesSlider->setMinimumHeight(24);
        help(_imagesSlider, "numberofextractedpatches");
        layout->addLayout(row(_patchesFromImageWidget, _imagesLabel, _imagesSlider));
    }
    controls->addWidget(_patchesFromImageWidget);

    // Ink limiting.
    _inkLimitingButton
        = sectionHeader(_controlWidget, "_inkLimitingButton", tr("Patchset ink limiting"), "patchsetinklimiting");
    controls->addLayout(headerRow(_inkLimitingButton, nullptr));
    _inkLimitingWidget = make<ZVShrinkWidget>(_controlWidget, "_inkLimitingWidget");
    help(_inkLimitingWidget, "patchsetinklimiting");
    {
        auto* layout = new QVBoxLayout(_inkLimitingWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        _inkLimitingLabel = rowLabel(_inkLimitingWidget, "_inkLimitingLabel", tr("Total ink coverage:"));
        _inkLimitingZid = slider(_inkLimitingWidget, "_inkLimitingZid");
        // The ink coverage is shown in whole numbers. It is the one slider whose decimals are set
        // in this form.
        _inkLimitingZid->setNumDecimal(0);
        layout->addLayout(row(_inkLimitingWidget, _inkLimitingLabel, _inkLimitingZid));
    }
    controls->addWidget(_inkLimitingWidget);
    lineInkLimiting = imageLine(_controlWidget, "lineInkLimiting");
    controls->addWidget(lineInkLimiting);

    // Linearization.
    _linearizationButton = sectionHeader(_controlWidget, "_linearizationButton", tr("Linearization"), "linearization");
    controls->addLayout(headerRow(_linearizationButton, nullptr));
    _linearizationWidget = make<ZVShrinkWidget>(_controlWidget, "_linearizationWidget");
    help(_linearizationWidget, "linearization");
    {
        auto* layout = new QVBoxLayout(_linearizationWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        _linearizationLabel = rowLabel(_linearizationWidget, "_linearizationLabel", tr("Linearization file:"));
        _linearizationComboBox = make<QComboBox>(_linearizationWidget, "_linearizationComboBox");
        _linearizationComboBox->setFixedSize(232, 22);
        // The first entry added to an empty combo box becomes the current one, so the box starts
        // at index 0 with no file chosen. The text is translated, so recognise this entry by its
        // position and not by the English word.
        _linearizationComboBox->addItem(tr("None"));
        layout->addLayout(row(_linearizationWidget, _linearizationLabel, _linearizationComboBox));
    }
    controls->addWidget(_linearizationWidget);
    lineLinearization = imageLine(_controlWidget, "lineLinearization");
    controls->addWidget(lineLinearization);
    // The stretch takes the spare height, so the sections stay at the top and move up together
    // when one of them shrinks.
    controls->addStretch();

    // Right column: the patch display.
    _colorChartWidget = make<QWidget>(page, "_colorChartWidget");
    _colorChartWidget->setMinimumWidth(300);
    style(_colorChartWidget, "n_color_flat");
    auto* chart = new QVBoxLayout(_colorChartWidget);
    // Stretch factor 1 against a fixed column gives this side all the spare width. At the starting
    // width of 1215 that is 1215 - 450 = 765 pixels before margins and spacing.
    columns->addWidget(_colorChartWidget, 1);

    _selectorWidget = make<QWidget>(_colorChartWidget, "_selectorWidget");
    _selectorWidget->setFixedHeight(28);
    style(_selectorWidget, "minititlebar");
    {
        auto* layout = new QHBoxLayout(_selectorWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        // Without spacing the four buttons touch and look like one segmented control; the equal
        // stretches before and after them keep it centred.
        layout->setSpacing(0);
        layout->addStretch();
        _allBtn = selectorButton(_selectorWidget, "_allBtn", tr("All patches."), ":/IconAllPatches_20x11.png",
            ":/IconAllPatchesDisabled_20x11.png", "minibutton_left");
        _genBtn = selectorButton(_selectorWidget, "_genBtn", tr("Generated patches."), ":/IconGenPatches_15x11.png",
            ":/IconGenPatchesDisabled_15x11.png", "minibutton_center");
        _spotBtn = selectorButton(_selectorWidget, "_spotBtn", tr("Load spot color patches."),
            ":/IconSpotColors_9x13.png", ":/IconSpotColorsDisabled_9x13.png", "minibutton_center");
        _imgBtn = selectorButton(_selectorWidget, "_imgBtn", tr("Extract patches from an image."), ":/Icon_Image.png",
            ":/Icon_ImageDisabled_24x16.png", "minibutton_right");
        // The group belongs to the page and does not own the buttons. They are added without ids,
        // so Qt numbers them downwards from -2: _allBtn gets -2, _genBtn -3, _spotBtn -4 and
        // _imgBtn -5. Compare button pointers rather than ids, because the numbers follow the
        // order of adding.
        buttonGroup = new QButtonGroup(page);
        buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
        buttonGroup->setExclusive(true);
        for (QPushButton* button : { _allBtn, _genBtn, _spotBtn, _imgBtn }) {
            buttonGroup->addButton(button);
            layout->addWidget(button);
        }
        // An exclusive group starts with nothing checked. After this first choice one button stays
        // checked, since a click on the checked button does not clear it.
        _allBtn->setChecked(true);
        layout->addStretch();
    }
    chart->addWidget(_selectorWidget);

    _displayWidget = make<QWidget>(_colorChartWidget, "_displayWidget");
    style(_displayWidget, "miniframe");
    auto* display = new QVBoxLayout(_displayWidget);
    display->setContentsMargins(0, 0, 0, 0);
    _reflectionContainerWidget = make<ReflectionContainerWidget>(_displayWidget, "_reflectionContainerWidget");
    style(_reflectionContainerWidget, "miniframe");
    display->addWidget(_reflectionContainerWidget);
    // The selector bar has a fixed height of 28, so the display takes the rest of the column.
    chart->addWidget(_displayWidget, 1);
    _stackWidget = make<QStackedWidget>(_displayWidget, "_stackWidget");

    // The spot page.
    _spotPage = make<QWidget>(_stackWidget, "_spotPage");
    {
        auto* layout = new QVBoxLayout(_spotPage);
        // The drop area encloses the inner stack instead of lying above it, so it stays in place
        // whether the stack shows the hint or the loaded patches.
        _spotDropAreaWidget = make<DropAreaWidget>(_spotPage, "_spotDropAreaWidget");
        _spotDropAreaWidget->setMinimumHeight(40);
        auto* area = new QVBoxLayout(_spotDropAreaWidget);
        area->setContentsMargins(0, 0, 0, 0);
        _spotStackWidget = make<QStackedWidget>(_spotDropAreaWidget, "_spotStackWidget");
        _spotDropHint = dropHint(_spotStackWidget, "_spotDropHint", ":/DropSpotHint_144x39.png",
            tr("To add patches, either drop them from\n\nCHROMAVEL® Color Manager\n\nor click the button below to "
               "load them from a CxF file."));
        _spotDropDisplay = make<QWidget>(_spotStackWidget, "_spotDropDisplay");
        auto* shown = new QVBoxLayout(_spotDropDisplay);
        shown->setContentsMargins(0, 0, 0, 0);
        _spotPatchView = make<ColorChartView>(_spotDropDisplay, "_spotPatchView");
        shown->addWidget(_spotPatchView);
        // The order of adding sets the page indexes: 0 is the hint and 1 is the chart. The image
        // stack below uses the same order.
        _spotStackWidget->addWidget(_spotDropHint);
        _spotStackWidget->addWidget(_spotDropDisplay);
        area->addWidget(_spotStackWidget);
        // The stretch factor gives the drop area the free height, and the button row keeps its
        // natural height at the bottom.
        layout->addWidget(_spotDropAreaWidget, 1);
        auto* buttons = new QHBoxLayout;
        _loadSpotBtn = pageButton(_spotPage, "_loadSpotBtn", tr("Load spot colors..."));
        _removeSpotBtn = pageButton(_spotPage, "_removeSpotBtn", tr("Remove all spot colors"));
        buttons->addStretch();
        buttons->addWidget(_loadSpotBtn);
        buttons->addWidget(_removeSpotBtn);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    _stackWidget->addWidget(_spotPage);

    // The image page.
    _imgPage = make<QWidget>(_stackWidget, "_imgPage");
    {
        auto* layout = new QVBoxLayout(_imgPage);
        _imgDropAreaWidget = make<DropAreaWidget>(_imgPage, "_imgDropAreaWidget");
        _imgDropAreaWidget->setMinimumHeight(40);
        auto* area = new QVBoxLayout(_imgDropAreaWidget);
        area->setContentsMargins(0, 0, 0, 0);
        _imgStackWidget = make<QStackedWidget>(_imgDropAreaWidget, "_imgStackWidget");
        _imgDropHint = dropHint(_imgStackWidget, "_imgDropHint", ":/DropImageHint_144x39.png",
            tr("Drop an image file here\n\nor load an image file by clicking the button below."));
        _imgDropDisplay = make<QWidget>(_imgStackWidget, "_imgDropDisplay");
        auto* shown = new QGridLayout(_imgDropDisplay);
        shown->setContentsMargins(0, 0, 0, 0);
        _imgFilenameLbl = make<QLabel>(_imgDropDisplay, "_imgFilenameLbl");
        _imgFilenameLbl->setAlignment(Qt::AlignCenter);
        // This placeholder avoids tr() so that it does not reach the translators. It stays in the
        // label until a real file name is set.
        _imgFilenameLbl->setText(QStringLiteral("file name - DO NOT TRANSLATE"));
        _imgImageView = make<QGraphicsView>(_imgDropDisplay, "_imgImageView");
        _imgPatchView = make<QGraphicsView>(_imgDropDisplay, "_imgPatchView");
        shown->addWidget(_imgFilenameLbl, 0, 0);
        shown->addWidget(_imgImageView, 1, 0);
        shown->addWidget(_imgPatchView, 2, 0);
        // The file name row has no stretch and keeps the label's height. Image and patches share
        // the rest two to one, so 300 pixels are split into about 200 and 100.
        shown->setRowStretch(1, 2);
        shown->setRowStretch(2, 1);
        _imgStackWidget->addWidget(_imgDropHint);
        _imgStackWidget->addWidget(_imgDropDisplay);
        area->addWidget(_imgStackWidget);
        layout->addWidget(_imgDropAreaWidget, 1);
        auto* buttons = new QHBoxLayout;
        _loadImgBtn = pageButton(_imgPage, "_loadImgBtn", tr("Load Image..."));
        _removeImgBtn = pageButton(_imgPage, "_removeImgBtn", tr("Remove Image"));
        buttons->addStretch();
        buttons->addWidget(_loadImgBtn);
        buttons->addWidget(_removeImgBtn);
        buttons->addStretch();
        layout->addLayout(buttons);
    }
    _stackWidget->addWidget(_imgPage);
    // As the designer left them.
    _stackWidget->setCurrentWidget(_imgPage);
    // QStackedWidget already shows the first page added, which is the hint. Naming the page keeps
    // this start state even if the order of adding changes.
    _spotStackWidget->setCurrentWidget(_spotDropHint);
    _imgStackWidget->setCurrentWidget(_imgDropHint);

    // The main window's help follows the pointer over the controls, not over the patches.
    _controlWidget->setMouseTracking(true);
    // Mouse tracking is set per widget and is not passed down, so a child without it reports no
    // movement until a button is pressed. findChildren returns the descendants at all depths that
    // exist at this moment, so the loop has to follow the creation of the controls, and a widget
    // added later needs its own call.
    for (QWidget* child : _controlWidget->findChildren<QWidget*>())
        child->setMouseTracking(true);
    // The tracking switched on for the page at the start does not reach its children either, so
    // this column is outside it; the call states Qt's default openly.
    _colorChartWidget->setMouseTracking(false);
}
