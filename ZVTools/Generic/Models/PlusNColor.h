// One extra printing ink beyond CMYK: its name, its colour and how the engine generates it.
#ifndef VELQUOR_PLUSNCOLOR_H
#define VELQUOR_PLUSNCOLOR_H

#include <QObject>
#include <QString>

#include "LabColorValue.h"

class PlusNColor : public QObject {
public:
    PlusNColor();
    // The Lab value is made for D50 and the 2 degree observer; generation parameters default.
    PlusNColor(int number, const QString& name, double L, double a, double b);
    PlusNColor(int number, const QString& name, const ZVCT::LabColorValue& lab);
    PlusNColor(const PlusNColor& other);
    PlusNColor& operator=(const PlusNColor& other) { return copyFrom(other); }
    ~PlusNColor() override = default;

    // Copies all seven members.
    PlusNColor& copyFrom(const PlusNColor& other);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Position among the extra inks, 1 to 4; -1 when unset.
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }

    ZVCT::LabColorValue lab;
    double neutralAmount = 50.0;
    double hueLikeness = 50.0;
    // Ink-generation curve type, 0 to 3.
    int inkGenerationType = 2;
    bool preserveGamut = true;

private:
    QString m_name;
    int m_number = -1;
};

#endif
