// The downloader's notes in an ended run's private folder: the input is the setup's pid note,
// then "\n--\n" and the kept-setup note (an empty part: no such note). The folder also holds a
// setup file "setup.run" that a kept note may name. A folder without notes must be removed.
#include "downloader/PrivateFolders.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace {

void Write(const QString& path, const std::string& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.data(), static_cast<qint64>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 2);
    static const QString base = Fuzz::ScratchDir() + "/runtime";
    const QString folder = base + "/fennup-fuzz01";
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return 0;
    Write(folder + "/setup.run", "#!/bin/sh\n");
    if (!parts[0].empty())
        Write(folder + "/setup.pid", parts[0]);
    if (!parts[1].empty())
        Write(folder + "/setup.kept", parts[1]);
    const int removed = RemoveEndedPrivateFolders(base);
    if (parts[0].empty() && parts[1].empty() && removed != 1)
        std::abort();
    return 0;
}
