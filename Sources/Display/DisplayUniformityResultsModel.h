// The uniformity results step's model over the shared uniformity record.
#ifndef VELQUOR_DISPLAYUNIFORMITYRESULTSMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYRESULTSMODEL_H

#include <QObject>

class DisplayUniformityInfo;

class DisplayUniformityResultsModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayUniformityResultsModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    DisplayUniformityInfo* info() const { return m_info; }

private:
    DisplayUniformityInfo* m_info = nullptr;
};

#endif
