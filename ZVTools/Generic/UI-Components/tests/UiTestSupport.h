// What the shared widget tests use: one widget application for the process, pictures saved for a
// person to look at, and prompt-service answers to dialogs without a nested event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <functional>

#include "ScriptedDialogs.h"

namespace UiTest {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "GenericUI_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv); // kept for the rest of the run
}

// The widget drawn on a transparent image of its own size.
inline QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool saveArtifact(const QImage& image, const QString& name)
{
    QDir folder(QStringLiteral(VELQUOR_TEST_ARTIFACTS));
    return folder.mkpath(QStringLiteral(".")) && image.save(folder.filePath(name), "PNG");
}

using ::ScriptedDialogs;

} // namespace UiTest
