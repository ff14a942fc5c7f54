#include "foundation/coordlib.h"
