#include "Page.h"
#include "Sheet.h"
#include "Charts/Chart.h"
