#!/usr/bin/python3
"""Shoots every menu screen of the game in each of its languages, for a look at what a player of that
language sees: the main menu, options, language choice, about page, pack strip, level grid, the pause
plate and the results box of level 1-1. One windowed run per language on a private Xvfb display (the
window tests' helpers), then one contact sheet per screen with the languages side by side.

  tools/screen_tour.py build/corvx build/content OUT [--jobs N] [LANG ...]

N runs go at once (default 1). OUT gets <lang>/<n>-<screen>.png and sheet-<screen>.png; the default is all twelve languages. The taps
are fractions of the 1280x720 window and wait for their frames, as the window tests' journey does.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scripts", "helpers"))
from XvfbDisplay import private_folder, start_display, stop_display  # noqa: E402

LANGUAGES = {"en": "en_US", "ru": "ru_RU", "de": "de_DE", "fr": "fr_FR", "es": "es_ES", "it": "it_IT",
             "nl": "nl_NL", "pt_br": "pt_BR", "ko": "ko_KR", "ja": "ja_JP", "zh": "zh_CN", "zh_tw": "zh_TW"}
BACK = "0.033,0.9375"  # the round back button in the bottom-left corner
# (frame, input or None, screenshot name or None). A loaded machine takes many frames to start and to load a
# screen's pictures, so every step waits 200 frames or more.
STEPS = [
    (1200, None, "1-main"),
    (1210, ("tap", "0.5,0.778"), None),      # Options
    (1400, None, "2-options"),
    (1410, ("tap", "0.5,0.292"), None),      # Language
    (1600, None, "3-language"),
    (1610, ("tap", BACK), None),
    (1800, ("tap", "0.5,0.507"), None),      # Credits
    (2000, None, "4-about"),
    (2010, ("tap", BACK), None),
    (2200, ("tap", BACK), None),             # back on the main menu
    (2400, ("tap", "0.5,0.67"), None),       # Play
    (2550, ("tap", "0.5,0.04"), None),       # empty sky: ends the first Play's intro movie, if it still plays
    (2800, None, "5-packs"),
    (2810, ("tap", "0.5,0.5"), None),        # pack 1
    (3100, None, "6-levels"),
    (3110, ("tap", "0.362,0.278"), None),    # level 1
    (3800, ("key", "Escape"), None),         # pause
    (3900, None, "7-pause"),
    (3950, ("key", "Escape"), None),         # and on
    (4000, ("swipe", "0.52,0.1667,0.478,0.1667"), None),  # across level 1-1's rope
    (4600, None, "8-results"),
]


def tour(corvx, content, out, lang):
    work = os.path.join(out, lang, "run")
    binary, _ = private_folder(corvx, content, work)
    args = [binary, "--renderer", "software", "--sdl-frames", str(STEPS[-1][0])]
    for frame, action, shot in STEPS:
        if action:
            kind, value = action
            args += [f"--sdl-{kind}", f"{frame}:{value}"]
        if shot:
            args += ["--sdl-shot", f"{frame}:{os.path.join(out, lang, shot + '.png')}"]
    server, display = start_display()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", NO_COLOR="1",
               LC_ALL="", LC_MESSAGES="", LANG=LANGUAGES[lang] + ".UTF-8")
    try:
        done = subprocess.run(args, cwd=work, env=env, capture_output=True, text=True, timeout=1800)
    finally:
        stop_display(server)
        server.wait()
    with open(os.path.join(out, lang, "run.log"), "w") as log:
        log.write(done.stdout + done.stderr)
    return done.returncode


def sheets(out, langs):
    from PIL import Image, ImageDraw
    cell = (640, 360)
    columns = 4
    for _, _, shot in STEPS:
        if not shot:
            continue
        rows = (len(langs) + columns - 1) // columns
        sheet = Image.new("RGB", (cell[0] * columns, (cell[1] + 24) * rows), (40, 40, 40))
        draw = ImageDraw.Draw(sheet)
        for i, lang in enumerate(langs):
            x, y = cell[0] * (i % columns), (cell[1] + 24) * (i // columns)
            draw.text((x + 6, y + 4), lang, fill=(255, 255, 255))
            path = os.path.join(out, lang, shot + ".png")
            if os.path.exists(path):
                with Image.open(path) as image:
                    sheet.paste(image.convert("RGB").resize(cell, Image.LANCZOS), (x, y + 24))
        sheet.save(os.path.join(out, f"sheet-{shot}.png"))


def main():
    from concurrent.futures import ThreadPoolExecutor
    corvx, content, out = (os.path.abspath(a) for a in sys.argv[1:4])
    rest = sys.argv[4:]
    jobs = 1
    if rest[:1] == ["--jobs"] and len(rest) > 1 and rest[1].isdigit():
        jobs, rest = max(1, int(rest[1])), rest[2:]
    langs = rest or list(LANGUAGES)
    for lang in langs:
        if lang not in LANGUAGES:
            sys.exit(f"unknown language '{lang}'; known: {' '.join(LANGUAGES)}")
    with ThreadPoolExecutor(jobs) as pool:
        codes = list(pool.map(lambda lang: tour(corvx, content, out, lang), langs))
    failed = [lang for lang, code in zip(langs, codes) if code != 0]
    sheets(out, langs)
    print(f"screens of {len(langs)} languages in {out}" + (f"; runs that failed: {failed}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
