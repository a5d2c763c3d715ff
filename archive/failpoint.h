#pragma once
// Named points in the file-writing paths where tests inject a failure or a crash.

using FailPointHandler = bool (*)(const char* point);

// Returns true when the write at `point` must fail. No handler: never. A handler may set errno
// to the cause the failure stands for (a full disk: ENOSPC).
bool FailPoint(const char* point);

// Installs a handler (nullptr removes it); returns the previous one.
FailPointHandler SetFailPointHandler(FailPointHandler handler);
