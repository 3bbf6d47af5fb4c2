/*
 * Runs work in a forked child and turns its end into a ChildOutcome. The child's lines and its
 * stderr share one pipe, which the parent reads to its end before it collects the exit status. A
 * failed pipe or fork is reported as exit 127, so Ok() is false there too.
 */
#include "child_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace kavex::test {

std::string ChildOutcome::LastLine() const {
  std::string text = Said;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

// Steps past one newline per line wanted. Text with no more lines than that comes back whole;
// "..." is added only when something was cut.
std::string ChildOutcome::Excerpt(std::size_t lines) const {
  std::size_t at = 0;
  for (std::size_t n = 0; n < lines && at != std::string::npos; ++n) {
    at = Said.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos || at >= Said.size()) return Said;
  return Said.substr(0, at) + "...\n";
}

std::string ChildOutcome::Summary() const {
  // Tested first, because a timeout is also a death by signal.
  if (TimedOut) return "timed out (alarm)";
  if (Exited) return "exit " + std::to_string(ExitCode);
  return "signal " + std::to_string(Signal) + " (" + ::strsignal(Signal) + ")";
}

ChildOutcome RunInChild(
    const std::function<int(const std::function<void(const std::string&)>&)>& work,
    unsigned seconds) {
  ChildOutcome outcome;
  int fds[2];
  if (::pipe(fds) != 0) {
    outcome.Exited = true;
    outcome.ExitCode = 127;
    outcome.Said = std::string("pipe: ") + std::strerror(errno);
    return outcome;
  }
  // Output still buffered at the fork would be copied into the child and written twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], STDERR_FILENO);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(seconds);
    int out = fds[1];
    auto say = [out](const std::string& line) {
      std::string text = line + "\n";
      const char* p = text.data();
      std::size_t left = text.size();
      // A write may take only part of the text or be interrupted, so it goes on from where it
      // stopped.
      while (left > 0) {
        ssize_t n = ::write(out, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
    };
    int code = 0;
    try {
      code = work(say);
    } catch (const std::exception& e) {
      say(std::string("exception: ") + e.what());
      code = 120;
    } catch (...) {
      say("exception of unknown type");
      code = 121;
    }
    // _exit does not flush stdio buffers, so this must come first.
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    outcome.Exited = true;
    outcome.ExitCode = 127;
    outcome.Said = std::string("fork: ") + std::strerror(errno);
    return outcome;
  }
  char buffer[4096];
  // Reading comes before waitpid: a child blocked on a full pipe would never exit. The loop ends
  // once every copy of the write end is closed, which is why the parent closes its own above.
  for (;;) {
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.Said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    outcome.Exited = true;
    outcome.ExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.Signal = WTERMSIG(status);
    outcome.TimedOut = outcome.Signal == SIGALRM;
  }
  return outcome;
}

}  // namespace kavex::test
