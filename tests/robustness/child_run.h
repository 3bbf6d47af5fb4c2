// Runs a piece of work in a forked child with an alarm, so that a crash, a
// sanitizer abort or a hang of the work ends only the child and is reported
// with what the child last said through its pipe.
#pragma once

#include <functional>
#include <string>

namespace kavex::test {

struct ChildOutcome {
  bool Exited = false;  // exited normally (else killed by Signal)
  int ExitCode = 0;
  int Signal = 0;
  bool TimedOut = false;  // the alarm ended it
  std::string Said;       // everything the child said and wrote to stderr
  // The first lines of what the child said, for a failure message.
  std::string Excerpt(std::size_t lines = 40) const;
  bool Ok() const { return Exited && ExitCode == 0; }
  // The last line the child wrote ("" when none).
  std::string LastLine() const;
  // "exit 3", "signal 6 (Aborted)", "timed out after 60 s" ...
  std::string Summary() const;
};

// Forks; the child runs work(say) where say(text) appends a line to the
// pipe (the child's stderr goes there too, so sanitizer reports land in
// Said), then leaves with work's return value (never returning into the test
// framework). The child is sent SIGALRM after `seconds`.
ChildOutcome RunInChild(
    const std::function<int(const std::function<void(const std::string&)>&)>& work,
    unsigned seconds);

}  // namespace kavex::test
