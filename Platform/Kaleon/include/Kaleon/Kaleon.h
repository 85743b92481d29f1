// The colour engine's C interface. No C++ exception crosses it and every call takes null handles.
#ifndef KALEON_KALEON_H
#define KALEON_KALEON_H

#include "KLBlackGeneration.h"
#include "KLChart.h"
#include "KLColor.h"
#include "KLColorData.h"
#include "KLColorSpace.h"
#include "KLConvert.h"
#include "KLCxf3.h"
#include "KLDeviceLink.h"
#include "KLDisplayList.h"
#include "KLDisplayMatching.h"
#include "KLDisplayProfile.h"
#include "KLEditableProfile.h"
#include "KLGamut.h"
#include "KLImage.h"
#include "KLLinkReader.h"
#include "KLLog.h"
#include "KLOpticalBrightener.h"
#include "KLPatchSet.h"
#include "KLPrinter.h"
#include "KLPrinterBuild.h"
#include "KLPrinterParams.h"
#include "KLProfile.h"
#include "KLProgress.h"
#include "KLString.h"
#include "KLTypes.h"

#endif
