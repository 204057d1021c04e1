#include "monitoring/NagiosJson.h"

#include "monitoring/ByteWords.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Copying, comparing and dumping a parsed document recurse once per nesting level, so a reply
// nested deeper than any status CGI answer is refused before it is parsed. The scan follows
// strings (with their escapes) so that brackets inside texts do not count. It ends where the
// parser ends: at a NUL byte, which ends the parser's input (or, in a text, makes it no JSON).
bool NestingWithinLimit(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char ch : text) {
        if (ch == '\0')
            return true;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > MaxNagiosJsonDepth)
                return false;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

// The members of one object being read, in document order. A name given again replaces the
// earlier member's value in the earlier member's place, as the library's own parser does. That
// parser finds the earlier name by walking every member before it (an ordered_json object keeps
// its members in a plain vector), so an object of n members cost n²/2 comparisons: a reply of a
// few MiB held the server check for minutes. Here a wide object's names are found through a hash
// index instead; the few members of a small object are still walked, which is cheaper for them.
class TObjectMembers {
public:
    // The slot of the name's value: a new member, or the earlier member of the same name.
    std::size_t Add(std::string name)
    {
        if (m_members.size() < kIndexFrom) {
            for (std::size_t i = 0; i < m_members.size(); ++i)
                if (m_members[i].first == name)
                    return i;
        } else {
            if (m_index.empty())
                for (std::size_t i = 0; i < m_members.size(); ++i)
                    m_index.emplace(m_members[i].first, i);
            const auto [earlier, added] = m_index.emplace(name, m_members.size());
            if (!added)
                return earlier->second;
        }
        m_members.emplace_back(std::move(name), TJson());
        return m_members.size() - 1;
    }

    TJson& Value(std::size_t slot) { return m_members[slot].second; }

    // The object; leaves this empty. Its storage is reserved at once, so no member is copied on
    // the way (a member of const name would be copied, not moved, when a vector grows).
    TJson Take()
    {
        TJson object(TJson::value_t::object);
        auto& members = object.get_ref<TJson::object_t&>();
        members.reserve(m_members.size());
        for (auto& [name, value] : m_members)
            members.emplace_back(std::move(name), std::move(value));
        m_members.clear();
        m_index.clear();
        return object;
    }

private:
    static constexpr std::size_t kIndexFrom = 8;
    std::vector<std::pair<std::string, TJson>> m_members;
    std::unordered_map<std::string, std::size_t> m_index;
};

// Builds a document from the library parser's events: the same lexer, the same rules and the same
// errors as TJson::parse, with each object's members gathered in a TObjectMembers. The nesting is
// checked before (NestingWithinLimit), so the open containers are few.
class TDocumentBuilder {
public:
    TDocumentBuilder() { m_open.reserve(MaxNagiosJsonDepth + 1); }

    bool null() { return Put(TJson(nullptr)); }
    bool boolean(bool value) { return Put(TJson(value)); }
    bool number_integer(TJson::number_integer_t value) { return Put(TJson(value)); }
    bool number_unsigned(TJson::number_unsigned_t value) { return Put(TJson(value)); }
    bool number_float(TJson::number_float_t value, const TJson::string_t&) { return Put(TJson(value)); }
    bool string(TJson::string_t& value) { return Put(TJson(std::move(value))); }
    bool binary(TJson::binary_t& value) { return Put(TJson::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        m_open.emplace_back().IsObject = true;
        return true;
    }
    bool key(TJson::string_t& name)
    {
        TOpen& object = m_open.back();
        object.Slot = object.Members.Add(std::move(name));
        return true;
    }
    bool end_object()
    {
        TJson object = m_open.back().Members.Take();
        m_open.pop_back();
        return Put(std::move(object));
    }
    bool start_array(std::size_t)
    {
        m_open.emplace_back();
        return true;
    }
    bool end_array()
    {
        TJson array(std::move(m_open.back().Elements));
        m_open.pop_back();
        return Put(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const TJson::exception&) { return false; }

    TJson TakeRoot() { return std::move(m_root); }

private:
    struct TOpen {
        bool IsObject = false;
        TObjectMembers Members; // of an object
        std::size_t Slot = 0;   // of an object: where the value after the last name goes
        TJson::array_t Elements; // of an array
    };

    bool Put(TJson value)
    {
        if (m_open.empty())
            m_root = std::move(value);
        else if (TOpen& open = m_open.back(); open.IsObject)
            open.Members.Value(open.Slot) = std::move(value);
        else
            open.Elements.push_back(std::move(value));
        return true;
    }

    std::vector<TOpen> m_open;
    TJson m_root;
};

// The document in [begin, end), nothing when it is not JSON; the nesting must have been checked.
std::optional<TJson> BuildDocument(const char* begin, const char* end)
{
    TDocumentBuilder builder;
    if (!TJson::sax_parse(begin, end, &builder))
        return std::nullopt;
    return builder.TakeRoot();
}

} // namespace

std::optional<TJson> ParseNagiosJson(const std::string& text)
{
    if (!NestingWithinLimit(text))
        return std::nullopt;
    return BuildDocument(text.data(), text.data() + text.size());
}

const TJson* FindJsonPath(const TJson& root, std::initializer_list<std::string> names)
{
    const TJson* node = &root;
    for (const std::string& name : names) {
        if (!node->is_object())
            return nullptr;
        const auto it = node->find(name);
        if (it == node->end())
            return nullptr;
        node = &*it;
    }
    return node;
}

std::optional<QString> JsonValueText(const TJson& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return QString::fromLatin1(value.get<bool>() ? "true" : "false");
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return std::nullopt;
}

QString JsonPathText(std::initializer_list<std::string> names)
{
    QString text;
    for (const std::string& name : names) {
        if (!text.isEmpty())
            text += QLatin1Char('.');
        text += QString::fromStdString(name);
    }
    return text;
}

namespace {

// One pass over the reply that checks it is JSON by the same rules as the full parser (nesting
// limit, UTF-8 and escapes in texts, numbers that fit a double, nothing after the value) and
// notes where the member at the path lies; only that member is then parsed. A later member of
// the same name replaces an earlier one, as it does in a parsed document, so each match on the
// way drops what an earlier match had found. Building no values and no texts off the path makes
// this several times faster than the parser's own events on the status CGI's replies.
class TPathScanner {
public:
    TPathScanner(std::string_view text, std::initializer_list<std::string> names)
        : m_pos(text.data()), m_end(text.data() + text.size()), m_names(names)
    {
    }

    // Whether the whole text is JSON; Found() then tells where the member is.
    bool Scan(const char* begin)
    {
        // A byte order mark in front is skipped, as the parser does.
        if (m_end - m_pos >= 1 && static_cast<unsigned char>(*m_pos) == 0xEF) {
            if (m_end - m_pos < 3 || static_cast<unsigned char>(m_pos[1]) != 0xBB
                || static_cast<unsigned char>(m_pos[2]) != 0xBF)
                return false;
            m_pos += 3;
        }
        m_begin = begin;
        SkipBlanks();
        if (!Value(0, 0))
            return false;
        SkipBlanks();
        // The parser takes a NUL byte for the end of its input; what follows it is not read.
        return m_pos == m_end || *m_pos == '\0';
    }

    // The value that begins at the scan position, built straight from the text when it is a
    // text, or an object of texts, whole numbers, Booleans and nulls (what the status CGI's
    // members are); nothing for anything else, which the parser then builds. Only for a text
    // that Scan accepted.
    std::optional<TJson> BuildPlain()
    {
        if (m_pos >= m_end)
            return std::nullopt;
        if (*m_pos == '"') {
            std::string text;
            Text(&text);
            return TJson(std::move(text));
        }
        if (*m_pos != '{')
            return std::nullopt;
        TObjectMembers object;
        if (Open('}'))
            return object.Take();
        for (;;) {
            std::string key;
            Text(&key);
            SkipBlanks();
            ++m_pos; // the colon
            SkipBlanks();
            std::optional<TJson> value = BuildScalar();
            if (!value)
                return std::nullopt;
            object.Value(object.Add(std::move(key))) = std::move(*value);
            bool closed = false;
            Next('}', closed);
            if (closed)
                return object.Take();
        }
    }

    bool HasFound() const { return m_found; }
    std::size_t FoundStart() const { return m_foundStart; }
    std::size_t FoundLength() const { return m_foundLength; }

private:
    // A reply is pretty-printed: most bytes between the tokens are blanks, a look-up each.
    void SkipBlanks()
    {
        while (m_pos < m_end && kBlank[static_cast<unsigned char>(*m_pos)])
            ++m_pos;
    }

    static constexpr auto kBlank = [] {
        std::array<bool, 256> blank{};
        blank[' '] = blank['\n'] = blank['\r'] = blank['\t'] = true;
        return blank;
    }();

    // A value reached by `matched` names of the path (-1: off the path), `depth` containers deep.
    bool Value(int matched, int depth)
    {
        if (matched > 0)
            m_found = false;
        const char* start = m_pos;
        if (!ValueBody(matched, depth))
            return false;
        if (matched == static_cast<int>(m_names.size())) {
            m_found = true;
            m_foundStart = static_cast<std::size_t>(start - m_begin);
            m_foundLength = static_cast<std::size_t>(m_pos - start);
        }
        return true;
    }

    // A text, a whole number that needs no conversion, true, false or null.
    std::optional<TJson> BuildScalar()
    {
        if (m_pos >= m_end)
            return std::nullopt;
        const char c = *m_pos;
        if (c == '"') {
            std::string text;
            Text(&text);
            return TJson(std::move(text));
        }
        if (c == 't' || c == 'f' || c == 'n') {
            const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
            m_pos += word.size();
            return c == 'n' ? TJson(nullptr) : TJson(c == 't');
        }
        // Up to 18 digits: no overflow. A negative number is signed, any other unsigned, as parsed.
        const bool negative = c == '-';
        const char* digits = m_pos + (negative ? 1 : 0);
        const char* end = digits;
        while (end < m_end && *end >= '0' && *end <= '9')
            ++end;
        if (end == digits || end - digits > 18 || (end < m_end && (*end == '.' || *end == 'e' || *end == 'E')))
            return std::nullopt;
        std::uint64_t value = 0;
        for (const char* d = digits; d < end; ++d)
            value = value * 10 + static_cast<std::uint64_t>(*d - '0');
        m_pos = end;
        if (negative)
            return TJson(static_cast<TJson::number_integer_t>(-static_cast<std::int64_t>(value)));
        return TJson(static_cast<TJson::number_unsigned_t>(value));
    }

    bool ValueBody(int matched, int depth)
    {
        if (m_pos >= m_end)
            return false;
        switch (*m_pos) {
        case '{': return Object(matched, depth + 1);
        case '[': return Array(depth + 1);
        case '"': return Text(nullptr);
        case 't': return Literal("true");
        case 'f': return Literal("false");
        case 'n': return Literal("null");
        default: return Number();
        }
    }

    bool Object(int matched, int depth)
    {
        if (depth > MaxNagiosJsonDepth)
            return false;
        // Below the member the names no longer lead anywhere.
        const bool onPath = matched >= 0 && matched < static_cast<int>(m_names.size());
        if (Open('}'))
            return true;
        for (;;) {
            if (m_pos >= m_end || *m_pos != '"')
                return false;
            int next = -1;
            if (onPath) {
                std::string key;
                if (!Text(&key))
                    return false;
                if (key == m_names[static_cast<std::size_t>(matched)])
                    next = matched + 1;
            } else if (!Text(nullptr)) {
                return false;
            }
            SkipBlanks();
            if (m_pos >= m_end || *m_pos != ':')
                return false;
            ++m_pos;
            SkipBlanks();
            bool closed = false;
            if (!Value(next, depth) || !Next('}', closed))
                return false;
            if (closed)
                return true;
        }
    }

    bool Array(int depth)
    {
        if (depth > MaxNagiosJsonDepth)
            return false;
        if (Open(']'))
            return true;
        for (;;) {
            bool closed = false;
            if (!Value(-1, depth) || !Next(']', closed))
                return false;
            if (closed)
                return true;
        }
    }

    // Past the opening bracket; whether the container closes at once.
    bool Open(char close)
    {
        ++m_pos;
        SkipBlanks();
        if (m_pos < m_end && *m_pos == close) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // After a member or an element: the closing bracket (closed) or a comma and what follows.
    bool Next(char close, bool& closed)
    {
        SkipBlanks();
        if (m_pos >= m_end)
            return false;
        closed = *m_pos == close;
        if (!closed && *m_pos != ',')
            return false;
        ++m_pos;
        if (!closed)
            SkipBlanks();
        return true;
    }

    bool Literal(std::string_view word)
    {
        if (static_cast<std::size_t>(m_end - m_pos) < word.size() || std::string_view(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, and its value must be finite as a double
    // (the parser refuses an overflow; an integer too large for 64 bits becomes a double).
    bool Number()
    {
        const char* start = m_pos;
        if (m_pos < m_end && *m_pos == '-')
            ++m_pos;
        const char* integer = m_pos;
        if (m_pos < m_end && *m_pos == '0')
            ++m_pos;
        else if (!Digits())
            return false;
        const std::ptrdiff_t integerDigits = m_pos - integer;
        if (m_pos < m_end && *m_pos == '.') {
            ++m_pos;
            if (!Digits())
                return false;
        }
        long exponent = 0;
        if (m_pos < m_end && (*m_pos == 'e' || *m_pos == 'E')) {
            ++m_pos;
            bool negative = false;
            if (m_pos < m_end && (*m_pos == '+' || *m_pos == '-'))
                negative = *m_pos++ == '-';
            const char* digits = m_pos;
            if (!Digits())
                return false;
            // Beyond four digits the exact check below decides.
            exponent = m_pos - digits > 4 ? 100000 : std::strtol(std::string(digits, m_pos).c_str(), nullptr, 10);
            if (negative && m_pos - digits <= 4)
                exponent = -exponent;
        }
        // Below 10^300 a number is finite whatever its digits: the common case needs no conversion.
        if (integerDigits + exponent < 300)
            return true;
        static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        const std::string token(start, m_pos);
        return std::isfinite(strtod_l(token.c_str(), nullptr, cLocale));
    }

    // One digit or more.
    bool Digits()
    {
        const char* start = m_pos;
        while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9')
            ++m_pos;
        return m_pos > start;
    }

    static int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The four hex digits after "\u"; -1 when they are not.
    int CodeUnit()
    {
        if (m_end - m_pos < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = HexValue(m_pos[i]);
            if (v < 0)
                return -1;
            unit = unit * 16 + v;
        }
        m_pos += 4;
        return unit;
    }

    static void AppendUtf8(std::string& out, std::uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A text in quotes: no control characters, valid escapes (surrogates in pairs), well-formed
    // UTF-8. Its decoded bytes go to `decoded` when one is given (member names on the path).
    bool Text(std::string* decoded)
    {
        ++m_pos; // the opening quote
        for (;;) {
            // The common run of plain ASCII in one go, eight bytes at a time where it can.
            const char* run = m_pos;
            while (m_end - m_pos >= 8) {
                const std::uint64_t word = ByteWords::Load(m_pos);
                if (ByteWords::HasByte(word, '"') || ByteWords::HasByte(word, '\\') || ByteWords::HasBelow(word, 0x20)
                    || (word & ByteWords::kHighs))
                    break;
                m_pos += 8;
            }
            while (m_pos < m_end) {
                const auto c = static_cast<unsigned char>(*m_pos);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                    break;
                ++m_pos;
            }
            if (decoded)
                decoded->append(run, m_pos);
            if (m_pos >= m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_pos);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (!Escape(decoded))
                    return false;
                continue;
            }
            const char* sequence = m_pos;
            if (!Utf8Sequence())
                return false;
            if (decoded)
                decoded->append(sequence, m_pos);
        }
    }

    bool Escape(std::string* decoded)
    {
        ++m_pos; // the backslash
        if (m_pos >= m_end)
            return false;
        const char e = *m_pos++;
        char plain = 0;
        switch (e) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
            const int unit = CodeUnit();
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return false;
            std::uint32_t cp = static_cast<std::uint32_t>(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u')
                    return false;
                m_pos += 2;
                const int low = CodeUnit();
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
            }
            if (decoded)
                AppendUtf8(*decoded, cp);
            return true;
        }
        default: return false;
        }
        if (decoded)
            *decoded += plain;
        return true;
    }

    // One multi-byte UTF-8 sequence, well-formed as RFC 3629 gives it.
    bool Utf8Sequence()
    {
        const auto at = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(m_pos[i]); };
        const auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
        const std::ptrdiff_t left = m_end - m_pos;
        const unsigned char c = at(0);
        int length = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (in(c, 0xC2, 0xDF)) {
            length = 2;
        } else if (c == 0xE0) {
            length = 3;
            lo = 0xA0;
        } else if (in(c, 0xE1, 0xEC) || c == 0xEE || c == 0xEF) {
            length = 3;
        } else if (c == 0xED) {
            length = 3;
            hi = 0x9F;
        } else if (c == 0xF0) {
            length = 4;
            lo = 0x90;
        } else if (in(c, 0xF1, 0xF3)) {
            length = 4;
        } else if (c == 0xF4) {
            length = 4;
            hi = 0x8F;
        } else {
            return false;
        }
        if (left < length || !in(at(1), lo, hi))
            return false;
        for (int i = 2; i < length; ++i)
            if (!in(at(i), 0x80, 0xBF))
                return false;
        m_pos += length;
        return true;
    }

    const char* m_begin = nullptr;
    const char* m_pos;
    const char* m_end;
    std::vector<std::string> m_names;
    bool m_found = false;
    std::size_t m_foundStart = 0;
    std::size_t m_foundLength = 0;
};

} // namespace

TJsonPathValue ParseNagiosJsonPath(const std::string& text, std::initializer_list<std::string> names)
{
    TJsonPathValue result;
    if (names.size() == 0) {
        const std::optional<TJson> doc = ParseNagiosJson(text);
        result.Valid = doc.has_value();
        result.Value = doc;
        return result;
    }
    TPathScanner scanner(text, names);
    result.Valid = scanner.Scan(text.data());
    if (!result.Valid || !scanner.HasFound())
        return result;
    // The member alone, checked above, parses as it would inside the whole document.
    const std::string_view member = std::string_view(text).substr(scanner.FoundStart(), scanner.FoundLength());
    TPathScanner builder(member, {});
    if (std::optional<TJson> plain = builder.BuildPlain()) {
        result.Value = std::move(*plain);
        return result;
    }
    result.Value = BuildDocument(member.data(), member.data() + member.size());
    if (!result.Value)
        result.Valid = false; // cannot happen for a text the scan accepted
    return result;
}
