#include "monitoring/RemoveDuplicateLines.h"

#include <QString>

#include <deque>
#include <string_view>
#include <unordered_set>

std::string RemoveDuplicateLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    // The keys live in storage that never moves while the set points into it: ASCII keys have the
    // length of their line, so all of them fit into one buffer of the text's size; folded
    // non-ASCII keys may change length and get a string of their own.
    std::string asciiKeys;
    asciiKeys.reserve(text.size());
    std::deque<std::string> otherKeys;
    std::unordered_set<std::string_view> seen;
    seen.reserve(64);
    const std::string_view all(text);
    std::size_t pos = 0;
    while (pos < all.size()) {
        // One look at each byte: where the line ends and whether it is all ASCII.
        std::size_t end = pos;
        unsigned char high = 0;
        for (; end < all.size(); ++end) {
            const auto c = static_cast<unsigned char>(all[end]);
            if (c == '\r' || c == '\n')
                break;
            high |= c;
        }
        const std::string_view line = all.substr(pos, end - pos);
        std::string_view key;
        if (high < 0x80) {
            // Case folding of ASCII is plain lower-casing; it spares the round trip through QString.
            const std::size_t start = asciiKeys.size();
            asciiKeys.resize(start + line.size());
            char* to = asciiKeys.data() + start;
            for (const char c : line)
                *to++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            key = std::string_view(asciiKeys).substr(start, line.size());
        } else {
            // Case folding through QString so that non-ASCII letters compare as well.
            otherKeys.push_back(QString::fromUtf8(line.data(), static_cast<int>(line.size()))
                                    .toCaseFolded()
                                    .toStdString());
            key = otherKeys.back();
        }
        if (seen.insert(key).second) {
            out += line;
            out += "\r\n";
        }
        if (end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return out;
}
