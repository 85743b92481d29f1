// Which page, title and page buttons each workflow step shows in the main window's centre.
#ifndef VELQUOR_STEPPAGES_H
#define VELQUOR_STEPPAGES_H

#include <QString>

struct StepPageRow {
    // What a row does to one of the page buttons after the general set-up.
    enum class Show { Keep, Hide, Show };

    // The key under which the window holds the page (its class name, or the class name and its
    // role where one class serves two steps); empty for a step without a page.
    QString page;
    QString title;
    Show label = Show::Keep;
    Show load = Show::Keep;
    Show save = Show::Keep;
    // Load's caption and style when the row sets them.
    QString loadCaption;
    QString loadStyle;
    bool noBack = false;
    bool showResults = false;
    // Only step 2: the step bar, the action bar and the title bar go.
    bool landing = false;
};

// The row of a step shown in a workflow type; canImport tells whether the current workflow loads
// in that step (it matters for step 57 only).
StepPageRow stepPageRow(int step, int type, bool canImport);

// The workflow type's first step.
int firstStepOfType(int type);

// The help topic of a step in a type; stepName is the step's name in the workflow files and
// chartTopic the current workflow's chart-definition topic.
QString helpTopicForStep(int type, int step, const QString& stepName, const QString& chartTopic);

#endif
