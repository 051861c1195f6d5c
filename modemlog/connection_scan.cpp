#include "modemlog/connection_scan.h"
