#pragma once

// Whether a process has the file that `fd` (ours, read-only) is open on open for writing. A read
// lease, which the kernel grants only while nobody has the file open for writing, tells; it is
// given back at once, so no other program's open ever waits on it. False where no lease is to be
// had (a file of another user's, a file system without leases): nobody is then known to write.
bool KnownToBeOpenForWriting(int fd);
