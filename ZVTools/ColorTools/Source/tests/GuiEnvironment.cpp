#include "ColorToolsTestSupport.h"

namespace {
::testing::Environment* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace
