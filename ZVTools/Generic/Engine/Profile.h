// An ICC profile file opened through the colour engine, with its metadata read once.
#ifndef VELQUOR_PROFILE_H
#define VELQUOR_PROFILE_H

#include <QMap>
#include <QString>

#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLTypes.h"

class CxfIO;
class LogStream;

// The engine's display-profile parameters, made from a profile's embedded CxF3 document.
typedef ZVProfileDisplayParamsRef ZVDisplayProfileParamsRef;

class Profile {
public:
    Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    virtual ~Profile();

    // Releases the profile open before; true when the new one opened.
    virtual bool load(const QString& path);
    // True when the metadata holds key with a value equal to expected ignoring letter case.
    virtual bool getMetadataValue(const QString& key, const QString& expected);
    // Inserts or replaces entries in the cached metadata.
    virtual void addMetadata(const QMap<QString, QString>& entries);
    virtual QMap<QString, QString> metadata() const;
    // Null unless DisplayProfile::loadDisplayParams made parameters.
    virtual ZVDisplayProfileParamsRef paramsHandle() const;
    virtual ZVProfileRef profileHandle() const;
    // False when no profile is open or the engine fails.
    virtual bool colorSpace(int& space);
    virtual QString path() const;
    virtual bool usesCIECAM02() const;
    // The ambient illuminance in lux, -1 when unknown; false without display parameters.
    virtual bool ambientLux(double& lux) const;
    virtual void release();
    // Fills the cache from the open profile once; a failed read is tried again on the next call.
    virtual void loadMetadata();
    // Reads the CxF3 document embedded in the profile once.
    virtual bool loadEmbeddedCxf();
    // The reader of the embedded document; owned by the object.
    CxfIO* cxf() const { return m_cxf; }

protected:
    ZVProfileRef m_profile = nullptr;
    QMap<QString, QString> m_metadata;
    LogStream* m_log = nullptr;
    bool m_metadataLoaded = false;
    bool m_cxfLoaded = false;
    ZVDisplayProfileParamsRef m_params = nullptr;
    QString m_path;
    CxfIO* m_cxf = nullptr;
};

// A display profile; the display workflow asks it whether this program made it.
class DisplayProfile : public Profile {
public:
    bool usesCIECAM02() const override;
    bool ambientLux(double& lux) const override;
    // Display-profile parameters from the embedded CxF3 document.
    virtual bool loadDisplayParams();
};

#endif
