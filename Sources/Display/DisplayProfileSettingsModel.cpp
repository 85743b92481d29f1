/*
 * Stores the shared options pointer; no other work happens here.
 */
#include "DisplayProfileSettingsModel.h"

DisplayProfileSettingsModel::DisplayProfileSettingsModel(DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
}
