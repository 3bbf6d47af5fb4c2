// The one key wait the entry needs before the screen toolkit is up.
#pragma once

namespace kavex {

// Waits for one key when standard input is a terminal and returns its first
// byte (27 for Esc); returns -1 at once otherwise. The terminal mode is
// restored before returning.
int WaitForKeyIfTerminal();

}  // namespace kavex
