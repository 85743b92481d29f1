// The program's native per-user settings under the organisation and application names: user
// interface memory such as the last output device, open menu groups and tree nodes, scanner
// targets and density options. Other parts use it as an ordinary settings object too.
#ifndef VELQUOR_VELQUORSETTINGS_H
#define VELQUOR_VELQUORSETTINGS_H

#include <QSettings>

class VelquorSettings : public QSettings {
public:
    static VelquorSettings* instance();
    // Deletes the store, so a test starts from a fresh run.
    static void resetForTests();

    int lastDeviceSelectionIndex() const;
    void setLastDeviceSelectionIndex(int index);
    QString lastDeviceSelection() const;
    void setLastDeviceSelection(const QString& name);
    // When not empty, replaces the edition's update feed.
    QString updateServer() const;
    int scannerTargetType() const;
    void setScannerTargetType(int type);
    QString scannerTargetPath(const QString& defaultPath) const;
    void setScannerTargetPath(const QString& path);
    QString selectedDensityType() const;
    void setSelectedDensityType(const QString& type);
    bool minusPaper() const;
    void setMinusPaper(bool minus);
    bool includeDensity() const;
    void setIncludeDensity(bool include);
    bool uniformityCalibration() const;
    void setUniformityCalibration(bool calibrate);

    bool displayProfilingMenuExpanded() const;
    void setDisplayProfilingMenuExpanded(bool expanded);
    bool projectorProfilingMenuExpanded() const;
    void setProjectorProfilingMenuExpanded(bool expanded);
    bool printerProfilingMenuExpanded() const;
    void setPrinterProfilingMenuExpanded(bool expanded);
    bool scannerProfilingMenuExpanded() const;
    void setScannerProfilingMenuExpanded(bool expanded);
    bool toolsMenuExpanded() const;
    void setToolsMenuExpanded(bool expanded);

    // Reference files of the scanner targets; the two built-in charts have no setter.
    QString mosaix24ReferenceFile(const QString& defaultPath) const;
    QString mosaixSGReferenceFile(const QString& defaultPath) const;
    QString zevrinReflectiveReferenceFile(const QString& defaultPath) const;
    void setZevrinReflectiveReferenceFile(const QString& path);
    QString zevrinTransmissiveReferenceFile(const QString& defaultPath) const;
    void setZevrinTransmissiveReferenceFile(const QString& path);
    QString kodakReflectiveReferenceFile(const QString& defaultPath) const;
    void setKodakReflectiveReferenceFile(const QString& path);
    QString kodak4x5TransmissiveReferenceFile(const QString& defaultPath) const;
    void setKodak4x5TransmissiveReferenceFile(const QString& path);
    QString kodak35mmTransmissiveReferenceFile(const QString& defaultPath) const;
    void setKodak35mmTransmissiveReferenceFile(const QString& path);
    QString vestrandReflectiveReferenceFile(const QString& defaultPath) const;
    void setVestrandReflectiveReferenceFile(const QString& path);
    QString vestrand4x5TransmissiveReferenceFile(const QString& defaultPath) const;
    void setVestrand4x5TransmissiveReferenceFile(const QString& path);
    QString vestrand35mmTransmissiveReferenceFile(const QString& defaultPath) const;
    void setVestrand35mmTransmissiveReferenceFile(const QString& path);
    QString laserSoftReflectiveReferenceFile(const QString& defaultPath) const;
    void setLaserSoftReflectiveReferenceFile(const QString& path);
    QString laserSoft4x5TransmissiveReferenceFile(const QString& defaultPath) const;
    void setLaserSoft4x5TransmissiveReferenceFile(const QString& path);
    QString laserSoft35mmTransmissiveReferenceFile(const QString& defaultPath) const;
    void setLaserSoft35mmTransmissiveReferenceFile(const QString& path);
    QString hctReflectiveReferenceFile(const QString& defaultPath) const;
    void setHctReflectiveReferenceFile(const QString& path);
    QString hctTransmissiveReferenceFile(const QString& defaultPath) const;
    void setHctTransmissiveReferenceFile(const QString& path);
    QString hctTransmissive35mmReferenceFile(const QString& defaultPath) const;
    void setHctTransmissive35mmReferenceFile(const QString& path);

    // Open state of an asset-tree node of a workflow step (eWorkflowStep) in the current workflow.
    static bool nodeExpanded(int step);
    static void setNodeExpanded(int step, bool expanded);

private:
    VelquorSettings();
    explicit VelquorSettings(const QString& memoryPath);
    void writeSetupDefaults(bool keptInMemory);

    QString text(const QString& key, const QString& defaultValue = QString()) const;
};

#endif
