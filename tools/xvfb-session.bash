# xvfb-session.bash: a virtual X server of our own and a watcher of its windows, for the
# measuring scripts in tools/ (sourced, not run). Needs `scripts/install-deps x11`.
#
#   xvfb_start WORKDIR     starts Xvfb on a free display with a screen of XVFB_SCREEN
#                          (1280x1024x24 unless given), exports DISPLAY and a private
#                          settings store, runtime and data folder under WORKDIR
#   watch_start            starts listening to the windows mapped on that display
#   watch_drain            forgets what was mapped so far (before starting a program)
#   wait_window NAME PID   waits until a window whose name contains NAME is mapped, while
#                          process PID lives; prints its id and the moment the map was seen
#                          (microseconds, as now_us gives them)
#   xvfb_stop              ends the watcher and the server
#
# The watcher is xev listening to the root window's children: the X server tells it of each
# window mapped, and the script sleeps in `read` until then. Nothing polls, so the waiting
# costs no CPU beside the program measured (asking xdotool again and again did, on 2 cores),
# and the moment a window shows is seen at once (`xdotool search --sync` looks only every
# 500 ms).

XVFB_PID=""
WATCH_PID=""
WATCH_FD=""

now_us() { echo $(( $(date +%s%N) / 1000 )); }

xvfb_start() {
    local work=$1
    mkdir -p "$work/config" "$work/run" "$work/data"
    chmod 700 "$work/run"
    exec {display_fd}>"$work/display"
    Xvfb -displayfd "$display_fd" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec {display_fd}>&-
    # Xvfb writes the display number once it accepts clients; inotify would be no simpler.
    local i
    for i in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    if [[ ! -s "$work/display" ]]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/run"
    export XDG_DATA_HOME="$work/data"
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    WATCH_FIFO="$work/windows.fifo"
}

watch_start() {
    rm -f "$WATCH_FIFO"
    mkfifo "$WATCH_FIFO"
    # Line-buffered, so that each event reaches the reader as it happens.
    stdbuf -oL xev -root -event substructure >"$WATCH_FIFO" 2>/dev/null &
    WATCH_PID=$!
    exec {WATCH_FD}<"$WATCH_FIFO"
    # Time for xev to connect and ask for the events before the first program starts.
    sleep 0.5
    watch_drain
}

# Reads whatever is waiting in the pipe; returns as soon as it is empty.
watch_drain() {
    local line
    while read -r -t 0.05 -u "$WATCH_FD" line; do :; done
    return 0
}

# The name of window $1 (_NET_WM_NAME, else WM_NAME), empty if it is gone.
window_name() { xdotool getwindowname "$1" 2>/dev/null || true; }

wait_window() {
    local name=$1 pid=$2 deadline line id shown=0 mapped=0
    deadline=$(( $(date +%s) + 30 ))
    while :; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended before its window \"$name\" showed" >&2
            return 1
        fi
        if (( $(date +%s) >= deadline )); then
            echo "no window \"$name\" after 30 s" >&2
            return 1
        fi
        # After a second without a window, look again whether the program still lives.
        read -r -t 1 -u "$WATCH_FD" line || continue
        if [[ $line == "MapNotify event"* ]]; then
            shown=$(now_us)
            mapped=1
            continue
        fi
        # The line after "MapNotify event" names the window: "event 0x..., window 0x..., ...".
        if (( mapped )) && [[ $line =~ window\ (0x[0-9a-f]+) ]]; then
            mapped=0
            id=$(( BASH_REMATCH[1] ))
            if [[ $(window_name "$id") == *"$name"* ]]; then
                echo "$id $shown"
                return 0
            fi
        fi
    done
}

xvfb_stop() {
    [[ -n "$WATCH_FD" ]] && exec {WATCH_FD}<&- || true
    [[ -n "$WATCH_PID" ]] && kill "$WATCH_PID" 2>/dev/null || true
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    WATCH_PID=""
    XVFB_PID=""
    WATCH_FD=""
}
