#!/usr/bin/env bash
# Starts a private Nagios 4 with its status CGI behind lighttpd (basic authentication) on
# 127.0.0.1, in the folder given as $1, as the calling user, with the fixed object configuration
# next to this script. Waits until every actively checked host and service has its first result,
# then writes $1/peer.env (NAGIOS_URL, NAGIOS_USER, NAGIOS_PASSWORD) for the tests.
# stop-nagios.sh ends both daemons again. Nothing of the system's own Nagios instance is used.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: start-nagios.sh <folder>}
user=nagiosadmin
password=${NAGIOS_TEST_PASSWORD:-s3cret}

nagios_bin=/usr/sbin/nagios4
cgi_dir=/usr/lib/cgi-bin/nagios4
lighttpd_bin=/usr/sbin/lighttpd
for f in "$nagios_bin" "$cgi_dir/statusjson.cgi" "$lighttpd_bin"; do
  [ -x "$f" ] || { echo "start-nagios: $f missing (run scripts/deps.sh)" >&2; exit 1; }
done
command -v htpasswd >/dev/null || { echo "start-nagios: htpasswd missing (apache2-utils)" >&2; exit 1; }

# A previous run in the same folder may still be up.
bash "$here/stop-nagios.sh" "$dir" 2>/dev/null || true
rm -rf "$dir"
mkdir -p "$dir"/var/rw "$dir"/var/spool/checkresults "$dir"/htdocs
dir=$(cd "$dir" && pwd)
chmod 0755 "$dir"

cat > "$dir/fixed-result" <<'SH'
#!/bin/sh
# Check command of the test Nagios: prints the given text and exits with the given code.
printf '%s\n' "$2"
exit "$1"
SH
chmod 0755 "$dir/fixed-result"

sed "s|@PEER_DIR@|$dir|g" "$here/objects.cfg" > "$dir/objects.cfg"

run_user=$(id -un)
run_group=$(id -gn)
cat > "$dir/nagios.cfg" <<CFG
log_file=$dir/var/nagios.log
cfg_file=$dir/objects.cfg
object_cache_file=$dir/var/objects.cache
precached_object_file=$dir/var/objects.precache
status_file=$dir/var/status.dat
status_update_interval=1
nagios_user=$run_user
nagios_group=$run_group
check_external_commands=1
command_file=$dir/var/rw/nagios.cmd
query_socket=$dir/var/rw/nagios.qh
lock_file=$dir/var/nagios.pid
temp_file=$dir/var/nagios.tmp
temp_path=$dir/var
check_result_path=$dir/var/spool/checkresults
check_result_reaper_frequency=1
retain_state_information=0
state_retention_file=$dir/var/retention.dat
use_syslog=0
log_initial_states=0
enable_notifications=0
enable_flap_detection=0
interval_length=60
max_service_check_spread=1
max_host_check_spread=1
execute_service_checks=1
execute_host_checks=1
check_for_updates=0
illegal_object_name_chars=\`~!\$^*|'"<>?,()
illegal_macro_output_chars=\`~\$&|'"<>
date_format=iso8601
CFG

cat > "$dir/cgi.cfg" <<CFG
main_config_file=$dir/nagios.cfg
physical_html_path=/usr/share/nagios4/htdocs
url_html_path=/nagios
use_authentication=1
use_pending_states=1
authorized_for_system_information=$user
authorized_for_configuration_information=$user
authorized_for_all_services=$user
authorized_for_all_hosts=$user
CFG

htpasswd -b -c -m "$dir/htpasswd" "$user" "$password" 2>/dev/null
htpasswd -b -m "$dir/htpasswd" viewer v1ewer 2>/dev/null

"$nagios_bin" -v "$dir/nagios.cfg" > "$dir/verify.log" 2>&1 || {
  echo "start-nagios: configuration rejected:" >&2; cat "$dir/verify.log" >&2; exit 1; }
"$nagios_bin" -d "$dir/nagios.cfg"

# lighttpd binds before it forks into the background, so a taken port fails here and the next
# one is tried.
port=0
for try in $(seq 1 40); do
  candidate=$(( 20000 + (RANDOM % 30000) ))
  cat > "$dir/lighttpd.conf" <<CFG
server.modules = ("mod_alias", "mod_auth", "mod_authn_file", "mod_cgi", "mod_setenv")
server.document-root = "$dir/htdocs"
server.bind = "127.0.0.1"
server.port = $candidate
server.pid-file = "$dir/lighttpd.pid"
server.errorlog = "$dir/lighttpd-error.log"
alias.url = ("/nagios/cgi-bin/" => "$cgi_dir/")
\$HTTP["url"] =~ "^/nagios/cgi-bin/" {
  cgi.assign = ("" => "")
}
auth.backend = "htpasswd"
auth.backend.htpasswd.userfile = "$dir/htpasswd"
auth.require = ("/nagios/" => ("method" => "basic", "realm" => "Nagios Access", "require" => "valid-user"))
setenv.add-environment = ("NAGIOS_CGI_CONFIG" => "$dir/cgi.cfg")
CFG
  if "$lighttpd_bin" -f "$dir/lighttpd.conf" 2>>"$dir/lighttpd-start.log"; then
    port=$candidate
    break
  fi
done
if [ "$port" = 0 ]; then
  echo "start-nagios: lighttpd did not start:" >&2; cat "$dir/lighttpd-start.log" "$dir/lighttpd-error.log" >&2 2>/dev/null
  exit 1
fi

# First results at once instead of after the check spread.
for i in $(seq 1 100); do [ -p "$dir/var/rw/nagios.cmd" ] && break; sleep 0.1; done
[ -p "$dir/var/rw/nagios.cmd" ] || { echo "start-nagios: nagios did not come up:" >&2; cat "$dir/var/nagios.log" >&2; exit 1; }
now=$(date +%s)
awk -v now="$now" '
  /^define host[[:space:]]*\{/    { kind = "host"; name = ""; desc = ""; passive = 0; tmpl = 0; next }
  /^define service[[:space:]]*\{/ { kind = "service"; name = ""; desc = ""; passive = 0; tmpl = 0; next }
  /^[[:space:]]*host_name[[:space:]]/           { sub(/^[[:space:]]*host_name[[:space:]]+/, ""); name = $0 }
  /^[[:space:]]*service_description[[:space:]]/ { sub(/^[[:space:]]*service_description[[:space:]]+/, ""); desc = $0 }
  /^[[:space:]]*active_checks_enabled[[:space:]]+0/ { passive = 1 }
  /^[[:space:]]*register[[:space:]]+0/          { tmpl = 1 }
  /^}/ {
    if (kind != "" && !tmpl && !passive && name != "") {
      if (kind == "host") printf "[%s] SCHEDULE_FORCED_HOST_CHECK;%s;%s\n", now, name, now
      else printf "[%s] SCHEDULE_FORCED_SVC_CHECK;%s;%s;%s\n", now, name, desc, now
    }
    kind = ""
  }' "$dir/objects.cfg" > "$dir/var/force.cmd"
cat "$dir/var/force.cmd" > "$dir/var/rw/nagios.cmd"

# Ready when every object but the one that is never checked has been checked.
objects=$(grep -c '^define \(host\|service\) {' "$dir/objects.cfg")
templates=$(grep -c '^[[:space:]]*register[[:space:]]\+0' "$dir/objects.cfg")
want=$(( objects - templates - 1 ))
for i in $(seq 1 300); do
  have=$(grep -c 'has_been_checked=1' "$dir/var/status.dat" 2>/dev/null || true)
  [ "${have:-0}" -ge "$want" ] && break
  sleep 0.1
done
if [ "${have:-0}" -lt "$want" ]; then
  echo "start-nagios: only $have of $want objects checked" >&2; cat "$dir/var/nagios.log" >&2; exit 1
fi

url="http://127.0.0.1:$port/nagios/"
cat > "$dir/peer.env" <<ENV
NAGIOS_URL=$url
NAGIOS_USER=$user
NAGIOS_PASSWORD=$password
ENV
echo "start-nagios: up at $url"
