// The IPC library's message framing as its server reads a connection: the input arrives in
// pieces (the first byte chooses their size), whole messages are taken out as they complete, and
// each must come back unchanged when framed again.
#include "ipc/IpcFraming.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    std::vector<char> buffer;
    std::string text;
    for (size_t at = 1; at < size; at += piece) {
        const size_t end = std::min(size, at + piece);
        buffer.insert(buffer.end(), data + at, data + end);
        for (;;) {
            const IpcFraming::TTake took = IpcFraming::TakeMessage(buffer, text);
            if (took == IpcFraming::TTake::Broken)
                return 0; // the server drops the connection
            if (took == IpcFraming::TTake::NeedMore)
                break;
            if (text.size() > IpcFraming::MaxMessage || text.find('\0') != std::string::npos)
                std::abort();
            const std::string framed = IpcFraming::Frame(text);
            std::vector<char> again(framed.begin(), framed.end());
            std::string back;
            if (IpcFraming::TakeMessage(again, back) != IpcFraming::TTake::Message || back != text || !again.empty())
                std::abort();
        }
    }
    return 0;
}
