// An ICC profile file opened through the colour engine, with its metadata read once.
#ifndef VELQUOR_PROFILE_H
#define VELQUOR_PROFILE_H

#include <QMap>
#include <QString>

#include "Kaleon/KLTypes.h"

class LogStream;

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
    virtual ZVProfileRef profileHandle() const;
    // False when no profile is open or the engine fails.
    virtual bool colorSpace(int& space);
    virtual QString path() const;
    virtual void release();
    // Fills the cache from the open profile once; a failed read is tried again on the next call.
    virtual void loadMetadata();

protected:
    ZVProfileRef m_profile = nullptr;
    QMap<QString, QString> m_metadata;
    LogStream* m_log = nullptr;
    bool m_metadataLoaded = false;
    QString m_path;
};

// A display profile; the display workflow asks it whether this program made it.
class DisplayProfile : public Profile { };

#endif
