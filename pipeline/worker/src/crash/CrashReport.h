#pragma once

namespace Crunch {

// Installs the crash report: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT the handler writes the
// signal and a backtrace to "<YYYYMMDDhhmmss>_<program>.dmp" in TMPDIR (else /tmp), then raises
// the signal again with its default action, so the process ends as it would have.
void InstallCrashReport();

}  // namespace Crunch
