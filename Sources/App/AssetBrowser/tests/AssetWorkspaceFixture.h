// A workspace of its own in a temporary folder for each test, with a printer profiling workflow
// in CMYK as the current one.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "WorkflowModel.h"
#include "WorkflowTypes.h"

class AssetWorkspaceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "AssetBrowser_tests";
            static char* argv[] = { name, nullptr };
            new QApplication(argc, argv); // kept for the rest of the run
        }
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qgetenv("VELQUOR_SUPPORT_ROOT");
        m_hadRoot = qEnvironmentVariableIsSet("VELQUOR_SUPPORT_ROOT");
        qputenv("VELQUOR_SUPPORT_ROOT", m_dir.path().toUtf8());
        WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfilePro, 1);
    }
    void TearDown() override
    {
        WorkflowModel::resetForTests();
        if (m_hadRoot)
            qputenv("VELQUOR_SUPPORT_ROOT", m_saved);
        else
            qunsetenv("VELQUOR_SUPPORT_ROOT");
    }
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("x");
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_hadRoot = false;
};
