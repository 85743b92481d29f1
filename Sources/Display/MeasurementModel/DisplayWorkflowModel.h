// Saves and opens the display and projector workflow files.
#ifndef VELQUOR_DISPLAYWORKFLOWMODEL_H
#define VELQUOR_DISPLAYWORKFLOWMODEL_H

#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class DisplayMeasurementInfo;
class DisplayMeasurementModel;
class DisplayProfileOptionsInfo;

class DisplayWorkflowModel : public QObject {
    Q_OBJECT
public:
    explicit DisplayWorkflowModel(QObject* parent = nullptr);
    // The measurement model it belongs to and the records it reads and fills; none is owned.
    DisplayWorkflowModel(DisplayMeasurementModel* measurementModel, DisplayProfileOptionsInfo* options,
        DisplayMeasurementInfo* measurement, QObject* parent = nullptr);
    ~DisplayWorkflowModel() override;

    DisplayMeasurementModel* measurementModel() const { return m_measurementModel; }
    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }

    // Writes the options, the measurements and the workflow attributes to a ".dwxf" or ".pjxf".
    virtual bool saveWorkflow(const QString& path, const QMap<QString, QString>& attributes);
    // Restores options, measurements and the engine object from such a file, titled by its name.
    // A file refused halfway leaves both records as they were and announces nothing.
    virtual bool onWorkflowDropped(const QString& path, QMap<QString, QString>& attributes);
    virtual bool loadWorkflow(const QString& path, QMap<QString, QString>& attributes);
    // The same of file, opened on path through the plain-file door.
    virtual bool loadWorkflow(QFile& file, const QString& path, QMap<QString, QString>& attributes);
    // Whether the readings in hand are of the display selected, as their file says: a workflow
    // that starts on them keeps that display.
    bool measuredOnTheSelectedDisplay() const;

signals:
    void sgUpdateIndependentTitleString(const QString& title);
    void sgWorkflowDropped();

private:
    using Reader = std::function<bool(DisplayProfileOptionsInfo&, DisplayMeasurementInfo&, QMap<QString, QString>&)>;
    bool loadWith(const QString& path, QMap<QString, QString>& attributes, bool installed, const Reader& read);
    // The display the loaded readings are of, when it is connected: they are of no other.
    void selectMeasuredDisplay();
    DisplayMeasurementModel* m_measurementModel = nullptr;
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
};

#endif
