// The reading of one member of a status CGI reply against the whole document parsed: both accept
// and refuse the same texts and find the same member. A difference stops the run.
#include "fuzz/FuzzSupport.h"
#include "monitoring/NagiosJson.h"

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

void Compare(const std::string& text, std::initializer_list<std::string> names)
{
    const std::optional<TJson> doc = ParseNagiosJson(text);
    const TJson* want = doc ? FindJsonPath(*doc, names) : nullptr;
    const TJsonPathValue got = ParseNagiosJsonPath(text, names);
    if (got.Valid != doc.has_value() || got.Value.has_value() != (want != nullptr) || (want && !Same(*got.Value, *want)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Compare(text, {"data", "servicelist", "web 01"});
    Compare(text, {"data", "service", "plugin_output"});
    Compare(text, {"data", "hostlist"});
    return 0;
}
