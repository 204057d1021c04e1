#!/usr/bin/env bash
# Writes the inputs that once crashed or stalled the console into $1/<target>/, for the fuzz run
# to replay before it fuzzes (and, for the readers of status CGI replies, to fuzz from). They are
# made here rather than kept in the repository: megabytes of brackets or members each.
set -euo pipefail
out=$1
repeat() { awk -v s="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "%s", s }'; }

mkdir -p "$out/FuzzServerCheck" "$out/FuzzAgentList" "$out/FuzzLogFilter"
# A program status whose version is nested 200,000 arrays deep (it overflowed the check thread's stack).
{
  printf '{"format_version":0,"result":{"type_code":0},"data":{"programstatus":{"version":'
  repeat '[' 200000
  repeat ']' 200000
  printf '}}}'
} > "$out/FuzzServerCheck/deep-version.txt"
# An agent list of 40,000 nested AGENT elements (the recursive visit overflowed the stack).
{
  printf '<?xml version="1.0"?><Orvanta_Agent_List><NagiosServer_List/><NETWORK level="0"/>'
  printf '<REGION level="1"><REGION_DATA/></REGION><CLUSTER level="2"><CLUSTER_DATA/></CLUSTER>'
  repeat '<AGENT level="3">' 40000
  printf '<AGENT_DATA><NAME>deep</NAME></AGENT_DATA>'
  repeat '</AGENT>' 40000
  printf '</Orvanta_Agent_List>'
} > "$out/FuzzAgentList/deep-40000.xml"
# A log filter list nested 200,000 levels deep (minutes of reading).
{
  printf '<logfilterlist>'
  repeat '<x>' 200000
  repeat '</x>' 200000
  printf '<logfilter_entry><sFilter>a</sFilter></logfilter_entry></logfilterlist>'
} > "$out/FuzzLogFilter/deep-200000.xml"

# Replies of one object of 200,000 members (5 to 6 MB): reading them once took time that grew with
# the square of the members, minutes of a core at every server check. The server check's host
# list has 50,000 hosts: each host costs a service list request of its own. The separator
# "\n--\n" cuts a server check input into program status, host list and service list.
wide() { # <first member name> <name prefix> <count> <value: n for the member's number, else as given>
  awk -v first="$1" -v prefix="$2" -v n="$3" -v value="$4" 'BEGIN {
    for (i = 1; i <= n; i++) printf "%s\n      \"%s%07d\": %s", (i > 1 ? "," : first), prefix, i, (value == "n" ? i : value)
  }'
}
envelope='{\n  "format_version": 0,\n  "result": {\n    "type_code": 0\n  },\n  "data": {'
mkdir -p "$out/FuzzNagiosJsonPath"
{
  printf "$envelope"'\n    "hostlist": {'
  wide '' host- 200000 2
  printf '\n    }\n  }\n}\n'
} > "$out/FuzzNagiosJsonPath/wide-hostlist.json"
{
  printf "$envelope"'\n    "servicelist": {\n    "web 01": {'
  wide '' 'Service ' 200000 16
  printf '\n    }\n    }\n  }\n}\n'
} > "$out/FuzzNagiosJsonPath/wide-servicelist.json"
{
  printf "$envelope"'\n    "programstatus": {'
  wide '' key_ 200000 n
  printf ',\n      "version": "4.4.6"\n    }\n  }\n}\n'
  printf '\n--\n{"data":{"hostlist":{"web 01":2}}}\n--\n{"data":{"servicelist":{"web 01":{"PING":2}}}}'
} > "$out/FuzzServerCheck/wide-programstatus.txt"
{
  printf '{"data":{"programstatus":{"version":"4.4.6"}}}\n--\n'
  printf "$envelope"'\n    "hostlist": {'
  wide '' host- 50000 2
  printf '\n    }\n  }\n}\n\n--\n{"data":{"servicelist":{"host-0000001":{"PING":2}}}}'
} > "$out/FuzzServerCheck/wide-hostlist.txt"
{
  printf '{"data":{"programstatus":{"version":"4.4.6"}}}\n--\n{"data":{"hostlist":{"web 01":2}}}\n--\n'
  cat "$out/FuzzNagiosJsonPath/wide-servicelist.json"
} > "$out/FuzzServerCheck/wide-servicelist.txt"
mkdir -p "$out/FuzzTemplateEvaluation"
{
  cat "$out/FuzzNagiosJsonPath/wide-servicelist.json"
  printf '\n--\n{"data":{"service":{"plugin_output":"OK - 1 ms"}}}'
} > "$out/FuzzTemplateEvaluation/wide-servicelist.txt"
