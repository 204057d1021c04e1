#pragma once
// The marker that tells running consoles apart by their instance number. A marker is a lock
// file "brakovel_Orvanta_Instance_<n>" in the user's runtime folder, held with flock() on an
// open descriptor: claiming it is one atomic step (two consoles started together never get the
// same number), and the system drops the lock when the process ends, so a crash leaves no marker
// that blocks the number. The lock file itself stays; it is never removed, since removing it
// would let a second process lock a new file of the same name.
// The console owns its one marker for the whole run (see TInstanceClaim).

#include <QString>

#include <memory>
#include <optional>

namespace Platform {

inline constexpr int MAX_INSTANCES = 15;

// Instance numbers that are not numbers of a running console.
inline constexpr int INSTANCE_ALL_USED = -1; // every number from 1 to 15 is taken
inline constexpr int INSTANCE_IN_USE = -2;   // the number asked for is held by another console
inline constexpr int INSTANCE_INVALID = -3;  // the number asked for is outside 1 to 15

// "brakovel_Orvanta_Instance_<n>".
QString InstanceMarkerName(int instance);

// The folder of the markers and the console's local endpoints, the same as the IPC library's
// (RuntimeDir.h): $XDG_RUNTIME_DIR when it names an absolute existing folder, else $TMPDIR when
// it does, else "/tmp"; with a trailing "/".
QString RuntimeDirectory();

class TInstanceMarker {
public:
    enum class TClaimResult { Claimed, InUse, Failed };

    // Tries to take the marker of instance in dir without waiting. InUse when another process
    // holds it, or when the file belongs to someone we may not open (another user's console);
    // Failed when the folder or the file cannot be used at all.
    static std::unique_ptr<TInstanceMarker> TryClaim(const QString& dir, int instance,
                                                     TClaimResult* result = nullptr);

    ~TInstanceMarker();
    TInstanceMarker(const TInstanceMarker&) = delete;
    TInstanceMarker& operator=(const TInstanceMarker&) = delete;

    int Instance() const { return m_instance; }
    QString Path() const { return m_path; }

private:
    TInstanceMarker(int fd, int instance, QString path);
    int m_fd;
    int m_instance;
    QString m_path;
};

// The outcome of working out the instance number at start-up.
struct TInstanceClaim {
    int Instance = INSTANCE_ALL_USED;         // 1..15, or one of the negative values above
    std::unique_ptr<TInstanceMarker> Marker;  // held when Instance is 1..15
    bool Error = false;                       // the folder or a marker file could not be used
};

// With no request: the first free number of 1 to 15, claimed. With a request: that number when
// free, INSTANCE_IN_USE when held, INSTANCE_INVALID outside 1 to 15. On an error the number
// reached so far stays (INSTANCE_ALL_USED when nothing was claimed).
TInstanceClaim ClaimInstance(const QString& dir, std::optional<long long> requested);

} // namespace Platform
