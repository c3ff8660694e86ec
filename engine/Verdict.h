// What became of one file in a check or a removal. Both programs decide the
// same outcomes and turn them into words only where they write a line:
// Shift-JIS in the window, UTF-8 on the command line.
#pragma once

enum class FileVerdict {
    Clean,         // no signature
    Infected,      // signatures found by a check, which changes nothing
    NotFound,      // no file under the path (a folder is none)
    NotInfected,   // a removal found no signature
    Removed,       // the virus's lines were taken out
    Failed,        // infected, and no layout recognised or the file not written
    Deleted,       // moved away whole: a folder template or the desktop.ini beside it
    DeleteFailed,  // could not be moved away
    Aborted,       // the window's disk removal ends at a template it cannot delete
    Restored,      // an original put back in its place (the command line's restore)
};
