// The frame of an OpenGL view as the X server shows it, read only once the server has really shown it.
// A QGLWidget draws on updateGL() only while its window is mapped; before the server has mapped and
// exposed the window (late on a loaded machine) the frame read is a black one that nobody drew.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGLWidget>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace drawngl {

// Generous: on a loaded machine the X server may take seconds to map a window; a view that never
// shows fails with its own message instead.
constexpr int kShownWithinMilliseconds = 60000;

// Counts the view's paints: a paint of a QGLWidget is a glDraw(), a drawing of its scene and a swap.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& view)
        : m_view(&view)
    {
        view.installEventFilter(this);
    }
    ~PaintCount() override
    {
        if (m_view)
            m_view->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_view;
};

inline bool exposed(const QWidget& widget)
{
    const QWindow* handle = widget.windowHandle();
    return handle && handle->isExposed();
}

// Waits (bounded) until the view's top-level window and, when it has one, its own native window are
// exposed, the view is mapped and it has painted once since; then draws the scene again and reads the
// frame. A view that never gets there fails here, saying what it lacked, and frame stays null.
inline ::testing::AssertionResult readDrawnFrame(
    QGLWidget& view, QImage& frame, int withinMilliseconds = kShownWithinMilliseconds)
{
    frame = QImage();
    if (!view.isVisible())
        return ::testing::AssertionFailure() << "the OpenGL view is not shown: nothing of it reaches the X server";
    QWidget* window = view.window();
    PaintCount painted(view);
    view.update();
    const bool ready = QTest::qWaitFor(
        [&] {
            return exposed(*window) && (!view.windowHandle() || exposed(view)) && view.testAttribute(Qt::WA_Mapped)
                && painted.paints > 0;
        },
        withinMilliseconds);
    if (!ready) {
        const auto said = [](bool yes) { return yes ? "yes" : "no"; };
        return ::testing::AssertionFailure()
            << "the OpenGL view was not drawn on the X server within " << withinMilliseconds / 1000
            << " s (window exposed: " << said(exposed(*window))
            << ", view's own window exposed: " << (view.windowHandle() ? said(exposed(view)) : "none")
            << ", mapped: " << said(view.testAttribute(Qt::WA_Mapped)) << ", paints: " << painted.paints
            << "); no frame is read";
    }
    if (!view.isValid())
        return ::testing::AssertionFailure() << "the OpenGL view has no valid context";
    if (!view.updatesEnabled())
        return ::testing::AssertionFailure() << "the OpenGL view's updates are off: updateGL() would not draw";
    // Mapped, updates on: updateGL() draws and swaps at once, so the frame read is this drawing.
    view.updateGL();
    frame = view.grabFrameBuffer();
    if (frame.isNull())
        return ::testing::AssertionFailure() << "the OpenGL view was drawn but its frame could not be read";
    return ::testing::AssertionSuccess();
}

} // namespace drawngl
