// What the OBC, lighting and linearization tests share: charts measured with and without UV in
// the synthetic print, scripted boxes and file choices, and pictures under <build>/test-artifacts.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>

#include "CmykColorValue.h"
#include "FileChoiceService.h"
#include "Patch.h"
#include "PromptService.h"
#include "SyntheticPrint.h"

namespace OBCPages {

// The whole file, or "<unreadable>".
inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
}

inline QString artifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    return QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/") + name;
}

// n CMYK patches, paper white first unless left out, measured in the modes given; with
// noBrighteners the M0 reading is the M2 one, as on a paper without optical brighteners.
inline QList<ZVCT::Patch> chartPatches(
    int n, const QList<eIlluminationMode>& modes, bool withWhite = true, bool noBrighteners = false)
{
    QList<ZVCT::Patch> patches;
    for (int i = withWhite ? 0 : 1; patches.size() < n; ++i) {
        const QVector<double> cmyk = chartCmyk(i);
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        for (eIlluminationMode mode : modes)
            addSpectrum(patch, mode, reflectance(cmyk, noBrighteners ? eIlluminationM2 : mode));
        patches.append(patch);
    }
    return patches;
}

// Every box is recorded as "title: text" and answered with the next scripted answer, else OK.
class RecordingPrompts : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << title + QStringLiteral(": ") + text;
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }
    // A dialog (a print dialog) goes to onDialog when set.
    int exec(QDialog& dialog) override { return onDialog ? onDialog(dialog) : PromptService::exec(dialog); }
    bool saw(const QString& text) const
    {
        for (const QString& box : boxes)
            if (box.contains(text))
                return true;
        return false;
    }
    QStringList boxes;
    QList<QMessageBox::StandardButton> answers;
    std::function<int(QDialog&)> onDialog;
};

// Each choice is recorded as "caption|folder|filter" and answered with the next scripted path.
class ScriptedFiles : public FileChoiceService {
public:
    ScriptedFiles() { FileChoiceService::setInstance(this); }
    ~ScriptedFiles() override { FileChoiceService::setInstance(nullptr); }
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        return next(caption, folder, filter);
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        return next(caption, folder, filter);
    }
    QString next(const QString& caption, const QString& folder, const QString& filter)
    {
        asked << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
        return paths.isEmpty() ? QString() : paths.takeFirst();
    }
    QStringList asked;
    QStringList paths;
};

} // namespace OBCPages
