#include "ScannerIccProfileView.h"

#include "ScannerIccProfileModel.h"

ScannerIccProfileView::ScannerIccProfileView(ScannerIccProfileModel* model)
    : IccProfileView(model, nullptr)
    , m_localModel(model)
{
}
