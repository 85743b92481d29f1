#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace ZVCT {
// Names of the extra inks of a value, by coordinate position.
class PlusColorNamer : public QObject {
public:
    // Positions of the extra inks, counted from cyan at 0.
    static constexpr int FIVE_COLOR_INDEX = 4;
    static constexpr int SIX_COLOR_INDEX = 5;
    static constexpr int SEVEN_COLOR_INDEX = 6;
    static constexpr int EIGHT_COLOR_INDEX = 7;

    PlusColorNamer() = default;
    ~PlusColorNamer() override = default;

    // False, and name unchanged, when no name is set for the index.
    bool getInkName(unsigned long index, QString& name) const;
    void setInkName(unsigned long index, const QString& name);

private:
    QMap<int, QString> m_inkNames;
};
} // namespace ZVCT
