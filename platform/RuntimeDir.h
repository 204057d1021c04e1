#pragma once
// The one rule for the folder of the console's instance markers and close endpoints and of the
// IPC library's sockets. Header-only and without Qt: the IPC library, a shared library of its own,
// uses it without linking anything of the console.

#include <string>

#include <sys/stat.h>

#include <cstdlib>

namespace Platform {

// True when path is absolute and names an existing folder.
inline bool IsAbsoluteFolder(const char* path)
{
    struct stat st {};
    return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// $XDG_RUNTIME_DIR when it names an absolute existing folder, else $TMPDIR when it does, else
// "/tmp"; with a trailing "/".
inline std::string RuntimeDirectoryPath()
{
    std::string dir = "/tmp";
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (IsAbsoluteFolder(value)) {
            dir = value;
            break;
        }
    }
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace Platform
