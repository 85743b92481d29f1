// The uniformity results step's page (step 31).
#ifndef VELQUOR_DISPLAYUNIFORMITYRESULTSVIEW_H
#define VELQUOR_DISPLAYUNIFORMITYRESULTSVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class DisplayUniformityResultsModel;

class DisplayUniformityResultsView : public QWidget {
    Q_OBJECT
public:
    // The model stays its owner's.
    explicit DisplayUniformityResultsView(DisplayUniformityResultsModel* model, QWidget* parent = nullptr);

    DisplayUniformityResultsModel* model() const { return m_model; }

private:
    DisplayUniformityResultsModel* m_model = nullptr;
};

#endif
