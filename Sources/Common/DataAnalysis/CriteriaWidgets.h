// The criteria widgets of the data-analysis pages: the pass/fail badge of the QA page and the
// selector of formula, observer and illuminant of the data compare page.
#ifndef VELQUOR_CRITERIAWIDGETS_H
#define VELQUOR_CRITERIAWIDGETS_H

#include <QWidget>

#include <memory>

#include "LabColorValue.h"

namespace Ui {
class CriteriaPassFailForm;
class CriteriaSelectorForm;
} // namespace Ui

// 0 D50, 2 D65: the illuminants the pages offer.
using eCIEIlluminant = int;

class CriteriaPassFailWidget : public QWidget {
    Q_OBJECT
public:
    explicit CriteriaPassFailWidget(QWidget* parent = nullptr);
    ~CriteriaPassFailWidget() override;

    QString resultText() const;
    bool hasMark() const;

public slots:
    void onSetCriteriaResult(bool pass);
    void onClearCriteriaResult();

private:
    std::unique_ptr<Ui::CriteriaPassFailForm> ui;
};

class CriteriaSelectorWidget : public QWidget {
    Q_OBJECT
public:
    explicit CriteriaSelectorWidget(QWidget* parent = nullptr);
    ~CriteriaSelectorWidget() override;

    // The current formula; 4 unless the settings preset another.
    eDeltaEType deltaEType = DeltaE2000;

    Ui::CriteriaSelectorForm* form() const { return ui.get(); }

    // The preset of the "DeltaE Type" text when "Japan Color Certification" is on.
    static eDeltaEType presetFromText(const QString& text);

signals:
    void sgSetDeltaEType(eDeltaEType deType);
    void sgSetObserverAngle(int angle);
    // 0 D50, 2 D65.
    void sgSetIlluminant(int illuminant);

private slots:
    void on__observerComboBox_currentIndexChanged(int index);
    void on__illuminantComboBox_currentIndexChanged(int index);
    void on__deltaECbx_currentIndexChanged(int index);
    void on__dataAnalysisButton_clicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDeltaETypeList();

    std::unique_ptr<Ui::CriteriaSelectorForm> ui;
};

Q_DECLARE_METATYPE(eDeltaEType)

#endif
