#include "foundation/angle.h"
