// What the image and spot-colour page tests share: the Qt application, a prompt double that keeps
// every box, the display profile and a small workflow session.
#pragma once

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AssetFileTestSession.h"
#include "ImagePatchSetModel.h"
#include "ImagePatchSetView.h"
#include "LogLines.h"
#include "PromptService.h"
#include "WorkflowPages.h"

class RecordingPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        icons << icon;
        titles << title;
        texts << text;
        return QMessageBox::Ok;
    }
    void clear()
    {
        icons.clear();
        titles.clear();
        texts.clear();
    }
    QList<QMessageBox::Icon> icons;
    QStringList titles;
    QStringList texts;
};

inline QString displayProfilePath()
{
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc");
}

// The engine keeps what its first colour picking and the swatches' first display colour make; the
// tests pick and draw once before they count the engine's handles.
inline void warmUpImageExtraction()
{
    static const bool done = [] {
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("warm-up.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(120, 130, 140));
        image.save(picture);
        ImagePatchSetModel model;
        ImagePatchSetView view(&model, nullptr);
        model.setTargetColorProfilePath(displayProfilePath());
        model.loadPatchesFromImage(picture, 2);
        return true;
    }();
    (void)done;
}

// A workflow of the type, the prompts answered, the engine's handles counted.
class PatchSetPageSession : public ::testing::Test {
protected:
    explicit PatchSetPageSession(eWorkflowType type = eWorkflowDisplayQA)
        : m_type(type)
    {
    }
    void SetUp() override
    {
        // The temporary folder of this test alone: the thumbnails it finds there are its own.
        m_previousTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(m_temp.isValid());
        qputenv("TMPDIR", m_temp.path().toUtf8());
        log = AssetFileTestSession::begin(lines, prompts);
        ASSERT_TRUE(AssetFileTestSession::startWorkflow(m_type));
        warmUpImageExtraction();
        handles = KLTestLiveHandleCount();
    }
    void TearDown() override
    {
        WorkflowPages::instance().dataAnalysisModel = nullptr;
        AssetFileTestSession::end(log, lines, handles);
        qputenv("TMPDIR", m_previousTemp);
    }

    LogStream* log = nullptr;
    LogLines lines;
    RecordingPrompts prompts;
    long handles = 0;

private:
    eWorkflowType m_type;
    QTemporaryDir m_temp;
    QByteArray m_previousTemp;
};
