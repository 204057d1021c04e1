#pragma once
// The downloader's private folders ("fennup-XXXXXX" below the runtime folder, mode 0700): one per
// run, with the description and the setup. A run holds the lock of its own folder while it
// lives; when it starts a setup it notes the setup's process there, since the setup may still be
// reading its file after the downloader has ended. A setup that arrived but was not started is
// noted as kept: the operator was told where it is, so its folder stays while the file does. A
// later run removes every folder that no run holds, whose setup has ended and that keeps no
// setup. Window thread only.

#include <QString>

// The pattern of a run's folder, for QTemporaryDir.
inline constexpr const char* PRIVATE_FOLDER_PATTERN = "fennup-XXXXXX";

// Holds the lock of a run's folder until it is destroyed.
class TPrivateFolderHold {
public:
    explicit TPrivateFolderHold(const QString& dir);
    ~TPrivateFolderHold();
    TPrivateFolderHold(const TPrivateFolderHold&) = delete;
    TPrivateFolderHold& operator=(const TPrivateFolderHold&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Notes in dir that the setup started from it runs as process pid.
bool NoteSetupProcess(const QString& dir, qint64 pid);

// Notes in dir that the setup setupFile (a name in dir) was not started and is kept for the operator.
bool NoteSetupKept(const QString& dir, const QString& setupFile);

// Removes the folders below base that no run holds, whose setup (if any) has ended and that
// keep no setup; only
// real folders of this user, never through a link. Returns how many were removed.
int RemoveEndedPrivateFolders(const QString& base);
