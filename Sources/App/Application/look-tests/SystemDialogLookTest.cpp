// The dialogs Qt makes for the program (print, page setup, files) are readable under its style sheet:
// raised over the main window and over a setup page (whose rules reach the dialogs it raises), every
// label they show, enabled and disabled, stands out from the face behind it by a contrast ratio of
// 4.5 at least.

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "ProgramLook.h"
#include "QtTestApplication.h"
#include "ReadableText.h"
#include "VelquorImages.h"

namespace {

const auto* const environment = addQtApplication<QApplication>("ApplicationLook_tests");

using SystemDialogLookTest = ProgramLookTest;

void expectShownLabelsReadable(QDialog& dialog, const QString& pictureName)
{
    const QImage picture = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    QDir().mkpath(QFileInfo(pictureName).path());
    picture.save(pictureName);
    int labels = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
            continue;
        ++labels;
        const QRect area(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        const QRgb face = ReadableText::mostFrequent(picture, area);
        const QRgb text = ReadableText::textColor(picture, area, face);
        EXPECT_GE(ReadableText::contrastRatio(text, face), 4.5)
            << "\"" << label->text().toStdString() << "\": text " << QColor(text).name().toStdString() << " on "
            << QColor(face).name().toStdString();
    }
    EXPECT_GE(labels, 1);
}

void expectLabelsReadable(QDialog& dialog, const QString& pictureName)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    expectShownLabelsReadable(dialog, pictureName);
    dialog.setEnabled(false);
    {
        SCOPED_TRACE("disabled");
        expectShownLabelsReadable(
            dialog, QString(pictureName).replace(QStringLiteral(".png"), QStringLiteral("-disabled.png")));
    }
    dialog.close();
}

// Each of Qt's dialogs raised over a window of the given style class (null: the main window).
void expectDialogsReadableOver(const char* parentStyle)
{
    std::unique_ptr<QWidget> owner;
    if (parentStyle) {
        owner = std::make_unique<QWidget>();
        owner->setStyleSheet(QString::fromLatin1(parentStyle));
    } else {
        owner = std::make_unique<QMainWindow>();
    }
    QWidget& window = *owner;
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPrinter printer;
    // Print to a file: the dialog shows the same labels with or without a print service.
    printer.setOutputFileName(folder.filePath(QStringLiteral("chart.pdf")));
    const QString pictures = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/system-dialogs/")
        + (parentStyle ? QLatin1String(parentStyle) + QLatin1Char('-') : QString());
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } dialogs[] = {
        { "print", [&] { return std::make_unique<QPrintDialog>(&printer, &window); } },
        { "page-setup", [&] { return std::make_unique<QPageSetupDialog>(&printer, &window); } },
        { "save-file",
            [&] {
                auto dialog = std::make_unique<QFileDialog>(&window, QStringLiteral("Save test chart image as"),
                    folder.path(), QStringLiteral("TIFF Files (*.tif)"));
                dialog->setOption(QFileDialog::DontUseNativeDialog);
                dialog->setAcceptMode(QFileDialog::AcceptSave);
                return dialog;
            } },
        { "open-file",
            [&] {
                auto dialog = std::make_unique<QFileDialog>(&window, QStringLiteral("Open measurement data"),
                    folder.path(), QStringLiteral("Measurement Files (*.txt *.mxf)"));
                dialog->setOption(QFileDialog::DontUseNativeDialog);
                return dialog;
            } },
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.make();
        expectLabelsReadable(*dialog, pictures + QLatin1String(d.name) + QStringLiteral(".png"));
    }
}

} // namespace

TEST_F(SystemDialogLookTest, PrintPageSetupAndFileDialogsOverTheMainWindowAndASetupPageAreReadable)
{
    ensureVelquorImages();
    for (const char* parentStyle : { static_cast<const char*>(nullptr), "setuppage" }) {
        SCOPED_TRACE(parentStyle ? parentStyle : "main window");
        expectDialogsReadableOver(parentStyle);
    }
}
