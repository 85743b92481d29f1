/*
 * Shows a message with a tick box and remembers its result in the user's native settings. exec()
 * looks there first and opens the dialog only when nothing is stored. Closing it emits finished,
 * which leads to storeAnswer(), where the result is kept if the box is ticked and the user did not
 * back out. The tick box is placed in the dialog's grid on resize, and the frame is moved onto the
 * screen on show.
 */
#include "ConfirmationMessage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPalette>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <memory>

#include "CheckedConnect.h"
#include "Customization.h"

namespace {

// Qt's value 7: a drawer on macOS, a dialog window elsewhere.
const Qt::WindowFlags confirmationFlags = Qt::WindowFlags(7);

// Reading and writing both come through here, so they address the same organisation and
// application.
std::unique_ptr<QSettings> nativeSettings()
{
    const Customization* edition = Customization::getInstance();
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, edition->organizationName(), edition->applicationName());
}

} // namespace

// The text itself is the settings key: a reworded or translated message asks again, and two
// messages with the same text share one answer.
ConfirmationMessage::ConfirmationMessage(QMessageBox::Icon icon, const QString& title, const QString& text,
    const QString& checkText, QMessageBox::StandardButtons buttons, QWidget* parent)
    : VelquorDialog(icon, title, text, parent, buttons, QString(), QString(), confirmationFlags)
    , m_key(text)
{
    createCheckBox(checkText);
}

ConfirmationMessage::ConfirmationMessage(
    const QString& text, const QString& informativeText, QWidget* parent, QMessageBox::StandardButtons buttons)
    : VelquorDialog(text, informativeText, parent, buttons, QString(), confirmationFlags)
    , m_key(text)
{
    createCheckBox(QCoreApplication::translate("QMessageBox", "Do not show again."));
}

void ConfirmationMessage::createCheckBox(const QString& text)
{
    m_checkBox = new QCheckBox(text, this);
    QPalette palette = m_checkBox->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::white);
    m_checkBox->setPalette(palette);
    // A button of the box closes it without passing through done(): the answer is taken from
    // the finished signal, which every way of closing emits.
    checkedConnect(this, SIGNAL(finished(int)), this, SLOT(storeAnswer(int)));
}

// -1 is reserved for "nothing stored", so it cannot serve as a result.
int ConfirmationMessage::storedAnswer() const
{
    return nativeSettings()->value(m_key, -1).toInt();
}

bool ConfirmationMessage::isShownAgain() const
{
    return storedAnswer() == -1;
}

int ConfirmationMessage::exec()
{
    const int stored = storedAnswer();
    // No window opens on this path and finished is not emitted, so nothing is stored again.
    if (stored != -1)
        return stored;
    return QDialog::exec();
}

void ConfirmationMessage::done(int result)
{
    QDialog::done(result);
}

void ConfirmationMessage::storeAnswer(int result)
{
    if (!m_checkBox->isChecked())
        return;
    QAbstractButton* clicked = clickedButton();
    auto* box = findChild<QDialogButtonBox*>();
    // Backing out is not remembered even when ticked. Cancel has the reject role and is dropped
    // here, while No has a role of its own and is kept.
    if (clicked && box && box->buttonRole(clicked) == QDialogButtonBox::RejectRole)
        return;
    // Closed without a button, for example through the window frame: a rejected result is no
    // answer either.
    if (!clicked && result == QDialog::Rejected)
        return;
    const std::unique_ptr<QSettings> settings = nativeSettings();
    settings->setValue(m_key, result);
    settings->sync();
}

void ConfirmationMessage::showEvent(QShowEvent* event)
{
    VelquorDialog::showEvent(event);
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    const QRect area = shownOn->availableGeometry();
    QRect placed = frameGeometry();
    // Right and bottom are corrected first, left and top last, so a frame larger than the screen
    // still shows its top left corner. On a screen from 0 to 1919, a frame from 1700 to 2099 moves
    // to 1520 to 1919.
    placed.moveRight(std::min(placed.right(), area.right()));
    placed.moveBottom(std::min(placed.bottom(), area.bottom()));
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    if (placed.topLeft() != frameGeometry().topLeft())
        move(placed.topLeft());
}

void ConfirmationMessage::resizeEvent(QResizeEvent*)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* box = findChild<QDialogButtonBox*>();
    if (!grid || !box)
        return;
    const int index = grid->indexOf(box);
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // takeAt() hands over only the layout item, which must be deleted here; the button box itself
    // lives on and is added again below. The position had to be read before, while the index was
    // valid.
    delete grid->takeAt(index);
    grid->addWidget(box, row + 1, column, rowSpan, columnSpan);
    grid->addWidget(m_checkBox, row, 0, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
}
