// The contrast pre-calibration loop: full white and a light grey in turn; after each pair the
// contrast calculation gives the indicator level.
#ifndef VELQUOR_DISPLAYMEASUREPRECALCONTRASTMODEL_H
#define VELQUOR_DISPLAYMEASUREPRECALCONTRASTMODEL_H

#include <QColor>
#include <QList>
#include <QObject>

#include "Patch.h"

class DisplayProfileOptionsInfo;
class PreCalConstrastModel;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayMeasurePreCalContrastModel : public QObject {
    Q_OBJECT
public:
    // Neither the options nor the calculator is owned.
    DisplayMeasurePreCalContrastModel(DisplayProfileOptionsInfo* options, PreCalConstrastModel* calculator);
    PreCalConstrastModel* calculator() const { return m_calculator; }

    // Pre-calibration chosen or the DDC calibration failed, the clip test not passed, and a
    // contrast control.
    bool shouldShowPage() const;
    int getDisplayIndex() const;
    QColor currentPatchColor() const;
    // False stops the loop: the reading holds neither XYZ nor Lab.
    bool processMeasurement(const ZVCT::MeasuredColorValue& measurement);

    int index() const { return m_index; }
    const QList<ZVCT::Patch>& patches() const { return m_patches; }

signals:
    void sgHidePage();
    void sgUpdateContrastIndicator(double level);

public slots:
    virtual void onPageShown();
    virtual void onPreviousPageClicked();
    virtual void onNextPageClicked();

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    PreCalConstrastModel* m_calculator = nullptr;
    int m_index = 0;
    QList<ZVCT::Patch> m_patches;
};

#endif
