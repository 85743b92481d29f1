// One control point of a black-generation curve: input x and output y, both in percent.
#ifndef VELQUOR_BLACKCOORDINATE_H
#define VELQUOR_BLACKCOORDINATE_H

class BlackCoordinate {
public:
    BlackCoordinate(double x, double y)
        : m_x(x)
        , m_y(y)
    {
    }

    void set(double x, double y)
    {
        m_x = x;
        m_y = y;
    }
    double x() const { return m_x; }
    double y() const { return m_y; }

private:
    double m_x;
    double m_y;
};

#endif
