/*
 * Answers from the run's options, read afresh at each call, so a change made there counts the next
 * time the page is entered; options must not be null.
 */
#include "DisplayMaxContrastPageModel.h"

#include "DisplayProfileOptionsInfo.h"

DisplayMaxContrastPageModel::DisplayMaxContrastPageModel(DisplayProfileOptionsInfo* options)
    : m_options(options)
{
    Q_UNUSED(m_contrastAdjustable);
}

bool DisplayMaxContrastPageModel::isPageNeeded() const
{
    if (!m_options->performPreCalibration && !m_options->ddcCalibrationFailed)
        return false;
    if (m_options->contrastClipTestPassed)
        return false;
    return m_options->hasContrastControl;
}

int DisplayMaxContrastPageModel::displayId() const
{
    return m_options->displayId();
}
