// What the patch-set editor tests share: a folder of files, a profile carrying a patch set, and a
// prompt service that records the boxes and accepts the dialogs.
#ifndef VELQUOR_PATCHSETEDITORTESTSUPPORT_H
#define VELQUOR_PATCHSETEDITORTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

#include "ChartWrapperTestSupport.h"
#include "Kaleon/KLCxf3.h"
#include "PromptService.h"

namespace PatchSetEditorTest {

// Supplies a temporary folder with file helpers, a prompt service that answers at once and
// functions that reduce patches to plain numbers. The prompt service registers itself for its own
// lifetime, and the folder is deleted with its object, so fixtures hold both as members. The
// profile named here is the base that profileWith copies.
const QString kCmykProfile = QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");

class EditorPrompts : public MessageBoxPromptService {
public:
    EditorPrompts() { PromptService::setInstance(this); }
    // Clears the service to null instead of restoring an earlier one, so instances must not be
    // nested.
    ~EditorPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes.append({ icon, title, text });
        return answer;
    }
    int exec(QDialog&) override
    {
        ++dialogs;
        return QDialog::Accepted;
    }
    QList<ChartWrapperTest::RecordedPrompts::Box> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    int dialogs = 0;
};

class Files {
public:
    Files() { EXPECT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // A copy of the CMYK profile carrying the document in its private tag.
    QString profileWith(const QString& name, const QByteArray& document) const
    {
        cmsHPROFILE profile = cmsOpenProfileFromFile(kCmykProfile.toUtf8().constData(), "r");
        if (!profile)
            return QString();
        // The tag is written raw, so its header is built here: the type name, four reserved zero
        // bytes, then the text and its closing zero. A document of 10 bytes gives a tag of 19.
        const QByteArray tag = QByteArray("text", 4) + QByteArray(4, '\0') + document + QByteArray(1, '\0');
        cmsWriteRawTag(profile, cmsTagSignature(KL_CXF_TAG_SIGNATURE), tag.constData(), cmsUInt32Number(tag.size()));
        const QString file = path(name);
        const bool saved = cmsSaveProfileToFile(profile, file.toUtf8().constData());
        cmsCloseProfile(profile);
        // The profile is closed by now whether or not the save worked; an empty path tells the
        // caller of a failure.
        return saved ? file : QString();
    }

private:
    QTemporaryDir folder;
};

inline QVector<double> targetOf(const ZVCT::Patch& patch)
{
    ZVCT::ColorValue* target = nullptr;
    // A patch without a target gives an empty vector, so comparisons fail instead of reading
    // through null.
    return patch.targetColor(target) && target ? target->coordinates() : QVector<double>();
}

inline QList<QVector<double>> targetsOf(const QList<ZVCT::Patch>& patches)
{
    QList<QVector<double>> out;
    for (const ZVCT::Patch& patch : patches)
        out.append(targetOf(patch));
    return out;
}

} // namespace PatchSetEditorTest

#endif
