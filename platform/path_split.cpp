#include "platform/path_split.h"
