// Painting the glossy step buttons with every overlay on (spin wheel, badge, progress bar) into one
// image, beside plain push buttons painted the same way in the same run.

#include <QApplication>
#include <QImage>
#include <QPropertyAnimation>
#include <QPushButton>

#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "ZVGlossyButton.h"

namespace {

constexpr int kButtons = 40;

template <typename Button> void renderRow(benchmark::State& state, std::vector<std::unique_ptr<Button>>& buttons)
{
    QImage image(kButtons * 90, 90, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        for (int i = 0; i < kButtons; ++i)
            buttons[i]->render(&image, QPoint(i * 90, 0), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_GlossyButtonsWithOverlays(benchmark::State& state)
{
    std::vector<std::unique_ptr<ZVGlossyButton>> buttons;
    for (int i = 0; i < kButtons; ++i) {
        auto button = std::make_unique<ZVGlossyButton>();
        button->resize(90, 90);
        button->setText(QStringLiteral("Step"));
        button->checkAnimation()->setCurrentTime(300);
        button->onRunProgressTimer(true);
        button->setShowMetaInfo(true);
        button->onUpdateMetaInfo(QString::number(i));
        button->onUpdateProgressValue(i * 100 / kButtons);
        for (int frame = 0; frame < i % 12; ++frame)
            button->timesupForProgressTimer();
        buttons.push_back(std::move(button));
    }
    renderRow(state, buttons);
}
BENCHMARK(BM_GlossyButtonsWithOverlays)->Unit(benchmark::kMillisecond);

void BM_PlainPushButtons(benchmark::State& state)
{
    std::vector<std::unique_ptr<QPushButton>> buttons;
    for (int i = 0; i < kButtons; ++i) {
        auto button = std::make_unique<QPushButton>(QStringLiteral("Step"));
        button->resize(90, 90);
        buttons.push_back(std::move(button));
    }
    renderRow(state, buttons);
}
BENCHMARK(BM_PlainPushButtons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
