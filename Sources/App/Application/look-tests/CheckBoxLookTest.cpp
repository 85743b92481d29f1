// A checked box's tick stands out from the box it is drawn in, and an unchecked box from its ground,
// wherever the program shows one: on the setup pages' grey, on the light frames, in the main window
// and in its dialogs, enabled and disabled. The tick is told by its strongest pixel against the
// box's own face, so a tick in the page's light text colour on a light box is found faint.

#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "ProgramLook.h"
#include "QtTestApplication.h"
#include "ReadableText.h"
#include "VelquorImages.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("ApplicationLook_tests");

// The program's look with its compiled-in pictures, the tick among them.
class CheckBoxLookTest : public ProgramLookTest {
protected:
    void SetUp() override
    {
        ensureVelquorImages();
        ProgramLookTest::SetUp();
    }
};

// A window of the given style class with one checked and one unchecked box.
struct BoxPair {
    explicit BoxPair(const char* styleClass)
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
        checked = new QCheckBox(QStringLiteral("Show this window on startup"));
        unchecked = new QCheckBox(QStringLiteral("Include density"));
        layout->addWidget(checked);
        layout->addWidget(unchecked);
        checked->setChecked(true);
        window->resize(320, 120);
        window->show();
    }
    std::unique_ptr<QWidget> window;
    QCheckBox* checked = nullptr;
    QCheckBox* unchecked = nullptr;
};

// The box's indicator as its style draws it in either state on the ground it stands on.
QImage indicator(QCheckBox* box, bool checked, QRgb ground)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.state &= ~(
        QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_MouseOver | QStyle::State_Sunken);
    option.state |= checked ? QStyle::State_On : QStyle::State_Off;
    option.rect = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QImage picture(option.rect.size(), QImage::Format_RGB32);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.translate(-option.rect.topLeft());
    box->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, box);
    return picture;
}

struct BoxStates {
    double tickContrast = 1; // the tick's strongest pixel against the unchecked box's face
    double tickShare = 0; // the share of the indicator the tick changes by 3:1 at least
    double boxContrast = 1; // the unchecked box's strongest pixel against its ground
};

BoxStates compareStates(QCheckBox* box)
{
    const QImage shown = ReadableText::pictureUnder(box, box->rect());
    const QRgb ground = ReadableText::mostFrequent(shown, shown.rect());
    const QImage on = indicator(box, true, ground);
    const QImage off = indicator(box, false, ground);
    // The face of the box, where the tick goes: the middle of the unchecked indicator.
    const QRect middle(off.width() / 3, off.height() / 3, std::max(1, off.width() / 3), std::max(1, off.height() / 3));
    const QRgb face = ReadableText::mostFrequent(off, middle);
    BoxStates states;
    int changed = 0;
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            if (ReadableText::contrastRatio(on.pixel(x, y), off.pixel(x, y)) >= 3.0)
                ++changed;
            if (middle.contains(x, y))
                states.tickContrast = std::max(states.tickContrast, ReadableText::contrastRatio(on.pixel(x, y), face));
            states.boxContrast = std::max(states.boxContrast, ReadableText::contrastRatio(off.pixel(x, y), ground));
        }
    }
    states.tickShare = on.isNull() ? 0 : double(changed) / (on.width() * on.height());
    return states;
}

// What a box's two states lack, empty when a checked box is told at a glance: a tick of 4.5:1 against
// the box over a tenth of the indicator at least, and an unchecked box that stands out 3:1 from its
// ground.
QString shortfall(const BoxStates& states)
{
    QString fault;
    if (states.tickContrast < 4.5)
        fault += QStringLiteral(": the tick stands out %1:1 from its box").arg(states.tickContrast, 0, 'f', 2);
    if (states.tickShare < 0.1)
        fault += QStringLiteral(": the tick changes %1% of the indicator").arg(int(states.tickShare * 100));
    if (states.boxContrast < 3.0)
        fault
            += QStringLiteral(": the unchecked box stands out %1:1 from its ground").arg(states.boxContrast, 0, 'f', 2);
    return fault;
}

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
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/check-boxes/");
    QDir().mkpath(folder);
    window.grab().save(folder + name + QStringLiteral(".png"));
}

} // namespace

TEST_F(CheckBoxLookTest, ACheckedBoxsTickStandsOutOnEveryGround)
{
    for (const auto& ground : kGrounds) {
        for (const bool enabled : { true, false }) {
            SCOPED_TRACE(std::string(ground.name) + (enabled ? "" : " disabled"));
            BoxPair pair(ground.styleClass);
            pair.window->setEnabled(enabled);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(pair.window.get()));
            savePicture(*pair.window, QLatin1String(ground.name) + (enabled ? QString() : QStringLiteral("-disabled")));
            for (QCheckBox* box : { pair.checked, pair.unchecked }) {
                const BoxStates states = compareStates(box);
                // A disabled box is greyed on purpose: its tick needs to be seen, not read.
                BoxStates judged = states;
                if (!enabled)
                    judged.tickContrast *= 4.5 / 3.0;
                EXPECT_EQ(shortfall(judged), QString())
                    << box->text().toStdString() << ": tick " << states.tickContrast << ", " << states.tickShare
                    << " of the indicator, box " << states.boxContrast;
            }
        }
    }
}

// The check itself: the program's sheet without its check box rules draws the tick in the page's
// light text colour on a light box, which falls short of it.
TEST_F(CheckBoxLookTest, WithoutItsRulesTheTickOnASetupPageIsFaint)
{
    QString sheet = qApp->styleSheet();
    sheet.remove(QRegularExpression(QStringLiteral("QCheckBox::indicator[^{]*\\{[^}]*\\}")));
    ASSERT_FALSE(sheet.contains(QStringLiteral("QCheckBox::indicator")));
    qApp->setStyleSheet(sheet);
    BoxPair pair("setuppage");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pair.window.get()));
    savePicture(*pair.window, QStringLiteral("setup-page-without-rules"));
    const BoxStates states = compareStates(pair.checked);
    EXPECT_NE(shortfall(states), QString()) << "tick " << states.tickContrast << ", " << states.tickShare;
}
