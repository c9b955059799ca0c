#!/usr/bin/env bash
# How far the draft on disk falls behind the screen while someone types steadily. Types into the running
# program one key every INTERVAL ms for SECONDS (through the paced typing hook of mailsift-hooked, the
# variant built with the tests and benchmarks), notes when each key reaches the screen (its log line) and
# when it first reaches draft.json (polled every 5 ms), and prints the largest and the median lag over
# all keys of all rounds, with how many writes were seen while the typing went on. The last keys reach
# the disk with the save after the pause that follows them; a key still missing 10 s after the typing
# ended counts with its lag until then, marked "at least".
#
#   bench/host/typing_lag.sh [path/to/mailsift-hooked] [ROUNDS] [SECONDS] [INTERVAL]
set -euo pipefail
program=${1:-build-test/host/mailsift-hooked}
rounds=${2:-3}
seconds=${3:-20}
interval=${4:-150}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/covenly-typing-lag.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$program" "$scratch" "$rounds" "$seconds" "$interval" <<'PY'
import json, os, re, signal, statistics, subprocess, sys, threading, time

program, scratch = sys.argv[1], sys.argv[2]
rounds, seconds, interval = int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
keys = int(seconds * 1000 / interval)
# The first text field is the agreement title (up to 160 characters), empty in a fresh data folder.
alphabet = "abcdefghijklmnopqrstuvwxyz "
text = "".join(alphabet[i % len(alphabet)] for i in range(keys))
key_line = re.compile(r"covenly\.host\.test: key (\d+) of \d+ sent")

def keys_on_disk(path):
    try:
        with open(path, encoding="utf-8") as f:
            title = json.load(f).get("agreementTitle", "")
    except (OSError, ValueError):
        return 0
    return len(title) if isinstance(title, str) and text.startswith(title) else 0

lags, open_ended, writes_while_typing = [], 0, []
for r in range(rounds):
    data = os.path.join(scratch, f"data-{r}")
    draft = os.path.join(data, "Brindle/Mailsift/covenly/draft.json")
    env = dict(os.environ, XDG_DATA_HOME=data, COVENLY_TYPE_TEXT=text,
               COVENLY_TYPE_INTERVAL_MS=str(interval))
    proc = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, text=True)
    shown = {}      # key number -> when it reached the screen
    typed = threading.Event()

    def read_log():
        for line in proc.stderr:
            now = time.monotonic()
            m = key_line.search(line)
            if m:
                shown[int(m.group(1))] = now
            elif "covenly.host.test: typed" in line:
                typed.set()
    reader = threading.Thread(target=read_log, daemon=True)
    reader.start()

    stored = {}     # key number -> when the disk first held it
    on_disk, writes = 0, 0
    deadline = time.monotonic() + seconds + 60
    ended = None
    while on_disk < keys and time.monotonic() < deadline:
        count = keys_on_disk(draft)
        if count > on_disk:
            now = time.monotonic()
            for k in range(on_disk + 1, count + 1):
                stored[k] = now
            on_disk = count
            if not typed.is_set():
                writes += 1
        if typed.is_set() and ended is None:
            ended = time.monotonic()
            deadline = ended + 10
        time.sleep(0.005)
    if ended is None:
        sys.exit("typing_lag: the program never finished typing")
    ended = time.monotonic()
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=60)
    reader.join(timeout=5)
    for k, at in shown.items():
        if k in stored:
            lags.append(stored[k] - at)
        else:
            lags.append(ended - at)
            open_ended += 1
    writes_while_typing.append(writes)

print(f"{rounds} rounds of {keys} keys, one every {interval} ms ({seconds:g} s)")
largest = max(lags)
prefix = "at least " if open_ended else ""
print(f"largest lag between the screen and draft.json: {prefix}{largest * 1000:.0f} ms")
print(f"median lag: {statistics.median(lags) * 1000:.0f} ms; keys not on disk 10 s after the typing: "
      f"{open_ended} of {len(lags)}")
print(f"writes seen while typing, per round: {writes_while_typing}")
PY
