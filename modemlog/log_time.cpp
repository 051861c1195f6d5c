#include "modemlog/log_time.h"
