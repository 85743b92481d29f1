// The instrument measurement pages of the printer "Measurement" step: one page object per page
// class, keyed by the chart's instrument kind, and the rule that picks the page for the chart and
// the instrument actually attached.
#ifndef VELQUOR_MEASUREMENTVIEWS_H
#define VELQUOR_MEASUREMENTVIEWS_H

#include "MeasurementWidgetForm.h"

class MeasurementModel;

// Keys 0 to 8: 2 and 4 share one scanning-table page, 5 to 8 one chart-reader page. The pages get
// the active workflow's model and no parent; the map does not own them.
MeasurementViewMap_t createMeasurementViews();
// The page for the active workflow's chart; null for a kind without a page (9, 10).
MeasurementViewBase* measurementViewForConnectedDevice(const MeasurementViewMap_t& pages);
// Kind 1 becomes 0 for an attached hand-held of revision E or later when the chart is a legacy
// chart or the instrument has no UV LED; every other kind stays.
int resolveSpectrelChartKind(int kind, MeasurementModel* model);
// Kind 3 becomes 2 for an attached table of revision E or later without UV LED (or a legacy
// chart); every other kind stays.
int resolveRailvoChartKind(int kind, MeasurementModel* model);
// Makes the step page host these pages.
void installMeasurementViews();

#endif
