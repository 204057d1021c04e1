#pragma once
// An exclusive advisory lock on a lock file, held for the object's lifetime, so that two
// processes that read, change and write the same file do not overwrite each other's changes.

#include <QString>

namespace Platform {

class TFileLock {
public:
    // Blocks until the lock on lockPath (created with mode 0600 when missing) is held.
    explicit TFileLock(const QString& lockPath);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // False when the lock file could not be opened or locked.
    bool Locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace Platform
