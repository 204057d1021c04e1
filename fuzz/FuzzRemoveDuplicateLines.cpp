// The duplicate-line removal that plugin outputs pass through, against a plain reading of its
// rule (lines split at CR, LF or CR LF, compared case-folded, each kept at its first occurrence,
// each followed by CR LF). A difference stops the run.
#include "fuzz/FuzzSupport.h"
#include "monitoring/RemoveDuplicateLines.h"

#include <QString>

#include <cstdlib>
#include <set>

namespace {

std::string Reference(const std::string& text)
{
    std::string out;
    std::set<QString> seen;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        if (seen.insert(QString::fromUtf8(line.data(), static_cast<int>(line.size())).toCaseFolded()).second)
            out += line + "\r\n";
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (RemoveDuplicateLines(text) != Reference(text))
        std::abort();
    return 0;
}
