#!/usr/bin/python3
"""The windowed corvx on a private Xvfb display, from a private folder (a hard link of corvx beside its
content, so that its save folder and logs are its own), for what the desktop host hands the game. MODE:
  wheel     - a tap skips the intro; with a pack of 30 levels, a wheel turn over the level grid scrolls it
  resize    - a resized window is saved, taps land where the new size puts them, and the next start
              opens at that size; a size below the minimum stops at the minimum
  intro     - the first Play shows the intro movie, Escape skips it to the pack strip
  crash     - SIGSEGV sent to a running game leaves its log line and a crash report, and the next start
              reports it
  nodisplay - without a display the run says so in one line and ends with an error code
  freed     - the automatic choice that passes OpenGL over for the game's own drawing keeps none of
              OpenGL's libraries in its memory (skipped, exit code 77, where a graphics card draws OpenGL)
"""
import json
import os
import re
import signal
import subprocess
import sys
import time

from XvfbDisplay import PLAY, fail, private_folder, start_display, stop_display, stepped

corvx, content, work, mode = sys.argv[1:5]


# With the wheel, the content has a first pack of 30 levels: more than the grid shows at once, so it scrolls.
binary, saves = private_folder(corvx, content, work, ("qvroriginal_packs.json",) if mode == "wheel" else ())
if mode == "wheel":
    packs = json.load(open(os.path.join(content, "qvroriginal_packs.json")))
    packs["packs"][0]["levelCount"] = 30
    json.dump(packs, open(os.path.join(work, "content", "qvroriginal_packs.json"), "w"))

server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)


def run(args, timeout=300, environment=None):
    done = subprocess.run([binary] + stepped(args), cwd=work, env=environment or env, capture_output=True, text=True,
                          timeout=timeout)
    lines = done.stdout.splitlines(keepends=True)
    return done.returncode, (lines[-1] if lines else ""), done.stdout + done.stderr


def image(name):
    from PIL import Image
    return Image.open(os.path.join(work, name)).convert("RGB")


def near(got, want, tolerance=30):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


def logs():
    folder = os.path.join(saves, "logs")
    return "".join(open(os.path.join(folder, n), errors="replace").read() for n in sorted(os.listdir(folder)))


def prefs():
    return json.load(open(os.path.join(saves, "qvr_preferences.json")))


# The intro's sky at the top of the picture, its grass at the bottom (the movie fills the 16:9 window).
SKY, GRASS = (118, 188, 236), (108, 170, 78)

try:
    if mode == "wheel":
        args = ["--renderer", "software", "--sdl-frames", str(PLAY + 600),
                "--sdl-tap", f"{PLAY}:0.5,0.67",                 # Play
                "--sdl-tap", f"{PLAY + 100}:0.3,0.3",            # a tap on the intro skips it
                "--sdl-tap", f"{PLAY + 200}:0.5,0.5",            # pack 1
                "--sdl-shot", f"{PLAY + 390}:" + os.path.join(work, "before.png"),
                "--sdl-shot", f"{PLAY + 395}:" + os.path.join(work, "still.png"),
                "--sdl-wheel", f"{PLAY + 400}:0.5,0.5,-3",       # three notches down over the grid
                "--sdl-shot", f"{PLAY + 550}:" + os.path.join(work, "after.png")]
        code, out, err = run(args, timeout=600)
        if code != 0 or not out.startswith(f"[sdl] presented {PLAY + 600} frames"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        before, still, after = image("before.png"), image("still.png"), image("after.png")

        def buttons(picture):
            """The middles of the grey level buttons of the grid's first column, from top to bottom: the
            background's wood and turning rays are never grey."""
            middles, start = [], None
            for y in range(0, 720):
                r, g, b = picture.getpixel((400, y))
                grey = abs(r - g) < 14 and abs(g - b) < 14 and 120 < r < 200
                if grey and start is None:
                    start = y
                elif not grey and start is not None:
                    if y - start > 20:
                        middles.append((start + y) / 2)
                    start = None
            return middles
        grid, settled, scrolled = buttons(before), buttons(still), buttons(after)
        if len(grid) < 3 or grid != settled:
            fail(f"the level grid was not standing still before the wheel turn: {grid} then {settled}")
        # Turned towards the player, the wheel moves the grid up: every row stands higher than before.
        if len(scrolled) < 3 or not all(a < b - 15 for a, b in zip(scrolled, grid)):
            fail(f"the wheel turn did not scroll the level grid: rows at {grid}, then at {scrolled}")
    elif mode == "resize":
        shot = os.path.join(work, "movie.png")
        # Resized at frame 10 (kept 16:9, so the menu's buttons keep their places relative to the window);
        # Play tapped in the resized window shows the intro.
        code, out, err = run(["--renderer", "software", "--sdl-frames", str(PLAY + 60), "--sdl-resize", "10:1024x576",
                              "--sdl-tap", f"{PLAY}:0.5,0.67", "--sdl-screenshot", shot], timeout=400)
        if code != 0 or not out.startswith(f"[sdl] presented {PLAY + 60} frames"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        saved = prefs()
        if (saved.get("PREFS_WINDOW_WIDTH"), saved.get("PREFS_WINDOW_HEIGHT")) != (1024, 576):
            fail(f"the resized window was not saved: {saved}")
        movie = image("movie.png")
        if movie.size != (1024, 576):
            fail(f"the frame is {movie.size}, the window 1024x576")
        # The movie fills the window: sky near its top, grass near its bottom.
        top, bottom = movie.getpixel((512, 16)), movie.getpixel((512, 560))
        if not near(top, SKY, 40) or not near(bottom, GRASS, 40):
            fail(f"the tap in the resized window did not start the intro: top {top}, bottom {bottom}")
        # The next start opens at the saved size.
        shot = os.path.join(work, "again.png")
        code, out, err = run(["--renderer", "software", "--sdl-frames", "3", "--sdl-screenshot", shot])
        if code != 0 or image("again.png").size != (1024, 576):
            fail(f"the next start did not open at 1024x576: exit {code}\n{err}")
        # One minimum size for the window: 320x480.
        code, out, err = run(["--renderer", "software", "--sdl-frames", "40", "--sdl-resize", "5:200x200"])
        saved = prefs()
        if code != 0 or (saved.get("PREFS_WINDOW_WIDTH"), saved.get("PREFS_WINDOW_HEIGHT")) != (320, 480):
            fail(f"a window below the minimum was kept at {saved.get('PREFS_WINDOW_WIDTH')}x"
                 f"{saved.get('PREFS_WINDOW_HEIGHT')}: exit {code}\n{err}")
    elif mode == "intro":
        args = ["--renderer", "software", "--sdl-frames", str(PLAY + 200), "--sdl-tap", f"{PLAY}:0.5,0.67",
                "--sdl-shot", f"{PLAY + 80}:" + os.path.join(work, "intro.png"), "--sdl-tap", f"{PLAY + 100}:0.5,0.04",
                "--sdl-screenshot", os.path.join(work, "packs.png")]
        code, out, err = run(args, timeout=400)
        if code != 0 or out != f"[sdl] presented {PLAY + 200} frames; active controller = menu\n":
            fail(f"exit {code}, standard output '{out}'\n{err}")
        intro = image("intro.png")
        top, bottom = intro.getpixel((640, 20)), intro.getpixel((640, 700))
        if not near(top, SKY, 40) or not near(bottom, GRASS, 40):
            fail(f"frame {PLAY + 80} does not show the intro: top {top}, bottom {bottom}")
        packs = image("packs.png")
        if not near(packs.getpixel((520, 500)), (236, 120, 90)):  # pack 1's coral box in the middle
            fail(f"Escape did not leave the intro for the pack strip: {packs.getpixel((520, 500))}")
    elif mode == "crash":
        child = subprocess.Popen([binary, "--renderer", "software"], cwd=work, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 90
        while time.time() < deadline and "First frame after" not in (logs() if os.path.isdir(
                os.path.join(saves, "logs")) else ""):
            time.sleep(0.2)
        if "First frame after" not in logs():
            child.kill()
            fail("the window never presented a frame")
        child.send_signal(signal.SIGSEGV)
        child.communicate(timeout=60)
        if child.returncode != -signal.SIGSEGV:
            fail(f"the game ended with {child.returncode}, not by SIGSEGV")
        if "[Critical] Sdl.Host Fatal signal SIGSEGV (11); the game stopped." not in logs():
            fail("the log file has no line about the signal:\n" + logs())
        report = os.path.join(saves, "crash-report.txt")
        if not os.path.exists(report) or "name=SIGSEGV" not in open(report).read():
            fail("no crash report was left in the save folder")
        code, out, err = run(["--renderer", "software", "--sdl-frames", "3"])
        if code != 0:
            fail(f"the start after the crash failed: exit {code}\n{err}")
        if "The previous run stopped: Fatal signal SIGSEGV (11) at " not in err:
            fail("the next start did not report the crash:\n" + err)
        if os.path.exists(report):
            fail("the crash report was reported but left behind")
        code, out, err = run(["--renderer", "software", "--sdl-frames", "3"])
        if "The previous run stopped" in err:
            fail("the crash was reported a second time")
    elif mode == "freed":
        # The automatic choice checks OpenGL in a child process. Where OpenGL is a rasteriser on the
        # processors (llvmpipe, as under Xvfb without a graphics card) the game draws itself, and keeps
        # none of OpenGL's libraries: once its first frame is shown, libGL, Mesa's driver and LLVM are
        # not in its memory map.
        child = subprocess.Popen([binary, "--renderer", "auto", "--sdl-frames", "100000"], cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 240
        while time.time() < deadline and child.poll() is None and "First frame after" not in (
                logs() if os.path.isdir(os.path.join(saves, "logs")) else ""):
            time.sleep(0.2)
        try:
            maps = open(f"/proc/{child.pid}/maps").read() if child.poll() is None else ""
        finally:
            child.send_signal(signal.SIGTERM)
            out, err = child.communicate(timeout=120)
        if "First frame after" not in logs() or not maps:
            fail(f"the window never presented a frame: exit {child.returncode}\n{out}{err}")
        if "Sdl.Host Renderer Software" not in logs():
            print("OpenGL is drawn by a graphics card here: the automatic choice keeps it\n" + logs())
            sys.exit(77)
        kept = sorted({line.split()[-1] for line in maps.splitlines()
                       if re.search(r"/(libGL[A-Za-z_]*\.so|libLLVM[^/]*\.so|libgallium[^/]*\.so|[a-z0-9_]+_dri\.so)",
                                    line)})
        if kept:
            fail("the game draws itself but keeps OpenGL's libraries: " + ", ".join(kept))
        if child.returncode != 0:
            fail(f"the game did not end normally on SIGTERM: exit {child.returncode}\n{err}")
    elif mode == "nodisplay":
        bare = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        start = time.time()
        code, out, err = run(["--sdl-frames", "30"], timeout=60, environment=bare)
        if code != 69:
            fail(f"exit {code} without a display (expected 69)\n{err}")
        lines = [line for line in err.splitlines() if "No display found" in line]
        if len(lines) != 1 or "--headless" not in lines[0]:
            fail("the run did not say in one line that there is no display:\n" + err)
        if "presented" in out:
            fail("the run went on without a window:\n" + out)
    else:
        fail("unknown mode " + mode)
finally:
    stop_display(server)
    server.wait()
print("ok")
