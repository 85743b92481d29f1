// The model behind the full-screen uniformity run: finds a cell's stored map, checks and stores a
// measured cell with the colour temperature of each reading, and hands the measured grid with the
// run's primaries to the display's monitor controller for its uniformity compensation. Works on
// the one shared uniformity record. GUI thread only.
#ifndef VELQUOR_DISPLAYUNIFORMITYPAGEMODEL_H
#define VELQUOR_DISPLAYUNIFORMITYPAGEMODEL_H

#include <QMap>
#include <QObject>
#include <QVector>

#include <functional>

#include "Patch.h"
#include "UniformityCellRect.h"

class BaseDisplayController;
class DisplayUniformityInfo;
struct _ZVColor;

class DisplayUniformityPageModel : public QObject {
    Q_OBJECT
public:
    // The engine colours of the primaries measured earlier in the run: targets and readings.
    using PrimarySource = std::function<bool(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)>;
    // The monitor controller of a display; null when that display has none.
    using ControllerLookup = std::function<BaseDisplayController*(int display)>;

    // The record is shared and not owned.
    explicit DisplayUniformityPageModel(DisplayUniformityInfo* info, QObject* parent = nullptr);

    bool selectCell(const UniformityCellRect& cell, QMap<int, ZVCT::Patch>& out) const;
    bool storeCellMeasurements(QMap<int, ZVCT::Patch>& cellMap);
    int displayIndex() const;
    bool gridSize(int& rows, int& columns) const;
    DisplayUniformityInfo* info() const { return m_info; }

    void setPrimarySource(PrimarySource source) { m_primaries = std::move(source); }
    // The default asks the edition for the controller of the selected display.
    void setControllerLookup(ControllerLookup lookup) { m_controllers = std::move(lookup); }

    // Only the white patch of every cell, row-major.
    bool getGridMeasurements(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements);

signals:
    void sgUniformityComplete(bool status);

public slots:
    bool applyUniformityCorrection();

private:
    void logCellMeasurements(int row, int column, const QMap<int, ZVCT::Patch>& cellMap) const;
    int findGridCell(int row, int column) const;

    DisplayUniformityInfo* m_info = nullptr;
    PrimarySource m_primaries;
    ControllerLookup m_controllers;
};

#endif
