#!/usr/bin/python3
"""The way from one level to the next, played as a player plays it: the windowed corvx on a private Xvfb
display, from an empty save, driven only by the host's scripted taps and swipes. MODE is the menu look,
classic or vantrel. At 1280x720: Play, the first box, level 1-1 won with one swipe, "Next", level 1-2
won with one swipe, "Replay", 1-2 won again, "Replay", then mid-level the window is resized (to 1152x648,
the same shape, so the fractions still land) and the restart button pressed, and 1-2 won once more. Each
win must open the results box; the stars of both levels are read from the save file. Screenshots of
every step stay in WORK.
"""
import json
import os
import subprocess
import sys

from XvfbDisplay import PLAY, fail, private_folder, start_display, stop_display, stepped

corvx, content, work, mode = sys.argv[1:5]

binary, saves = private_folder(corvx, content, work)
server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)

RIBBON = (120, 80, 180)    # the ribbon under the stars that names the level
NEXT = "0.773,0.796"
REPLAY = "0.226,0.796"
RESTART = "0.922,0.046"    # the restart button of the level's corner
CUT_1_1 = "0.52,0.1667,0.478,0.1667"        # across 1-1's rope
CUT_1_2 = "0.88,0.1667,0.97,0.1667"         # across both ropes of 1-2 in one swipe


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def image(name):
    from PIL import Image
    return Image.open(os.path.join(work, name)).convert("RGB")


def star_yellow(pixel):
    """The results box's stars are shaded from light to deep yellow, and the middle one may still be settling
    from its pop when a loaded machine takes the shot: any of its yellows counts."""
    r, g, b = pixel
    return r >= 235 and 190 <= g <= 240 and b <= 160


# The intro movie's sky and grass, in the window's corners.
MOVIE_SKY, MOVIE_GRASS = (119, 188, 235), (108, 170, 79)


def movie_shown(name):
    picture = image(name)
    return near(picture.getpixel((10, 10)), MOVIE_SKY, 8) and near(picture.getpixel((10, 700)), MOVIE_GRASS, 8)


def results_shown(name):
    """The middle star and the ribbon, probed where they stand in a 1280x720 window and scaled to the shot.
    The star is read over a small square, most of which must be yellow: its sparkles glint across it at
    random places and can whiten any single pixel."""
    picture = image(name)
    scale = picture.size[0] / 1280
    at = lambda x, y: picture.getpixel((round(x * scale), round(y * scale)))
    star = [star_yellow(at(640 + dx, 145 + dy)) for dx in range(-4, 5) for dy in range(-4, 5)]
    return sum(star) * 3 >= len(star) * 2 and near(at(640, 318), RIBBON, 12)


# Frames, not seconds: the run is stepped, frame N is game time N/60 s, so a loaded machine only runs
# slower. The four-second intro cut-scene that the first Play (at frame PLAY) shows lasts 240 frames: it
# is still on the screen 220 frames after Play and over 280 frames after, however loaded the machine
# (a run paced to the wall clock ends it sooner in frames on a busy machine), and long over when the
# strip is tapped 400 frames after Play.
MOVIE_ON, MOVIE_OVER = PLAY + 220, PLAY + 280
if mode == "classic":
    opening = ["--sdl-tap", f"{PLAY}:0.5,0.67", "--sdl-tap", f"{PLAY + 400}:0.5,0.5",
               "--sdl-tap", f"{PLAY + 600}:0.361,0.278"]
    first_cut = PLAY + 1000
elif mode == "vantrel":
    # The pack opened with the Return key: a tap on its box could land on the butterfly that flies over the
    # strip on a random path.
    opening = ["--menu", "vantrel", "--sdl-tap", f"{PLAY}:0.5,0.67", "--sdl-key", f"{PLAY + 400}:Return",
               "--sdl-tap", f"{PLAY + 600}:0.361,0.278"]
    first_cut = PLAY + 1000
else:
    fail("unknown mode " + mode)

# (frame, option, value) of each step, and the shots that must show the results box.
steps = [(first_cut, "--sdl-swipe", CUT_1_1),
         (first_cut + 400, "--sdl-tap", NEXT),
         (first_cut + 700, "--sdl-swipe", CUT_1_2),
         (first_cut + 1100, "--sdl-tap", REPLAY),
         (first_cut + 1400, "--sdl-swipe", CUT_1_2),
         (first_cut + 1800, "--sdl-tap", REPLAY),
         (first_cut + 1850, "--sdl-resize", "1152x648"),
         (first_cut + 1900, "--sdl-tap", RESTART),
         (first_cut + 2150, "--sdl-swipe", CUT_1_2)]
wins = {"1-won-1-1.png": first_cut + 390, "2-won-1-2.png": first_cut + 1090,
        "3-won-replay.png": first_cut + 1790, "4-won-restart.png": first_cut + 2540}
frames = first_cut + 2550

args = ["--renderer", "software", "--sdl-frames", str(frames), "--sdl-resize", "1:1280x720"] + opening
for frame, option, value in steps:
    args += [option, f"{frame}:{value}"]
for name, frame in wins.items():
    args += ["--sdl-shot", f"{frame}:{os.path.join(work, name)}"]
# Kept to look at: each level just before its winning swipe.
for frame in (first_cut - 10, first_cut + 690, first_cut + 1390, first_cut + 2140):
    args += ["--sdl-shot", f"{frame}:{os.path.join(work, f'before-{frame}.png')}"]
for frame in (MOVIE_ON, MOVIE_OVER):
    args += ["--sdl-shot", f"{frame}:{os.path.join(work, f'movie-{frame}.png')}"]

try:
    done = subprocess.run([binary] + stepped(args), cwd=work, env=env, capture_output=True, text=True, timeout=1200)
    lines = done.stdout.splitlines(keepends=True)
    last = lines[-1] if lines else ""
    if done.returncode != 0 or not last.startswith(f"[sdl] presented {frames} frames"):
        fail(f"exit {done.returncode}, standard output '{last}'\n{done.stdout + done.stderr}")
    if not movie_shown(f"movie-{MOVIE_ON}.png"):
        fail(f"the intro movie is not on the screen at frame {MOVIE_ON}, 220 frames (3.7 s) after Play")
    if movie_shown(f"movie-{MOVIE_OVER}.png"):
        fail(f"the intro movie is still on the screen at frame {MOVIE_OVER}, 280 frames (4.7 s) after Play")
    for name in wins:
        if not results_shown(name):
            fail(f"no results box in {name}: the level before it was not won")
    slot = json.load(open(os.path.join(saves, "qvrsave_slot00.json")))
    if slot.get("STARS_0_0") != 3 or slot.get("STARS_0_1") != 3:
        fail(f"the wins were not stored as three stars each: {slot}")
finally:
    stop_display(server)
    server.wait()
print("ok")
