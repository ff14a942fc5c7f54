#include "foundation/points.h"
