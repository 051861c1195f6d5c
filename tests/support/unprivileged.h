#pragma once

#include <functional>
#include <string>

// Permission bits do not stop root. Where the tests run as root, `work` runs in a child that has
// given up root for the nobody user, so that a file without read or write permission really is
// one; otherwise in a child as it is. The child's exit status, or -1 when no such child could be
// had (`why` then says why).
int RunWithoutRoot(const std::function<int()>& work, std::string* why);

// Lets the nobody user reach and change what lies in `directory`.
void OpenToEveryone(const std::string& directory);

// Where the tests run as root, makes `path` the nobody user's, so that the child of
// RunWithoutRoot owns it as a user owns their own files; otherwise leaves it as it is.
void GiveToTheChild(const std::string& path);
