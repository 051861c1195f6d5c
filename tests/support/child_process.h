#pragma once

#include <string>
#include <vector>

struct ChildResult {
    bool started = false;
    int spawnError = 0;    // why it did not start
    bool timedOut = false; // killed after the time allowed
    int status = -1;       // exit status, or -1 when it did not exit by itself
    int signal = 0;        // the signal that ended it, where one did
    std::string out;       // standard output's bytes
    std::string err;       // standard error's bytes
};

// How it ended, for a failure's message.
std::string EndOf(const ChildResult& child);

// Runs a program as a real second process with exactly this environment, no standard input, and
// its output captured; kills it if it has not ended within `seconds`.
ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     int seconds = 60);
