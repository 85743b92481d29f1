// The checker-chart proof page (step 4). Empty until the proof is built; taking a profile says so.
#ifndef VELQUOR_HOLEYCHECKERVIEW_H
#define VELQUOR_HOLEYCHECKERVIEW_H

#include <QString>
#include <QWidget>

#include "WorkflowTypes.h"

class HoleyCheckerModel;

class HoleyCheckerView : public QWidget {
    Q_OBJECT
public:
    explicit HoleyCheckerView(HoleyCheckerModel* model, QWidget* parent = nullptr);

    HoleyCheckerModel* model() const { return m_model; }
    // The profile the proof is made with.
    bool setActiveProfile(const QString& path);

signals:
    void sgEnableWorkflowButton(eWorkflowButton button, bool enable);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    bool onIccProfileDropped(const QString& path);

private:
    HoleyCheckerModel* m_model = nullptr;
};

#endif
