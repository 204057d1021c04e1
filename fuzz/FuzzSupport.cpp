/*
 * Gives the targets one temporary folder per process, created on first use, and cuts an input into
 * parts. Setup points the data folder variables at that folder, and ScratchFile writes into the
 * same one.
 */
#include "fuzz/FuzzSupport.h"

#include "common/LogMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace Fuzz {

namespace {

// In memory where the system has such a folder: a target that saves files (and syncs them to
// disk) would otherwise spend its time waiting for the disk.
QTemporaryDir& Folder()
{
    // Static, so one folder serves the whole process and is removed at a normal exit.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm/orvanta-fuzz-XXXXXX")
                                                                          : QDir::tempPath() + QStringLiteral("/orvanta-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QByteArray root = QFile::encodeName(Folder().path());
    for (const char* name : {"APPDATA", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        ::setenv(name, root.constData(), 1);
    SetLogSink([](const QString&, int) {});
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
}

QString ScratchDir()
{
    return Folder().path();
}

QString ScratchFile(const char* name, const uint8_t* data, std::size_t size)
{
    const QString path = Folder().filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

std::vector<std::string> Parts(const uint8_t* data, std::size_t size, std::size_t count)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Stops one part short of count, so the last part keeps any further separators: with count 2,
    // "a\n--\nb\n--\nc" gives "a" and "b\n--\nc".
    while (parts.size() + 1 < count) {
        const std::size_t cut = text.find("\n--\n", start);
        if (cut == std::string::npos)
            break;
        parts.push_back(text.substr(start, cut - start));
        start = cut + 4;
    }
    parts.push_back(text.substr(start));
    // Pads with empty strings, so that callers can index every part up to count - 1.
    parts.resize(count);
    return parts;
}

} // namespace Fuzz
