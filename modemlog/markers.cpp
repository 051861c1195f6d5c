#include "modemlog/markers.h"
