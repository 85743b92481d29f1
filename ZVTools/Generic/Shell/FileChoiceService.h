// Every file the user picks in a dialog comes through the one file-choice service, so that tests
// can choose the files.
#ifndef VELQUOR_FILECHOICESERVICE_H
#define VELQUOR_FILECHOICESERVICE_H

#include <QString>

class QWidget;

class FileChoiceService {
public:
    virtual ~FileChoiceService() = default;

    // The chosen existing file, or empty when the choice was cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
        = 0;
    // The path to save to, or empty when the choice was cancelled; file dialogs unless overridden.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
    // As the two above, also giving the filter the user chose in selectedFilter (when not null);
    // by default the plain choices, with selectedFilter left as it was.
    virtual QString openFileNameWithFilter(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter);
    virtual QString saveFileNameWithFilter(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter);
    // An existing directory, or empty when the choice was cancelled; a directory dialog unless
    // overridden.
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder);

    // The path given the first suffix of the chosen filter ("Patch sets (*.pxf)") when its name ends
    // in none of that filter's: a typed name without one would be passed over by what lists the files.
    static QString withFilterSuffix(const QString& path, const QString& selectedFilter);

    // The service in use: the one set last, else the file-dialog service.
    static FileChoiceService* instance();
    // Not taken over; null puts the file-dialog service back.
    static void setInstance(FileChoiceService* service);

    static QString getOpenFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    {
        return instance()->openFileName(parent, caption, folder, filter);
    }
    static QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& folder)
    {
        return instance()->existingDirectory(parent, caption, folder);
    }
    static QString getSaveFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    {
        return instance()->saveFileName(parent, caption, folder, filter);
    }
    static QString getOpenFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter)
    {
        return instance()->openFileNameWithFilter(parent, caption, folder, filter, selectedFilter);
    }
    static QString getSaveFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter, QString* selectedFilter)
    {
        return instance()->saveFileNameWithFilter(parent, caption, folder, filter, selectedFilter);
    }
};

// Shows real file dialogs.
class FileDialogChoiceService : public FileChoiceService {
public:
    QString openFileName(
        QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    QString openFileNameWithFilter(QWidget* parent, const QString& caption, const QString& folder,
        const QString& filter, QString* selectedFilter) override;
    QString saveFileNameWithFilter(QWidget* parent, const QString& caption, const QString& folder,
        const QString& filter, QString* selectedFilter) override;
};

#endif
