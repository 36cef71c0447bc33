"""Every resource name the engine may ask for, read from its registry, and the fewest quads each atlas must hold."""
import json
import os
import re

# Image atlases (images/<name>.png + .json) and the quads the code indexes: a data file shared with the
# engine's content test.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "quad_counts.json"), encoding="utf-8") as _fh:
    IMAGE_MIN_QUADS = json.load(_fh)

CANDY_SKIN_COUNT = 52


def candy_resource(skin: int) -> str:
    """Atlas of candy skin 0..51: skin 0 has its own name, the others are numbered from 02."""
    return "candies/obj_candy_01_new" if skin == 0 else f"candies/obj_candy_{skin + 1:02d}"


def _read_registry():
    """The engine's own name tables (one `X(Identifier, "name")` row per line in Resources.h)."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "content", "Resources.h")
    with open(header, encoding="utf-8") as fh:
        text = fh.read()
    tables = {}
    for kind in ("IMG", "SND", "MUSIC", "FNT", "BACKGROUNDS"):
        block = re.search(r"#define CORVX_RESOURCES_%s\(X\)(.*?)\n\s*\n" % kind, text, re.S)
        if not block:
            raise SystemExit(f"Resources.h has no table CORVX_RESOURCES_{kind}")
        tables[kind] = re.findall(r'X\((?:\w+, )?"([^"]+)"\)', block.group(1))
    return tables


REGISTRY = _read_registry()
BACKGROUNDS = REGISTRY["BACKGROUNDS"]  # plain PNGs in images/backgrounds/, drawn whole
SOUNDS = REGISTRY["SND"]
MUSIC = REGISTRY["MUSIC"]
FONTS = REGISTRY["FNT"]

# Skins with their own monster voices; the sound names are in the registry.
SKINS = ["Artist", "Caesar", "Disco", "Medieval", "Pharaoh", "Pirate", "Prehistoric", "Western",
         "China", "Industrial", "Cyborg"]

# Files the font configuration names, copied from Debian's free font packages.
FONT_FILES = {
    "DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "DroidSansFallbackFull.ttf": "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "NanumGothicBold.ttf": "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
}

LANGUAGES = ["en", "ru", "de", "fr", "es", "it", "nl", "pt_br", "ko", "ja", "zh", "zh_tw"]

missing = set(REGISTRY["IMG"]) ^ set(IMAGE_MIN_QUADS)
if missing:
    raise SystemExit("image names differ from the engine's registry: " + ", ".join(sorted(missing)))
