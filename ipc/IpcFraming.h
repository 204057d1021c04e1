#pragma once
// The framing of the IPC library's messages: a message on the wire is its length as four
// little-endian bytes, then the text without its terminating zero. Header-only, so that the
// library (which links nothing of the console) and its fuzz target read it the same way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace IpcFraming {

constexpr uint32_t MaxMessage = 1u << 20;

enum class TTake {
    Message,  // text holds the first message, which has left the buffer
    NeedMore, // the buffer holds no whole message yet
    Broken,   // the peer broke the framing (too long, or a NUL inside): drop the connection
};

// The length the first message in buffer announces; buffer holds at least four bytes.
inline uint32_t AnnouncedLength(const std::vector<char>& buffer)
{
    uint32_t len = 0;
    for (int i = 3; i >= 0; --i)
        len = (len << 8) | static_cast<unsigned char>(buffer[static_cast<size_t>(i)]);
    return len;
}

// Takes the first whole message out of buffer.
inline TTake TakeMessage(std::vector<char>& buffer, std::string& text)
{
    if (buffer.size() < 4)
        return TTake::NeedMore;
    const uint32_t len = AnnouncedLength(buffer);
    if (len > MaxMessage)
        return TTake::Broken;
    if (buffer.size() < 4 + static_cast<size_t>(len))
        return TTake::NeedMore;
    text.assign(buffer.data() + 4, len);
    buffer.erase(buffer.begin(), buffer.begin() + 4 + static_cast<std::ptrdiff_t>(len));
    return text.find('\0') == std::string::npos ? TTake::Message : TTake::Broken;
}

// The bytes that carry text.
inline std::string Frame(const std::string& text)
{
    const auto len = static_cast<uint32_t>(text.size());
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((len >> (8 * i)) & 0xFF);
    return out + text;
}

} // namespace IpcFraming
