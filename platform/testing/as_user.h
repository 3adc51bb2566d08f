// Running part of a test as another, unprivileged user: CI runs the tests as root, and
// what a local attacker can do must be done by a user who is not. Header only.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qz::testing {

// True when this process may act as another user (it runs as root).
inline bool canSwitchUser() {
  return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr;
}

// The user and group ids of "nobody" (-1 when there is no such user).
inline uid_t nobodyUid() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_uid : static_cast<uid_t>(-1);
}
inline gid_t nobodyGid() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_gid : static_cast<gid_t>(-1);
}

// Runs body in a child process as "nobody" when this process is root (as itself
// otherwise) and returns its result: body's return value as the exit status, or -1 when
// the child could not drop its privileges or ended by a signal.
inline int runAsNobody(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::geteuid() == 0) {
      const passwd* pw = ::getpwnam("nobody");
      if (!pw || ::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 ||
          ::setuid(pw->pw_uid) != 0)
        ::_exit(255);
    }
    int rc = 255;
    try {
      rc = body();
    } catch (...) {
    }
    ::_exit(rc & 0xFF);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 255) return WEXITSTATUS(status);
  return -1;
}

}  // namespace qz::testing
