// Saves and opens the display and projector workflow files.
#ifndef VELQUOR_DISPLAYWORKFLOWMODEL_H
#define VELQUOR_DISPLAYWORKFLOWMODEL_H

#include <QMap>
#include <QObject>
#include <QString>

class DisplayWorkflowModel : public QObject {
    Q_OBJECT
public:
    explicit DisplayWorkflowModel(QObject* parent = nullptr);
    ~DisplayWorkflowModel() override;

    // The display workflow file reader and writer are not built yet: false with an error line,
    // so a file is never reported as read or written when it was not.
    virtual bool saveWorkflow(const QString& path, const QMap<QString, QString>& attributes);
    virtual bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes);
};

#endif
