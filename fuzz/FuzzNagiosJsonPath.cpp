// The reading of one member of a status CGI reply against the whole document parsed: both accept
// and refuse the same texts and find the same member; and, for inputs narrow enough for it, the
// whole document against the library's own parser. A difference stops the run. Inputs reach
// several MiB (scripts/fuzz.sh), where a reading slower than linear fails on time.
#include "fuzz/FuzzSupport.h"
#include "monitoring/NagiosJson.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Equal and of the same kinds throughout (== takes 4 and 4u for equal).
bool Same(const TJson& a, const TJson& b)
{
    if (a.type() != b.type() || a != b)
        return false;
    if (a.is_object()) {
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !Same(ia.value(), ib.value()))
                return false;
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i]))
                return false;
    }
    return true;
}

void Compare(const std::string& text, const std::optional<TJson>& doc, std::initializer_list<std::string> names)
{
    const TJson* want = doc ? FindJsonPath(*doc, names) : nullptr;
    const TJsonPathValue got = ParseNagiosJsonPath(text, names);
    if (got.Valid != doc.has_value() || got.Value.has_value() != (want != nullptr) || (want && !Same(*got.Value, *want)))
        std::abort();
}

// The library's parser walks all earlier members for each name of an object, so it is asked only
// about inputs too short for that to take long.
constexpr size_t kLibraryParserMaxBytes = 4096;

// How many arrays and objects deep a document nests.
int Depth(const TJson& value)
{
    if (!value.is_structured())
        return 0;
    int deepest = 0;
    for (const TJson& inner : value)
        deepest = std::max(deepest, Depth(inner));
    return deepest + 1;
}

// What the library's parser reads, nested no deeper than the limit: the same document.
void CompareWithLibrary(const std::string& text, const std::optional<TJson>& doc)
{
    const TJson library = TJson::parse(text, nullptr, false);
    const bool accepted = !library.is_discarded() && Depth(library) <= MaxNagiosJsonDepth;
    if (doc.has_value() != accepted || (doc && !Same(*doc, library)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<TJson> doc = ParseNagiosJson(text);
    if (size <= kLibraryParserMaxBytes)
        CompareWithLibrary(text, doc);
    Compare(text, doc, {"data", "servicelist", "web 01"});
    Compare(text, doc, {"data", "service", "plugin_output"});
    Compare(text, doc, {"data", "hostlist"});
    return 0;
}
