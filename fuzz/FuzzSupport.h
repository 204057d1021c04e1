#pragma once
// What every fuzz target shares: a process set-up that keeps log lines out of memory and the data
// folders in a temporary place, a scratch file to hand bytes to readers that take a path, and the
// split of one input into several replies.

#include "platform/StatusSink.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fuzz {

// Once per process: no log queue growing over millions of runs, APPDATA and the XDG folders in a
// temporary folder, a Qt core application.
void Setup();

// The temporary folder of this process, for targets that need files of their own in it.
QString ScratchDir();

// bytes written to a scratch file of this process (replaced on every call); its path.
QString ScratchFile(const char* name, const uint8_t* data, std::size_t size);

// The input cut at each "\n--\n" into at most count parts (missing parts are empty).
std::vector<std::string> Parts(const uint8_t* data, std::size_t size, std::size_t count);

// A status sink that drops every message: the threads under test post to nobody.
class TNoSink : public IStatusSink {
public:
    void Post(int, TStatusValue) noexcept override {}
};

} // namespace Fuzz
