#include "tests/monitoring/WideReply.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kStates[] = {2, 4, 8, 16};

} // namespace

const char* WideShapeQuery(TWideShape shape)
{
    switch (shape) {
    case TWideShape::ProgramStatus: return "programstatus";
    case TWideShape::HostList: return "hostlist";
    case TWideShape::ServiceList: return "servicelist";
    }
    return "";
}

std::string WideReply(TWideShape shape, std::size_t bytes)
{
    std::string text = "{\n  \"format_version\": 0,\n  \"result\": {\n    \"type_code\": 0,\n    \"type_text\": \"Success\"\n"
                       "  },\n  \"data\": {\n";
    std::string end = "\n    }\n  }\n}\n";
    const char* format = "      \"key_%07zu\": %zu";
    switch (shape) {
    case TWideShape::ProgramStatus:
        text += "    \"programstatus\": {\n";
        end = ",\n      \"version\": \"4.4.6\"" + end;
        break;
    case TWideShape::HostList:
        text += "    \"hostlist\": {\n";
        format = "      \"host-%07zu\": %zu";
        break;
    case TWideShape::ServiceList:
        text += "    \"servicelist\": {\n    \"web 01\": {\n";
        end = "\n    }" + end;
        format = "      \"Service %07zu\": %zu";
        break;
    }
    text.reserve(bytes + 64);
    char member[64];
    for (std::size_t i = 1; text.size() + end.size() < bytes || i == 1; ++i) {
        const std::size_t value = shape == TWideShape::HostList ? kStates[i % 4] : shape == TWideShape::ServiceList ? 2 : i;
        const int length = std::snprintf(member, sizeof member, format, i, value);
        if (i > 1)
            text += ",\n";
        text.append(member, static_cast<std::size_t>(length));
    }
    return text + end;
}

std::size_t WideReplyMembers(const std::string& reply)
{
    // Each member of the wide object sits on a line of its own, six blanks in.
    std::size_t members = 0;
    for (std::size_t at = reply.find("\n      \""); at != std::string::npos; at = reply.find("\n      \"", at + 1))
        ++members;
    return members;
}
