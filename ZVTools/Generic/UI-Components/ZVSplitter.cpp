#include "ZVSplitter.h"

#include <QPropertyAnimation>

#include "Utilities.h"

ZVSplitter::ZVSplitter(QWidget* parent)
    : QSplitter(parent)
{
    m_animation = new QPropertyAnimation(this, "ratio");
    m_animation->setParent(nullptr);
    m_animation->setDuration(800);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
}

ZVSplitter::~ZVSplitter()
{
    m_animation->stop();
    delete m_animation;
}

void ZVSplitter::setRatio(double ratio)
{
    m_ratio = ratio;
    const int first = int(ratio);
    const int extent = orientation() == Qt::Horizontal ? width() : height();
    setSizes({ first, extent - first });
    updateGeometry();
    update();
    // Device events keep flowing while the splitter animates.
    Utilities::processDeviceEvents();
}

void ZVSplitter::animateSizes(const QList<int>& sizes)
{
    if (sizes.isEmpty())
        return;
    m_animation->stop();
    const QList<int> current = this->sizes();
    m_animation->setStartValue(double(current.isEmpty() ? 0 : current.first()));
    m_animation->setEndValue(double(sizes.first()));
    m_animation->start();
}
