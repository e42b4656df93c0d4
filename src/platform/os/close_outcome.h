#pragma once
// Whether the program's close finished what it had to do (the library written and closed). The
// process ends with 0 only after a clean close, so a service manager or script sees the rest.

namespace tivro {

// Marks the close as failed; the process then ends with 1.
void markCloseFailed();
// The code the process ends with once the main window has closed.
int closeExitCode();

}  // namespace tivro
