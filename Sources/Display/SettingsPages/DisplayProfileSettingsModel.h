// The display profile settings step's model: chromatic adaptation, ICC version and profile type
// in the shared options record, mirrored into the native settings for the next run, and the
// profile-settings files.
#ifndef VELQUOR_DISPLAYPROFILESETTINGSMODEL_H
#define VELQUOR_DISPLAYPROFILESETTINGSMODEL_H

#include <QFile>
#include <QObject>
#include <QString>

#include "WorkflowTypes.h"

class DisplayProfileOptionsInfo;

class DisplayProfileSettingsModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayProfileSettingsModel(DisplayProfileOptionsInfo* options, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }

    void setUseDefaults(bool useDefaults);
    bool getUseDefaults() const;
    // A text in no table stores key 0.
    void setChromaticAdaptation(const QString& text);
    int getChromaticAdaptation() const;
    void setProfileVersion(const QString& text);
    int getProfileVersion() const;
    void setProfileType(const QString& text);
    int getProfileType() const;
    bool getUseCiecam02() const;
    void resetToDefaults();

    // The file is replaced only by a complete new one.
    bool saveProfileSettings(const QString& path);
    // The record changes only when the version, adaptation and type are read whole.
    bool loadProfileSettings(const QString& path);
    // The same of file, open on path through the plain-file door: the path is not opened again.
    bool loadProfileSettings(QFile& file, const QString& path);
    bool loadFromIccProfile(const QString& path);

signals:
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateView();

private:
    // Writes under the display or projector key for the types that allow it.
    void storeNative(const QString& field, const QVariant& value, bool resetTypes) const;
    // Takes the parameters over.
    bool loadParams(struct _ZVProfileParams* params);

    DisplayProfileOptionsInfo* m_options = nullptr;
};

#endif
