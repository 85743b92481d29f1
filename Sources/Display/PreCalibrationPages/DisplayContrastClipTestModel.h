// The model of the contrast clip test: white and a light grey three times each, and whether the
// last grey still reads clearly darker than the last white. The verdict goes into the display
// options, where the contrast pre-calibration reads it.
#ifndef VELQUOR_DISPLAYCONTRASTCLIPTESTMODEL_H
#define VELQUOR_DISPLAYCONTRASTCLIPTESTMODEL_H

#include <QColor>
#include <QList>
#include <QObject>

#include "Patch.h"

class DisplayProfileOptionsInfo;
class PreCalConstrastModel;

namespace ZVCT {
class MeasuredColorValue;
}

class DisplayContrastClipTestModel : public QObject {
    Q_OBJECT
public:
    // Neither is owned.
    DisplayContrastClipTestModel(DisplayProfileOptionsInfo* options, PreCalConstrastModel* calculator);
    PreCalConstrastModel* calculator() const { return m_calculator; }

    // Only when the run adjusts the display and its contrast can be adjusted.
    bool isClipTestNeeded() const;
    // The current patch's RGB target; black without one.
    QColor currentPatchColor() const;
    // Keeps the reading on the current patch; true while another patch is wanted. After the last
    // patch the verdict is stored and sgClipTestComplete sent.
    bool processMeasurement(const ZVCT::MeasuredColorValue& reading);

    int patchIndex() const { return m_index; }
    const QList<ZVCT::Patch>& patches() const { return m_patches; }
    bool result() const { return m_result; }

public slots:
    virtual void onPageShown();

signals:
    void sgClipTestComplete();

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    PreCalConstrastModel* m_calculator = nullptr;
    int m_index = 0;
    QList<ZVCT::Patch> m_patches;
    bool m_result = false;
};

#endif
