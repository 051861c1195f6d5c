#pragma once

#include <sys/types.h>

// True when a process other than this one has the file open for writing, as far as this process
// may look into other processes (its own user's, or all of them for root). The platform this
// stands in for refuses to move a file that another program holds open; this is how we can tell.
bool OpenForWritingElsewhere(dev_t device, ino_t inode);
