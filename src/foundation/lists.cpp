#include "foundation/lists.h"
