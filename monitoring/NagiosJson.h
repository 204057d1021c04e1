#pragma once
// Reading the status CGI's JSON documents (document order kept). Paths are walked member name by
// member name, never by splitting a dotted text, because host names often contain dots. A reply is
// read in time linear in its size, however wide its objects; a read object still finds a name by
// walking its members, so callers look up a few names (a path), never one per member.

#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

using TJson = nlohmann::ordered_json;

// Deepest nesting of arrays and objects accepted in a reply; the status CGI's answers nest about
// six levels.
inline constexpr int MaxNagiosJsonDepth = 100;

// The parsed document, or nothing when the text is not JSON or nests deeper than
// MaxNagiosJsonDepth. Never throws.
std::optional<TJson> ParseNagiosJson(const std::string& text);

// The member reached by walking the names in order through nested objects; null when a step is
// missing or passes through something that is not an object.
const TJson* FindJsonPath(const TJson& root, std::initializer_list<std::string> names);

// What ParseNagiosJsonPath found: Valid is false when the text is not JSON; Value is the member
// at the path (as FindJsonPath on the parsed document would give it), nothing when it is missing.
struct TJsonPathValue {
    bool Valid = false;
    std::optional<TJson> Value;
};

// Checks the whole text as ParseNagiosJson does but builds only the member at the path, which
// spares building the rest of a large document. Never throws for bad text.
TJsonPathValue ParseNagiosJsonPath(const std::string& text, std::initializer_list<std::string> names);

// A plain member value (string, number or Boolean) as text; nothing for objects, arrays, null.
std::optional<QString> JsonValueText(const TJson& value);

// The names joined by "." as the log lines show a path.
QString JsonPathText(std::initializer_list<std::string> names);
