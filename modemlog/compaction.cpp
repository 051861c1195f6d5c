#include "modemlog/compaction.h"
