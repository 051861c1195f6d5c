#include "modemlog/log_size.h"
