// The uniformity select step's model over the shared uniformity record.
#ifndef VELQUOR_DISPLAYUNIFORMITYSELECTMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYSELECTMODEL_H

#include <QObject>

class DisplayUniformityInfo;

class DisplayUniformitySelectModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned.
    explicit DisplayUniformitySelectModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    DisplayUniformityInfo* info() const { return m_info; }

private:
    DisplayUniformityInfo* m_info = nullptr;
};

#endif
