// Every message box of the program is readable under its style sheet: the texts of a shown box,
// read from its picture, stand out from the box's face by a contrast ratio of 4.5 at least, its
// buttons' captions also under the mouse, pressed and disabled.

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>
#include <memory>

#include "ConfirmationMessage.h"
#include "Customization.h"
#include "ProgramLook.h"
#include "PromptService.h"
#include "QtTestApplication.h"
#include "ReadableText.h"
#include "VelquorDialog.h"
#include "VelquorImages.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("ApplicationLook_tests");

using ReadableText::contrastRatio;
using ReadableText::mostFrequent;
using ReadableText::textColor;

QString hex(QRgb color)
{
    return QColor(color).name();
}

// Shows the box, takes its picture and checks each of its texts against the face it stands on: the
// labels against the box's face, the buttons' captions against the buttons' own.
void expectReadable(QMessageBox& box, const QString& pictureName)
{
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage picture = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    QDir().mkpath(QFileInfo(pictureName).path());
    picture.save(pictureName);

    const QRgb face = mostFrequent(picture, picture.rect());
    int texts = 0;
    for (const char* name : { "qt_msgbox_label", "qt_msgbox_informativelabel" }) {
        const QLabel* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label || !label->isVisible() || label->text().isEmpty())
            continue;
        ++texts;
        const QRect area(label->mapTo(&box, QPoint(0, 0)), label->size());
        const QRgb text = textColor(picture, area, face);
        EXPECT_GE(contrastRatio(text, face), 4.5)
            << name << ": text " << hex(text).toStdString() << " on " << hex(face).toStdString();
    }
    EXPECT_GE(texts, 1);
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        const ReadableText::ShownText shown = ReadableText::shownText(button);
        EXPECT_EQ(ReadableText::unreadableButtonStates(button, shown, button->text()), QStringList());
        button->setEnabled(false);
        EXPECT_EQ(ReadableText::shortfall(ReadableText::measureText(button, shown)), QString())
            << button->text().toStdString() << " disabled";
        button->setEnabled(true);
        const QRect area(button->mapTo(&box, QPoint(0, 0)), button->size());
        const QRgb buttonFace = mostFrequent(picture, area);
        const QRgb caption = textColor(picture, area.adjusted(4, 4, -4, -4), buttonFace);
        EXPECT_GE(contrastRatio(caption, buttonFace), 4.5)
            << button->text().toStdString() << ": caption " << hex(caption).toStdString() << " on "
            << hex(buttonFace).toStdString();
    }
    for (const QCheckBox* check : box.findChildren<QCheckBox*>()) {
        if (!check->isVisible())
            continue;
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        const QRect area(check->mapTo(&box, contents.topLeft()), contents.size());
        const QRgb text = textColor(picture, area, face);
        EXPECT_GE(contrastRatio(text, face), 4.5)
            << "check box: text " << hex(text).toStdString() << " on " << hex(face).toStdString();
    }
}

QString artifact(const QString& name)
{
    return QStringLiteral(VELQUOR_TEST_ARTIFACTS "/") + name;
}

// The message-box service of the program, whose boxes are shown, pictured and checked instead of run.
class PicturedPrompts : public MessageBoxPromptService {
public:
    int exec(QDialog& dialog) override
    {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        if (box) {
            ++shown;
            expectReadable(*box, pictureName);
        }
        dialog.close();
        return QMessageBox::Ok;
    }

    QString pictureName;
    int shown = 0;
};

class MessageBoxLookTest : public ProgramLookTest {
protected:
    void SetUp() override
    {
        ProgramLookTest::SetUp();
        ensureVelquorImages();
        PromptService::setInstance(&prompts);
    }
    void TearDown() override
    {
        PromptService::setInstance(nullptr);
        ProgramLookTest::TearDown();
    }

    PicturedPrompts prompts;
};

// A page of the program as the boxes' parents are: the main window, a setup page, the help panel.
std::unique_ptr<QWidget> parentWindow(const char* styleClass)
{
    std::unique_ptr<QWidget> window;
    if (!styleClass) {
        window = std::make_unique<QMainWindow>();
    } else {
        window = std::make_unique<QWidget>();
        window->setStyleSheet(QString::fromLatin1(styleClass));
    }
    window->resize(640, 480);
    window->show();
    return window;
}

} // namespace

// The edition's answer to a display workflow on a machine without its monitor, raised as the main
// window raises it; its picture is the one a new user meets.
TEST_F(MessageBoxLookTest, TheEditionsNoDisplayBoxIsReadable)
{
    Customization* edition = Customization::getInstance();
    ASSERT_EQ(
        edition->getNoDisplayFoundMessage(), QStringLiteral("Failed to find any of the supported Ordvane displays."));
    const std::unique_ptr<QWidget> window = parentWindow(nullptr);
    prompts.pictureName = artifact(QStringLiteral("first-run/no-display-box.png"));
    PromptService::instance()->prompt(window.get(), QMessageBox::Critical, edition->applicationName(),
        edition->getNoDisplayFoundMessage(), QMessageBox::Ok, QMessageBox::NoButton);
    EXPECT_EQ(prompts.shown, 1);
}

// The service's boxes of every kind, under the main window and under the pages whose rules reach the
// boxes they raise.
TEST_F(MessageBoxLookTest, ThePromptServicesBoxesAreReadableWhereverTheyAreRaised)
{
    const struct {
        const char* name;
        const char* parentStyle; // null: the main window
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        { "critical-main-window", nullptr, QMessageBox::Critical, QMessageBox::Ok },
        { "warning-setup-page", "setuppage", QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel },
        { "information-help-panel", "helpwidget", QMessageBox::Information, QMessageBox::Ok },
        { "question-setup-page", "setuppage", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No },
        { "no-icon-main-window", nullptr, QMessageBox::NoIcon, QMessageBox::Ok },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = parentWindow(c.parentStyle);
        prompts.pictureName = artifact(QStringLiteral("message-boxes/%1.png").arg(QLatin1String(c.name)));
        prompts.shown = 0;
        PromptService::instance()->prompt(window.get(), c.icon, QStringLiteral("Velquor"),
            QStringLiteral("The measurement file could not be read."), c.buttons, QMessageBox::NoButton);
        EXPECT_EQ(prompts.shown, 1);
    }
}

// The program's own boxes: the two-part message with its warning icon and the message with a box to
// keep the answer.
TEST_F(MessageBoxLookTest, TheProgramsOwnBoxesAreReadable)
{
    const std::unique_ptr<QWidget> window = parentWindow("setuppage");
    const std::function<std::unique_ptr<QMessageBox>()> boxes[] = {
        [&window] {
            return std::make_unique<VelquorDialog>(QStringLiteral("The profile could not be saved."),
                QStringLiteral("Choose another folder."), window.get(), QMessageBox::Ok,
                QStringLiteral("The disk is full."), Qt::Dialog);
        },
        [&window] {
            return std::make_unique<ConfirmationMessage>(QMessageBox::Warning, QStringLiteral("Velquor"),
                QStringLiteral("The patch set will be replaced."), QStringLiteral("Do not show again."),
                QMessageBox::Ok | QMessageBox::Cancel, window.get());
        },
    };
    int n = 0;
    for (const auto& make : boxes) {
        SCOPED_TRACE(n);
        const std::unique_ptr<QMessageBox> box = make();
        expectReadable(*box, artifact(QStringLiteral("message-boxes/own-box-%1.png").arg(n++)));
    }
}
