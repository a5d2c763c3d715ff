#pragma once
// The executable's folder and the current-folder helpers every file routine uses.
#include <string>

// Folder of the running program with a trailing '/', computed once.
const std::string& GetExeDirectory();

// Tools and tests point the "executable's folder" elsewhere (the folder must exist).
// An empty string returns to the real one.
void SetExeDirectoryOverride(const std::string& folder);

// chdir; false when the folder cannot be entered.
bool ChangeDirectory(const std::string& folder);

// Deletes a file if it exists, whatever its permission bits. Result unused by callers.
bool ForceDeleteFile(const std::string& path);
