#include "monitoring/RemoveDuplicateLines.h"

#include <QString>

#include <unordered_set>

std::string RemoveDuplicateLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    std::unordered_set<std::string> seen;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // Case folding through QString so that non-ASCII letters compare as well.
        const std::string key = QString::fromUtf8(line.data(), static_cast<int>(line.size()))
                                    .toCaseFolded()
                                    .toStdString();
        if (seen.insert(key).second) {
            out += line;
            out += "\r\n";
        }
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return out;
}
