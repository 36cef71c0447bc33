#!/usr/bin/python3
"""Every level of one pack won as a mouse player wins it: the windowed corvx on a private Xvfb display, the
pack opened from the strip, its first level from the grid, each level's scripted three-star solution
(tests/support/solutions) played through the host's pointer point by point as the script writes it (a press,
its moves one frame apart and its release: a wheel is turned with a continuous drag), "Next" on each results
box, and three stars for every level read from the save file. PACK counts from 1.

The run is stepped (frame N is game time N/60 s) and small (960x540, the 16:9 shape the levels are laid out
for), so that a level starts on a known frame: LEVEL_FROM_GRID frames after the tap on the grid and
LEVEL_AFTER_NEXT frames after the tap on "Next"; a solution's tick T is played on that frame plus SETTLE plus T.
Screenshots of the grid, of each level as it opens and of each results box, and the stars of each level
(stars.txt), stay in WORK.

Usage: PackSolutionsWindowRun.py CORVX CONTENT WORK PACK [SOURCE]
"""
import json
import os
import subprocess
import sys

from XvfbDisplay import PLAY, fail, private_folder, start_display, stop_display, stepped, strip_tap_frame, strip_to_pack

corvx, content, work, pack = sys.argv[1:5]
pack = int(pack)
source = sys.argv[5] if len(sys.argv) > 5 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
solutions = os.path.join(source, "tests", "support", "solutions")

SIZE = (960, 540)
# Frames from the tap on a level's grid button, and from the tap on "Next", to the level's first tick: the
# loading screen, and the next level built at once, on a stepped run.
LEVEL_FROM_GRID = 53
LEVEL_AFTER_NEXT = 7
# Each solution is played this many ticks after its level started, once the candy hangs still, as a player
# plays it (the level tests check that every solution wins so): a level whose pictures are not loaded yet
# goes through the loading screen after "Next" and starts a few frames later than one that is built at once.
SETTLE = 300
# Frames from a level's last scripted tick to the tap on "Next": the win's report, the box closing over the
# level and the results box opening (every level's box is open 150 frames after its script's end; the rest
# is margin).
RESULTS_OPEN = 240
# Frames from a level's first tick to its opening screenshot: the prompts have faded in.
PROMPTS_SHOWN = 90
NEXT = "0.773,0.796"

packs = json.load(open(os.path.join(content, "qvroriginal_packs.json")))["packs"]
count = packs[pack - 1]["levelCount"]
binary, saves = private_folder(corvx, content, work)


def store_opened_pack(index):
    """Two stars on every level of each pack before pack INDEX (counted from 0) and that pack opened when the
    player last saw the strip. Pack 1 gets a score on the last pack's first level: nothing of its own, and the
    intro movie (shown until the first level of pack 1 has a score) still plays."""
    earlier = {f"UNLOCKED_{index}_0": True}
    for p in range(index):
        for level in range(packs[p]["levelCount"]):
            earlier.update({f"STARS_{p}_{level}": 2, f"SCORE_{p}_{level}": 3000, f"UNLOCKED_{p}_{level}": True})
    with open(os.path.join(saves, "qvrsave_slot00.json"), "w") as f:
        json.dump(earlier, f, sort_keys=True, separators=(",", ":"))


def opening(index):
    """The scripted input from the start to the tap on the pack's first level; answers it and that tap's frame."""
    if index == 0:
        # Play, the four-second intro movie, pack 1 in the middle of the strip, its grid.
        return ["--sdl-tap", f"{PLAY}:0.5,0.67", "--sdl-tap", f"{PLAY + 400}:0.5,0.5",
                "--sdl-tap", f"{PLAY + 600}:0.362,0.290"], PLAY + 600
    grid = strip_tap_frame(index) + 150
    first = "0.362,0.403" if packs[index]["levelCount"] <= 6 else "0.362,0.300"
    return strip_to_pack(index) + ["--sdl-tap", f"{grid}:{first}"], grid


def fraction(point):
    """A level point (the level file's units, 853 x 480 on the 2560 x 1440 design) as window fractions."""
    return f"{point[0] * 3 / 2560:.5f},{point[1] * 3 / 1440:.5f}"


def pointer_events(solution):
    """The solution's input as (tick, kind, point) with kinds down, move and up, as the test harness plays it:
    a swipe presses at its tick, moves MOVES times one tick apart along its line and releases the tick after;
    a tap presses and releases a tick later."""
    events = []
    for step in solution["input"]:
        tick = step["tick"]
        if "swipe" in step:
            (x0, y0), (x1, y1) = step["swipe"]
            moves = max(step.get("moves", 4), 1)
            events.append((tick, "down", (x0, y0)))
            for i in range(1, moves + 1):
                events.append((tick + i, "move", (x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves)))
            events.append((tick + moves + 1, "up", (x1, y1)))
        elif "tap" in step:
            events += [(tick, "down", tuple(step["tap"])), (tick + 1, "up", tuple(step["tap"]))]
        else:
            for kind in ("down", "move", "up"):
                if kind in step:
                    events.append((tick, kind, tuple(step[kind])))
    events.sort(key=lambda e: e[0])
    return events


def drags(events, start):
    """The events as --sdl-drag values on frame START + tick: one drag from each press to its release, a
    point a frame (a frame without a move repeats the last point)."""
    values, points, first = [], [], None
    for tick, kind, point in events:
        if kind == "down":
            points, first = [point], tick
        elif first is not None:
            while first + len(points) < tick:
                points.append(points[-1])
            if kind == "move":
                points.append(point)
            else:
                values.append(f"{start + first}:" + ",".join(fraction(p) for p in points))
                first = None
    return values


store_opened_pack(pack - 1)
args, grid = opening(pack - 1)
args = ["--renderer", "software", "--sdl-resize", f"1:{SIZE[0]}x{SIZE[1]}"] + args
start = grid + LEVEL_FROM_GRID
shots = [(grid - 10, "grid.png")]
for level in range(1, count + 1):
    solution = json.load(open(os.path.join(solutions, f"{pack}_{level}.json")))
    # The level as it opens, its prompts faded in, over its own pack's backdrop.
    shots.append((start + PROMPTS_SHOWN, f"start-{pack}_{level}.png"))
    for value in drags(pointer_events(solution), start + SETTLE):
        args += ["--sdl-drag", value]
    results = start + SETTLE + solution.get("ticks", 1200) + RESULTS_OPEN
    shots.append((results - 5, f"results-{pack}_{level}.png"))
    if level < count:
        args += ["--sdl-tap", f"{results}:{NEXT}"]
        start = results + LEVEL_AFTER_NEXT
frames = results + 10
args = ["--sdl-frames", str(frames)] + args
for frame, name in shots:
    args += ["--sdl-shot", f"{frame}:{os.path.join(work, name)}"]

server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)
try:
    done = subprocess.run([binary] + stepped(args), cwd=work, env=env, capture_output=True, text=True,
                          timeout=1500)
    lines = done.stdout.splitlines(keepends=True)
    last = lines[-1] if lines else ""
    if done.returncode != 0 or not last.startswith(f"[sdl] presented {frames} frames"):
        fail(f"exit {done.returncode}, standard output '{last}'\n{done.stdout + done.stderr}")
    slot = json.load(open(os.path.join(saves, "qvrsave_slot00.json")))
    stars = {f"{pack}-{level + 1}": slot.get(f"STARS_{pack - 1}_{level}", 0) for level in range(count)}
    with open(os.path.join(work, "stars.txt"), "w") as f:
        f.write(" ".join(f"{name}:{value}" for name, value in stars.items()) + "\n")
    missing = [name for name, value in stars.items() if value != 3]
    if missing:
        fail(f"not won with three stars through the window: {', '.join(missing)}")
finally:
    stop_display(server)
    server.wait()
print("ok")
