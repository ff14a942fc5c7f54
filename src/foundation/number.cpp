#include "foundation/number.h"
