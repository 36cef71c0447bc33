#!/usr/bin/python3
"""Runs the windowed corvx on a private Xvfb display from a private folder (a hard link of corvx beside a
link to the content, so that its save folder and logs are its own) and checks one behaviour. MODE:
  screenshot - the third frame is written as a PNG of the window's size, the summary line names the screen;
               the first frame is the loading screen's bar, drawn without waiting for the splash's picture
  lose       - an injected loss at frame 2 is recovered on a new device and the run goes on to its limit
  abandon    - five losses without a presented frame give up with the message and end normally
  marker     - a kind named in renderer.txt is skipped once, and the marker is empty after the start
  autopick   - on Xvfb OpenGL is Mesa's llvmpipe: the automatic choice passes it over for the game's own
               drawing with one line naming the driver, and --renderer opengl still gets OpenGL
  fallback   - on Xvfb, with the game's own drawing made to fail its check (--sdl-fail-check software), the
               automatic choice falls back to the OpenGL it put behind it, with one line naming the driver
  disczero   - a level of a disc of size 0 and one without a size: each is drawn at its smallest scales (the
               record's halves at 0.4, no label or glare) and turns under a finger dragged round its hub,
               its handles with it
  sigterm    - SIGTERM ends the run normally: summary line, exit 0, preferences written
  level      - the first level drawn after 120 frames: rope, candy, stars and monster where the level puts them
  journey    - taps and a swipe from the main menu through pack 1 and level 1 to the won level's results box,
               a screenshot of every step kept in WORK
  gridlevel  - a player with six levels of pack 1 won taps the seventh, in the grid's third row: 1_7 starts
  nopacks    - a content folder without its pack files: a message naming the file, exit 66, no crash
  drivers    - a level frame drawn by "software" and by "opengl" matches the committed reference and the
               other driver's within a small difference
  mutepeer   - a rich-presence peer that accepts and never answers: the summary line is still the last line
  broken     - a broken picture, atlas, pack list or picture size list ends a windowed and a headless run
               with the message naming the file and exit 66, never an abort or the crash dialog
  skins      - taps from the main menu's candy through every tab of the skin selection choose the purple heart
               and the pirate; the next level shows both; a screenshot of every tab stays in WORK
  trace      - a frame shot while a swipe crosses the level shows the swipe's trail along its path
  clickcut   - with click-to-cut chosen, one click on the rope cuts it and the candy falls
  water      - level 6_3 in a 1600x600 window: the water reaches both edges of the window and its tiles join
               without the seams the room would show through, across and down the water body
  ants       - level 10_1: every ant on the trail's long straight walks head first (its feelers lead)
  freeze     - level 12_2, time frozen by a tap on the switch: the translucent edge of the freeze overlay
               leaves the monster's feet at the bottom of the window showing
  sameunderload - level 2_7 with a naive swipe, stepped, alone and beside a busy loop on each processor: the
               level's first tick, every touch's tick and the candy's path tick by tick are the same
  rocket     - level 6_1, the rope cut so the candy drops onto the rocket: while it flies, its sparks and
               smoke trail behind it and none lie ahead
  pausedim   - levels 8_1 and 6_1 paused by the pause button: the pump, the rocket, the candy and the prompt
               lie under the pause shade with the rest of the level
  winter     - January's day, levels 8_1 and 1_1 in both menu looks at 1280x720 and 1920x1080: the monster
               stands on its winter support and wears the winter hat on its head
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

from XvfbDisplay import COLOURS, PLAY, box_holds, fail, private_folder, probe, start_display, stop_display, stepped

corvx, content, work, mode = sys.argv[1:5]
SIZE = (1280, 720)  # the window on a 1920x1080 desktop


# Without its pack files (nopacks): the pack list and the default pack file it falls back to are left out.
binary, saves = private_folder(corvx, content, work,
                               ("packlist.json", "qvroriginal_packs.json") if mode == "nopacks" else ())
if mode == "broken":
    os.remove(os.path.join(work, "content"))  # each case builds its own content folder
marker = os.path.join(saves, "renderer.txt")

server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)


def run(args, timeout=120):
    done = subprocess.run([binary] + stepped(args), cwd=work, env=env, capture_output=True, text=True,
                          timeout=timeout)
    return done.returncode, summary(done.stdout), done.stdout + done.stderr


# Log lines below error level share standard output with the summary line, which comes last.
def summary(out):
    lines = out.splitlines(keepends=True)
    return lines[-1] if lines else ""


def expect_in(text, piece, what):
    if piece not in text:
        fail(f"{what} lacks '{piece}':\n{text}")


def play_steps(steps, inputs, extra_shots=()):
    """Runs a scripted session that ends in a level: `inputs` are the scripted options, each step (frame of
    the screenshot, its name, spots) is written to WORK and its spots checked: a pixel ((x, y), colour within
    30 a channel) or a colour class in a box ("kind", (x0, y0, x1, y1)). The last step is the final frame."""
    args = ["--renderer", "software", "--sdl-frames", str(steps[-1][0])] + list(inputs)
    args += ["--sdl-screenshot", os.path.join(work, steps[-1][1])]
    for frame, name, _ in list(steps[:-1]) + [(f, n, None) for f, n in extra_shots]:
        args += ["--sdl-shot", f"{frame}:{os.path.join(work, name)}"]
    code, out, err = run(args, timeout=840)
    if code != 0 or out != f"[sdl] presented {steps[-1][0]} frames; active controller = game\n":
        fail(f"exit {code}, standard output '{out}'\n{err}")
    for frame, name, spots in steps:
        image = probe(os.path.join(work, name))
        for where, want in spots:
            if isinstance(where, str):
                if not box_holds(image, where, *want):
                    fail(f"{name} (frame {frame}): no {where} colour in {want}")
                continue
            got = image.getpixel(where)[:3]
            if any(abs(a - b) > 30 for a, b in zip(got, want)):
                fail(f"{name} (frame {frame}): pixel {where} is {got}, expected about {want}")


def play_level(level, frames, args, timeout=240):
    """Runs maps/LEVEL windowed for FRAMES frames with the scripted input ARGS; fails unless it ends normally
    on the game screen."""
    code, out, err = run(["--renderer", "software", "--level", f"maps/{level}", "--sdl-frames", str(frames)] + args,
                         timeout=timeout)
    if code != 0 or out != f"[sdl] presented {frames} frames; active controller = game\n":
        fail(f"exit {code}, standard output '{out}'\n{err}")


def level_objects(path):
    """The level's rope anchor, candy, stars and monster in window pixels: level units times 3 give the
    2560x1440 design, which the 1280x720 window shows at half size (the map's offsets are 0)."""
    import xml.etree.ElementTree as ET
    scale = 3 * SIZE[0] / 2560
    objects = ET.parse(path).getroot().find("./layer[@name='objects']")
    at = lambda e: (float(e.get("x")) * scale, float(e.get("y")) * scale)
    grab = objects.find("grab")
    return {"grab": at(grab), "length": float(grab.get("length")) * scale, "candy": at(objects.find("candy")),
            "stars": [at(e) for e in objects.findall("star")], "monster": at(objects.find("target"))}


def frac(x, y):
    """A level point (the XML's units) as the fractions of the 1280x720 window a tap or swipe takes."""
    return f"{x * 3 / 2560:.4f},{y * 3 / 1440:.4f}"


def shoot_level(level, frames, shots, args=()):
    """Runs maps/LEVEL for FRAMES frames with the extra ARGS, writing each frame of SHOTS to WORK as
    <frame>.png; answers the pictures by frame."""
    play_level(level, frames, list(args) + [a for f in shots for a in ("--sdl-shot", f"{f}:{os.path.join(work, f'{f}.png')}")])
    return {f: probe(os.path.join(work, f"{f}.png")).convert("RGB") for f in shots}


def ink(pixel):
    """The ants' dark ink, its thin feelers and legs included, against the light wall."""
    r, g, b = pixel[:3]
    return (r + g + b) / 3 < 160 and abs(r - b) < 50


def ant_heads(image, y0, y1, x0, x1, skip):
    """For each whole ant in the band (a run of columns holding ink, gaps of up to two columns bridged, away
    from the band's ends and the SKIP ranges), whether its topmost ink (the feelers' tips, raised at the
    head) lies right of the ant's middle."""
    outside = lambda x: not x0 <= x < x1 or any(a <= x <= b for a, b in skip)
    columns = [[] if outside(x) else [y for y in range(y0, y1) if ink(image.getpixel((x, y)))] for x in range(x0, x1)]
    ants, run, gap = [], [], 0
    for offset, ys in enumerate(columns + [[]] * 3):
        if ys:
            run.append((x0 + offset, ys))
            gap = 0
            continue
        gap += 1
        if gap <= 2 and run:
            continue
        if run and 14 <= run[-1][0] - run[0][0] + 1 <= 70 and not outside(run[0][0] - 1) and \
                not outside(run[-1][0] + 1):
            top = min(min(ys) for _, ys in run)
            tips = [x for x, ys in run if min(ys) == top]
            ants.append(sum(tips) / len(tips) > (run[0][0] + run[-1][0]) / 2)
        run = []
    return ants


TRAIL = lambda r, g, b: r > 240 and g > 240 and b > 228  # the sparks' and the smoke's bright white on the wall
FEET = lambda r, g, b: r > 170 and 70 < g < 130 and b < 90 and r - g > 80  # the monster's dark orange feet


try:
    if mode == "screenshot":
        shot, first = os.path.join(work, "f.png"), os.path.join(work, "first.png")
        code, out, err = run(["--renderer", "software", "--sdl-frames", "3", "--sdl-screenshot", shot,
                              "--sdl-shot", "1:" + first, "--log-level", "debug"])
        if code != 0 or out != "[sdl] presented 3 frames; active controller = startup\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        image = probe(shot)
        if image.size != SIZE:
            fail(f"screenshot of {image.size}, the window is {SIZE}")
        # The start-up screen's white page fills the frame from edge to edge.
        for x, y in [(0, 0), (1279, 0), (1279, 719), (0, 719)]:
            if image.getpixel((x, y)) != (255, 255, 255, 255):
                fail(f"pixel {(x, y)} is {image.getpixel((x, y))}")
        expect_in(err, "Sdl.Host Renderer Software, audio ", "the log")
        expect_in(err, "Sdl.Host First frame after", "the log")
        # The very first frame is the loading screen: the white page with the loader bar's red cap above
        # the middle; and it waited only for the bar, not for the splash's large picture loaded behind it.
        image = probe(first)
        if image.getpixel((0, 0)) != (255, 255, 255, 255):
            fail(f"the first frame's corner is {image.getpixel((0, 0))}")
        if not any((lambda r, g, b, a: r > 180 and g < 110 and b < 110)(*image.getpixel((640, y)))
                   for y in range(300, 340)):
            fail("the first frame shows no loader bar above the middle")
        booted = err.index("Sdl.Host First frame after")
        if "Loading resource 'brennix_logo_anim'" in err[:booted]:
            fail("the first frame waited for the splash's picture:\n" + err)
    elif mode == "lose":
        code, out, err = run(["--renderer", "software", "--sdl-frames", "6", "--sdl-lose-device", "2"])
        if code != 0 or out != "[sdl] presented 6 frames; active controller = startup\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Device lost: Loss injected at frame 2.", "the log")
        expect_in(err, "Recovered on Software at frame 2:", "the log")
        if err.count("Adapter type=software") != 2:
            fail("the loss did not make a new device:\n" + err)
    elif mode == "abandon":
        args = ["--renderer", "software", "--sdl-frames", "10"]
        for _ in range(5):
            args += ["--sdl-lose-device", "3"]
        code, out, err = run(args)
        if code != 0 or out != "[sdl] presented 3 frames; active controller = startup\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        if err.count("Recovered on Software at frame 3") != 4:
            fail("expected four replacements before giving up:\n" + err)
        expect_in(err, "The graphics device was replaced 4 times without any of them drawing a frame.", "the log")
    elif mode == "marker":
        with open(marker, "w") as f:
            f.write("OpenGL\n")
        code, out, err = run(["--sdl-frames", "1"])
        if code != 0 or not out.startswith("[sdl] presented 1 frames"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Renderer Software, audio ", "a start after an OpenGL crash")
        expect_in(err, "Rejected Vulkan: Vulkan device is not available", "the log")
        if "Rejected OpenGL" in err or "type=unknown" in err:
            fail("OpenGL was tried although the marker named it:\n" + err)
        if open(marker).read() != "":
            fail("the marker was not cleared by the successful start")
        # The start after that tries OpenGL again (it is used when it works on this machine).
        code, out, err = run(["--sdl-frames", "1"])
        if code != 0:
            fail(f"second start: exit {code}\n{err}")
        if "Renderer OpenGL" not in err and "Rejected OpenGL" not in err:
            fail("the second start did not try OpenGL:\n" + err)
    elif mode == "autopick":
        code, out, err = run(["--sdl-frames", "2"])
        if code != 0 or not out.startswith("[sdl] presented 2 frames"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Sdl.Host Renderer Software, audio ", "the automatic choice")
        expect_in(err, "Sdl.Host Rejected OpenGL: OpenGL is drawn on the processors here (llvmpipe", "the log")
        if err.count("Rejected OpenGL") != 1 or "type=unknown" in err or "Fell back" in err:
            fail("OpenGL was not passed over once, before any device of it was made:\n" + err)
        if open(marker).read() != "":
            fail("the marker names a kind after the start: " + open(marker).read())
        code, out, err = run(["--renderer", "opengl", "--sdl-frames", "2"])
        if code != 0 or not out.startswith("[sdl] presented 2 frames"):
            fail(f"--renderer opengl: exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Sdl.Host Renderer OpenGL, audio ", "--renderer opengl")
        if "Rejected OpenGL" in err:
            fail("an explicit OpenGL was passed over:\n" + err)
    elif mode == "fallback":
        code, out, err = run(["--sdl-fail-check", "software", "--sdl-frames", "2"])
        if code != 0 or not out.startswith("[sdl] presented 2 frames"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        expect_in(err, "Sdl.Host Renderer OpenGL, audio ", "the fallback")
        expect_in(err, "Sdl.Host Rejected Software: The renderer accepted a shaded draw but its target read back "
                       "#ff000000", "the log")
        expect_in(err, "Sdl.Host Fell back to OpenGL on llvmpipe", "the log")
        if err.count("Fell back") != 1 or "Rejected OpenGL" in err:
            fail("the fallback was not said once, or OpenGL in use was listed as rejected:\n" + err)
        if open(marker).read() != "":
            fail("the marker names a kind after the start: " + open(marker).read())
        # An explicit kind never falls back: the game's own drawing asked for by name fails the start.
        code, out, err = run(["--renderer", "software", "--sdl-fail-check", "software", "--sdl-frames", "2"])
        if code == 0 or "Renderer OpenGL" in err or "Fell back" in err:
            fail(f"--renderer software fell back: exit {code}\n{err}")
        expect_in(err, "No desktop renderer completed its validation frame. Passed over: Software (", "the log")
    elif mode == "disczero":
        # Level units times 1.5 are the 1280x720 window's pixels. The art's record half is 501 by 1002 units with
        # a vinyl radius of 487 and a hole of 170: at 0.4 the vinyl reaches 97 pixels from the centre and the
        # hole 34. The handles (116 units at 0.75, 20 pixels round) stand 53 units (26 pixels) either side of
        # the hub, and turn with the disc.
        level = os.path.join(work, "discs.xml")
        with open(level, "w") as f:
            f.write("""<?xml version="1.0" encoding="utf-8"?>
<level>
  <layer name="settings">
    <map width="853" height="480"/>
    <gameDesign mapOffsetX="0" mapOffsetY="0" ropePhysicsSpeed="1" useMobilePhysics="false" nightLevel="false"/>
  </layer>
  <layer name="objects">
    <rotatedCircle x="200" y="240" size="0"/>
    <rotatedCircle x="600" y="240"/>
    <candy x="426" y="100"/>
    <grab x="426" y="60" length="40" radius="-1"/>
    <target x="426" y="420"/>
  </layer>
</level>
""")
        import math
        discs = [(300, 360), (900, 360)]  # pixels
        before, after = os.path.join(work, "before.png"), os.path.join(work, "after.png")
        # A finger 40 pixels (80 units, within reach of the handle points on the centre) right of each disc's
        # hub drags a quarter turn round it: clockwise round the first, the other way round the second.
        def drag(centre, sweep):
            return ",".join(f"{(centre[0] + 40 * math.cos(math.radians(a))) / SIZE[0]:.4f},"
                            f"{(centre[1] + 40 * math.sin(math.radians(a))) / SIZE[1]:.4f}"
                            for a in range(0, sweep + (1 if sweep > 0 else -1), 9 if sweep > 0 else -9))
        code, out, err = run(["--renderer", "software", "--level", level, "--sdl-frames", "200",
                              "--sdl-shot", "140:" + before, "--sdl-drag", "150:" + drag(discs[0], 90),
                              "--sdl-drag", "170:" + drag(discs[1], -90), "--sdl-screenshot", after], timeout=240)
        if code != 0 or out != "[sdl] presented 200 frames; active controller = game\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        if "Disc" in err:
            fail("a disc of no size was logged:\n" + err)
        vinyl = lambda r, g, b: max(r, g, b) < 100 and b >= r - 4
        gold = lambda r, g, b: r > 200 and 150 < g < 230 and b < 110
        label = lambda r, g, b: r > 180 and g < 100 and b < 100

        def ring(image, centre, radius, test, start=0, end=360):
            points = [(centre[0] + radius * math.cos(math.radians(a)), centre[1] + radius * math.sin(math.radians(a)))
                      for a in range(start, end, 5)]
            return sum(test(*image.getpixel((round(x), round(y)))[:3]) for x, y in points) / len(points)

        def has(image, x, y, test):
            return any(test(*image.getpixel((x + dx, y + dy))[:3]) for dx in range(-3, 4) for dy in range(-3, 4))

        for name in (before, after):
            image = probe(name)
            for centre in discs:
                where = f"{os.path.basename(name)}, disc at {centre}"
                # The halves at 0.4: vinyl all round 70 pixels out, none 115 and 160 out (at full size it
                # would reach 243).
                if ring(image, centre, 70, vinyl) < 0.85:
                    fail(f"{where}: no record 70 pixels from the hub ({ring(image, centre, 70, vinyl):.2f})")
                for radius in (115, 160):
                    if ring(image, centre, radius, vinyl) > 0.15:
                        fail(f"{where}: record {radius} pixels from the hub, beyond its 0.4 scale")
                # The label at scale 0: the hole shows what lies under the record, neither vinyl nor label
                # (above and below the hub, clear of the handles either way the disc stands).
                for start in (60, 240):
                    for test, what in ((vinyl, "vinyl"), (label, "label")):
                        if ring(image, centre, 28, test, start, start + 60) > 0.1:
                            fail(f"{where}: {what} in the record's hole")
            # The handles: beside the hubs before the turns, above and below them after.
            for x, y in discs:
                turned = name == after
                beside = [(x - 26, y), (x + 26, y)]
                above = [(x, y - 26), (x, y + 26)]
                for spot in (above if turned else beside):
                    if not has(image, *spot, gold):
                        fail(f"{os.path.basename(name)}: no handle at {spot}")
                for spot in (beside if turned else above):
                    if has(image, *spot, gold):
                        fail(f"{os.path.basename(name)}: a handle at {spot}")
    elif mode == "sigterm":
        child = subprocess.Popen([binary], cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        log = os.path.join(saves, "logs")
        deadline = time.time() + 60
        booted = False
        while time.time() < deadline and not booted:
            time.sleep(0.2)
            for name in os.listdir(log) if os.path.isdir(log) else []:
                with open(os.path.join(log, name)) as f:
                    booted = booted or "First frame after" in f.read()
        if not booted:
            child.kill()
            fail("the window never presented a frame")
        child.send_signal(signal.SIGTERM)
        out, err = child.communicate(timeout=60)
        out, err = summary(out), out + err
        if child.returncode != 0 or not out.startswith("[sdl] presented "):
            fail(f"exit {child.returncode}, standard output '{out}'\n{err}")
        prefs = os.path.join(saves, "qvr_preferences.json")
        if not os.path.exists(prefs):
            fail("the preferences were not written on SIGTERM")
        json.load(open(prefs))
        leftovers = [n for n in os.listdir(saves) if n.endswith(".tmp")]
        if leftovers:
            fail(f"a save was left half-written: {leftovers}")
    elif mode == "level":
        # Three frames a little apart: the candy blinks white once a second after the level starts, and on a
        # loaded machine any one frame may catch it mid-blink; the candy must show in one of them.
        shots = [os.path.join(work, f"level-{frame}.png") for frame in (120, 160)]
        shot = os.path.join(work, "level.png")
        code, out, err = run(["--renderer", "software", "--level", "maps/1_1.xml", "--sdl-frames", "200",
                              "--sdl-shot", "120:" + shots[0], "--sdl-shot", "160:" + shots[1],
                              "--sdl-screenshot", shot], timeout=240)
        if code != 0 or out != "[sdl] presented 200 frames; active controller = game\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        image = probe(shot)
        frames = [probe(path) for path in shots] + [image]
        where = level_objects(os.path.join(content, "maps", "1_1.xml"))
        (gx, gy), (cx, cy) = where["grab"], where["candy"]
        # The rope hangs from its anchor to the candy; the candy bounces on the rope's give below its start,
        # down to just above the first star at the lowest. Where in that bounce a frame finds it depends
        # on how many steps the loop ran, which a loaded machine changes.
        first_star_y = where["stars"][0][1]
        checks = [("rope", gx - 6, gy + 30, gx + 6, cy - 30),
                  ("monster", where["monster"][0] - 12, where["monster"][1] - 12, where["monster"][0] + 12,
                   where["monster"][1] + 12)]
        # The stars below the hanging candy (the first one lies within the candy's reach as it settles).
        for sx, sy in where["stars"][1:]:
            checks.append(("star", sx - 12, sy - 12, sx + 12, sy + 12))
        for kind, x0, y0, x1, y1 in checks:
            if not box_holds(image, kind, x0, y0, x1, y1):
                fail(f"no {kind} colour in ({x0:.0f},{y0:.0f})-({x1:.0f},{y1:.0f}) of {shot}")
        candy_box = (cx - 12, cy, cx + 12, first_star_y + 12)
        if not any(box_holds(frame, "candy", *candy_box) for frame in frames):
            fail(f"no candy colour in ({candy_box[0]:.0f},{candy_box[1]:.0f})-({candy_box[2]:.0f},"
                 f"{candy_box[3]:.0f}) of {shots + [shot]}")
        # And nothing of them where the level has nothing: the wall left of the window.
        for kind in ("rope", "candy", "star", "monster"):
            if box_holds(image, kind, 380, 300, 420, 340):
                fail(f"{kind} colour on the empty wall of {shot}")
    elif mode == "journey":
        # Frames, not seconds: the taps wait for their frames, and each step leaves the screen before it
        # several seconds to settle on a loaded machine. Positions are fractions of the 1280x720 window.
        steps = [  # (frame of the screenshot, its name, what the frame must show)
            (PLAY - 10, "1-main-menu.png", [((640, 470), (145, 199, 115))]),  # the green Play button
            (PLAY + 190, "2-packs.png", [((520, 500), (236, 120, 90))]),  # pack 1's coral box in the middle
            (PLAY + 390, "3-levels.png", [((490, 230), (236, 196, 132))]),  # level 1's open button
            # The monster moves (it greets, blinks and fidgets), so it is looked for in a box around its place.
            (PLAY + 940, "4-level.png", [("monster", (619, 580, 659, 620)), ((639, 160), (116, 78, 52))]),  # rope
            (PLAY + 975, "5-cut.png", [("monster", (619, 580, 659, 620))]),
            # The middle star, the purple ribbon beside the level's title and the white title on it.
            (PLAY + 1350, "6-results.png", [((640, 145), (255, 226, 135)), ((640, 318), (120, 80, 180)),
                                     ("title", (560, 280, 720, 310))]),
        ]
        play_steps(steps, ["--sdl-tap", f"{PLAY}:0.5,0.67",            # Play
                           "--sdl-tap", f"{PLAY + 100}:0.5,0.04",      # ends the first Play's intro movie (240 frames)
                           "--sdl-tap", f"{PLAY + 200}:0.5,0.5",       # pack 1, the middle box
                           "--sdl-tap", f"{PLAY + 400}:0.362,0.306",   # level 1, the grid's first button
                           # Across the rope between its anchor and the candy, level (444,80) to (408,80).
                           "--sdl-swipe", f"{PLAY + 950}:0.52,0.1667,0.478,0.1667"])
        # The win was stored: level 1 of pack 1 with three stars, level 2 open. The score is at least the stars'
        # 3000; its time bonus follows the wall clock of the window run, so a loaded machine may leave none.
        slot = json.load(open(os.path.join(saves, "qvrsave_slot00.json")))
        if slot.get("STARS_0_0") != 3 or slot.get("UNLOCKED_0_1") is not True or slot.get("SCORE_0_0", 0) < 3000:
            fail(f"the win was not stored as three stars with level 2 open: {slot}")
    elif mode == "gridlevel":
        # A player with the first six levels of pack 1 won taps the seventh on the grid, the first of its
        # third row: that level starts, its rope hanging from its anchor to the candy and its monster in
        # place (the other levels of the pack hang theirs elsewhere). The levels are won from the menu by the
        # pack solution runs, which open each pack's first level from the grid and go on with "Next".
        earlier = {f"UNLOCKED_0_{level}": True for level in range(7)}
        for level in range(6):
            earlier.update({f"STARS_0_{level}": 2, f"SCORE_0_{level}": 3000})
        with open(os.path.join(saves, "qvrsave_slot00.json"), "w") as f:
            json.dump(earlier, f, sort_keys=True, separators=(",", ":"))
        where = level_objects(os.path.join(content, "maps", "1_7.xml"))
        (gx, gy), (cx, cy), (mx, my) = where["grab"], where["candy"], where["monster"]
        steps = [  # (frame of the screenshot, its name, what the frame must show)
            (PLAY - 10, "1-main-menu.png", [((640, 470), (145, 199, 115))]),  # the green Play button
            (PLAY + 150, "2-packs.png", [((520, 500), (236, 120, 90))]),  # pack 1's coral box in the middle
            (PLAY + 300, "3-levels.png", []),
            (PLAY + 500, "4-level.png", [("rope", (gx - 6, gy + 20, gx + 6, gy + 60)),
                                         ("candy", (cx - 24, cy - 10, cx + 24, cy + 60)),
                                         ("monster", (mx - 20, my - 20, mx + 20, my + 20))]),
        ]
        play_steps(steps, ["--sdl-tap", f"{PLAY}:0.5,0.67",            # Play
                           "--sdl-tap", f"{PLAY + 160}:0.5,0.5",       # pack 1, the middle box
                           "--sdl-tap", f"{PLAY + 310}:0.430,0.708"])  # level 7, the first of the third row's two
    elif mode == "nopacks":
        code, out, err = run(["--renderer", "software", "--sdl-frames", "30"])
        if code != 66:
            fail(f"exit {code} (expected 66)\n{err}")
        expect_in(err, "The game's content cannot be used: Failed to load pack config file 'qvroriginal_packs.json'.",
                  "standard error")
        if "Unhandled" in err or "presented" in out:
            fail("the run crashed or went on:\n" + err)
        log = os.path.join(saves, "logs")
        logged = "".join(open(os.path.join(log, n)).read() for n in os.listdir(log))
        expect_in(logged, "Content folder: ", "the log file")
    elif mode == "drivers":
        # Compared as 80x45 block averages (16 by 16 pixels each): filtering differences stay below the
        # limits, a lost layer, a wrong blend or a shifted picture do not. A thousand frames in, the level's
        # title has faded and the candy hangs still, however long a loaded machine took to load the level.
        from PIL import Image
        reference = probe(os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference",
                                       "level-1_1-80x45.png")).convert("RGB")
        frames = {}
        for driver in ("software", "opengl"):
            shot = os.path.join(work, driver + ".png")
            code, out, err = run(["--renderer", driver, "--level", "maps/1_1.xml", "--sdl-frames", "1000",
                                  "--sdl-screenshot", shot], timeout=420)
            if code != 0 or "active controller = game" not in out:
                fail(f"{driver}: exit {code}, standard output '{out}'\n{err}")
            image = probe(shot)
            if image.size != SIZE:
                fail(f"{driver}: the frame is {image.size}, not {SIZE}")
            frames[driver] = image.convert("RGB").resize(reference.size, Image.BOX)

        # The monster plays idle animations whenever it likes: its blocks are left out.
        mx, my = level_objects(os.path.join(content, "maps", "1_1.xml"))["monster"]
        width = reference.size[0]
        block = SIZE[0] / width

        def difference(a, b):
            blocks = [max(abs(x[k] - y[k]) for k in range(3)) for i, (x, y) in enumerate(zip(a.getdata(), b.getdata()))
                      if abs((i % width + 0.5) * block - mx) > 90 or abs((i // width + 0.5) * block - my) > 110]
            return sum(blocks) / len(blocks), max(blocks)

        pairs = [("software", frames["software"], reference), ("opengl", frames["opengl"], reference),
                 ("software against opengl", frames["software"], frames["opengl"])]
        for name, a, b in pairs:
            mean, worst = difference(a, b)
            if mean > 2 or worst > 60:
                fail(f"{name}: mean block difference {mean:.2f} (limit 2), largest {worst} (limit 60)")
    elif mode == "mutepeer":
        import socket
        import tempfile
        # A socket's path is short; a folder of its own under /tmp keeps it so wherever the tree lies.
        runtime = tempfile.mkdtemp(prefix="corvx-ipc-")
        peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        peer.bind(os.path.join(runtime, "discord-ipc-0"))
        peer.listen(4)
        env["XDG_RUNTIME_DIR"] = runtime
        try:
            done = subprocess.run([binary] + stepped(["--renderer", "software", "--sdl-frames", "3",
                                                      "--log-level", "debug"]),
                                  cwd=work, env=env, capture_output=True, text=True, timeout=120)
        finally:
            peer.close()
            shutil.rmtree(runtime, ignore_errors=True)
        if done.returncode != 0 or summary(done.stdout) != "[sdl] presented 3 frames; active controller = startup\n":
            fail(f"exit {done.returncode}, standard output:\n{done.stdout}\n{done.stderr}")
    elif mode == "broken":
        def mirror(source, target, relative, data):
            """The content linked file by file, with `relative` replaced by `data`."""
            os.makedirs(target)
            head, _, rest = relative.partition("/")
            for name in os.listdir(source):
                if name != head:
                    os.symlink(os.path.join(source, name), os.path.join(target, name))
                elif rest:
                    mirror(os.path.join(source, name), os.path.join(target, name), rest, data)
                else:
                    with open(os.path.join(target, name), "wb") as out:
                        out.write(data)
        # file, its broken bytes, the name the message gives in a windowed and in a headless run (None: the
        # run does not read the file and ends normally)
        cases = [
            ("images/menu_buttons.png", b"not a picture", "menu_buttons.png", None),
            ("images/menu_buttons.json", b"{broken", "menu_buttons.json", "menu_buttons.json"),
            ("packlist.json", b"[1]", "packlist.json", "packlist.json"),
            ("images/image_dimensions.json", b"{broken", None, "image_dimensions.json"),
        ]
        for relative, data, windowed, headless in cases:
            shutil.rmtree(os.path.join(work, "content"), ignore_errors=True)
            mirror(content, os.path.join(work, "content"), relative, data)
            for args, named in ((["--renderer", "software", "--sdl-frames", "400"], windowed), (["--headless"], headless)):
                code, out, err = run(args)
                what = f"{relative} with {args[0]}"
                if named is None:
                    if code != 0:
                        fail(f"{what}: exit {code}, expected a normal end\n{err}")
                    continue
                if code != 66:
                    fail(f"{what}: exit {code} (expected 66)\n{err}")
                expect_in(err, "The game's content cannot be used: ", what)
                expect_in(err, named, what)
                if "Unhandled" in err or "terminate called" in err:
                    fail(f"{what}: the run crashed\n{err}")
    elif mode == "skins":
        # The view is 2560x1440 units at half size: four tabs 344 units apart across the top, four slots
        # 291 units apart in rows 413 units apart below 190 units of tabs. An early tap on the empty sky
        # skips the maker's splash on a slow machine and finds nothing on the menu.
        tab = lambda i: f"{(1280 + (i - 1.5) * 344) / 2560:.4f},{105 / 1440:.4f}"
        slot = lambda i: f"{(843.5 + (i % 4) * 291) / 2560:.4f},{(391.5 + (i // 4) * 413) / 1440:.4f}"
        purple_heart, pirate = 4, 2  # candy slot 4; monster slot 2, the second skin of the manifest
        steps = [  # frame, what happens, the screenshot a frame later
            (PLAY, "0.1,0.5", None), (PLAY + 200, "0.555,0.428", "1-candies.png"),  # the candy on the logo
            (PLAY + 250, tab(1), "2-ropes.png"), (PLAY + 300, tab(3), "3-traces.png"), (PLAY + 350, tab(0), None),
            (PLAY + 400, slot(purple_heart), "4-candy-chosen.png"), (PLAY + 450, tab(2), "5-monsters.png"),
            (PLAY + 500, slot(pirate), "6-monster-chosen.png")]
        args = ["--renderer", "software", "--sdl-frames", str(PLAY + 560)]
        for frame, where, shot in steps:
            args += ["--sdl-tap", f"{frame}:{where}"]
            if shot:
                args += ["--sdl-shot", f"{frame + 40}:{os.path.join(work, shot)}"]
        code, out, err = run(args, timeout=600)
        if code != 0 or out != f"[sdl] presented {PLAY + 560} frames; active controller = menu\n":
            fail(f"menu run: exit {code}, standard output '{out}'\n{err}")
        prefs = json.load(open(os.path.join(saves, "qvr_preferences.json")))
        if prefs.get("PREFS_SELECTED_CANDY") != purple_heart or prefs.get("PREFS_SELECTED_MIMBO") != pirate:
            fail(f"the choices were not stored: {prefs}")
        # The chosen slot's frame is the light one: cream inside its edge, the others the card's tan.
        cream = lambda r, g, b: r > 240 and g > 230 and 170 < b < 225
        for name, index, others in (("4-candy-chosen.png", purple_heart, (0, 5)),
                                    ("6-monster-chosen.png", pirate, (0, 1))):
            image = probe(os.path.join(work, name))
            spot = lambda i: (int((760 + (i % 4) * 291) / 2), int((510 + (i // 4) * 413) / 2))
            if not cream(*image.getpixel(spot(index))[:3]):
                fail(f"{name}: slot {index} at {spot(index)} is {image.getpixel(spot(index))}, not framed as chosen")
            for other in others:
                if cream(*image.getpixel(spot(other))[:3]):
                    fail(f"{name}: slot {other} at {spot(other)} is framed as chosen")

        # The next level: the purple heart on the rope and the green pirate at the monster's place.
        shots = [os.path.join(work, f"7-level-{frame}.png") for frame in (120, 160, 200)]
        code, out, err = run(["--renderer", "software", "--level", "maps/1_1.xml", "--sdl-frames", "200",
                              "--sdl-shot", "120:" + shots[0], "--sdl-shot", "160:" + shots[1],
                              "--sdl-screenshot", shots[2]], timeout=240)
        if code != 0 or out != "[sdl] presented 200 frames; active controller = game\n":
            fail(f"level run: exit {code}, standard output '{out}'\n{err}")
        frames = [probe(path) for path in shots]
        where = level_objects(os.path.join(content, "maps", "1_1.xml"))
        (cx, cy), (mx, my) = where["candy"], where["monster"]
        COLOURS["purple"] = lambda r, g, b: 120 < r < 190 and g < 90 and b > 140
        COLOURS["pirate"] = lambda r, g, b: g > 150 and g > r + 50 and g > b + 40
        candy_box = (cx - 14, cy, cx + 14, where["stars"][0][1] + 12)
        if not any(box_holds(frame, "purple", *candy_box) for frame in frames):
            fail(f"no purple candy in {candy_box} of {shots}")
        monster_box = (mx - 12, my - 12, mx + 12, my + 12)
        for frame, path in zip(frames, shots):
            if not box_holds(frame, "pirate", *monster_box):
                fail(f"no pirate green in {monster_box} of {path}")
            if box_holds(frame, "monster", *monster_box):
                fail(f"the classic monster's orange shows in {monster_box} of {path}")
    elif mode == "trace":
        # Level 1's empty counter low on the left is swiped from left to right; the frame shot halfway through
        # the swipe shows the white trail on the part already swiped, the frame before it shows none.
        before, during = os.path.join(work, "before.png"), os.path.join(work, "during.png")
        play_level("1_1.xml", 320, ["--sdl-swipe", "300:0.12,0.85,0.42,0.85", "--sdl-shot", "298:" + before,
                                    "--sdl-shot", "305:" + during])
        white = lambda r, g, b: r > 235 and g > 235 and b > 235

        def trail(path):
            image = probe(path)
            return sum(1 for x in range(int(0.12 * SIZE[0]), int(0.33 * SIZE[0]))
                       for y in range(int(0.85 * SIZE[1]) - 12, int(0.85 * SIZE[1]) + 13)
                       if white(*image.getpixel((x, y))[:3]))
        if trail(before) != 0:
            fail(f"white on the wall before the swipe in {before}")
        if trail(during) < 100:
            fail(f"no trail along the swipe in {during}: {trail(during)} white pixels")
    elif mode == "clickcut":
        # Click-to-cut chosen in the stored settings; one click on the rope between its anchor and the candy.
        with open(os.path.join(saves, "qvr_preferences.json"), "w") as f:
            json.dump({"PREFS_CLICK_TO_CUT": 1}, f)
        before, after = os.path.join(work, "before.png"), os.path.join(work, "after.png")
        play_level("1_1.xml", 300, ["--sdl-tap", "250:0.5,0.1667", "--sdl-shot", "248:" + before,
                                    "--sdl-shot", "280:" + after])
        where = level_objects(os.path.join(content, "maps", "1_1.xml"))
        (gx, gy), (cx, cy) = where["grab"], where["candy"]
        rope_box = (gx - 6, gy + 30, gx + 6, cy - 30)
        if not box_holds(probe(before), "rope", *rope_box):
            fail(f"no rope before the click in {before}")
        # The rope's lower part fades and falls with the candy: the candy has left its place under the anchor.
        candy_box = (cx - 12, cy - 20, cx + 12, cy + 20)
        if box_holds(probe(after), "candy", *candy_box):
            fail(f"the candy still hangs where it was after one click in {after}")
    elif mode == "water":
        # A 1600x600 window shows more than the level's width: the view runs from -640 to 3200 design
        # units at 600/1440 pixels each, and the water's tiles (128 units) start at its left edge.
        shot = shoot_level("6_3.xml", 200, [200], ["--sdl-resize", "1:1600x600"])[200]
        if shot.size != (1600, 600):
            fail(f"the frame is {shot.size}, the window 1600x600")
        for x in (0, 2, 1597, 1599):
            for y in (380, 450, 520):
                r, g, b = shot.getpixel((x, y))
                if not b > r + 50:
                    fail(f"no water at the window's edge: pixel {(x, y)} is {(r, g, b)}")
        zoom, tile, surface = 600 / 1440, 128, 350  # the surface: (1440 - 600) * zoom
        bright = lambda x, y: sum(shot.getpixel((x, y))) / 3
        # Down each tile edge the body is as bright as beside it (columns averaged under the surface, away
        # from the monster's stand); across each tile edge row, likewise (rows averaged beside the words).
        rows = range(365, 405)
        column = lambda x: sum(bright(x, y) for y in rows) / len(rows)
        for k in range(1, 30):
            x = round(k * tile * zoom)
            if 930 <= x <= 1090 or not 3 <= x < 1597:
                continue
            bump = abs(column(x) - (column(x - 3) + column(x + 3)) / 2)
            if bump > 5:
                fail(f"a seam down the water at x={x}: {bump:.1f} brighter or darker than beside it")
        columns = list(range(0, 260)) + list(range(500, 620))
        row = lambda y: sum(bright(x, y) for x in columns) / len(columns)
        for k in range(1, 4):
            y = round(surface + k * tile * zoom)
            bump = abs(row(y) - (row(y - 3) + row(y + 3)) / 2)
            if bump > 5:
                fail(f"a seam across the water at y={y}: {bump:.1f} brighter or darker than beside it")
    elif mode == "ants":
        # The trail runs right along level y 240 (window y 360) from x 120 to 520, then down; the stars on it
        # at x 300 and 450 are left out.
        frames = shoot_level("10_1.xml", 200, [120, 200])
        for frame, shot in frames.items():
            heads = ant_heads(shot, 340, 385, 200, 740, [(410, 490), (635, 715)])
            if len(heads) < 4 or not all(heads):
                fail(f"frame {frame}: ants walking right with their feelers leading: {heads}")
    elif mode == "freeze":
        # The switch at level (90, 375); the monster's feet near the window's bottom edge, 53 to 73 pixels below
        # its middle. The level is shown well before frame 230 even on a loaded machine; the tap at 240 freezes
        # time.
        where = level_objects(os.path.join(content, "maps", "12_2.xml"))
        mx, my = where["monster"]
        tap = f"{90 * 3 / 2560:.4f},{375 * 3 / 1440:.4f}"
        frames = shoot_level("12_2.xml", 300, [230, 300], ["--sdl-tap", "240:" + tap])
        feet = lambda shot: sum(FEET(*shot.getpixel((x, y))) for x in range(int(mx) - 50, int(mx) + 50)
                                for y in range(int(my) + 53, int(my) + 73))
        running, frozen = feet(frames[230]), feet(frames[300])
        if running < 100:
            fail(f"the monster's feet were not found before the freeze ({running} pixels)")
        if frozen < running / 2:
            fail(f"the freeze overlay hides the monster's feet: {frozen} of {running} pixels show")
        # The switch shows time frozen (its two white bars), and the frame tints only the very edge: 40 pixels
        # in from the left, the wall keeps its colour.
        sx, sy = int(90 * 3 * SIZE[0] / 2560), int(375 * 3 * SIZE[1] / 1440)
        if sum(TRAIL(*frames[300].getpixel((x, y)))
               for x in range(sx - 30, sx + 30) for y in range(sy - 30, sy + 30)) < 20:
            fail("the switch does not show time frozen")
        r, g, b = frames[300].getpixel((40, 300))
        if not (r > 200 and g > 180 and b < 225):
            fail(f"the freeze overlay covers the level 40 pixels in from the edge: {(r, g, b)}")
    elif mode == "sameunderload":
        # Level 2_7 with a naive swipe across its four ropes, stepped, once alone and once beside a busy loop
        # on every processor the run may use: the level's first tick, the tick of every touch and the
        # candy's path tick by tick (the game's trace) are the same.
        cut = "200:" + frac(200, 90) + "," + frac(650, 90)
        args = ["--renderer", "software", "--level", "maps/2_7.xml", "--sdl-frames", "420", "--sdl-resize",
                "1:640x360", "--sdl-swipe", cut, "--log-level", "trace"]

        def trace():
            code, out, err = run(args, timeout=600)
            if code != 0 or out != "[sdl] presented 420 frames; active controller = game\n":
                fail(f"exit {code}, standard output '{out}'\n{err}")
            steps = [line.split("Game.Trace ", 1)[1] for line in err.splitlines() if "Game.Trace Tick " in line]
            if not any(": touch " in step for step in steps) or not any(": candy " in step for step in steps):
                fail("the trace holds no touch or no candy step:\n" + err[-3000:])
            return steps

        alone = trace()
        loops = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in os.sched_getaffinity(0)]
        try:
            loaded = trace()
        finally:
            for loop in loops:
                loop.kill()
                loop.wait()
        with open(os.path.join(work, "alone.txt"), "w") as f:
            f.write("\n".join(alone) + "\n")
        with open(os.path.join(work, "loaded.txt"), "w") as f:
            f.write("\n".join(loaded) + "\n")
        for index, (a, b) in enumerate(zip(alone, loaded)):
            if a != b:
                fail(f"step {index} of the trace differs: alone '{a}', loaded '{b}' (both in {work})")
        if len(alone) != len(loaded):
            fail(f"the trace alone has {len(alone)} steps, the loaded one {len(loaded)} (both in {work})")
    elif mode == "rocket":
        # Across the rope between its anchor and the candy (level (135,100) to (165,100)); the rocket then
        # flies the candy right, from window x 225. Where a loaded machine's steps leave it at a frame varies:
        # one frame of the flight must show the trail behind the candy and none ahead.
        cut = f"{135 * 3 / 2560:.4f},{100 * 3 / 1440:.4f},{165 * 3 / 2560:.4f},{100 * 3 / 1440:.4f}"
        frames = shoot_level("6_1.xml", 230, [170, 185, 200, 215, 230], ["--sdl-swipe", "100:" + cut])
        seen = []
        for frame, shot in sorted(frames.items()):
            pink = [(x, y) for x in range(240, 1100, 2) for y in range(350, 520, 3)
                    if COLOURS["candy"](*shot.getpixel((x, y)))]
            if len(pink) < 20:
                continue
            cx, cy = sum(x for x, _ in pink) / len(pink), sum(y for _, y in pink) / len(pink)
            count = lambda a, b: sum(TRAIL(*shot.getpixel((x, y))) for x in range(int(cx + a), int(cx + b))
                                     for y in range(int(cy) - 26, int(cy) + 26) if 0 <= x < SIZE[0])
            behind, ahead = count(-200, -55), count(60, 140)
            seen.append((frame, int(cx), int(cy), behind, ahead))
            if cx > 250 and behind >= 40 and ahead <= behind / 8:
                break
        else:
            fail(f"no frame of the flight shows the rocket's trail behind it (frame, candy x, y, behind, ahead): "
                 f"{seen}")
    elif mode == "winter":
        # January's monster in two levels, both menu looks and two window sizes: the lower dark edge of the
        # winter support's plank lies just under the monster's feet (4 to 14 pixels of a 1280 window below the
        # lowest foot row, as the other months' plank does), and the blue winter hat sits on the head. Before
        # the greeting (frame 90) the hat floats whole above the head, from where it falls on.
        plank_edge = lambda r, g, b: 95 < r < 135 and 50 < g < 90 and 15 < b < 55 and r - b > 60
        hat = lambda r, g, b: r < 90 and 90 < g < 150 and b > 180
        env["CORVX_SEASON_DAY"] = "2027-01-10"
        for level, look, (w, h) in (("8_1", "classic", (1280, 720)), ("1_1", "classic", (1920, 1080)),
                                    ("8_1", "vantrel", (1920, 1080)), ("1_1", "vantrel", (1280, 720))):
            shot = os.path.join(work, f"winter-{level}-{look}-{w}.png")
            early = os.path.join(work, f"winter-{level}-{look}-{w}-greeting.png")
            play_level(f"{level}.xml", 300, ["--menu", look, "--sdl-resize", f"1:{w}x{h}", "--sdl-shot",
                                             f"90:{early}", "--sdl-screenshot", shot])
            image = probe(shot).convert("RGB")
            unit = w / 1280  # window pixels per pixel of a 1280 window
            where = level_objects(os.path.join(content, "maps", f"{level}.xml"))
            mx, my = (v * w / SIZE[0] for v in where["monster"])
            band = range(int(mx - 38 * unit), int(mx + 38 * unit))
            rows = range(int(my), min(h, int(my + 150 * unit)))
            count = lambda test, y: sum(test(*image.getpixel((x, y))) for x in band)
            feet = [y for y in rows if count(FEET, y) >= 4 * unit]
            edge = [y for y in rows if count(plank_edge, y) >= 30 * unit]
            if not feet:
                fail(f"{shot}: no monster's feet below {(int(mx), int(my))}")
            if not edge or not 4 * unit <= edge[0] - feet[-1] <= 14 * unit:
                fail(f"{shot}: the support's plank edge is not under the feet (lowest foot row {feet[-1]}, plank "
                     f"edge rows {edge[:1]})")
            worn = sum(hat(*image.getpixel((x, y))) for x in band for y in range(int(my - 60 * unit), int(my)))
            if worn < 300 * unit * unit:
                fail(f"{shot}: the winter hat is not on the head ({worn} pixels)")
            waiting = probe(early).convert("RGB")
            held = sum(hat(*waiting.getpixel((x, y)))
                       for x in band for y in range(int(my - 95 * unit), int(my - 35 * unit)))
            if held < 60 * unit * unit:  # 1_1 hangs a star and its glow over part of it
                fail(f"{early}: the winter hat does not wait above the head before the greeting ({held} pixels)")
    elif mode == "pausedim":
        # The frame before the pause button's tap and one after: every object of the level lies under the
        # pause shade, its pixels far nearer the shaded picture (half of them over a tenth grey) than the
        # bright one. Each box is mostly the object's; of the prompt its dark letters are taken.
        shade = lambda p: tuple(0.5 * v + 12.75 for v in p)
        regions = {"8_1.xml": {"pump": (305, 310, 395, 400), "candy": (430, 335, 470, 375),
                               "prompt": (835, 315, 1215, 390)},
                   "6_1.xml": {"rocket": (175, 383, 275, 427), "candy": (205, 258, 245, 298),
                               "prompt": (822, 240, 1095, 312)}}
        for level, objects in regions.items():
            frames = shoot_level(level, 260, [199, 260], ["--sdl-tap", "200:0.971,0.045"])
            for name, (x0, y0, x1, y1) in objects.items():
                pixels = [(frames[199].getpixel((x, y)), frames[260].getpixel((x, y)))
                          for x in range(x0, x1) for y in range(y0, y1)]
                if name == "prompt":  # its dark letters alone: the wall between them would hide them
                    pixels = [(bright, paused) for bright, paused in pixels if sum(bright) < 300]
                to_shaded = sum(abs(a - b) for bright, paused in pixels for a, b in zip(paused, shade(bright)))
                to_bright = sum(abs(a - b) for bright, paused in pixels for a, b in zip(paused, bright))
                if to_shaded >= to_bright / 3:
                    fail(f"{level} paused: the {name} is not shaded ({to_shaded:.0f} from the shaded picture, "
                         f"{to_bright:.0f} from the bright one)")
    else:
        fail("unknown mode " + mode)
finally:
    stop_display(server)
    server.wait()
print("ok")
