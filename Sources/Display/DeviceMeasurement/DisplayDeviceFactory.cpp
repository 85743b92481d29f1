/*
 * Keeps the model factory pointer and adds no other behaviour.
 */
#include "DisplayDeviceFactory.h"

DisplayDeviceFactory::DisplayDeviceFactory(DisplayModelFactory* models, QObject* parent)
    : QObject(parent)
    , m_models(models)
{
}
