#include "FileChoiceService.h"

#include <QFileDialog>

#include "OverrideCursor.h"

namespace {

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
