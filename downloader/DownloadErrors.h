#pragma once
// The codes of a failed download. HTTP answers outside 200..299 are reported with their own
// status (500 when no answer was read at all: no connection, a refused certificate); the
// downloader's own failures lie above 1000, so that they never read as an HTTP status.

namespace DownloadError {

inline constexpr int NoAnswer = 500;
inline constexpr int TransferFailed = 1301;   // the transfer broke off after a 2xx answer (truncated)
inline constexpr int WorkerFailed = 1302;     // any other failure inside the worker
inline constexpr int InfoTimeout = 1303;      // the description did not arrive in time
inline constexpr int InfoMissing = 1304;      // the description file is missing afterwards
inline constexpr int SaveFailed = 1312;       // the local file could not be made or written
inline constexpr int TooLarge = 1313;         // the body is larger than the download may be
inline constexpr int LengthMissing = 1314;    // the setup's answer announced no length to check it by
inline constexpr int OriginRefused = 1320;    // the setup program is not from the update server
inline constexpr int SetupTimeout = 1403;     // the setup download made no progress in time
inline constexpr int SetupMissing = 1404;     // the setup file is missing afterwards
inline constexpr int SetupStartFailed = 1405; // the setup program could not be started

} // namespace DownloadError
