#!/bin/bash
# A private cupsd on 127.0.0.1 for the tests, isolated from any system CUPS.
#   cups-test-server.sh start ENVFILE [TEST_BACKENDS_DIR] [DRIVER_BACKENDS_DIR]
#   cups-test-server.sh stop ENVFILE
#   cups-test-server.sh restart ENVFILE   (the same server again: its folder, port,
#                                          queues and waiting jobs)
# Run by root, cupsd runs its filters and backends as lp (backends 0700 as root),
# as on a real system. Run by a user, it runs as that user, as CUPS's own test
# suite does: every file of the server is the user's, and so are its backends.
# start writes ENVFILE (shell "NAME=value" lines) that tests read: CUPS_SERVER,
# CUPS_SERVERROOT, CUPS_STATEDIR, HOME, OV_CUPS_DIR, OV_CUPS_PID.
# stop ends only the cupsd it started (by pid, checked against its own copy).
set -u

die() { echo "cups-test-server: $*" >&2; exit 1; }

free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

as_root() { [ "$(id -u)" = 0 ]; }

install_backend() {  # src dest-dir name mode
    if as_root; then install -o root -g root -m "$4" "$1" "$2/$3"; else install -m "$4" "$1" "$2/$3"; fi
}

start() {
    local envfile=$1 testbk=${2:-} drvbk=${3:-}
    [ -x /usr/sbin/cupsd ] || die "cupsd is not installed"
    [ -f "$envfile" ] && stop "$envfile"
    local dir
    dir=$(mktemp -d /tmp/ov-cupsd.XXXXXX) || die "mktemp failed"
    chmod 0755 "$dir"
    mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,run,log,lib/cups/backend,lib/cups/filter,sbin,home}
    mkdir -p "$dir/etc/ostrevane-fixtures/capture"
    if as_root; then
        chmod 0777 "$dir/etc/ostrevane-fixtures/capture"  # backends running as lp write here
        chown root:lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" "$dir/run"
        chmod 0775 "$dir/spool" "$dir/cache" "$dir/run"; chmod 1777 "$dir/spool/tmp"
    fi
    cp /usr/sbin/cupsd "$dir/sbin/cupsd"

    # ServerBin: links to the system's, without the backends that reach the network.
    local item
    for item in /usr/lib/cups/*; do
        case $(basename "$item") in
            backend|filter) ;;
            *) ln -s "$item" "$dir/lib/cups/$(basename "$item")" ;;
        esac
    done
    for item in /usr/lib/cups/filter/*; do ln -s "$item" "$dir/lib/cups/filter/"; done
    # A network backend the user may not run (lpd is root's alone: it binds a
    # reserved port) is stood in by the capture backend, so queues can still use it.
    for item in socket ipp ipps http https lpd; do
        if [ -x "/usr/lib/cups/backend/$item" ]; then
            ln -s "/usr/lib/cups/backend/$item" "$dir/lib/cups/backend/$item"
        elif [ -e "/usr/lib/cups/backend/$item" ] && [ -f "$testbk/capture" ]; then
            install_backend "$testbk/capture" "$dir/lib/cups/backend" "$item" 0755
        fi
    done
    if [ -n "$testbk" ] && [ -d "$testbk" ]; then
        for item in "$testbk"/*; do install_backend "$item" "$dir/lib/cups/backend" "$(basename "$item")" 0755; done
    fi
    if [ -n "$drvbk" ] && [ -d "$drvbk" ]; then
        for item in "$drvbk"/*; do install_backend "$item" "$dir/lib/cups/backend" "$(basename "$item")" 0755; done
    fi
    as_root && chown -R root:root "$dir/lib"

    local port
    port=$(free_port)
    cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/run
ServerBin $dir/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
CONF
    if as_root; then
        printf 'User lp\nGroup lp\nSystemGroup root\n' >>"$dir/etc/cups-files.conf"
    fi
    cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel info
MaxLogSize 0
Listen 127.0.0.1:$port
Browsing No
BrowseLocalProtocols none
WebInterface No
DirtyCleanInterval 0
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow localhost
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    launch "$dir" "$port" "$envfile"
}

# Starts the cupsd of dir on port, writes envfile and waits until it answers.
launch() {
    local dir=$1 port=$2 envfile=$3
    setsid "$dir/sbin/cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
        </dev/null >>"$dir/log/cupsd.out" 2>&1 &
    local pid=$!
    cat >"$envfile" <<ENV
CUPS_SERVER=127.0.0.1:$port
CUPS_SERVERROOT=$dir/etc
CUPS_STATEDIR=$dir/run
HOME=$dir/home
OV_CUPS_DIR=$dir
OV_CUPS_PID=$pid
ENV
    local i
    for i in $(seq 1 100); do
        if CUPS_SERVER=127.0.0.1:$port CUPS_SERVERROOT=$dir/etc CUPS_STATEDIR=$dir/run LC_ALL=C \
            lpstat -h "127.0.0.1:$port" -r </dev/null 2>/dev/null | grep -q "scheduler is running"; then
            echo "cups-test-server: cupsd $pid on 127.0.0.1:$port in $dir"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
    stop "$envfile"
    die "cupsd did not start"
}

# Ends the cupsd of envfile (only the one it started), leaving its folder.
halt() {
    local envfile=$1
    local dir pid
    dir=$(sed -n 's/^OV_CUPS_DIR=//p' "$envfile")
    pid=$(sed -n 's/^OV_CUPS_PID=//p' "$envfile")
    if [ -n "$pid" ] && [ -n "$dir" ] && [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$dir/sbin/cupsd" ]; then
        kill "$pid" 2>/dev/null
        local i
        for i in $(seq 1 50); do
            [ -d "/proc/$pid" ] || break
            [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = "Z" ] && break
            sleep 0.1
        done
        [ -d "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != "Z" ] && kill -9 "$pid" 2>/dev/null
    fi
    return 0
}

stop() {
    local envfile=$1
    [ -f "$envfile" ] || return 0
    local dir
    dir=$(sed -n 's/^OV_CUPS_DIR=//p' "$envfile")
    halt "$envfile"
    case "$dir" in
        /tmp/ov-cupsd.*) rm -rf "$dir" ;;
    esac
    rm -f "$envfile"
}

restart() {
    local envfile=$1
    [ -f "$envfile" ] || die "no server in $envfile"
    local dir server
    dir=$(sed -n 's/^OV_CUPS_DIR=//p' "$envfile")
    server=$(sed -n 's/^CUPS_SERVER=//p' "$envfile")
    case "$dir" in
        /tmp/ov-cupsd.*) [ -x "$dir/sbin/cupsd" ] || die "no server in $dir" ;;
        *) die "not a server of this script: $dir" ;;
    esac
    halt "$envfile"
    launch "$dir" "${server##*:}" "$envfile"
}

case "${1:-}" in
    start) shift; start "$@" ;;
    stop) shift; stop "$@" ;;
    restart) shift; restart "$@" ;;
    *) echo "usage: $0 start ENVFILE [TEST_BACKENDS] [DRIVER_BACKENDS] | stop ENVFILE | restart ENVFILE" >&2; exit 2 ;;
esac
