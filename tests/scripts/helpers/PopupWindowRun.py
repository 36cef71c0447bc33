#!/usr/bin/python3
"""The windowed corvx on a private Xvfb display, from a private folder (a hard link of corvx beside its
content, so that its save folder and logs are its own), for the menu's popups. MODE:
  locked - in Japanese, from the main menu to the pack strip, a step to the locked second box and a tap on
           it: the cannot-unlock popup dims the menu, shows its panel and counts the stars still needed
           (the second box wants 8, a fresh save has none), every line of its texts centred in the panel
           (Japanese lines carry silent breaks that must take no room); its OK button closes it
  prerelease - a run that goes by a pre-release version shows the pre-release notice on the main menu,
           the next run of the same version does not, a run of the next pre-release shows it again
  update - a run of a release version whose update check a local server answers with a newer release
           shows the update popup with both versions on the main menu; "Later" closes it
  movedsaves - the save folder beside the program is a plain file and an older version's files with
           stars lie beside the program: the game saves in the documents folder, carries the stars over
           and says on the main menu where progress is kept now, every line of it inside the panel
Screenshots of every step stay in WORK.
"""
import http.server
import json
import os
import subprocess
import sys
import threading

from XvfbDisplay import PLAY, fail, private_folder, start_display, stop_display, stepped

corvx, content, work, mode = sys.argv[1:5]
SIZE = (1280, 720)

binary, saves = private_folder(corvx, content, work)
server, display = start_display()
env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1")
env.pop("SDL_VIDEODRIVER", None)


def run(args, timeout=600):
    done = subprocess.run([binary] + stepped(args), cwd=work, env=env, capture_output=True, text=True, timeout=timeout)
    lines = done.stdout.splitlines(keepends=True)
    return done.returncode, (lines[-1] if lines else ""), done.stdout + done.stderr


def image(name):
    from PIL import Image
    return Image.open(os.path.join(work, name)).convert("RGB")


def logs():
    folder = os.path.join(saves, "logs")
    return "".join(open(os.path.join(folder, n), errors="replace").read() for n in sorted(os.listdir(folder)))


def panel_box(picture):
    """The panel's cream face: (left, top, right, bottom) of its wide rows; None when there is none."""
    rows = []
    for y in range(0, SIZE[1], 4):
        cream = [x for x in range(0, SIZE[0], 2)
                 if all(abs(a - b) <= 30 for a, b in zip(picture.getpixel((x, y)), PANEL))]
        if len(cream) > 200:
            rows.append((y, min(cream), max(cream)))
    if not rows:
        return None
    return min(r[1] for r in rows), rows[0][0], max(r[2] for r in rows), rows[-1][0]


def ink_lines(picture, box, is_ink):
    """The lines of text in a box: (top, bottom, left, right) of each run of rows holding ink, runs less
    than 7 rows apart joined."""
    x0, y0, x1, y1 = box
    lines = []
    for y in range(y0, y1):
        xs = [x for x in range(x0, x1) if is_ink(picture.getpixel((x, y)))]
        if len(xs) < 2:
            continue
        if lines and y - lines[-1][1] <= 6:
            top, _, left, right = lines[-1]
            lines[-1] = (top, y, min(left, xs[0]), max(right, xs[-1]))
        else:
            lines.append((y, y, xs[0], xs[-1]))
    return lines


def brightness(picture, box):
    """The mean of the three channels over a box of the picture."""
    x0, y0, x1, y1 = box
    pixels = [picture.getpixel((x, y)) for x in range(x0, x1, 4) for y in range(y0, y1, 4)]
    return sum(sum(p) for p in pixels) / (3 * len(pixels))


# The panel's cream face (the shared panel colour of the menu pictures) and the dim over the rest.
PANEL = (255, 236, 196)
CORNER = (10, 10, 120, 80)  # top-left of the window: menu backdrop, outside the panel at every popup size

try:
    if mode == "locked":
        with open(os.path.join(saves, "qvr_preferences.json"), "w") as f:
            json.dump({"PREFS_LOCALE": "ja"}, f)
        # Frames, not seconds: each step waits for its frame, whatever the machine's load.
        args = ["--renderer", "software", "--sdl-frames", str(PLAY + 700),
                "--sdl-tap", f"{PLAY}:0.5,0.67",                # Play
                # ends the intro movie of the first Play (or lands on the strip's sky)
                "--sdl-tap", f"{PLAY + 100}:0.5,0.04",
                "--sdl-key", f"{PLAY + 200}:Right",             # the strip steps to the second box
                "--sdl-shot", f"{PLAY + 340}:" + os.path.join(work, "1-strip.png"),
                "--sdl-tap", f"{PLAY + 350}:0.5,0.5",           # the locked box in the middle
                "--sdl-shot", f"{PLAY + 450}:" + os.path.join(work, "2-popup.png"),
                "--sdl-tap", f"{PLAY + 500}:0.5,0.78",          # OK
                "--sdl-screenshot", os.path.join(work, "3-closed.png")]
        code, out, err = run(args)
        if code != 0 or not out.startswith(f"[sdl] presented {PLAY + 700} frames; active controller = menu"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        log = logs()
        if "Pack 1 is locked: 8 more stars wanted." not in log:
            fail("the cannot-unlock popup was not shown for the second box with 8 stars wanted:\n" + log[-3000:])
        strip, popup, closed = image("1-strip.png"), image("2-popup.png"), image("3-closed.png")
        # The menu behind the popup is dimmed to about half; closed, it is as bright as before.
        before, dimmed, after = (brightness(p, CORNER) for p in (strip, popup, closed))
        if not (0.35 * before < dimmed < 0.65 * before):
            fail(f"the menu behind the popup is {dimmed:.0f} bright, {before:.0f} before it opened")
        if abs(after - before) > 0.1 * before:
            fail(f"after OK the menu is {after:.0f} bright, {before:.0f} before the popup")
        # The panel covers the middle of the window.
        got = popup.getpixel((640, 150))
        if any(abs(a - b) > 30 for a, b in zip(got, PANEL)):
            fail(f"no panel at (640, 150) of 2-popup.png: {got}, expected about {PANEL}")
        if log.count("is locked:") != 1:
            fail("the popup was shown more than once:\n" + log[-3000:])
        # The two headlines (white) fill the panel's upper half, the body (black) lies below them. Each
        # line's ink is centred in the panel: within 12 px, for the room a line-end full stop leaves empty
        # at the right of its character cell (a line measured wider than drawn sits tens of pixels left).
        panel = panel_box(popup)
        if not panel:
            fail("no panel in 2-popup.png")
        left, top, right, bottom = panel
        middle = (top + bottom) // 2
        headlines = ink_lines(popup, (left, top, right + 1, middle), lambda p: min(p) >= 245)
        body = ink_lines(popup, (left + 10, middle - 40, right - 10, middle + 100), lambda p: sum(p) < 150)
        if len(headlines) != 2 or len(body) < 1:
            fail(f"expected two headlines and a body in 2-popup.png: {headlines}, {body}")
        for top_y, _, ink_left, ink_right in headlines + body:
            off = (ink_left + ink_right) / 2 - (left + right) / 2
            if abs(off) > 12 or ink_left < left + 12 or ink_right > right - 12:
                fail(f"the line at y {top_y} of 2-popup.png is not centred in its panel: ink {ink_left}.."
                     f"{ink_right}, panel {left}..{right}")
    elif mode == "prerelease":
        # The run is stepped: the main menu is up with the notice's panel open by frame 300, in the plain
        # and in the sanitized build alike (loading four times slower there moves it by no frame); the last
        # frame leaves 250 more.
        def start(version, shot):
            code, out, err = run(["--renderer", "software", "--sdl-version", version, "--sdl-frames", "550",
                                  "--sdl-screenshot", os.path.join(work, shot)])
            if code != 0 or not out.startswith("[sdl] presented 550 frames; active controller = menu"):
                fail(f"{version}: exit {code}, standard output '{out}'\n{err}")
            return logs().count("Popup shown: pre-release notice."), image(shot)

        shown, first = start("9.9.0-prerelease.1", "1-first.png")
        if shown != 1:
            fail(f"the first run of a pre-release showed the notice {shown} times")
        stored = json.load(open(os.path.join(saves, "qvr_preferences.json"))).get("PREFS_PRERELEASE_NOTICE_VERSION")
        if stored != "9.9.0-prerelease.1":
            fail(f"the notice's version was stored as {stored!r}")
        got = first.getpixel((640, 150))
        if any(abs(a - b) > 30 for a, b in zip(got, PANEL)):
            fail(f"no panel at (640, 150) of 1-first.png: {got}, expected about {PANEL}")
        shown, again = start("9.9.0-prerelease.1", "2-again.png")
        if shown != 1:
            fail("the same pre-release showed the notice again")
        if brightness(again, CORNER) < 1.5 * brightness(first, CORNER):
            fail("the second run's main menu is dimmed as if a popup were open")
        shown, _ = start("9.9.0-PRERELEASE.2", "3-next.png")
        if shown != 2:
            fail("the next pre-release did not show the notice")
    elif mode == "update":
        answer = json.dumps({"tag_name": "v2.3.0",
                             "html_url": "https://github.com/corvanta/corvanta/releases/tag/v2.3.0"}).encode()
        asked = []

        class Releases(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                asked.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(answer)))
                self.end_headers()
                self.wfile.write(answer)

            def log_message(self, *args):
                pass

        releases = http.server.HTTPServer(("127.0.0.1", 0), Releases)
        threading.Thread(target=releases.serve_forever, daemon=True).start()
        try:
            url = f"http://127.0.0.1:{releases.server_address[1]}/releases/latest"
            args = ["--renderer", "software", "--sdl-version", "2.1.0", "--sdl-update-url", url,
                    "--sdl-frames", "1000",
                    "--sdl-shot", "800:" + os.path.join(work, "1-update.png"),
                    "--sdl-tap", "850:0.5,0.85",               # Later, the lower of the two buttons
                    "--sdl-screenshot", os.path.join(work, "2-later.png")]
            code, out, err = run(args)
        finally:
            releases.shutdown()
        if code != 0 or not out.startswith("[sdl] presented 1000 frames; active controller = menu"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        if asked != ["/releases/latest"]:
            fail(f"the update check asked {asked}")
        log = logs()
        for line in ("A newer release is out: 2.1.0 -> 2.3.0.", "Popup shown: update available."):
            if line not in log:
                fail(f"the log lacks '{line}':\n" + log[-3000:])
        shown, later = image("1-update.png"), image("2-later.png")
        # The largest popup: its panel reaches far left of the title.
        got = shown.getpixel((300, 250))
        if any(abs(a - b) > 30 for a, b in zip(got, PANEL)):
            fail(f"no panel at (300, 250) of 1-update.png: {got}, expected about {PANEL}")
        if brightness(later, CORNER) < 1.5 * brightness(shown, CORNER):
            fail("after Later the main menu is still dimmed")
    elif mode == "movedsaves":
        os.rmdir(saves)
        with open(saves, "w") as blocked:
            blocked.write("a plain file where the save folder should be")
        with open(os.path.join(work, "qvr_preferences.json"), "w") as f:
            json.dump({"PREFS_EXIST": True, "PREFS_VERSION": 2}, f)
        with open(os.path.join(work, "qvrsave_slot00.json"), "w") as f:
            json.dump({"STARS_0_0": 3, "STARS_0_1": 3, "STARS_0_2": 2, "UNLOCKED_0_0": True,
                       "UNLOCKED_0_1": True, "UNLOCKED_0_2": True, "UNLOCKED_0_3": True}, f)
        home = os.path.join(work, "home")
        os.makedirs(home)
        env.update(HOME=home)
        env.pop("XDG_CONFIG_HOME", None)
        env.pop("XDG_DATA_HOME", None)
        env.pop("XDG_DOCUMENTS_DIR", None)  # the documents folder is the home folder's
        moved = os.path.join(home, "Documents", "Corvanta_SaveData")
        code, out, err = run(["--renderer", "software", "--sdl-frames", "1100",
                              "--sdl-shot", "1000:" + os.path.join(work, "1-notice.png")])
        if code != 0 or not out.startswith("[sdl] presented 1100 frames; active controller = menu"):
            fail(f"exit {code}, standard output '{out}'\n{err}")
        log = "".join(open(os.path.join(moved, "logs", n), errors="replace").read()
                      for n in sorted(os.listdir(os.path.join(moved, "logs"))))
        # (The home folder's name is a user name to the log, which hides it.)
        for line in ("were carried over to ", "/Documents/Corvanta_SaveData", "Popup shown: notice."):
            if line not in log:
                fail(f"the log lacks '{line}':\n" + log[-3000:])
        slot = json.load(open(os.path.join(moved, "qvrsave_slot00.json")))
        if slot.get("STARS_0_0") != 3 or slot.get("STARS_0_1") != 3 or slot.get("STARS_0_2") != 2:
            fail(f"the stars were not carried over: {slot}")
        if json.load(open(os.path.join(work, "qvrsave_slot00.json"))).get("STARS_0_0") != 3:
            fail("the files beside the program were changed")
        notice = image("1-notice.png")
        # The panel's cream face: its widest row, and every dark text pixel of the panel's rows inside it
        # with a margin (a path running past the box was cut at both edges).
        panel = panel_box(notice)
        if not panel:
            fail("no panel in 1-notice.png")
        left, top, right, bottom = panel
        margin = 12
        text_columns = [x for y in range(top, bottom, 2) for x in range(left, right, 2)
                        if sum(notice.getpixel((x, y))) < 250]
        if not text_columns:
            fail("no text on the notice's panel")
        if min(text_columns) < left + margin or max(text_columns) > right - margin:
            fail(f"the notice's text reaches the panel's edge: text {min(text_columns)}..{max(text_columns)}, "
                 f"panel {left}..{right}")
    else:
        fail("unknown mode " + mode)
finally:
    stop_display(server)
    server.wait()
print("ok")
