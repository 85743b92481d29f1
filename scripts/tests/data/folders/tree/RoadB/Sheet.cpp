#include "Sheet.h"
#include "Top/Window.h"
