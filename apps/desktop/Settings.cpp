#include "desktop/Settings.h"
