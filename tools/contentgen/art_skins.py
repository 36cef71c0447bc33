"""The monster's Flash-XML skins: one atlas with every skin's parts and one animation file per skin, both built
from the part table below so that quad numbers always agree."""
import math
import os

from animations import Part, document, show
from atlas import Quad, atlas
from canvas import shade
from palette import GOLD, GOLD_DARK, INK, RED, WHITE

ATLAS = "char_animations_skins"
PARTS = ["body", "eyes_open", "eyes_shut", "mouth_smile", "mouth_open", "mouth_chew", "mouth_sad", "hat"]
SIZES = {"body": (220, 210), "eyes_open": (140, 70), "eyes_shut": (140, 70), "mouth_smile": (110, 70),
         "mouth_open": (110, 90), "mouth_chew": (110, 70), "mouth_sad": (110, 70), "hat": (230, 150)}

# id, sound word, body colour, hat; the skin's index in this list places its parts in the atlas.
SKINS = [
    ("MIMBO_PIRATE", "Pirate", (92, 176, 96), "tricorn"),
    ("MIMBO_PHARAOH", "Pharaoh", (236, 188, 92), "nemes"),
    ("MIMBO_WESTERN", "Western", (196, 120, 204), "stetson"),
    ("MIMBO_CYBORG", "Cyborg", (140, 156, 184), "antenna"),
]


def quad(skin, part):
    return skin * len(PARTS) + PARTS.index(part)


def draw_part(c, part, skin):
    _id, _word, body, hat = SKINS[skin]
    cx, cy = c.w / 2, c.h / 2
    if part == "body":
        dark = shade(body, 0.68)
        for s in (-1, 1):
            c.ellipse(cx + s * 50, c.h - 16, 30, 14, fill=dark)
        c.ellipse(cx, cy, 104, 94, fill=dark)
        c.ellipse(cx, cy - 4, 100, 90, fill=body)
        c.ellipse(cx, cy + 32, 62, 48, fill=shade(body, 1.3))
        for s in (-1, 1):  # small arms
            c.ellipse(cx + s * 96, cy + 20, 16, 26, fill=dark)
        if hat == "antenna":  # bolts on the cheeks
            for s in (-1, 1):
                c.circle(cx + s * 74, cy + 4, 9, fill=(200, 206, 216), outline=INK, width=2)
    elif part in ("eyes_open", "eyes_shut"):
        for s in (-1, 1):
            x = cx + s * 36
            if hat == "tricorn" and s == 1:  # the eye patch
                c.line([(x - 40, cy - 24), (x + 40, cy + 6)], INK, 4)
                c.ellipse(x, cy, 22, 18, fill=INK)
                continue
            if part == "eyes_shut":
                c.arc(x, cy - 6, 17, 20, 160, INK, 5)
            elif hat == "antenna" and s == -1:  # the robot eye
                c.circle(x, cy, 25, fill=(60, 66, 80), outline=INK, width=3)
                c.circle(x, cy, 13, fill=RED)
                c.circle(x - 3, cy - 4, 4, fill=WHITE)
            else:
                c.circle(x, cy, 25, fill=WHITE, outline=INK, width=3)
                c.circle(x + 3, cy + 2, 12, fill=INK)
                c.circle(x - 1, cy - 4, 4, fill=WHITE)
            if hat == "nemes":  # painted eyes
                c.line([(x + 22, cy + 2), (x + 34, cy + 10)], INK, 4)
    elif part == "mouth_smile":
        c.arc(cx, cy - 16, 32, 25, 155, INK, 6)
    elif part == "mouth_open":
        c.ellipse(cx, cy, 42, 36, fill=(90, 20, 40), outline=INK, width=4)
        c.ellipse(cx, cy + 18, 26, 12, fill=(240, 100, 120))
        if hat == "tricorn":  # a gold tooth
            c.rect(cx - 8, cy - 34, cx + 6, cy - 20, fill=GOLD, outline=GOLD_DARK, width=2)
    elif part == "mouth_chew":
        c.line([(cx - 32 + k * 8, cy + 4 * math.sin(k * 1.6)) for k in range(9)], INK, 6)
    elif part == "mouth_sad":
        c.arc(cx, cy + 24, 30, 200, 340, INK, 6)
    elif part == "hat":
        draw_hat(c, hat, cx, cy)


def draw_hat(c, hat, cx, cy):
    if hat == "tricorn":
        c.poly([(cx - 108, cy + 40), (cx, cy - 60), (cx + 108, cy + 40), (cx, cy + 22)], fill=(40, 34, 44))
        c.poly([(cx - 108, cy + 40), (cx, cy + 22), (cx + 108, cy + 40), (cx, cy + 50)], fill=(24, 20, 28))
        c.line([(cx - 100, cy + 38), (cx, cy + 20), (cx + 100, cy + 38)], GOLD, 5)
        # a skull badge
        c.circle(cx, cy - 6, 16, fill=WHITE)
        c.circle(cx - 6, cy - 8, 4, fill=INK)
        c.circle(cx + 6, cy - 8, 4, fill=INK)
    elif hat == "nemes":
        blue, gold = (40, 80, 170), GOLD
        c.poly([(cx - 70, cy - 50), (cx + 70, cy - 50), (cx + 112, cy + 70), (cx - 112, cy + 70)], fill=gold)
        for k in range(5):
            y = cy - 36 + k * 24
            c.line([(cx - 76 - k * 8, y), (cx + 76 + k * 8, y)], blue, 9)
        c.rect(cx - 72, cy + 40, cx + 72, cy + 56, fill=blue)
        c.poly([(cx - 10, cy - 50), (cx + 10, cy - 50), (cx, cy - 70)], fill=GOLD_DARK)
    elif hat == "stetson":
        brown = (150, 96, 50)
        c.ellipse(cx, cy + 40, 112, 26, fill=shade(brown, 0.8))
        c.rect(cx - 60, cy - 40, cx + 60, cy + 40, fill=brown, radius=24)
        c.rect(cx - 60, cy + 14, cx + 60, cy + 30, fill=(70, 40, 20))
        c.star(cx, cy + 22, 10, fill=GOLD)
    elif hat == "antenna":
        c.rect(cx - 70, cy + 20, cx + 70, cy + 48, fill=(120, 130, 150), outline=INK, width=3, radius=10)
        c.line([(cx, cy + 20), (cx, cy - 44)], INK, 6)
        c.circle(cx, cy - 52, 14, fill=RED, outline=INK, width=3)
        for s in (-1, 1):
            c.circle(cx + s * 44, cy + 34, 6, fill=(120, 230, 255))


@atlas(ATLAS)
def char_animations_skins():
    return [Quad(draw_part, *SIZES[p], part=p, skin=k, label=f"{SKINS[k][1]} {p}")
            for k in range(len(SKINS)) for p in PARTS]


# Animation: (duration, bob height, squash, eye part, mouth part, jump, hat tilt degrees)
LOOKS = {0: (1.6, 2, 0.03, "eyes_open", "mouth_smile", 0, 0), 1: (1.2, 1, 0.0, "eyes_open", "mouth_smile", 0, 8),
         2: (0.9, 3, 0.06, "eyes_open", "mouth_open", 24, -10), 3: (0.3, 0, 0.0, "eyes_open", "mouth_open", 0, 0),
         4: (0.2, 0, 0.04, "eyes_open", "mouth_chew", 0, 0), 5: (0.9, 2, 0.06, "eyes_shut", "mouth_chew", 0, 4),
         6: (1.4, 1, 0.05, "eyes_shut", "mouth_sad", 0, -6), 7: (0.6, 1, 0.02, "eyes_shut", "mouth_smile", 0, 0),
         8: (2.0, 2, 0.04, "eyes_shut", "mouth_smile", 0, 3), 9: (1.2, 3, 0.04, "eyes_open", "mouth_open", 10, -12)}
STAGE = (208, 208)  # drawn at 1.73, the size of the classic monster's frame
PLACES = {"body": (104, 128), "eyes": (104, 100), "mouth": (104, 142), "hat": (104, 58)}


def skin_xml(k):
    body = Part("body", ATLAS, quad(k, "body"), *SIZES["body"])
    eyes = Part("eyes", ATLAS, quad(k, "eyes_open"), *SIZES["eyes_open"])
    mouth = Part("mouth", ATLAS, quad(k, "mouth_smile"), *SIZES["mouth_smile"])
    hat = Part("hat", ATLAS, quad(k, "hat"), *SIZES["hat"])
    roots = {}
    for tid, (dur, bob, squash, eye, mouth_part, jump, tilt) in LOOKS.items():
        half = dur / 2
        for part, place, shown in ((body, "body", None), (eyes, "eyes", eye), (mouth, "mouth", mouth_part),
                                   (hat, "hat", None)):
            x, y = PLACES[place]
            lift = bob + jump + (2 if part is hat else 0)
            pos = [((x, y), 0, 0), ((x, y - lift), 2, half), ((x, y), 1, half)]
            scale = [((1, 1), 0, 0), ((1 + squash, 1 - squash), 2, half), ((1, 1), 1, half)] if part is body else None
            if part is mouth and tid == 3:  # the mouth opens wide and stays open
                scale = [((0.4, 0.4), 0, 0), ((1, 1), 3, dur)]
            rot = [((0,), 0, 0), ((tilt,), 2, half), ((0,), 1, half)] if part is hat and tilt else None
            action = show(None if shown is None else quad(k, shown))
            if part is eyes and tid == 0:  # a blink in the idle loop
                action += [(f"AC_SDQ,self,{quad(k, 'eyes_shut')},0", 0, 1.2), (f"AC_SDQ,self,{quad(k, eye)},0", 0, 0.12)]
            part.timeline(tid, pos=pos, scale=scale, rot=rot, action=action)
        roots[tid] = dur
    return document(*STAGE, "char_animations_smooth", [body, eyes, mouth, hat], roots)


def file_name(k):
    return f"mimbo_{SKINS[k][1].lower()}.xml"


FILES = {file_name(k): (lambda k=k: skin_xml(k)) for k in range(len(SKINS))}


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name, fn in FILES.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as fh:
            fh.write(fn())
