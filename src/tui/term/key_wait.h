// The one key wait the entry needs before the screen toolkit is up.
#pragma once

namespace kavex {

// Waits for one key when standard input is a terminal; returns at once
// otherwise. The terminal mode is restored before returning.
void WaitForKeyIfTerminal();

}  // namespace kavex
