// The display QA trends step's model: the connected displays and the trend of the chosen one.
#ifndef VELQUOR_DISPLAYQATRENDSMODEL_H
#define VELQUOR_DISPLAYQATRENDSMODEL_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include "DisplayEntry.h"

class DisplayQAReferenceInfo;
class QWidget;

class DisplayQATrendsModel : public QObject {
    Q_OBJECT
public:
    // The record is shared and not owned; the displays are listed once, now.
    explicit DisplayQATrendsModel(DisplayQAReferenceInfo* info, QObject* parent = nullptr);
    // The given displays in place of the engine's list.
    DisplayQATrendsModel(DisplayQAReferenceInfo* info, const QList<DisplayEntry>& displays, QObject* parent = nullptr);

    // Position i holds the display with index i, an empty entry where none has it; a display listed
    // later replaces an earlier one of the same index; negative indexes are left out.
    static QList<DisplayEntry> displaysByIndex(const QList<DisplayEntry>& displays);

    DisplayQAReferenceInfo* info() const { return m_info; }
    QStringList displayNames() const;
    int currentDisplayIndex() const { return m_current; }
    const QMap<QString, double>& trendData() const { return m_trendData; }
    // Why the current display's trend is not shown though its file is there; else empty.
    const QString& trendNotice() const { return m_trendNotice; }
    const QList<DisplayEntry>& displays() const { return m_displays; }
    // Deletes the current display's trend file after the question box over parent is answered Yes.
    void resetTrendData(QWidget* parent);

signals:
    void sgUpdateView();
    void enableResetButton(bool enable);

public slots:
    void onRemoveDate(const QString& str);
    void onViewShown();
    void onDisplayIndexChanged(int index);

private:
    bool hasDisplay(int index) const { return index >= 0 && index < m_displays.size(); }

    DisplayQAReferenceInfo* m_info = nullptr;
    QList<DisplayEntry> m_displays;
    int m_current = 0;
    // The trend and notice of the display's file, read again.
    void readTrend(const QString& hardwareId);

    QMap<QString, double> m_trendData;
    QString m_trendNotice;
};

#endif
