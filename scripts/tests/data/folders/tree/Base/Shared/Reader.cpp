#include "Util.h"
#include "Dup.h"
#include <vector>
#include "ui_ReaderForm.h"
#include "Page.h"
