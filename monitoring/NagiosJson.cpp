#include "monitoring/NagiosJson.h"

#include <memory>
#include <utility>

namespace {

// Copying, comparing and dumping a parsed document recurse once per nesting level, so a reply
// nested deeper than any status CGI answer is refused before it is parsed. The scan follows
// strings (with their escapes) so that brackets inside texts do not count.
bool NestingWithinLimit(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char ch : text) {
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

} // namespace

std::optional<TJson> ParseNagiosJson(const std::string& text)
{
    if (!NestingWithinLimit(text))
        return std::nullopt;
    TJson doc = TJson::parse(text, nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    return doc;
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

// Follows the parse events and hands those of the member at the path to a document builder of
// its own. A later member of the same name replaces an earlier one, as it does in a parsed
// document, so each match on the way drops what an earlier match had found.
class TPathSax {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<TJson>;

    explicit TPathSax(std::initializer_list<std::string> names) : m_names(names) {}

    std::optional<TJson> Take() { return std::move(m_found); }

    bool null() { return Value([](Builder& b) { return b.null(); }); }
    bool boolean(bool v) { return Value([v](Builder& b) { return b.boolean(v); }); }
    bool number_integer(TJson::number_integer_t v) { return Value([v](Builder& b) { return b.number_integer(v); }); }
    bool number_unsigned(TJson::number_unsigned_t v)
    {
        return Value([v](Builder& b) { return b.number_unsigned(v); });
    }
    bool number_float(TJson::number_float_t v, const TJson::string_t& s)
    {
        return Value([v, &s](Builder& b) { return b.number_float(v, s); });
    }
    bool string(TJson::string_t& v) { return Value([&v](Builder& b) { return b.string(v); }); }
    bool binary(TJson::binary_t& v) { return Value([&v](Builder& b) { return b.binary(v); }); }

    bool start_object(std::size_t size)
    {
        if (m_depth > 0) {
            ++m_depth;
            return m_builder->start_object(size);
        }
        const int matched = Slot();
        if (matched == Target())
            return Open([size](Builder& b) { return b.start_object(size); });
        // The root object, or an object on the way reached by its name, may lead to the member.
        m_frames.push_back(matched);
        return true;
    }
    bool start_array(std::size_t size)
    {
        if (m_depth > 0) {
            ++m_depth;
            return m_builder->start_array(size);
        }
        if (Slot() == Target())
            return Open([size](Builder& b) { return b.start_array(size); });
        m_frames.push_back(-1);
        return true;
    }
    bool key(TJson::string_t& name)
    {
        if (m_depth > 0)
            return m_builder->key(name);
        const int matched = m_frames.back();
        m_pending = matched >= 0 && name == m_names[static_cast<std::size_t>(matched)] ? matched + 1 : -1;
        return true;
    }
    bool end_object() { return Close([](Builder& b) { return b.end_object(); }); }
    bool end_array() { return Close([](Builder& b) { return b.end_array(); }); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    int Target() const { return static_cast<int>(m_names.size()); }

    // How many names lead to the value that starts now: 0 for the root, -1 off the path. A match
    // drops what an earlier member of that name had led to.
    int Slot()
    {
        const int matched = m_frames.empty() ? 0 : m_pending;
        m_pending = -1;
        if (matched > 0)
            m_found.reset();
        return matched;
    }

    template <class Event>
    bool Value(Event event)
    {
        if (m_depth > 0)
            return event(*m_builder);
        if (Slot() != Target())
            return true;
        TJson value;
        Builder builder(value, false);
        const bool ok = event(builder);
        m_found = std::move(value);
        return ok;
    }

    template <class Event>
    bool Open(Event event)
    {
        m_value = TJson();
        m_builder = std::make_unique<Builder>(m_value, false);
        m_depth = 1;
        return event(*m_builder);
    }

    template <class Event>
    bool Close(Event event)
    {
        if (m_depth == 0) {
            m_frames.pop_back();
            return true;
        }
        const bool ok = event(*m_builder);
        if (--m_depth == 0) {
            m_builder.reset();
            m_found = std::move(m_value);
        }
        return ok;
    }

    std::vector<std::string> m_names;
    std::vector<int> m_frames; // per open container off the member: names matched, -1 off the path
    int m_pending = -1;        // names matched by the key just read
    int m_depth = 0;           // open containers inside the member being built
    TJson m_value;
    std::unique_ptr<Builder> m_builder;
    std::optional<TJson> m_found;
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
    if (!NestingWithinLimit(text))
        return result;
    TPathSax sax(names);
    result.Valid = TJson::sax_parse(text, &sax, TJson::input_format_t::json, true, false);
    if (result.Valid)
        result.Value = sax.Take();
    return result;
}
