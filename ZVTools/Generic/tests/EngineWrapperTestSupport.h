// What the engine wrapper tests share: a fixture that checks no engine handle leaks, the log lines
// written meanwhile, and profiles of the program's profile folder or made with LittleCMS.
#ifndef VELQUOR_ENGINEWRAPPERTESTSUPPORT_H
#define VELQUOR_ENGINEWRAPPERTESTSUPPORT_H

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "../../../Platform/Kaleon/tests/IccStructure.h"
#include "Customization.h"
#include "Kaleon/KLEditableProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "MatrixXMLParser.h"
#include "PathUtilities.h"

inline QString generatedProfile(const char* name)
{
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/") + QString::fromLatin1(name);
}

class EngineWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The wrapper's correction selector reads the technology list once per run and logs a missing
        // one; read it here, before the logs a test looks at are emptied.
        MatrixXMLParser::instance();
        Logger::resetForTests();
        for (const char* suffix : { "Logger.txt", "DisplayLogger.txt" })
            QFile::remove(PathUtilities::logFolder() + QStringLiteral("/") + logName(suffix));
        KLTestClearFailures();
        m_handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        KaleonSDKWrapper::resetForTests();
        KLTestClearFailures();
        EXPECT_EQ(KLTestLiveHandleCount(), m_handles) << "engine handles leaked";
        Logger::resetForTests();
    }

    static QString logName(const char* suffix) { return Customization::getInstance()->applicationName() + suffix; }
    // The lines of a log written since the test began.
    static QStringList logLines(const char* suffix = "Logger.txt")
    {
        QFile file(PathUtilities::logFolder() + QStringLiteral("/") + logName(suffix));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Saves a LittleCMS profile into the test's folder and closes it.
    QString save(cmsHPROFILE profile, const QString& name) const
    {
        const QString file = path(name);
        EXPECT_TRUE(profile && cmsSaveProfileToFile(profile, file.toUtf8().constData()));
        if (profile)
            cmsCloseProfile(profile);
        return file;
    }
    QString copyOf(const char* generatedName) const
    {
        const QString file = path(QString::fromLatin1(generatedName));
        EXPECT_TRUE(QFile::copy(generatedProfile(generatedName), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
    // Writes metadata entries into a profile file through the engine.
    static void writeMetadata(const QString& file, const QMap<QString, QString>& entries)
    {
        KLStatus st = KL_FAILURE;
        ZVUniStringRef enginePath = ZVUniStringCreate(file.toUtf8().constData());
        ZVEditableICCProfileRef profile = ZVEditableICCProfileFromPathCreate(enginePath, &st);
        ZVNameValueMapRef map = ZVNameValueMapCreate(&st);
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            ZVUniStringRef k = ZVUniStringCreate(it.key().toUtf8().constData());
            ZVUniStringRef v = ZVUniStringCreate(it.value().toUtf8().constData());
            ZVNameValueMapAddValue(map, k, v, &st);
            ZVUniStringRelease(k);
            ZVUniStringRelease(v);
        }
        ZVEditableICCProfileSetMetaDataMap(profile, map, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        ZVEditableICCProfileSave(profile, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(iccStructureProblem(file.toStdString()), "");
        ZVNameValueMapRelease(map);
        ZVEditableICCProfileRelease(profile);
        ZVUniStringRelease(enginePath);
    }

    QTemporaryDir m_folder;

private:
    long m_handles = 0;
};

#endif
