// The reading of one member of a status CGI reply against the whole document parsed: both accept
// and refuse the same texts and find the same member. A difference stops the run.
#include "fuzz/FuzzSupport.h"
#include "monitoring/NagiosJson.h"

#include <cstdlib>

namespace {

void Compare(const std::string& text, std::initializer_list<std::string> names)
{
    const std::optional<TJson> doc = ParseNagiosJson(text);
    const TJson* want = doc ? FindJsonPath(*doc, names) : nullptr;
    const TJsonPathValue got = ParseNagiosJsonPath(text, names);
    if (got.Valid != doc.has_value() || got.Value.has_value() != (want != nullptr) || (want && *got.Value != *want))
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
