/*
 * Runs a program with posix_spawn and gathers its two output streams through pipes until both end
 * or the time is up. The parent reads both in one poll loop, so a child that fills one pipe is not
 * held up while the other is being read. The child is then reaped and its end recorded in a
 * ChildResult, which EndOf turns into words.
 */
#include "support/child_process.h"

#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// The pointers lead into the strings of `texts`, which must outlive them unchanged. The null at
// the end is how posix_spawn finds where the list stops.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     int seconds) {
    ChildResult result;
    int out[2], err[2];
    // Close-on-exec keeps the pipes' own descriptors out of the child; the copies made by dup2 as
    // 1 and 2 stay open there.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    const std::vector<char*> args = Pointers(argv);
    const std::vector<char*> environment = Pointers(env);
    const int spawned =
        posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the read end never reports its end and the loop below
    // could not finish early.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        result.spawnError = spawned;
        return result;
    }
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        // Worked out afresh each turn, so steady output cannot stretch the time allowed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        // An interrupted poll is tried again with the time that is left.
        if (poll(fds, 2, static_cast<int>(left.count())) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll passes over negative descriptors, so the other stream goes on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that exits just before the kill reaches it still counts as timed out, and status
    // stays -1.
    if (!result.timedOut && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

std::string EndOf(const ChildResult& child) {
    if (!child.started)
        return std::string("it did not start: ") + strerror(child.spawnError);
    // Asked before the signal, because a child killed for time also carries SIGKILL.
    if (child.timedOut)
        return "it was killed when its time was up";
    if (child.signal != 0)
        return std::string("it was ended by ") + strsignal(child.signal);
    return "it exited with " + std::to_string(child.status);
}
