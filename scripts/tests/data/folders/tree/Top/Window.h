#pragma once
#include "Page.h"
#include "Sheet.h"
#include "Util.h"
