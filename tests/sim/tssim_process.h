#pragma once
// The tssim program started on a pseudo-terminal for a test: the device to
// connect to is the first line it prints. QZV_TSSIM_PATH names the program.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qzv::sim {

// Starts tssim with args; reads the device path from its first line.
class TssimProcess {
 public:
  explicit TssimProcess(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      static std::string program = QZV_TSSIM_PATH;
      argv.push_back(program.data());
      for (std::string& a : args) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char line[256] = {};
    if (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
      device_ = line;
      while (!device_.empty() && (device_.back() == '\n' || device_.back() == '\r')) {
        device_.pop_back();
      }
    }
    if (in != nullptr) {
      std::fclose(in);
    }
  }
  // SIGTERM ends it cleanly; the exit status tells.
  int Stop() {
    if (pid_ <= 0) {
      return -1;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~TssimProcess() { Stop(); }
  const std::string& device() const { return device_; }

 private:
  pid_t pid_ = -1;
  std::string device_;
};

}  // namespace qzv::sim
