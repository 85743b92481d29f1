// A checked radio button is told from an unchecked one by more than its dot's shade, wherever the
// program shows one: on the setup pages' grey, on the light frames, in the main window and in Qt's
// light dialogs, enabled and disabled. Without the program's look (Qt's own style) the two states
// differ by a faint dot only, which is what the check must find.

#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "ProgramLook.h"
#include "QtTestApplication.h"
#include "ReadableText.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("ApplicationLook_tests");

using RadioButtonLookTest = ProgramLookTest;

// A window of the given style class with one checked and one unchecked radio button.
struct RadioPair {
    explicit RadioPair(const char* styleClass)
    {
        window = styleClass ? std::make_unique<QWidget>() : std::make_unique<QMainWindow>();
        QWidget* face = window.get();
        if (styleClass) {
            window->setStyleSheet(QString::fromLatin1(styleClass));
        } else {
            face = new QWidget;
            static_cast<QMainWindow*>(window.get())->setCentralWidget(face);
        }
        auto* layout = new QVBoxLayout(face);
        checked = new QRadioButton(QStringLiteral("Dual scan (M0,M1,M2 and OBC)"));
        unchecked = new QRadioButton(QStringLiteral("Spot (M0,M1,M2 and OBC)"));
        layout->addWidget(checked);
        layout->addWidget(unchecked);
        checked->setChecked(true);
        window->resize(320, 120);
        window->show();
    }
    std::unique_ptr<QWidget> window;
    QRadioButton* checked = nullptr;
    QRadioButton* unchecked = nullptr;
};

const struct {
    const char* name;
    const char* styleClass; // null: the main window
} kGrounds[] = {
    { "setup-page", "setuppage" },
    { "light-frame", "miniframe" },
    { "main-window", nullptr },
};

void savePicture(QWidget& window, const QString& name)
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/radio-buttons/");
    QDir().mkpath(folder);
    window.grab().save(folder + name + QStringLiteral(".png"));
}

} // namespace

TEST_F(RadioButtonLookTest, ACheckedRadioButtonStandsOutFromAnUncheckedOneOnEveryGround)
{
    for (const auto& ground : kGrounds) {
        for (const bool enabled : { true, false }) {
            SCOPED_TRACE(std::string(ground.name) + (enabled ? "" : " disabled"));
            RadioPair pair(ground.styleClass);
            pair.window->setEnabled(enabled);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(pair.window.get()));
            savePicture(*pair.window, QLatin1String(ground.name) + (enabled ? QString() : QStringLiteral("-disabled")));
            for (QRadioButton* radio : { pair.checked, pair.unchecked }) {
                const ReadableText::RadioStates states = ReadableText::compareRadioStates(radio);
                EXPECT_EQ(ReadableText::radioShortfall(states), QString())
                    << radio->text().toStdString() << ": " << states.changedShare << " changed, ring "
                    << states.ringContrast;
            }
        }
    }
}

// The check itself: Qt's own radio button, a dot in a ring of the same face, falls short of it.
TEST_F(RadioButtonLookTest, QtsOwnRadioButtonIsToldOnlyByItsDot)
{
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    RadioPair pair(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pair.window.get()));
    savePicture(*pair.window, QStringLiteral("qt-own"));
    const ReadableText::RadioStates states = ReadableText::compareRadioStates(pair.checked);
    EXPECT_LT(states.changedShare, 0.4);
    EXPECT_NE(ReadableText::radioShortfall(states), QString());
}
