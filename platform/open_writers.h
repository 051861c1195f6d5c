#pragma once

// True when another process has open for writing the file that `fd` (ours, read-only) is open
// on. The platform this stands in for refuses to move a file that another program holds open;
// this is how we can tell. A read lease, which the kernel grants only while nobody has the file
// open for writing, sees every process; where none can be had (a file of another user's, a file
// system without leases), the processes that /proc shows us are looked through: our own user's,
// or all of them for root. Another program's open while the lease is held sends SIGIO, which
// must not end the process.
bool OpenForWritingElsewhere(int fd);
