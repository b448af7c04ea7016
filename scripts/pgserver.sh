#!/usr/bin/env bash
# A private PostgreSQL server for the tests and the benchmarks.
#   pgserver.sh start DIR   initdb in DIR, start the server with its Unix socket in DIR
#                           (no TCP port), create the database "dorvel" and print its URL
#   pgserver.sh stop DIR    stop it (fast shutdown) and leave DIR for the caller to remove
# The server runs as an ordinary user: the caller when that is not root, else the
# system user "dorvelpg" (created here when missing), since the server refuses root.
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?DIR}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "pgserver: no hay servidor PostgreSQL instalado (paquete postgresql)" >&2
  exit 1
fi
as=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id dorvelpg >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin dorvelpg
  fi
  as=(runuser -u dorvelpg --)
fi
case "$cmd" in
start)
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown dorvelpg "$dir"; fi
  chmod 700 "$dir"
  "${as[@]}" "$bin/initdb" -D "$dir/data" -U dorvel --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # The owner "dorvel" comes in without a password; any other role needs its own
  # (the tests of wrong passwords make such roles).
  printf 'local all dorvel trust\nlocal all all scram-sha-256\n' >"$dir/data/pg_hba.conf"
  if [ "$(id -u)" -eq 0 ]; then chown dorvelpg "$dir/data/pg_hba.conf"; fi
  # The socket folder is the server's own; others reach it through its 0777 socket.
  chmod 711 "$dir"
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  "${as[@]}" "$bin/psql" -h "$dir" -U dorvel -d postgres -qAt -c "CREATE DATABASE dorvel" >/dev/null
  echo "postgresql://dorvel@/dorvel?host=$dir"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || true
  fi
  ;;
*)
  echo "pgserver: start|stop" >&2
  exit 2
  ;;
esac
