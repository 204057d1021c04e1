#pragma once
// Status CGI replies with one object of very many members, as a Nagios with tens of thousands of
// hosts or services answers: for the tests of wide replies and for the reply benchmark.

#include <cstddef>
#include <string>

enum class TWideShape {
    ProgramStatus, // "data.programstatus": many members, "version" last
    HostList,      // "data.hostlist": "host-0000001" and on, states 2, 4, 8 and 16 in turn
    ServiceList,   // "data.servicelist.web 01": "Service 0000001" and on, all 2
};

// The query whose reply the shape is ("programstatus", "hostlist", "servicelist").
const char* WideShapeQuery(TWideShape shape);

// A pretty-printed reply of the shape with members added until it is at least `bytes` long.
std::string WideReply(TWideShape shape, std::size_t bytes);

// How many members the wide object of a reply made by WideReply holds ("version" included).
std::size_t WideReplyMembers(const std::string& reply);
