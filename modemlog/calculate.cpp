#include "modemlog/calculate.h"
