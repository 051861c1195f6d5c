#include "period/period_rules.h"
