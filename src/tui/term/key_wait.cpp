#include "tui/term/key_wait.h"

#include <termios.h>
#include <unistd.h>

namespace kavex {

void WaitForKeyIfTerminal() {
  if (!::isatty(STDIN_FILENO)) return;
  termios saved {};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char c;
  [[maybe_unused]] ssize_t got = ::read(STDIN_FILENO, &c, 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace kavex
