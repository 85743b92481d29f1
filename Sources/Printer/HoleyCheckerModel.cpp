#include "HoleyCheckerModel.h"

HoleyCheckerModel::HoleyCheckerModel(QObject* parent)
    : QObject(parent)
{
}
