#include "foundation/geometry.h"
