#!/usr/bin/env python3
"""Self-check of a built content folder: atlases, images, sounds, fonts, texts, packs, levels, animations."""
import hashlib
import json
import math
import os
import sys
import wave
from array import array
import xml.etree.ElementTree as ET

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fontcover  # noqa: E402
from names import BACKGROUNDS, FONT_FILES, IMAGE_MIN_QUADS, LANGUAGES, MUSIC, SOUNDS  # noqa: E402
from PIL import ImageFont  # noqa: E402

# Loudness of an effect: the RMS of its loudest 100 ms, in dB below full scale. Every effect lies in this
# range, so none drowns the others and none is lost under the music.
SFX_LOUDNESS_DB = (-21.0, -11.0)
MUSIC_MIN_SECONDS = 40.0  # a loop short enough to be recognised as one gets tiring within a level
LOOP_EDGE = 0.01  # the first and last sample of a loop, as a fraction of full scale: near silence, no click

# Keys the code looks up; English must have them all.
UI_KEYS = [
    "STARTUP_LEGAL_DISCLAIMER", "LOADING", "PLAY", "OPTIONS", "QUIT_BUTTON", "QUIT", "FACEBOOK_BUTTON", "DRAG_TO_CUT",
    "CLICK_TO_CUT", "LANGUAGE", "RESET", "CREDITS", "RESET_TEXT", "YES", "NO", "ABOUT_FANWORK_MAIN",
    "ABOUT_FANWORK_PROJECT_WEBSITE", "ABOUT_FANWORK_PROJECT_NOTE", "ABOUT_FANWORK_QVRH_WEBSITE", "ABOUT_FANWORK_LEAD",
    "ABOUT_FANWORK_TEAM", "ABOUT_FANWORK_MEMBERS", "ABOUT_TEXT", "ABOUT_SPECIAL_THANKS", "TOTAL_STARS", "UNLOCK_HINT",
    "BOX_SOON_LABEL", "CANT_UNLOCK_TEXT1", "CANT_UNLOCK_TEXT2", "CANT_UNLOCK_TEXT3", "OK", "GAME_FINISHED_TEXT",
    "GAME_FINISHED_THANKS", "UPDATE_AVAILABLE_TITLE", "UPDATE_AVAILABLE_TEXT", "UPDATE_AVAILABLE_DOWNLOAD_BUTTON",
    "UPDATE_AVAILABLE_LATER_BUTTON", "PRERELEASE_TITLE", "PRERELEASE_TEXT", "CANDIES_BTN", "ROPE_SKINS_BTN",
    "MIMBO_BTN", "TRACES_BTN", "CONTINUE", "SKIP_LEVEL", "LEVEL_SELECT", "MAIN_MENU", "BEST_SCORE",
    "LEVEL_CLEARED1", "LEVEL_CLEARED2", "LEVEL_CLEARED3", "LEVEL_CLEARED4", "STAR_BONUS", "TIME", "FINAL_SCORE",
    "REPLAY", "NEXT", "MENU", "LEVEL",
]
PLACEHOLDERS = {"ABOUT_FANWORK_MAIN": ["%versionNo%"], "ABOUT_TEXT": ["%versionNo%"], "UNLOCK_HINT": ["%d"],
                "UPDATE_AVAILABLE_TEXT": ["%currentVersion%", "%latestVersion%"]}
LEVEL_ELEMENTS = {
    "map", "gameDesign", "candy", "candyL", "candyR", "grab", "star", "target", "bubble", "bouncer1", "bouncer2",
    "ghost", "lantern", "gravitySwitch", "sock", "conveyorBelt", "transporter", "ants", "mouse", "gap", "hand",
    "rocket", "load", "axe", "bomb", "spike1", "spike2", "spike3", "spike4", "electro", "pump", "steamTube", "pipe",
    "rotatedCircle", "pauseSwitcher", "lightBulb", "lightbulb", "tutorialText",
} | {f"tutorial{k:02d}" for k in range(1, 12)}


def _json(path, problems):
    try:
        with open(path, encoding="utf-8") as fh:
            return json.load(fh)
    except (OSError, ValueError) as e:
        problems.append(f"{os.path.basename(path)}: {e}")
        return None


def check_atlases(root, problems):
    counts = {}
    for name, need in sorted(IMAGE_MIN_QUADS.items()):
        base = os.path.join(root, "images", name)
        if not os.path.exists(base + ".png"):
            problems.append(f"atlas {name}: PNG missing")
            continue
        data = _json(base + ".json", problems)
        if data is None:
            continue
        frames = data.get("frames") if isinstance(data, dict) else None
        if not isinstance(frames, list) or not frames:
            problems.append(f"atlas {name}: no frame array")
            continue
        counts[name] = len(frames)
        if len(frames) < need:
            problems.append(f"atlas {name}: {len(frames)} quads, the code indexes {need}")
        with Image.open(base + ".png") as im:
            w, h = im.size
        for i, f in enumerate(frames):
            r = f.get("frame", {})
            if f.get("rotated") or "sourceSize" not in f:
                problems.append(f"atlas {name} quad {i}: rotated or without sourceSize")
            if r.get("x", -1) < 0 or r.get("y", -1) < 0 or r["x"] + r["w"] > w or r["y"] + r["h"] > h:
                problems.append(f"atlas {name} quad {i}: outside the {w}x{h} sheet")
    return counts


def check_images(root, problems):
    dims = _json(os.path.join(root, "images", "image_dimensions.json"), problems) or {}
    dims = dims.get("images", {})
    for name in list(IMAGE_MIN_QUADS) + ["backgrounds/" + b for b in BACKGROUNDS]:
        path = os.path.join(root, "images", name + ".png")
        if not os.path.exists(path):
            problems.append(f"image {name}: missing")
            continue
        with Image.open(path) as im:
            if dims.get(name) != {"w": im.width, "h": im.height}:
                problems.append(f"image_dimensions.json: wrong or missing entry for {name}")
    for cursor in ("cursor", "cursor_active"):
        if not os.path.exists(os.path.join(root, "images", cursor + ".png")):
            problems.append(f"images/{cursor}.png missing")


def loudness_db(frames: bytes) -> float:
    """RMS of the loudest 100 ms window of 16-bit mono samples (in steps of 25 ms), in dBFS."""
    samples = array("h", frames)
    step = int(0.025 * 22050)
    chunks = [sum(v * v for v in samples[o:o + step]) for o in range(0, len(samples), step)]
    best = max((sum(chunks[k:k + 4]) / (min(len(samples), (k + 4) * step) - k * step)
                for k in range(max(1, len(chunks) - 3))), default=0)
    return 10 * math.log10(max(1.0, best) / 32768 ** 2)


def _read_wav(path, root, problems):
    try:
        with wave.open(path) as w:
            if w.getnframes() == 0:
                problems.append(f"{path}: no samples")
                return None
            return w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes())
    except (OSError, wave.Error, EOFError) as e:
        problems.append(f"{os.path.relpath(path, root)}: {e}")
        return None


def check_sounds(root, problems):
    same_file = {}
    for name in SOUNDS:
        wav = _read_wav(os.path.join(root, "sounds", "sfx", name + ".wav"), root, problems)
        if wav is None:
            continue
        digest = hashlib.sha256(wav[2]).hexdigest()
        if digest in same_file:
            problems.append(f"sounds/sfx/{name}.wav is the same sound as {same_file[digest]}.wav")
        same_file.setdefault(digest, name)
        if wav[1] == 2:
            db = loudness_db(wav[2])
            if not SFX_LOUDNESS_DB[0] <= db <= SFX_LOUDNESS_DB[1]:
                problems.append(f"sounds/sfx/{name}.wav: loudness {db:.1f} dBFS outside {SFX_LOUDNESS_DB}")
    for name in MUSIC:
        if os.path.exists(os.path.join(root, "sounds", name + ".flac")):
            continue
        wav = _read_wav(os.path.join(root, "sounds", name + ".wav"), root, problems)
        if wav is None or wav[1] != 2:
            continue
        rate, _width, frames = wav
        seconds = len(frames) / 2 / rate
        samples = array("h", frames)
        edge = max(abs(samples[0]), abs(samples[-1]))
        if seconds < MUSIC_MIN_SECONDS:
            problems.append(f"sounds/{name}.wav: a loop of {seconds:.1f} s")
        if edge > LOOP_EDGE * 32768:
            problems.append(f"sounds/{name}.wav: the loop point is not silent ({edge})")
    for name in FONT_FILES:
        if not os.path.exists(os.path.join(root, "fonts", name)):
            problems.append(f"fonts/{name} missing")


def check_animations(root, counts, problems):
    folder = os.path.join(root, "images", "animations")
    if not os.path.exists(os.path.join(folder, "brenn_splash.xml")):
        problems.append("images/animations/brenn_splash.xml missing")
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not f.endswith(".xml"):
            continue
        try:
            doc = ET.parse(os.path.join(folder, f)).getroot()
        except ET.ParseError as e:
            problems.append(f"animation {f}: {e}")
            continue
        if doc.tag != "FlashAnimation" or doc.get("src") not in counts:
            problems.append(f"animation {f}: not a FlashAnimation of a known image")
        for img in doc.findall("Image"):
            src, quad = img.get("src"), int(img.get("quadToDraw", "0"))
            if src not in counts or quad >= counts[src]:
                problems.append(f"animation {f}: part {img.get('name')} shows quad {quad} of {src}")
        if f == "brenn_splash.xml" and not any(t.get("ID") == "0" for t in doc.findall("Timeline")):
            problems.append("brenn_splash.xml: no root timeline 0")
    skins = _json(os.path.join(folder, "mimbo_skins.json"), problems)
    for skin in skins if isinstance(skins, list) else []:
        xml = os.path.join(folder, skin.get("animationXml", ""))
        if not os.path.isfile(xml):
            problems.append(f"mimbo_skins.json: {skin.get('id')} names a missing file")


def locale_table(root, lang, problems):
    """A language's entries, groups flattened, or None when the file is unreadable."""
    table = _json(os.path.join(root, "locales", lang + ".json"), problems)
    if not isinstance(table, dict):
        problems.append(f"locales/{lang}.json: not an object")
        return None
    flat = {}
    for k, v in table.items():
        if isinstance(v, str):
            flat[k] = v
        elif isinstance(v, dict):
            flat.update({kk: vv for kk, vv in v.items() if isinstance(vv, str)})
    return flat


def check_locales(root, extra_keys, problems):
    tables = {lang: locale_table(root, lang, problems) for lang in LANGUAGES}
    english = tables.get("en") or {}
    fonts = os.path.join(root, "fonts")
    for lang, flat in tables.items():
        if flat is None:
            continue
        for key, marks in PLACEHOLDERS.items():
            if key in flat and not all(m in flat[key] for m in marks):
                problems.append(f"locales/{lang}.json: {key} lost a placeholder")
        if lang == "en":
            for key in UI_KEYS + sorted(extra_keys):
                if key not in flat:
                    problems.append(f"locales/en.json: no text for {key}")
        else:  # a key only English has shows English text on a translated screen
            untranslated = sorted(k for k in english if k not in flat)
            if untranslated:
                problems.append(f"locales/{lang}.json: no text for {', '.join(untranslated)}")
        for key, text in sorted(flat.items()):
            gaps = fontcover.missing(text, lang, fonts)
            if gaps:
                problems.append(f"locales/{lang}.json: {key} has characters no shipped font draws: {gaps!r}")
    return tables


def text_font(lang, fonts_dir, height):
    """The language's font at a size whose line (ascent + descent) is `height` units, as the game sizes it."""
    path = os.path.join(fonts_dir, fontcover.font_for(lang))
    probe = ImageFont.truetype(path, 100)
    ascent, descent = probe.getmetrics()
    return ImageFont.truetype(path, max(1, int(100 * height / (ascent + descent))))


SMALL_FONT_SCALE = {"ko": 0.9, "ru": 0.9, "ja": 0.85, "zh": 0.75, "zh_tw": 0.75}


def check_tutorials(root, tutorials, tables, problems):
    """Every tutorial text is inside the screen: its box starts and ends within the 2560 units and no word
    is wider than the box it is centred in."""
    fonts = os.path.join(root, "fonts")
    measured = {}
    for rel, el, map_width, offset_x in tutorials:
        lang = el.get("locale", "")
        flat = tables.get(lang) or {}
        key = el.get("text", "")
        text = flat.get(key, (tables.get("en") or {}).get(key, key))
        try:
            x, width = int(float(el.get("x", "0"))), int(float(el.get("width", "0")))
        except ValueError:
            problems.append(f"{rel}: tutorial {key} ({lang}) has an unreadable x or width")
            continue
        left = x * 3 + (2560 - 3 * map_width) / 2 + offset_x
        wrap = width * 3
        if left < 0 or left + wrap > 2560:
            problems.append(f"{rel}: tutorial {key} ({lang}) spans {left:.0f}..{left + wrap:.0f}, off the screen")
            continue
        if lang not in measured:
            measured[lang] = text_font(lang, fonts, 72 * SMALL_FONT_SCALE.get(lang, 1.0))
        font = measured[lang]
        pieces = text.split() if " " in text else [text[i:i + 1] for i in range(len(text))]
        widest = max((font.getlength(w) for w in pieces), default=0)
        if widest > wrap:
            problems.append(f"{rel}: tutorial {key} ({lang}) has a word {widest:.0f} units wide in a {wrap} box")


def check_packs(root, problems, tutorials=None):
    keys = set()
    packlist = _json(os.path.join(root, "packlist.json"), problems)
    entries = packlist.get("entries", [packlist]) if isinstance(packlist, dict) else packlist or []
    known = set(IMAGE_MIN_QUADS) | set(BACKGROUNDS) | set(SOUNDS) | set(MUSIC)
    pack_no = 0
    for entry in entries:
        name = entry["boxDataName"].strip()
        name = name if name.lower().endswith(".json") else name + ".json"
        packs = _json(os.path.join(root, name), problems)
        packs = packs.get("packs", []) if isinstance(packs, dict) else packs or []
        for pack in packs:
            pack_no += 1
            keys.update(pack[k] for k in ("packName", "boxLabelText") if pack.get(k))
            keys.add(f"BOX{pack_no}_LABEL")
            count = int(pack.get("levelCount", 0))
            for k in ("boxBackground", "boxCover", "musicList"):
                v = pack.get(k, [])
                for n in (v.split(",") if isinstance(v, str) else v):
                    if n.strip() not in known:
                        problems.append(f"{name}: unknown resource name '{n}' in {k}")
            if count > 0 and not (pack.get("boxBackground") and pack.get("boxCover")):
                problems.append(f"{name}: pack {pack_no} has levels but no boxBackground or boxCover")
            for level in range(1, count + 1):
                keys |= check_level(root, f"maps/{pack_no}_{level}.xml", problems, tutorials)
    return keys


def check_level(root, rel, problems, tutorials=None):
    try:
        doc = ET.parse(os.path.join(root, rel)).getroot()
    except (OSError, ET.ParseError) as e:
        problems.append(f"{rel}: {e}")
        return set()
    elements = [el for layer in doc for el in layer]
    names = [el.tag for el in elements]
    keys = {el.get("levelName") for el in elements if el.tag == "map" and el.get("levelName")}
    keys |= {el.get("text") for el in elements if el.tag == "tutorialText" and el.get("text")}
    for tag in names:
        if tag not in LEVEL_ELEMENTS:
            problems.append(f"{rel}: unknown element {tag}")
    # A tutorial is drawn only in the language it names: one given in English must be given in every language.
    prompts = [el for el in elements if el.tag == "tutorialText" or el.tag.startswith("tutorial")]
    given = {(el.tag, el.get("text", ""), el.get("locale", "")) for el in prompts}
    for tag, text, lang in sorted(given):
        if lang == "en":
            absent = [lg for lg in LANGUAGES if (tag, text, lg) not in given]
            if absent:
                problems.append(f"{rel}: {tag} {text} is given in English only, not in {', '.join(absent)}")
    if tutorials is not None:
        maps = [el for el in elements if el.tag == "map"]
        design = [el for el in elements if el.tag == "gameDesign"]
        try:
            map_width = float(maps[0].get("width", "0")) if maps else 0.0
            offset_x = int(design[0].get("mapOffsetX", "0")) if design else 0
        except ValueError:
            map_width, offset_x = 0.0, 0
        tutorials += [(rel, el, map_width, offset_x) for el in prompts if el.tag == "tutorialText"]
    if not names or names[0] != "map":
        problems.append(f"{rel}: map must come first")
    design = [el for el in elements if el.tag == "gameDesign"]
    if not design or not design[0].get("ropePhysicsSpeed"):
        problems.append(f"{rel}: gameDesign without ropePhysicsSpeed")
    candies = [el for el in elements if el.tag == "candy"]
    if not candies or "target" not in names:
        problems.append(f"{rel}: needs a candy and a target")
        return keys
    cx, cy = int(candies[0].get("x")), int(candies[0].get("y"))
    for el in elements:
        if el.tag == "grab" and el.get("radius") == "-1":
            length = el.get("length", "")
            if not length.strip().lstrip("-").isdigit():
                problems.append(f"{rel}: grab length '{length}' is not a whole number")
                continue
            dist = math.hypot(int(el.get("x")) - cx, int(el.get("y")) - cy)
            if int(length) < dist * 0.8 or int(length) > dist * 1.6 + 40:
                problems.append(f"{rel}: rope of length {length} for a candy {dist:.0f} away")
    return keys


def run(root):
    problems = []
    counts = check_atlases(root, problems)
    check_images(root, problems)
    check_sounds(root, problems)
    check_animations(root, counts, problems)
    tutorials = []
    keys = check_packs(root, problems, tutorials)
    tables = check_locales(root, keys, problems)
    check_tutorials(root, tutorials, tables, problems)
    return problems


if __name__ == "__main__":
    found = run(sys.argv[1])
    print("\n".join(found) or "content OK")
    sys.exit(1 if found else 0)
