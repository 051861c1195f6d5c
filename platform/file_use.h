#pragma once

// Whether any process, of any user, has a file open for writing, as the kernel knows it.
enum class WriterCheck {
    NoWriter,
    WriterHolds,
    // The kernel would not say: not the file's owner, or a file system without leases.
    CannotTell,
};

// Asked through a read lease on `readOnlyFd`, taken and given back at once, which makes nobody
// wait: a writer's open in that instant goes on as soon as it is given back.
WriterCheck CheckForWriters(int readOnlyFd);
