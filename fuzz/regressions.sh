#!/usr/bin/env bash
# Writes the inputs that once crashed the console into $1/<target>/, for the fuzz run to replay
# before it fuzzes. They are made here rather than kept in the repository: a megabyte of
# brackets each.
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
