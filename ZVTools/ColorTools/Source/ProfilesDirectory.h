#pragma once

#include <QString>

// Where the program's own ICC profiles are, and which profile each monitor has. The extra-ink
// CMYK profiles are used from a copy in the user's folder, made on first use and then kept.
class ProfilesDirectory {
public:
    virtual ~ProfilesDirectory() = default;

    static ProfilesDirectory* instance();
    // Forgets the paths, so a test can move the folders before the next instance().
    static void resetForTests();

    QString labProfilePath() const { return m_labProfilePath; }
    QString srgbProfilePath() const { return m_srgbProfilePath; }
    QString cmykProfilePath() const { return m_cmykProfilePath; }
    QString cmyk1ProfilePath() const;
    QString cmyk2ProfilePath() const;
    QString cmyk3ProfilePath() const;
    QString cmyk4ProfilePath() const;
    QString xyzProfilePath() const { return m_xyzProfilePath; }
    QString labPreviewProfilePath() const { return m_labPreviewProfilePath; }
    QString cmykPreviewProfilePath() const { return m_cmykPreviewProfilePath; }
    QString linearProfilePath() const { return m_linearProfilePath; }

    // Empty when the monitor has no profile or the lookup failed (logged).
    QString displayProfilePath(int monitorIndex) const;

    // The executable's folder (or $VELQUOR_APP_DIR) + "/Profiles/".
    static QString programProfilesFolder();
    // The application support folder + "Profiles/".
    static QString userProfilesFolder();
    // Copies the program's profile of that name to path unless a file is already there.
    static bool ensureUserCopy(const QString& path, const QString& fileName);

protected:
    ProfilesDirectory();

private:
    QString m_labProfilePath;
    QString m_srgbProfilePath;
    QString m_cmykProfilePath;
    QString m_cmyk1ProfilePath;
    QString m_cmyk2ProfilePath;
    QString m_cmyk3ProfilePath;
    QString m_cmyk4ProfilePath;
    QString m_xyzProfilePath;
    QString m_labPreviewProfilePath;
    QString m_cmykPreviewProfilePath;
    QString m_linearProfilePath;
};
