#include "platform/module_file_name.h"
