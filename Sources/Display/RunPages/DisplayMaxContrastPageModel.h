// The model of the maximum-contrast page: whether a pre-calibration run must ask the user to set
// the display's contrast to its maximum first.
#ifndef VELQUOR_DISPLAYMAXCONTRASTPAGEMODEL_H
#define VELQUOR_DISPLAYMAXCONTRASTPAGEMODEL_H

#include <QObject>

class DisplayProfileOptionsInfo;

class DisplayMaxContrastPageModel : public QObject {
    Q_OBJECT
public:
    explicit DisplayMaxContrastPageModel(DisplayProfileOptionsInfo* options);

    // Only for pre-calibration (or after a failed hardware calibration), when the contrast clip
    // test did not pass and the display has a contrast control.
    bool isPageNeeded() const;
    int displayId() const;

public slots:
    virtual void onPreviousPageClicked() { }
    virtual void onNextPageClicked() { }

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    bool m_contrastAdjustable = true;
};

#endif
