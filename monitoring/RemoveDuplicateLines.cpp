#include "monitoring/RemoveDuplicateLines.h"

#include "monitoring/ByteWords.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace ByteWords;

// A key's bytes with ASCII capitals made small, hashed eight at a time.
std::uint64_t HashFolded(std::string_view key)
{
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ key.size();
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        hash = (hash ^ LowerAscii(Load(key.data() + i))) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    if (i < key.size()) {
        hash = (hash ^ LowerAscii(LoadTail(key.data() + i, key.size() - i))) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    return hash ^ (hash >> 29);
}

bool EqualFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8)
        if (LowerAscii(Load(a.data() + i)) != LowerAscii(Load(b.data() + i)))
            return false;
    return i == a.size()
        || LowerAscii(LoadTail(a.data() + i, a.size() - i)) == LowerAscii(LoadTail(b.data() + i, b.size() - i));
}

// The keys seen so far: open addressing over the keys' own bytes, no allocation per line.
class TSeenKeys {
public:
    // Room for about this many keys before the table grows.
    explicit TSeenKeys(std::size_t expected)
    {
        std::size_t size = 64;
        while (size < expected * 2 && size < 1024) // a long reply lets it grow instead
            size *= 2;
        m_slots.resize(size);
    }

    // Whether the key is new; it is kept then. The key's bytes must outlive the set.
    bool Insert(std::string_view key)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        const std::uint64_t hash = HashFolded(key);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.Key) {
                slot = Slot{key.data(), key.size(), hash};
                ++m_used;
                return true;
            }
            if (slot.Hash == hash && EqualFolded(std::string_view(slot.Key, slot.Length), key))
                return false;
        }
    }

private:
    struct Slot {
        const char* Key = nullptr; // none: the slot is free
        std::size_t Length = 0;
        std::uint64_t Hash = 0;
    };

    void Grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.Key)
                continue;
            std::size_t i = static_cast<std::size_t>(slot.Hash) & mask;
            while (m_slots[i].Key)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// The kept lines, each with CR LF, written through a cursor: an append per line would cost more
// than finding the line and its key.
class TLineWriter {
public:
    // Each kept line ends in CR LF, a byte more than a reply's LF: room for lines of 8 bytes and
    // more on average, so a pretty-printed reply is written without growing.
    explicit TLineWriter(std::size_t textSize) : m_out(textSize + textSize / 8 + 16, '\0') {}

    void Put(std::string_view line)
    {
        if (m_out.size() - m_used < line.size() + 2)
            m_out.resize(m_out.size() * 2 + line.size() + 2);
        char* at = m_out.data() + m_used;
        std::memcpy(at, line.data(), line.size());
        at[line.size()] = '\r';
        at[line.size() + 1] = '\n';
        m_used += line.size() + 2;
    }

    std::string Take()
    {
        m_out.resize(m_used);
        return std::move(m_out);
    }

private:
    std::string m_out;
    std::size_t m_used = 0;
};

} // namespace

std::string RemoveDuplicateLines(const std::string& text)
{
    TLineWriter out(text.size());
    // An ASCII line is its own key, compared and hashed with capitals made small; a line with
    // other bytes is case-folded through QString into a key of its own (which may well be ASCII,
    // as the Kelvin sign folds to "k"), kept where it never moves while the set points into it.
    std::vector<std::unique_ptr<std::string>> foldedKeys;
    TSeenKeys seen(text.size() / 32); // a pretty-printed reply has lines of some 30 bytes
    const std::string_view all(text);
    std::size_t pos = 0;
    while (pos < all.size()) {
        // One look at each byte, eight at a time up to the line's end: where the line ends and
        // whether it is all ASCII.
        std::size_t end = pos;
        std::uint64_t highWord = 0;
        for (; end + 8 <= all.size(); end += 8) {
            const std::uint64_t word = Load(all.data() + end);
            if (HasByte(word, '\r') || HasByte(word, '\n'))
                break;
            highWord |= word;
        }
        unsigned char high = (highWord & kHighs) ? 0x80 : 0;
        for (; end < all.size(); ++end) {
            const auto c = static_cast<unsigned char>(all[end]);
            if (c == '\r' || c == '\n')
                break;
            high |= c;
        }
        const std::string_view line = all.substr(pos, end - pos);
        std::string_view key = line;
        if (high >= 0x80) {
            foldedKeys.push_back(std::make_unique<std::string>(
                QString::fromUtf8(line.data(), static_cast<int>(line.size())).toCaseFolded().toStdString()));
            key = *foldedKeys.back();
        }
        if (seen.Insert(key))
            out.Put(line);
        if (end < all.size() && all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return out.Take();
}
