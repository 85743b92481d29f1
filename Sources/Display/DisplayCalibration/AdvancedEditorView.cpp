/*
 * Builds the page for editing a monitor's hue and saturation per colour axis and passes each edit
 * on as a signal. The signals reach AdvancedEditorWorkflow only between connectToWorkflow(true)
 * and connectToWorkflow(false), which showing and hiding the page call. The usual path is
 * onConnected, checkFeatureSupport, a preset choice, loadPresetValues and then slider edits; the
 * edit controls start locked and open with a loaded preset. Some signals carry references that the
 * workflow fills in, and the answer is read right after the emit, which needs direct connections
 * within one thread.
 */
#include "AdvancedEditorView.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "AdvancedEditorWorkflow.h"
#include "BrenloStyleSliderWidget.h"
#include "Customization.h"
#include "MonitorConnectionPanel.h"
#include "MultipleDisplaySelectorWidget.h"

namespace {

// The position here is the axis number sent with sgSetHue and sgSetSaturation and the index into
// the value vectors, so the order must stay as it is. The names go into object names untranslated;
// the letters below are what the user sees.
const char* const kAxes[6] = { "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow" };
const char* const kAxisLetters[6] = { "R:", "G:", "B:", "C:", "M:", "Y:" };
const QString kLabelStyle = QStringLiteral("padding-left:   20px; padding-right:  20px; padding-bottom:  3px; ");
// Built from kLabelStyle, which must stay defined above it: statics of one source file are
// initialised in order of definition.
const QString kHighlighted = kLabelStyle + QStringLiteral("color:          rgb(255,128,0); font-weight:    bold; ");

} // namespace

AdvancedEditorView::AdvancedEditorView(QWidget* parent)
    : QWidget(parent)
    , m_testPicture(QStringLiteral(":/TestImageComposition.jpg"))
{
    setObjectName(QStringLiteral("AdvancedEditorView"));
    m_panel = new MonitorConnectionPanel(MonitorConnectionPanel::AdvancedEditor, this);
    auto* title = new QLabel(tr("Advanced Calibration Editor"), this);
    title->setObjectName(QStringLiteral("lblTitleString"));
    title->setWordWrap(true);

    QWidget* page = m_panel->connectedPage();
    m_txtSelectedFileData = new QTextEdit(page);
    m_txtSelectedFileData->setObjectName(QStringLiteral("txtSelectedFileData"));
    m_txtSelectedFileData->setReadOnly(true);
    m_txtSelectedFileData->setFrameShape(QFrame::NoFrame);
    m_txtSelectedFileData->setStyleSheet(QStringLiteral("background-color: rgb(50,50,50);"));
    // Relies on the connected page having a QVBoxLayout; the cast would give null for another
    // layout type.
    qobject_cast<QVBoxLayout*>(page->layout())->addWidget(m_txtSelectedFileData, 1);

    m_testImagePage = new QWidget(m_panel->stackedWidget());
    m_testImagePage->setObjectName(QStringLiteral("testImagePage"));
    auto* connected2 = new QLabel(tr("Connected to display:"), m_testImagePage);
    connected2->setObjectName(QStringLiteral("lblConnectedDisplay_2"));
    auto* connectedEdit2 = new QLineEdit(m_testImagePage);
    connectedEdit2->setObjectName(QStringLiteral("edConnectedDisplay_2"));
    connectedEdit2->setReadOnly(true);
    m_lblTestImage = new QLabel(m_testImagePage);
    m_lblTestImage->setObjectName(QStringLiteral("lblTestImage"));
    m_lblTestImage->setAlignment(Qt::AlignCenter);
    // A label otherwise takes its pixmap's size as its minimum, and the page could not be made
    // smaller than the picture last shown.
    m_lblTestImage->setMinimumSize(1, 1);
    auto* imageColumn = new QVBoxLayout(m_testImagePage);
    imageColumn->addWidget(connected2);
    imageColumn->addWidget(connectedEdit2);
    imageColumn->addWidget(m_lblTestImage, 1);
    m_panel->stackedWidget()->addWidget(m_testImagePage);

    m_cbxCalPreset = new QComboBox(this);
    m_cbxCalPreset->setObjectName(QStringLiteral("cbxCalPreset"));
    m_cbxCalPreset->setWhatsThis(QStringLiteral("adeditpreset"));
    m_cbxCalPreset->setEnabled(false);

    auto* sliders = new QGridLayout;
    sliders->addWidget(new QLabel(tr("Preset:"), this), 0, 0);
    sliders->addWidget(m_cbxCalPreset, 0, 1);
    sliders->addWidget(new QLabel(tr("Hue"), this), 1, 0, 1, 2);
    sliders->addWidget(new QLabel(tr("Saturation"), this), 8, 0, 1, 2);
    for (int axis = 0; axis < 6; ++axis) {
        for (int kind = 0; kind < 2; ++kind) {
            auto* slider = new BrenloStyleSliderWidget(this);
            slider->setObjectName(QStringLiteral("zid%1%2")
                                      .arg(kind == 0 ? QStringLiteral("Hue") : QStringLiteral("Saturation"))
                                      .arg(QLatin1String(kAxes[axis])));
            auto* letter = new QLabel(tr(kAxisLetters[axis]), this);
            letter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Hue sliders fill rows 2 to 7 under the heading in row 1, saturation sliders rows 9
            // to 14 under row 8. Cyan is axis 3, so its saturation slider is in row 12.
            const int row = (kind == 0 ? 2 : 9) + axis;
            sliders->addWidget(letter, row, 0);
            sliders->addWidget(slider, row, 1);
            (kind == 0 ? m_hue : m_saturation)[axis] = slider;
            // Axis and kind are captured by value, as the loop variables are gone when the slider
            // moves.
            connect(slider, &BrenloStyleSliderWidget::dataChanged, this, [this, axis, kind](float data) {
                if (kind == 0)
                    emit sgSetHue(axis, data);
                else
                    emit sgSetSaturation(axis, data);
            });
        }
    }
    m_btnSetDefaultValues = new QPushButton(tr("Use Default Settings"), this);
    m_btnSetDefaultValues->setObjectName(QStringLiteral("btnSetDefaultValues"));
    m_btnEditingDone = new QPushButton(tr("Done"), this);
    m_btnEditingDone->setObjectName(QStringLiteral("btnEditingDone"));
    sliders->addWidget(m_btnSetDefaultValues, 15, 0, 1, 2);
    sliders->addWidget(m_btnEditingDone, 16, 0, 1, 2);
    sliders->setRowStretch(17, 1);

    auto* row = new QHBoxLayout;
    row->addLayout(sliders, 1);
    row->addWidget(m_panel, 2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(title);
    column->addLayout(row, 1);

    setEditControlsEnabled(false);
    m_panel->stackedWidget()->setCurrentIndex(2);
    connect(m_panel, &MonitorConnectionPanel::sgConnected, this, &AdvancedEditorView::onConnected);
    connect(m_panel, &MonitorConnectionPanel::sgResetPage, this, &AdvancedEditorView::resetPage);
    // activated fires only on a choice by the user, so the setCurrentIndex(0) in onConnected does
    // not start loading a preset.
    connect(m_cbxCalPreset, qOverload<int>(&QComboBox::activated), this, &AdvancedEditorView::onCalPresetActivated);
    connect(m_btnSetDefaultValues, &QPushButton::clicked, this, &AdvancedEditorView::onSetDefaultValues);
    connect(m_btnEditingDone, &QPushButton::clicked, this, &AdvancedEditorView::onEditingDoneClicked);
}

AdvancedEditorView::~AdvancedEditorView()
{
    // The panel is a child widget and still exists here; children are deleted only after this body
    // has run.
    connectToWorkflow(false);
}

int AdvancedEditorView::currentStackedPage() const
{
    return m_panel->stackedWidget()->currentIndex();
}

void AdvancedEditorView::connectToWorkflow(bool connectIt)
{
    if (!connectIt) {
        // Only the stored connections are cut, through their handles, so this works without asking
        // for the workflow, which may have been replaced since.
        for (const QMetaObject::Connection& connection : qAsConst(m_toWorkflow))
            disconnect(connection);
        m_toWorkflow.clear();
        m_workflowConnected = false;
        m_panel->disconnectFromWorkflow();
        return;
    }
    AdvancedEditorWorkflow* workflow = WorkFlow::getAdvancedEditorWorkflow();
    // Connecting twice would deliver each slider change to the monitor twice. showEvent and
    // onConnected both call this, and the second call ends here.
    if (!workflow || m_workflowConnected)
        return;
    using W = AdvancedEditorWorkflow;
    using V = AdvancedEditorView;
    m_toWorkflow << connect(this, &V::sgGetFeatureSupport, workflow, &W::onGetFeatureSupport);
    m_toWorkflow << connect(this, &V::sgSelectPreset, workflow, &W::onSelectPreset);
    m_toWorkflow << connect(this, &V::sgSetHue, workflow, &W::onSetHue);
    m_toWorkflow << connect(this, &V::sgSetSaturation, workflow, &W::onSetSaturation);
    m_toWorkflow << connect(this, &V::sgSetHueSaturation, workflow, &W::onSetHueSaturation);
    m_toWorkflow << connect(this, &V::sgGetHueSaturation, workflow, &W::onGetHueSaturation);
    m_toWorkflow << connect(this, &V::sgEditingDone, workflow, &W::onEditingDone);
    // Editing comes back when the twelve values are in the monitor.
    m_toWorkflow << connect(workflow, &W::sgHueSaturationSent, this, [this](bool) {
        // The success flag is ignored: editing comes back after a failed sequence too. With the
        // placeholder entry chosen (-1) the sliders stay locked, but another preset can be picked.
        setEditControlsEnabled(m_chosenPreset != -1);
        m_cbxCalPreset->setEnabled(true);
        m_panel->displaySelector()->setEnabled(true);
    });
    m_workflowConnected = true;
    m_panel->connectToWorkflow();
}

void AdvancedEditorView::showEvent(QShowEvent* event)
{
    connectToWorkflow(true);
    resetPage();
    QWidget::showEvent(event);
}

void AdvancedEditorView::hideEvent(QHideEvent* event)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Must come before the disconnect, or the workflow would not hear that editing has ended and
    // the monitor's own controls would not be given back.
    emit sgEditingDone();
    connectToWorkflow(false);
    QApplication::restoreOverrideCursor();
    QWidget::hideEvent(event);
}

void AdvancedEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label's size is read when the timer fires, after the layout has had time to settle.
    QTimer::singleShot(50, this, &AdvancedEditorView::onResizeTestImage);
}

void AdvancedEditorView::onResizeTestImage()
{
    // Scaling starts from the full picture each time, not from the pixmap on show, so repeated
    // resizing does not blur it.
    if (!m_testPicture.isNull())
        m_lblTestImage->setPixmap(
            m_testPicture.scaled(m_lblTestImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void AdvancedEditorView::resetPage()
{
    m_txtSelectedFileData->setHtml(QString());
    m_cbxCalPreset->setEnabled(false);
    setEditControlsEnabled(false);
}

void AdvancedEditorView::onConnected()
{
    connectToWorkflow(true);
    // The entries are added once and kept for later connections, so the third preset is decided at
    // the first one. The item data holds the preset number, with -1 for the placeholder.
    if (m_cbxCalPreset->count() == 0) {
        m_cbxCalPreset->addItem(tr("-- Select calibration preset --"), -1);
        m_cbxCalPreset->addItem(tr("Calibration 1"), 1);
        m_cbxCalPreset->addItem(tr("Calibration 2"), 2);
        if (Customization::getInstance()->hasThirdCalibrationPreset())
            m_cbxCalPreset->addItem(tr("Calibration 3"), 3);
    }
    m_cbxCalPreset->setCurrentIndex(0);
    m_panel->stackedWidget()->setCurrentIndex(1);
    if (auto* second = findChild<QLineEdit*>(QStringLiteral("edConnectedDisplay_2")))
        second->setText(m_panel->connectedDisplayEdit()->text());
    // Deferred so that the page switch can be painted before the check talks to the monitor.
    QTimer::singleShot(50, this, &AdvancedEditorView::checkFeatureSupport);
}

void AdvancedEditorView::checkFeatureSupport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays false when no workflow is connected, and the display then counts as not supporting the
    // feature.
    bool supported = false;
    emit sgGetFeatureSupport(supported);
    QString notice;
    if (!supported)
        notice = QStringLiteral("<html><head></head><body><br/><table>")
            + QStringLiteral("<tr><td style=\"%1\">%2</td></tr>")
                  .arg(kHighlighted, tr("This display does not support this feature."))
            + QStringLiteral("</table></body></html>");
    // For a supported display the notice is empty, which removes an earlier refusal.
    m_txtSelectedFileData->setHtml(notice);
    m_cbxCalPreset->setEnabled(supported);
    QApplication::restoreOverrideCursor();
}

void AdvancedEditorView::onCalPresetActivated(int index)
{
    // The item data is used, not the index: index 0 gives -1 and index 2 gives preset 2. The
    // delayed load reads the member when it fires, so after two quick choices both loads use the
    // later one.
    m_chosenPreset = m_cbxCalPreset->itemData(index).toInt();
    QTimer::singleShot(100, this, &AdvancedEditorView::loadPresetValues);
}

void AdvancedEditorView::loadPresetValues()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<unsigned char> values;
    bool enabled = false;
    if (m_chosenPreset == -1) {
        values = m_defaultValues;
    } else {
        // The order matters: selecting makes the workflow read the preset's values, and the next
        // signal only fetches what it stored. After a failed read the vector comes back empty and
        // setSliderValues leaves the sliders alone.
        emit sgSelectPreset(m_chosenPreset);
        emit sgGetHueSaturation(values);
        enabled = true;
    }
    setSliderValues(values);
    setEditControlsEnabled(enabled);
    m_panel->stackedWidget()->setCurrentIndex(2);
    QTimer::singleShot(50, this, &AdvancedEditorView::onResizeTestImage);
    QApplication::restoreOverrideCursor();
}

// Without all twelve values (none read yet) the sliders stay as they are.
void AdvancedEditorView::setSliderValues(const std::vector<unsigned char>& values)
{
    if (values.size() != 12)
        return;
    // The first six values are hues and the last six saturations, both in kAxes order: values[3]
    // is the hue of cyan, values[9] its saturation.
    for (int axis = 0; axis < 6; ++axis) {
        m_hue[axis]->setData(float(values[axis]));
        m_saturation[axis]->setData(float(values[axis + 6]));
    }
}

// Covers the sliders and both buttons only; the preset box and the display selector are switched
// separately by the callers.
void AdvancedEditorView::setEditControlsEnabled(bool enabled)
{
    for (int axis = 0; axis < 6; ++axis) {
        m_hue[axis]->setEnabled(enabled);
        m_saturation[axis]->setEnabled(enabled);
    }
    m_btnSetDefaultValues->setEnabled(enabled);
    m_btnEditingDone->setEnabled(enabled);
}

void AdvancedEditorView::onSetDefaultValues()
{
    // A copy, because the signal takes a non-const reference and the receiver could change the
    // values.
    std::vector<unsigned char> values = m_defaultValues;
    // Nothing else reaches the monitor while the twelve commands are sent.
    setEditControlsEnabled(false);
    m_cbxCalPreset->setEnabled(false);
    m_panel->displaySelector()->setEnabled(false);
    // The locking above has to come first. The workflow sends the first command during this emit,
    // and if that fails it reports back before the emit returns; locking afterwards would undo the
    // unlocking.
    emit sgSetHueSaturation(values);
    setSliderValues(m_defaultValues);
}

void AdvancedEditorView::onEditingDoneClicked()
{
    emit sgEditingDone();
    // Prevents a second click; the next setEditControlsEnabled(true) brings the button back.
    m_btnEditingDone->setEnabled(false);
}
