#include "platform/time_value.h"
