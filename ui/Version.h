// The program's version and resource ids, shared by the resource script and the code.
#pragma once

#define QS_VERSION_MAJOR 1
#define QS_VERSION_MINOR 0
#define QS_VERSION_TEXT "1.00"
#define QS_RIGHTS_TEXT "Copyright (C) 2026 The Quellspur Project"

// The program icon; Explorer shows the first icon group, this one, and the
// window layer loads resource 1 for its windows.
#define QS_ICON_ID 1
