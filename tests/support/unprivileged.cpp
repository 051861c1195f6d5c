/*
 * Runs work in a forked child without root, which reports through a pipe whether root was given up
 * before the work starts.
 */
#include "support/unprivileged.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

int RunWithoutRoot(const std::function<int()>& work, std::string* why) {
    int channel[2];
    if (pipe(channel) != 0) {
        *why = "no pipe";
        return -1;
    }
    // Keeps the child from inheriting, and perhaps repeating, output still buffered.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The group goes first, as after setuid the process may no longer change it.
        const bool dropped = geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
        const char ready = dropped ? 'y' : 'n';
        (void)!write(channel[1], &ready, 1);
        close(channel[1]);
        _exit(dropped ? work() : 0);
    }
    // With this end open, the read below would never see the end of the pipe if the child died
    // early.
    close(channel[1]);
    char ready = 'n';
    const bool told = read(channel[0], &ready, 1) == 1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!told || ready != 'y') {
        *why = "root could not be given up";
        return -1;
    }
    // 200 stands for a child ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

void OpenToEveryone(const std::string& directory) {
    chmod(directory.c_str(), 0777);
}

void GiveToTheChild(const std::string& path) {
    if (geteuid() == 0)
        (void)!chown(path.c_str(), kNobody, kNobody);
}
