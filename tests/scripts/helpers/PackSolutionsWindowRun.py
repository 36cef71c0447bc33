#!/usr/bin/python3
"""Every level of one pack won as a mouse player wins it: the windowed corvx on a private Xvfb display, the
pack opened from the strip, its first level from the grid, each level's scripted three-star solution
(tests/support/solutions) played through the host's pointer point by point as the script writes it (a press,
its moves one frame apart and its release: a wheel is turned with a continuous drag), "Next" on each results
box, and three stars for every level read from the save file, each level open and the earlier packs' progress
kept as it was. PACK counts from 1. After the last pack with levels, "Next" on its last box starts the outro,
Escape skips it, and the strip must show the game-finished popup as the movie's own end does.

The player has two stars on every level of the packs before PACK. Packs 3 to 7 open by those stars when the
strip shows them (the earliest levels get a third star while that is short of the price); packs 2 and 8 to
12 were already opened when the player last saw the strip.

The run is stepped (frame N is game time N/60 s) and small (960x540, the 16:9 shape the levels are laid out
for), so that a level starts on a known frame: LEVEL_FROM_GRID frames after the tap on the grid and
LEVEL_AFTER_NEXT frames after the tap on "Next"; a solution's tick T is played on that frame plus SETTLE plus T.
Screenshots of the main menu, the strip, the grid, each level as it opens and each results box, and the
stars of each level (stars.txt), stay in WORK, checked where a spot is known: Play on the menu, pack 1's box
in the middle of the strip as it opens, the chosen pack's box there before its tap, an open button on the
grid, the middle star and the ribbon on every results box. A level with a mechanism of its own is also shot
at given ticks of its solution and checked for what it shows then (level_spots).

Usage: PackSolutionsWindowRun.py CORVX CONTENT WORK PACK [SOURCE]
"""
import json
import os
import subprocess
import sys

import xml.etree.ElementTree as ET

from XvfbDisplay import (PLAY, box_holds, fail, private_folder, probe, start_display, stop_display, stepped,
                         strip_tap_frame, strip_to_pack)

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
# Spots on the menus and the results box as fractions of the window, with the colour each must have (within
# 30 a channel, on the spot or within SPOT pixels of it): Play on the main menu, the middle star and the
# purple ribbon on every results box.
SPOT = 4
PLAY_BUTTON = ((0.5, 0.6528), (145, 199, 115))
RESULTS = [((0.5, 0.2014), (255, 226, 135)), ((0.5, 0.4417), (120, 80, 180))]
# After the last pack's last level, frames from the tap on "Next" to Escape: the four-second outro (from about
# frame 70 to 310 after the tap) is playing, Mimbo's orange in the middle of the picture. POPUP_OPEN frames
# later the game-finished popup has grown in: its cream panel in the middle and its green OK button.
OUTRO_SKIP = 150
POPUP_OPEN = 80
OUTRO_SPOT, OUTRO_MONSTER = (0.5, 0.5), (239, 122, 71)
FINISHED_POPUP = [((0.5, 0.5), (255, 236, 196)), ((0.5, 0.75), (145, 199, 115))]
# The box of each pack whose colour is known, in the middle of the strip just before its tap.
PACK_BOX = {1: (236, 120, 90), 3: (150, 110, 200), 7: (250, 210, 120)}
# Grid spots (besides the level buttons' cream) of the packs that have them: the open button of level 1 and
# pack 3's purple board.
OPEN_BUTTON = (236, 196, 132)
GRID_SPOTS = {3: [((0.3828, 0.4167), OPEN_BUTTON), ((0.7813, 0.8056), (158, 122, 204))],
              6: [((0.3828, 0.2986), OPEN_BUTTON)], 7: [((0.3828, 0.4167), OPEN_BUTTON)],
              8: [((0.3828, 0.4167), OPEN_BUTTON)]}


def objects(name):
    """The objects layer of level NAME ("1_7")."""
    return ET.parse(os.path.join(content, "maps", f"{name}.xml")).getroot().find("./layer[@name='objects']")


def at(element):
    """An object's place in level units."""
    return float(element.get("x")), float(element.get("y"))


def around(x, y, r):
    """The box of R level units round (X, Y)."""
    return (x - r, y - r, x + r, y + r)


def level_spots(name):
    """What level NAME shows at given ticks of its solution (counted from its first scripted tick: the candy
    hangs still before it), as (tick, what, [(colour class, box in level units) or (fraction spot, colour),
    ...]); an empty list for a level without one. A box prefixed "no " must not hold the colour."""
    o = objects(name)
    if name == "1_7":
        # The gun (tapped on tick 60) shoots its rope down to the left toward the candy; none runs there before.
        gx, gy = at(o.findall("grab")[1])
        shot = ("rope", (gx - 130, gy + 25, gx - 20, gy + 130))
        return [(50, "gun-before", [("no " + shot[0], shot[1])]), (160, "gun-shot", [shot])]
    if name == "2_7":
        # Each half hangs below its anchor; once both outer ropes are cut (ticks 60 and 65) they swing together
        # and the merged candy hangs in the middle.
        return [(50, "halves", [("candy", around(292, 205, 16)), ("candy", around(558, 205, 16))]),
                (245, "merged", [("candy", around(425, 255, 16))])]
    if name == "3_1":
        # The rope hangs from its anchor to the candy under the monster; the bubble waits below the stars.
        (gx, gy), (_, cy), (mx, my) = at(o.find("grab")), at(o.find("candy")), at(o.find("target"))
        sx, sy = at(o.find("star"))
        return [(0, "hanging", [("monster", around(mx, my, 13)), ("rope", (gx - 4, gy + 7, gx + 4, cy - 7)),
                                ("star", around(sx, sy, 8))])]
    if name == "5_1":
        # The candy hangs between its two anchors on stretched ropes, the monster waits at the top; after the
        # tap on the gravity switch (tick 60) the candy rests above its anchors' line (level y 300).
        (cx, cy), (mx, my) = at(o.find("candy")), at(o.find("target"))
        return [(50, "hanging", [("candy", (cx - 16, cy - 20, cx + 16, cy + 73)), ("monster", around(mx, my, 20))]),
                (240, "gravity-turned", [("candy", (cx - 16, 140, cx + 16, 290))])]
    if name == "6_1":
        (mx, my), (sx, sy) = at(o.find("target")), at(o.find("star"))
        return [(0, "hanging", [("monster", around(mx, my, 20)), ("star", around(sx, sy, 8))])]
    if name == "7_1":
        # The rope hangs from its anchor to the candy; the monster waits under the exit hat.
        (gx, gy), (_, cy), (mx, my) = at(o.find("grab")), at(o.find("candy")), at(o.find("target"))
        return [(0, "hanging", [("monster", around(mx, my, 13)), ("rope", (gx - 4, gy + 7, gx + 4, cy - 7))])]
    if name == "8_1":
        # The candy hangs still under its anchor on its stretched rope, right of the pump (tapped on tick 60).
        return [(50, "hanging", [("candy", around(300, 235, 16))])]
    if name == "9_3":
        # The candy hangs between its two ropes, lower and to the right of its place in the file: the ropes
        # stretch.
        cx, cy = at(o.find("candy"))
        return [(98, "hanging", [("candy", (cx, cy + 13, cx + 33, cy + 53))])]
    if name == "10_1":
        # The candy hangs under its anchor (a little lower on its stretched rope), the monster waits.
        (cx, cy), (mx, my) = at(o.find("candy")), at(o.find("target"))
        return [(0, "hanging", [("candy", (cx - 16, cy - 16, cx + 16, cy + 27)), ("monster", around(mx, my, 20))])]
    if name == "11_1":
        # Cut on tick 10, the candy lies in the claw at the arm's end, right of the joint; the tap on the joint
        # (tick 90) turns the arm down and the candy hangs over the monster until the claw lets go (tick 150).
        hand = o.find("hand")
        hx, hy = at(hand)
        reach = float(hand.get("segment1Length")) + 20  # the claw holds the candy a little beyond the arm's end
        return [(85, "caught", [("candy", around(hx + reach, hy, 27))]),
                (145, "turned", [("candy", around(hx, hy + reach, 27))])]
    if name == "12_1":
        mx, my = at(o.find("target"))
        return [(0, "hanging", [("monster", around(mx, my, 20))])]
    return []

packs = json.load(open(os.path.join(content, "qvroriginal_packs.json")))["packs"]
count = packs[pack - 1]["levelCount"]
last_pack = pack == max(i + 1 for i, p in enumerate(packs) if p["levelCount"] > 0)
binary, saves = private_folder(corvx, content, work)


def store_earlier_progress(index):
    """Two stars on every level of each pack before pack INDEX (counted from 0). Packs 3 to 7 (INDEX 2 to 6) are
    opened by those stars when the strip shows them, the earliest levels topped up to a third star while the
    total is short of the pack's price; any other pack is stored as opened when the player last saw the
    strip (pack 1's first level is always open, and it has no score: the intro movie still plays). Answers
    what was stored."""
    earlier, total = {}, 0
    for p in range(index):
        for level in range(packs[p]["levelCount"]):
            earlier.update({f"STARS_{p}_{level}": 2, f"SCORE_{p}_{level}": 3000, f"UNLOCKED_{p}_{level}": True})
            total += 2
    if 2 <= index <= 6:
        for key in sorted(k for k in earlier if k.startswith("STARS_")):
            if total >= packs[index]["unlockStars"]:
                break
            earlier[key], total = 3, total + 1
    else:
        earlier[f"UNLOCKED_{index}_0"] = True
    with open(os.path.join(saves, "qvrsave_slot00.json"), "w") as f:
        json.dump(earlier, f, sort_keys=True, separators=(",", ":"))
    return earlier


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


earlier = store_earlier_progress(pack - 1)
args, grid = opening(pack - 1)
args = ["--renderer", "software", "--sdl-resize", f"1:{SIZE[0]}x{SIZE[1]}"] + args
start = grid + LEVEL_FROM_GRID
# (frame, picture, [spots]): a spot is (fraction spot, colour) or (colour class, box in level units).
shots = [(PLAY - 10, "main-menu.png", [PLAY_BUTTON]), (grid - 10, "grid.png", GRID_SPOTS.get(pack, []))]
# The strip opens on pack 1 (after the intro movie, for a player of pack 1); the chosen pack is then in its
# middle before the tap.
middle = (0.4063, 0.6944)
if pack > 1:
    shots.append((PLAY + 150, "strip-opened.png", [(middle, PACK_BOX[1])]))
strip = grid - 150 if pack > 1 else PLAY + 390
shots.append((strip, "strip.png", [(middle, PACK_BOX[pack])] if pack in PACK_BOX else []))
for level in range(1, count + 1):
    name = f"{pack}_{level}"
    solution = json.load(open(os.path.join(solutions, f"{name}.json")))
    # The level as it opens, its prompts faded in, over its own pack's backdrop.
    shots.append((start + PROMPTS_SHOWN, f"start-{name}.png", []))
    for tick, what, spots in level_spots(name):
        shots.append((start + SETTLE + tick, f"tick-{name}-{tick}-{what}.png", spots))
    for value in drags(pointer_events(solution), start + SETTLE):
        args += ["--sdl-drag", value]
    results = start + SETTLE + solution.get("ticks", 1200) + RESULTS_OPEN
    shots.append((results - 5, f"results-{name}.png", RESULTS))
    if level < count:
        args += ["--sdl-tap", f"{results}:{NEXT}"]
        start = results + LEVEL_AFTER_NEXT
frames = results + 10
if last_pack:
    # "Next" on the last level's box: the menu opens on the outro, Escape skips it, and the skip ends as the
    # movie's own end does, on the strip with the game-finished popup; the movie itself would still run then.
    args += ["--sdl-tap", f"{results}:{NEXT}", "--sdl-key", f"{results + OUTRO_SKIP}:Escape"]
    shots += [(results + OUTRO_SKIP - 5, "outro.png", [(OUTRO_SPOT, OUTRO_MONSTER)]),
              (results + OUTRO_SKIP + POPUP_OPEN, "outro-skipped.png", FINISHED_POPUP)]
    frames = results + OUTRO_SKIP + POPUP_OPEN + 10
args = ["--sdl-frames", str(frames)] + args
for frame, picture, _ in shots:
    args += ["--sdl-shot", f"{frame}:{os.path.join(work, picture)}"]


def check_shot(frame, picture, spots):
    """Fails unless each spot of the screenshot holds what it must."""
    image = probe(os.path.join(work, picture))
    scale = 3 * SIZE[0] / 2560  # level units to window pixels
    for where, want in spots:
        if isinstance(where, str):
            kind, present = (where[3:], False) if where.startswith("no ") else (where, True)
            if box_holds(image, kind, *(v * scale for v in want)) != present:
                fail(f"{picture} (frame {frame}): {'no' if present else 'a'} {kind} colour in level box {want}")
            continue
        # A snowflake or a sparkle drifting over the spot may hide a few pixels of it.
        x, y = round(where[0] * SIZE[0]), round(where[1] * SIZE[1])
        near = [image.getpixel((x + dx, y + dy))[:3] for dx in range(-SPOT, SPOT + 1) for dy in range(-SPOT, SPOT + 1)]
        if not any(all(abs(a - b) <= 30 for a, b in zip(got, want)) for got in near):
            fail(f"{picture} (frame {frame}): pixel {(x, y)} is {near[len(near) // 2]}, expected about {want} "
                 f"there or within {SPOT} pixels")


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
    # Each level open with a score of at least its stars' 3000, and the earlier packs as they were.
    short = [f"{pack}-{level + 1}" for level in range(count)
             if slot.get(f"UNLOCKED_{pack - 1}_{level}") is not True or slot.get(f"SCORE_{pack - 1}_{level}", 0) < 3000]
    if short:
        fail(f"not stored as open with a score of 3000 or more: {', '.join(short)}")
    kept = {key: slot.get(key) for key in earlier if not key.endswith(f"_{pack - 1}_0")}
    if kept != {key: value for key, value in earlier.items() if not key.endswith(f"_{pack - 1}_0")}:
        fail(f"the earlier progress changed: {kept}")
    for frame, picture, spots in shots:
        check_shot(frame, picture, spots)
finally:
    stop_display(server)
    server.wait()
print("ok")
