# What the scripts that start the tests' engines share (sourced). Each engine
# has a folder of its own holding:
#   command   the script that runs it in the foreground (its last line an exec)
#   port      the port it answers on at 127.0.0.1
#   health    the path that answers 2xx once it takes writes
# and, while it runs, engine.pid; its output goes to engine.log.

answers() {  # folder
  curl -s -f -o /dev/null -m 1 "http://127.0.0.1:$(cat "$1/port")$(cat "$1/health")"
}

run_engine() {  # folder
  bash "$1/command" >>"$1/engine.log" 2>&1 &
  echo $! >"$1/engine.pid"
  for _ in $(seq 1 100); do
    answers "$1" && return 0
    kill -0 "$(cat "$1/engine.pid")" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

stop_engine() {  # folder
  local pid
  pid=$(cat "$1/engine.pid" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  rm -f "$1/engine.pid"
}

# Starts an engine in folder at a free port: make_command folder port writes
# its command. Tries other ports while the one picked is taken.
start_engine() {  # folder health make_command
  local folder=$1 port
  mkdir -p "$folder"
  echo "$2" >"$folder/health"
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 20000))
    echo "$port" >"$folder/port"
    "$3" "$folder" "$port"
    run_engine "$folder" && return 0
    stop_engine "$folder"
  done
  echo "$(basename "$folder") did not start; its log:"
  cat "$folder/engine.log"
  return 1
}

# Stops and starts an engine when its folder gets a file "stop" or "start"
# (the file goes when done), until dir has a file "quit".
watch_engines() {  # dir
  while [ -d "$1" ] && [ ! -f "$1/quit" ]; do
    for folder in "$1"/*/; do
      folder=${folder%/}
      if [ -f "$folder/stop" ]; then stop_engine "$folder"; rm -f "$folder/stop"; fi
      if [ -f "$folder/start" ]; then run_engine "$folder"; rm -f "$folder/start"; fi
    done
    sleep 0.1
  done
}

start_watcher() {  # script dir
  setsid bash "$1" watch "$2" </dev/null >/dev/null 2>&1 &
  echo $! >"$2/watcher.pid"
}

stop_all() {  # dir
  touch "$1/quit"
  kill "$(cat "$1/watcher.pid" 2>/dev/null)" 2>/dev/null
  for folder in "$1"/*/; do
    stop_engine "${folder%/}"
  done
  rm -rf "$1"
}
