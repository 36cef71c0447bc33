#!/usr/bin/python3
"""The windowed corvx on a private Xvfb display, from a private folder, for what a player sees of the
menus, checked by pixel probes on screenshots. MODE:
  strip - 1280x720: Play, the intro skipped, the pack strip: the monster stands whole in the first box's
          window (neither side cut straight); then the first box's level view and level 1: the loading
          screen shows its "Loading..." title over the cover
  wide - 1700x720: the first box's level view covers the window to both sides (no black bars) and shows
         both spines, each at its own place beside the middle line
  butterfly - 1280x720, the vantrel look, the caged last pack chosen last time: the butterfly sits on the
              cage; touched, it stays there while the player moves the strip on (untouched it would follow)
  vantrel - 1280x720, the vantrel look from Play to a won level: the level sheet with its star counter, the
            loading sheet with its candy machine, the level once the sheet has gone up, and the results box
            on the sheet that came back down after the win
  paces - 1280x720, the vantrel look: Right pressed twice a quarter second apart, three times 1.3 s apart, then
          twice 3.3 s apart; each press moves the strip one box on from where it stands or is heading, so
          it rests on box 7 at the end (a press that counted the presses before it would run far past)
  arrows - 1280x720, in both looks: on box 1 the strip shows no arrow to its left; a tap on the right arrow
           brings the left one at once, while the strip glides to box 2 and once it rests there
  skinbar - 1280x720: the candy on the main menu's logo opens the skin selection, whose grid runs past the
            window's foot: a scroll bar stands beside it, its thumb at the top; three wheel notches down move
            the grid and the thumb with it
Screenshots of every step stay in WORK.
"""
import json
import os
import shutil
import subprocess
import sys

from XvfbDisplay import PLAY, fail, private_folder, start_display, stop_display, stepped

corvx, content, work, mode = sys.argv[1:5]

binary, saves = private_folder(corvx, content, work)
server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)


def run(args, frames, timeout=900):
    done = subprocess.run([binary] + stepped(["--renderer", "software", "--sdl-frames", str(frames)] + args),
                          cwd=work, env=env, capture_output=True, text=True, timeout=timeout)
    lines = done.stdout.splitlines(keepends=True)
    last = lines[-1] if lines else ""
    if done.returncode != 0 or not last.startswith(f"[sdl] presented {frames} frames"):
        fail(f"exit {done.returncode}, standard output '{last}'\n{done.stdout + done.stderr}")


def shot(frame, name):
    return ["--sdl-shot", f"{frame}:{os.path.join(work, name)}"]


def image(name):
    from PIL import Image
    return Image.open(os.path.join(work, name)).convert("RGB")


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


# To the pack strip, as the popup runs go: the runs are stepped, so frame N is game time N/60 s and a
# loaded machine only runs slower. The press 100 frames after Play ends the four-second intro movie that the
# first Play starts (a press, not Escape, which would take the strip back to the main menu).
TO_STRIP = ["--sdl-tap", f"{PLAY}:0.5,0.67", "--sdl-tap", f"{PLAY + 100}:0.5,0.04"]
HOLE = (45, 45, 53)  # the default colour of a box's window
MONSTER = [(240, 124, 72), (178, 70, 40), (255, 196, 140)]  # body, dark parts, belly


def monster_whole(strip):
    """The first box's window is the dark rectangle left of the middle; the monster inside it must end
    before each side of the window: a side cut straight shows the body on many rows of one column."""
    width, height = strip.size
    dark = [(x, y) for x in range(width // 4, width // 2 + 60, 2) for y in range(height // 4, height * 3 // 4, 2)
            if near(strip.getpixel((x, y)), HOLE, 4)]
    if len(dark) < 200:
        fail("no box window in 1-strip.png")
    left, right = min(x for x, _ in dark), max(x for x, _ in dark)
    top, bottom = min(y for _, y in dark), max(y for _, y in dark)
    body = [(x, y) for x in range(left, right + 1) for y in range(top, bottom + 1)
            if any(near(strip.getpixel((x, y)), c, 12) for c in MONSTER)]
    if len(body) < 300:
        fail(f"only {len(body)} monster pixels in the window ({left}, {top})-({right}, {bottom}) of 1-strip.png")
    rows = max(y for _, y in body) - min(y for _, y in body) + 1
    for edge in (min(x for x, _ in body), max(x for x, _ in body)):
        cut = sum(1 for x, _ in body if x == edge)
        if cut > rows * 0.2:
            fail(f"the monster is cut straight at x = {edge} on {cut} of its {rows} rows in 1-strip.png "
                 f"(window {left}..{right})")
        if edge <= left + 1 or edge >= right - 1:
            fail(f"the monster reaches the window's side at x = {edge} (window {left}..{right}) in 1-strip.png")


def title_band(picture):
    """Near-black (the letters' outline) and near-white (their face) pixels in the band of the centred title."""
    width, height = picture.size
    band = [picture.getpixel((x, y)) for x in range(width // 2 - 100, width // 2 + 100)
            for y in range(height // 2 - 15, height // 2 + 15)]
    return sum(1 for p in band if max(p) < 70), sum(1 for p in band if min(p) > 235)


try:
    if mode == "strip":
        loading = [(PLAY + 562, "3a-loading.png"), (PLAY + 570, "3b-loading.png"),
                   (PLAY + 580, "3c-loading.png"), (PLAY + 595, "3d-loading.png")]
        args = ["--sdl-resize", "1:1280x720"] + TO_STRIP + shot(PLAY + 340, "1-strip.png") + \
            ["--sdl-tap", f"{PLAY + 350}:0.5,0.5"] + shot(PLAY + 540, "2-levels.png") + \
            ["--sdl-tap", f"{PLAY + 550}:0.361,0.278"]
        for frame, name in loading:
            args += shot(frame, name)
        run(args, PLAY + 600)
        monster_whole(image("1-strip.png"))
        titled = [name for _, name in loading if min(title_band(image(name))) >= 300]
        if not titled:
            fail("no shot of the loading screen shows its title: " +
                 ", ".join(f"{name} {title_band(image(name))}" for _, name in loading))
    elif mode == "wide":
        args = ["--sdl-resize", "1:1700x720"] + TO_STRIP + ["--sdl-tap", f"{PLAY + 350}:0.5,0.5"] + \
            shot(PLAY + 540, "2-levels.png")
        run(args, PLAY + 540)
        levels = image("2-levels.png")
        width, height = levels.size
        for x in (1, width - 2):
            for y in (10, height // 2, height - 10):
                if max(levels.getpixel((x, y))) < 60:
                    fail(f"a black bar at ({x}, {y}) of 2-levels.png: the cover does not reach the window's side")
        # Above the grid: the two spines' cream paper spans the middle line from about 60 units left of it to
        # 57 right of it, the cover's orange on either side. The spines are see-through and the turning rays
        # under them shift their shade, so the paper is told by its colour family, not one shade.
        middle = width // 2
        def paper(pixel):
            return pixel[0] >= 225 and pixel[2] >= 140
        for dx in (-50, -35, 25, 47):
            column = [levels.getpixel((middle + dx, y)) for y in (30, 60, 90)]
            if not all(paper(pixel) for pixel in column):
                fail(f"no spine at {dx} from the middle of 2-levels.png: {column}")
        for dx in (-80, 77):
            column = [levels.getpixel((middle + dx, y)) for y in (30, 60, 90)]
            if any(paper(pixel) for pixel in column):
                fail(f"spine paper at {dx} from the middle of 2-levels.png, beyond the spines: {column}")
    elif mode == "butterfly":
        packs = json.load(open(os.path.join(content, "qvroriginal_packs.json")))["packs"]
        caged = max(i for i, pack in enumerate(packs) if pack["levelCount"] > 0)
        with open(os.path.join(saves, "qvr_preferences.json"), "w") as f:
            json.dump({"PREFS_LAST_BOX": caged}, f)
        # The butterfly's body, in two shades of a dark plum no other picture of the strip uses.
        def body(picture, box):
            return [(x, y) for x in range(box[0], box[2]) for y in range(box[1], box[3])
                    if any(near(picture.getpixel((x, y)), c, 10) for c in ((70, 50, 60), (90, 64, 76)))]
        # Where it lands on the cage of the box in the middle of a 1280x720 window.
        land = (648, 118)
        near_land = (land[0] - 40, land[1] - 40, land[0] + 40, land[1] + 40)
        step = 426  # one box along the strip, in pixels
        args = ["--menu", "vantrel", "--sdl-resize", "1:1280x720"] + TO_STRIP + shot(PLAY + 340, "1-strip.png") + \
            ["--sdl-tap", f"{PLAY + 350}:{land[0] / 1280:.4f},{land[1] / 720:.4f}",
             "--sdl-key", f"{PLAY + 400}:Left"] + \
            shot(PLAY + 600, "2-moved.png")
        run(args, PLAY + 600)
        if len(body(image("1-strip.png"), near_land)) < 20:
            fail(f"no butterfly on the cage around {land} in 1-strip.png")
        moved = (near_land[0] + step, near_land[1], near_land[2] + step, near_land[3])
        if len(body(image("2-moved.png"), moved)) < 20:
            fail(f"the touched butterfly left the cage: nothing around ({land[0] + step}, {land[1]}) in 2-moved.png")
        prefs = json.load(open(os.path.join(saves, "qvr_preferences.json")))
        if prefs.get("PREFS_LAST_BOX") != caged - 1:
            fail(f"the strip did not move on to box {caged - 1}: {prefs}")
    elif mode == "vantrel":
        # The sheet's backdrop: a teal that darkens toward the top; snowflakes and the grid's turning rays
        # only lighten it.
        def teal(pixel):
            r, g, b = pixel
            return g - r >= 35 and b - r >= 25 and g >= b

        def teal_share(picture, box):
            points = [(x, y) for x in range(box[0], box[2], 4) for y in range(box[1], box[3], 4)]
            return sum(1 for p in points if teal(picture.getpixel(p))) / len(points)

        def count(picture, box, test):
            return sum(1 for x in range(box[0], box[2]) for y in range(box[1], box[3]) if test(picture.getpixel((x, y))))

        STAR = (255, 226, 135)
        ROLL = (255, 246, 222)  # the paper roll along the sheet's bottom edge
        SIDES = [(5, 60, 150, 600), (1130, 120, 1275, 600)]
        loading = [(PLAY + 562, "3a-loading.png"), (PLAY + 580, "3b-loading.png"), (PLAY + 600, "3c-loading.png")]
        # Pack 1 opened with the Return key: a tap on its box could land on the butterfly that flies over the
        # strip on a random path, and a touched butterfly takes the strip to its cage instead.
        args = ["--menu", "vantrel", "--sdl-resize", "1:1280x720"] + TO_STRIP + \
            ["--sdl-key", f"{PLAY + 350}:Return"] + shot(PLAY + 540, "2-levels.png") + \
            ["--sdl-tap", f"{PLAY + 550}:0.361,0.278"]
        for frame, name in loading:
            args += shot(frame, name)
        # Across the rope between its anchor and the candy, as in the classic journey.
        args += shot(PLAY + 940, "4-level.png") + ["--sdl-swipe", f"{PLAY + 950}:0.52,0.1667,0.478,0.1667"]
        for frame in range(PLAY + 1005, PLAY + 1100, 15):  # kept to look at: the sheet coming down after the win
            args += shot(frame, f"5-{frame}-win.png")
        args += shot(PLAY + 1350, "6-results.png")
        run(args, PLAY + 1350)

        def sheet_down(picture, name, what):
            """The teal sheet on both sides of the window and its paper roll along the bottom."""
            for box in SIDES:
                if teal_share(picture, box) < 0.8:
                    fail(f"no teal sheet behind {what} in {box} of {name}: {teal_share(picture, box):.2f}")
            if not any(near(picture.getpixel((x, 712)), ROLL, 12) for x in (200, 640, 1080)):
                fail(f"no paper roll along the bottom of {name}")

        levels = image("2-levels.png")
        sheet_down(levels, "2-levels.png", "the level grid")
        if not near(levels.getpixel((440, 230)), (236, 196, 132), 12):
            fail(f"no open level 1 button at (440, 230) of 2-levels.png: {levels.getpixel((440, 230))}")
        # The counter "0/24" in the top-right corner: white digits, then the look's star.
        if count(levels, (1225, 20, 1265, 58), lambda p: near(p, STAR, 12)) < 40:
            fail("no star of the counter around (1245, 38) of 2-levels.png")
        if count(levels, (1130, 20, 1222, 58), lambda p: min(p) > 235) < 40:
            fail("no digits of the counter left of its star in 2-levels.png")

        def machine(picture):
            # The machine's red body left of its window, and the white face of the "Loading..." title.
            red = count(picture, (540, 300, 585, 400), lambda p: near(p, (226, 58, 52), 14))
            title = count(picture, (520, 510, 760, 555), lambda p: min(p) > 235)
            return red >= 3000 and title >= 300 and teal_share(picture, SIDES[0]) >= 0.8
        if not any(machine(image(name)) for _, name in loading):
            fail("no shot of the loading sheet shows the candy machine over its title on the teal backdrop: " +
                 ", ".join(name for _, name in loading))

        level = image("4-level.png")
        for box in SIDES:
            if teal_share(level, box) > 0.05:
                fail(f"the sheet still covers {box} of the level in 4-level.png: {teal_share(level, box):.2f}")

        results = image("6-results.png")
        sheet_down(results, "6-results.png", "the results box")
        # The middle star is shaded from light to deep yellow and may still be settling from its pop.
        r, g, b = results.getpixel((640, 145))
        star = r >= 235 and 190 <= g <= 240 and b <= 160
        if not star or not near(results.getpixel((640, 318)), (120, 80, 180), 12):
            fail("no middle star and ribbon of the results box in 6-results.png")
        slot = json.load(open(os.path.join(saves, "qvrsave_slot00.json")))
        if slot.get("STARS_0_0") != 3:
            fail(f"the win was not stored as three stars: {slot}")
    elif mode == "paces":
        # Each pace starts once the strip rests; a shot after each pace is kept to look at.
        start, args, box = PLAY + 350, ["--menu", "vantrel", "--sdl-resize", "1:1280x720"] + TO_STRIP, 0
        for apart, presses in ((15, 2), (78, 3), (198, 2)):
            for press in range(presses):
                args += ["--sdl-key", f"{start + press * apart}:Right"]
            box += presses
            start += (presses - 1) * apart + 240
            args += shot(start - 10, f"{box}-after-{apart}-frames-apart.png")
        run(args, start)
        prefs = json.load(open(os.path.join(saves, "qvr_preferences.json")))
        if prefs.get("PREFS_LAST_BOX") != box:
            fail(f"after {box} presses from box 0 the strip rests on box {prefs.get('PREFS_LAST_BOX')}, not {box}")
    elif mode == "arrows":
        # The arrows' gold rim, counted around where each look puts the left arrow; the tap is on the right
        # arrow, which stands as far in from the window's right edge.
        rim = lambda r, g, b: abs(r - 196) < 30 and abs(g - 118) < 30 and b < 50
        tap = PLAY + 350
        for look, (ax, ay) in (("vantrel", (30, 278)), ("classic", (83, 358))):
            shutil.rmtree(saves)  # each look from a new player's save: the strip opens on box 1
            os.makedirs(saves)
            names = {frame: f"arrows-{look}-{frame - tap}.png" for frame in (tap - 5, tap + 12, tap + 200)}
            args = ["--menu", look, "--sdl-resize", "1:1280x720"] + TO_STRIP
            args += ["--sdl-tap", f"{tap}:{(1280 - ax) / 1280:.4f},{ay / 720:.4f}"]
            for frame, name in names.items():
                args += shot(frame, name)
            run(args, tap + 201)
            for frame, name in names.items():
                picture = image(name)
                count = sum(rim(*picture.getpixel((x, y)))
                            for x in range(ax - 25, ax + 25) for y in range(ay - 25, ay + 25))
                if frame < tap and count > 10:
                    fail(f"{name}: a left arrow shows on the first box ({count} rim pixels)")
                if frame > tap and count < 150:
                    fail(f"{name}: no left arrow while the strip heads for or rests on box 2 ({count} rim pixels)")
    elif mode == "skinbar":
        # The thumb is the bar's plain metal; the track under it lets the backdrop through. Rows of the bar's
        # column band holding the metal say where the thumb is.
        metal = lambda r, g, b: abs(r - 160) < 14 and abs(g - 170) < 14 and abs(b - 184) < 14
        opened, wheel = PLAY + 200, PLAY + 240
        run(["--sdl-resize", "1:1280x720", "--sdl-tap", f"{PLAY}:0.1,0.5", "--sdl-tap", f"{opened}:0.555,0.428",
             "--sdl-wheel", f"{wheel}:0.5,0.6,-3"] + shot(wheel - 2, "skinbar-top.png") +
            shot(wheel + 60, "skinbar-down.png"), wheel + 61)

        def thumb(name):
            picture = image(name)
            rows = [y for y in range(80, 700)
                    if sum(metal(*picture.getpixel((x, y))) for x in range(925, 970)) >= 4]
            if not rows:
                fail(f"{name}: no scroll bar thumb beside the grid")
            return rows[0], rows[-1]
        top, down = thumb("skinbar-top.png"), thumb("skinbar-down.png")
        if top[0] > 110:
            fail(f"the thumb does not start at the top of its track: rows {top}")
        if down[0] < top[0] + 20:
            fail(f"the wheel moved the grid but not the thumb: rows {top}, then {down}")
    else:
        fail("unknown mode " + mode)
finally:
    stop_display(server)
    server.wait()
print("ok")
