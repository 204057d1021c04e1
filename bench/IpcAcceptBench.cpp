// Processor time of the IPC library's server while a connection waits that it cannot accept for
// lack of descriptors: a second of wall time with every descriptor below a lowered limit taken.
#include "ipc/DynSimpleIpc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// User plus system time of the whole process, so work on threads other than the caller's is
// counted too.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The entries "." and ".." convert to 0 and do no harm. The directory stream's own descriptor is
// listed as well, so the result can be one that is closed again on return.
int HighestDescriptor()
{
    int highest = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir))
            highest = std::max(highest, std::atoi(entry->d_name));
        closedir(dir);
    }
    return highest;
}

} // namespace

int main()
{
    char folder[] = "/tmp/orvanta-ipc-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    TIpcHandle server = nullptr;
    if (sIpcCreateServer(&server) != 0 || sIpcStartServer(server, "bench_accept") != 0)
        return 1;
    const std::string path = std::string(folder) + "/dynsimpleipc-bench_accept";
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // Made before the descriptors run out; connecting later needs no new one.
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    rlimit saved {};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // The limit is one above the highest number allowed: with 9 as the highest, it is 25 and 24 is
    // the last that can be opened. Only the soft limit drops, so the saved one can be restored.
    low.rlim_cur = static_cast<rlim_t>(HighestDescriptor()) + 16;
    setrlimit(RLIMIT_NOFILE, &low);
    std::vector<int> filler;
    // Each open takes the lowest free number, which also fills gaps, until one fails.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    // A stream connection completes in the listen queue, before the server accepts it.
    if (connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return 1;

    const double before = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // This thread slept in between, so its own share is negligible.
    const double cpu = CpuSeconds() - before;

    for (const int fd : filler)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    close(client);
    sIpcFreeServer(server);
    // Divided by the measured time, as a sleep may overrun: 0.02 s over 1.00 s prints 2.0 %.
    std::printf("IPC server without descriptors: %.1f %% of a core over %.2f s\n", 100.0 * cpu / wall, wall);
    return 0;
}
