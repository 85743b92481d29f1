// The display QA trends step's model over the shared QA reference record.
#ifndef VELQUOR_DISPLAYQATRENDSMODEL_H
#define VELQUOR_DISPLAYQATRENDSMODEL_H

#include <QObject>

class DisplayQAReferenceInfo;

class DisplayQATrendsModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayQATrendsModel(DisplayQAReferenceInfo* info, QObject* parent = nullptr);

    DisplayQAReferenceInfo* info() const { return m_info; }

private:
    DisplayQAReferenceInfo* m_info = nullptr;
};

#endif
