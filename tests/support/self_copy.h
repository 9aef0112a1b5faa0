#pragma once
// Runs a copy of this test binary as a child process, so that a test can
// kill it at random moments. The copy gets one extra environment variable;
// a static initialiser in the test file sees it and runs the child's loop
// before the test framework starts. The child tells it is under way by
// writing one byte to its standard output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class SelfCopy {
 public:
  SelfCopy(const std::string& variable, const std::string& value) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(variable + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), nullptr};
    const int rc = posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      throw std::runtime_error("posix_spawn failed");
    }
    ready_ = fds[0];
  }
  SelfCopy(const SelfCopy&) = delete;
  SelfCopy& operator=(const SelfCopy&) = delete;
  ~SelfCopy() {
    if (pid_ > 0) kill();
    close(ready_);
  }

  // Waits for the child's byte on its standard output.
  bool waitUntilReady(int timeoutMs) {
    pollfd p{ready_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) return false;
    char byte = 0;
    return read(ready_, &byte, 1) == 1;
  }

  // Kills the child and reaps it; true when the kill ended it (it had not
  // ended by itself).
  bool kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status);
  }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
};

}  // namespace testsupport
