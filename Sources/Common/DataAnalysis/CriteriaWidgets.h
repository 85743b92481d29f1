// The criteria widgets of the data-analysis pages: the pass/fail badge of the QA report page and
// the selector of formula, observer and illuminant of the data compare page.
#ifndef VELQUOR_CRITERIAWIDGETS_H
#define VELQUOR_CRITERIAWIDGETS_H

#include <QWidget>

#include "LabColorValue.h"

class CriteriaPassFailWidget : public QWidget {
    Q_OBJECT
public:
    CriteriaPassFailWidget();

public slots:
    // The badge comes with the report part of the page: nothing is shown yet.
    void onSetCriteriaResult(bool pass);
    void onClearCriteriaResult();
};

class CriteriaSelectorWidget : public QWidget {
    Q_OBJECT
public:
    CriteriaSelectorWidget();

    // The current formula.
    eDeltaEType deltaEType = DeltaE2000;

signals:
    void sgSetDeltaEType(eDeltaEType type);
    void sgSetObserverAngle(int angle);
};

#endif
