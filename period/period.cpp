#include "period/period.h"
