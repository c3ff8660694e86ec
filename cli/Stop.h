// Stopping a run early, on SIGINT or SIGTERM or when the output is lost: no
// new file is started, the files in hand are finished, and their lines and
// the summary are written. The signal handler only records the request.
#pragma once

// Sets the handlers of SIGINT and SIGTERM, once, before any thread starts. A
// second signal of the same kind ends the program at once. SIGPIPE and
// SIGXFSZ are ignored, so a closed pipe or a file size limit makes a write
// fail with an error that is reported, instead of ending the program
// between two steps of a cleaning.
void InstallStopHandlers();

// Asks the run to stop for a reason other than a signal.
void RequestStop();

// True once a stop was asked for; cheap enough to poll for every file.
bool StopRequested();

// The signal that asked to stop, 0 when none did.
int StopSignal();

// A descriptor that becomes readable once a stop is asked for, for poll(2)
// while waiting on input that may never come.
int StopWakeFd();
