// Writes every number of the detail table with three significant digits in the view's locale.
#ifndef VELQUOR_MEASUREMENTDETAILDELEGATE_H
#define VELQUOR_MEASUREMENTDETAILDELEGATE_H

#include <QStyledItemDelegate>

class MeasurementDetailDelegate : public QStyledItemDelegate {
public:
    explicit MeasurementDetailDelegate(QObject* parent = nullptr);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

#endif
