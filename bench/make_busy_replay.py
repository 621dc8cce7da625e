#!/usr/bin/env python3
"""Writes bench/busy_replay.txt: the title, the play press, taps by several pointers every few
frames, runs to their end, the name dialog answered and restarts.

Taps use pointers 1-9 only, which hit bubbles but never buttons (buttons see pointer 0), so the
scene flow stays under the script's control. Where each run ends depends on the game, so the
generator runs the simulator to find it and places the dialog answer and the restart press
after it. Run it again when the gameplay changes; the committed file is what bench/run uses.

usage: make_busy_replay.py SIM OUT [RUNS]
"""
import json
import os
import subprocess
import sys
import tempfile

SEED = 7
PLAY_PRESS = 200          # the title is up by then
TAP_EVERY = 3             # frames between volleys
POINTERS_PER_VOLLEY = 3
HOLD = 2                  # frames a finger stays down
RESTART_AFTER = 170       # frames from the end of a run to the restart press
DIALOG_AFTER = 90
TAIL = 240                # frames after the last run ends
RESTART = (239, 699)
PLAY = (240, 470)


class Lcg:
    def __init__(self, seed):
        self.s = seed

    def next(self):
        self.s = (self.s * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return self.s >> 33

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / float(1 << 31))


def taps(first, last):
    rng = Lcg(first * 977 + 13)
    out = []
    pointer = 1
    for f in range(first, last, TAP_EVERY):
        for _ in range(POINTERS_PER_VOLLEY):
            x = round(rng.uniform(20, 460))
            y = round(rng.uniform(120, 785))  # below the pause button
            out.append((f, f"press {x} {y} {pointer}"))
            out.append((f + HOLD, f"release {pointer}"))
            pointer = pointer % 9 + 1
    return out


def write(path, events, frames):
    events = sorted(events, key=lambda e: e[0])
    with open(path, "w") as f:
        f.write(f"seed {SEED}\n")
        f.write("# Busy replay for bench/run, written by bench/make_busy_replay.py: the title,\n")
        f.write("# the play press, volleys of taps by pointers 1-9, each run to its end, the name\n")
        f.write("# dialog answered, restarts.\n")
        f.write(f"# frames: {frames}\n")
        for frame, text in events:
            f.write(f"{text} (frame {frame})\n" if text.startswith("#") else f"{frame} {text}\n")


def run_ends(sim, script, frames):
    with tempfile.TemporaryDirectory() as d:
        trace = os.path.join(d, "t.jsonl")
        subprocess.run([sim, "--input", script, "--frames", str(frames), "--trace", trace], check=True)
        ends, dialogs = [], []
        had = False
        for line in open(trace):
            o = json.loads(line)
            has = o["counts"].get("game_over", 0) > 0
            if has and not had:
                ends.append(o["frame"])
            had = has
            if any('"op":"dialog"' in json.dumps(e, separators=(",", ":")) for e in o["events"]):
                dialogs.append(o["frame"])
        return ends, dialogs


def main():
    sim, out = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    base = [(PLAY_PRESS, f"press {PLAY[0]} {PLAY[1]} 0"), (PLAY_PRESS + 3, "release 0")]
    restarts = []
    limit = 40000
    while True:
        frames = limit
        events = base + restarts + taps(PLAY_PRESS + 15, frames)
        write(out, events, frames)
        ends, dialogs = run_ends(sim, out, frames)
        done = len(restarts) // 3
        if len(ends) < done + 1:
            sys.exit(f"run {done + 1} did not end within {limit} frames")
        end = ends[done]
        if done + 1 == runs:
            frames = end + TAIL
            write(out, base + restarts + taps(PLAY_PRESS + 15, frames), frames)
            print(f"{out}: {runs} runs, {frames} frames, runs ended at {ends[:runs]}")
            return
        if any(end <= d < end + DIALOG_AFTER for d in dialogs):
            restarts.append((end + DIALOG_AFTER, "dialog ok BENCH"))
        else:
            restarts.append((end + DIALOG_AFTER, "# no name dialog after this run"))
        restarts.append((end + RESTART_AFTER, f"press {RESTART[0]} {RESTART[1]} 0"))
        restarts.append((end + RESTART_AFTER + 3, "release 0"))


if __name__ == "__main__":
    main()
