#pragma once
#include "Util.h"
