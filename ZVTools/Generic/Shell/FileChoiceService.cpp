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

QString FileChoiceService::saveFileName(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString FileChoiceService::saveFileNameWithFilter(
    QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter)
{
    OverrideCursor arrow(Qt::ArrowCursor);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter);
}
