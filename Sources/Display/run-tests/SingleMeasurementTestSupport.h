// What the tests of the single display measurements share: typed names, answered questions, test
// delegates, the form's widgets by name and the saved sheets.
#ifndef VELQUOR_SINGLEMEASUREMENTTESTSUPPORT_H
#define VELQUOR_SINGLEMEASUREMENTTESTSUPPORT_H

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

#include "DeviceDisplayMeasurementBase.h"
#include "DisplayPatchMeasureDelegate.h"
#include "PromptService.h"
#include "TextInputService.h"
#include "YxyColorValue.h"

namespace SingleMeasurementTesting {

// Types the given name into every input box and records what each asked.
class TypedText : public TextInputService {
public:
    explicit TypedText(QString typed)
        : answer(std::move(typed))
    {
        TextInputService::setInstance(this);
    }
    ~TypedText() override { TextInputService::setInstance(nullptr); }
    QString text(QWidget*, const QString& title, const QString& label, QLineEdit::EchoMode, const QString&) override
    {
        titles << title;
        labels << label;
        return answer;
    }
    QString answer;
    QStringList titles;
    QStringList labels;
};

// Answers every box with the given button and records the texts.
class AnsweringPrompts : public PromptService {
public:
    explicit AnsweringPrompts(QMessageBox::StandardButton button)
        : answer(button)
    {
        PromptService::setInstance(this);
    }
    ~AnsweringPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        texts << text;
        return answer;
    }
    QMessageBox::StandardButton answer;
    QStringList texts;
};

// Accepts every reading with a chromaticity; its flags and texts as a test sets them.
class AnyReadingDelegate : public DisplayPatchMeasureDelegate {
public:
    bool isLuminanceMeasurement() const override { return false; }
    bool isWhite() const override { return white; }
    bool isValidMeasurement(const ZVCT::YxyColorValue& yxy) const override { return yxy.x() > 0 && yxy.y() > 0; }
    bool white = false;
};

// The form's widget of that name; the chromaticity widget's own children do not count.
template <typename T = QWidget> T* child(const QWidget& widget, const char* name)
{
    const QObject* chromaticity = widget.findChild<QObject*>(QStringLiteral("chromaticityWidget"));
    for (T* found : widget.findChildren<T*>(QLatin1String(name))) {
        bool inside = false;
        for (const QObject* up = found->parent(); up && !inside; up = up->parent())
            inside = chromaticity && up == chromaticity;
        if (!inside)
            return found;
    }
    return nullptr;
}

inline QWidget* currentPage(const QWidget& widget, const char* stack)
{
    auto* stacked = child<QStackedWidget>(widget, stack);
    return stacked ? stacked->currentWidget() : nullptr;
}

inline QString currentPageName(const QWidget& widget, const char* stack)
{
    QWidget* page = currentPage(widget, stack);
    return page ? page->objectName() : QStringLiteral("(none)");
}

inline bool saveSheet(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-single-measurements");
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace SingleMeasurementTesting

#endif
