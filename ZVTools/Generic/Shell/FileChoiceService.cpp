/*
 * Sends file choices to one replaceable service object, with Qt's file dialogs as the fallback.
 * The static helpers in the header ask instance() for the service and call its virtual methods,
 * which show a dialog or, in the base class's filter variants, pass the call on to the plain
 * choice. Each dialog here opens under an arrow cursor that lasts until the dialog returns. The
 * service pointer has no lock.
 */
#include "FileChoiceService.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "OverrideCursor.h"

namespace {

// Not owned: a service must be replaced or set to null before it is deleted, or instance() hands
// out a dangling pointer.
FileChoiceService* s_service = nullptr;

} // namespace

FileChoiceService* FileChoiceService::instance()
{
    static FileDialogChoiceService dialogs;
    return s_service ? s_service : &dialogs;
}

void FileChoiceService::setInstance(FileChoiceService* service)
{
    s_service = service;
}

QString FileChoiceService::withFilterSuffix(const QString& path, const QString& selectedFilter)
{
    if (path.isEmpty())
        return path;
    // Captures the dot and the letters or digits after each star: "Images (*.png *.jpg)" yields
    // ".png" and ".jpg", while "All files (*)" yields nothing and the path stays as typed.
    static const QRegularExpression pattern(QStringLiteral("\\*(\\.[A-Za-z0-9]+)\\b"));
    QString first;
    const QString name = QFileInfo(path).fileName();
    for (auto it = pattern.globalMatch(selectedFilter); it.hasNext();) {
        const QString suffix = it.next().captured(1);
        // All suffixes of the filter are tried before one is added, ignoring case: with "(*.png
        // *.jpg)", "a.JPG" stays as it is and "a" becomes "a.png".
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            return path;
        if (first.isEmpty())
            first = suffix;
    }
    return first.isEmpty() ? path : path + first;
}

QString FileDialogChoiceService::openFileName(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileChoiceService::existingDirectory(QWidget* parent, const QString& caption, const QString& folder)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
}

QString FileChoiceService::saveFileName(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString FileChoiceService::openFileNameWithFilter(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString*)
{
    // A service that overrides just the plain choice therefore answers the filter variant too.
    return openFileName(parent, caption, folder, filter);
}

QString FileChoiceService::saveFileNameWithFilter(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString*)
{
    return saveFileName(parent, caption, folder, filter);
}

QString FileDialogChoiceService::openFileNameWithFilter(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter);
}

QString FileDialogChoiceService::saveFileNameWithFilter(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter);
}
