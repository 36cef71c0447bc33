"""The monster Mimbo: every classic animation sheet drawn from one posable figure, its supports and hats."""
import math

from atlas import Quad, atlas
from canvas import shade
from palette import GOLD, INK, MONSTER, MONSTER_BELLY, MONSTER_DARK, RED, WHITE, WOOD, WOOD_DARK

FRAME = (360, 360)          # shared registration frame of every classic sheet; element centre = (180, 180)
AREA = (20, 60, 340, 345)   # part of the frame the figure can reach
HAT_AREA = (20, 0, 340, 345)  # the hat greeting's: its hat falls from the frame's top edge onto the head
HAT_DROP = 60               # how far above the head the falling hat starts, whole inside HAT_AREA
BODY_C = (180, 214)         # body centre; the mouth sits at the collision line 30 below the element centre


class Pose:
    def __init__(self, **kw):
        self.mouth = 0.0        # 0 closed smile .. 1 wide open
        self.chew = None        # chewing phase 0..1 (closed, puffed cheeks)
        self.eyes = 1.0         # 1 open .. 0 shut
        self.look = (0.0, 0.0)  # pupil offset, -1..1
        self.brows = None       # None, "sad", "happy", "worried"
        self.squash = 0.0       # + wider and lower, - taller
        self.jump = 0.0         # units lifted
        self.arms = (0.0, 0.0)  # raise of left and right arm, 0 down .. 1 up
        self.tear = False
        self.sleep = False
        self.hat = None         # None, "xmas", "winter"
        self.hat_drop = 0.0     # how far above the head the hat still floats
        self.tongue = False
        self.stars = False      # sparkling eyes of excitement
        self.sway = 0.0         # sideways lean, units
        self.__dict__.update(kw)


def draw_monster(c, p: Pose, area=AREA):
    ox, oy = area[0], area[1]
    fig = c.sub(c.w, c.h)
    cx = BODY_C[0] - ox
    base = BODY_C[1] - oy + 92             # feet line
    rx = 100 * (1 + p.squash * 0.5)
    ry = 92 * (1 - p.squash)
    cy = base - ry - p.jump
    # feet
    for s in (-1, 1):
        fig.ellipse(cx + s * 48, base + 6 - p.jump * 0.6, 30, 16, fill=MONSTER_DARK)
    # arms behind the body
    for s, raise_ in ((-1, p.arms[0]), (1, p.arms[1])):
        a = math.radians(-20 + 100 * raise_)  # upwards from the horizontal, pointing away from the body
        sx, sy = cx + s * rx * 0.8, cy + 10
        ex, ey = sx + s * math.cos(a) * 62, sy - math.sin(a) * 62
        fig.line([(sx, sy), (ex, ey)], MONSTER_DARK, 24)
        fig.circle(ex, ey, 17, fill=MONSTER)
        fig.circle(ex, ey, 17, outline=MONSTER_DARK, width=3)
    # horns
    for s in (-1, 1):
        hx = cx + s * rx * 0.45
        ht = cy - ry * 0.85
        fig.poly([(hx - 16, ht + 16), (hx + s * 14, ht - 40), (hx + 16, ht + 14)], fill=(255, 228, 170),
                 outline=(170, 120, 60), width=3)
    # body
    fig.ellipse(cx, cy + 4, rx + 4, ry + 4, fill=MONSTER_DARK)
    fig.ellipse(cx, cy, rx, ry, fill=MONSTER)
    fig.ellipse(cx, cy + ry * 0.35, rx * 0.62, ry * 0.52, fill=MONSTER_BELLY)
    for k in range(7):  # fur tufts on the crown
        a = math.radians(-150 + k * 20)
        fig.circle(cx + rx * 0.92 * math.cos(a), cy + ry * 0.92 * math.sin(a), 9, fill=MONSTER)
    # eyes
    ey = cy - ry * 0.38
    for s in (-1, 1):
        ex = cx + s * 36
        if p.sleep or p.eyes <= 0.05:
            fig.arc(ex, ey + 2, 18, 20, 160, INK, 5)
            continue
        er = 26
        fig.ellipse(ex, ey, er, er * max(0.15, p.eyes), fill=WHITE, outline=INK, width=3)
        if p.eyes > 0.3:
            px, py = ex + p.look[0] * 9, ey + p.look[1] * 8
            if p.stars:
                fig.star(px, py, 15, 7, fill=GOLD)
            else:
                fig.circle(px, py, 12 * min(1, p.eyes + 0.2), fill=INK)
                fig.circle(px - 4, py - 5, 4, fill=WHITE)
        if p.eyes < 1:
            lid = ey - er + 2 * er * (1 - p.eyes) * 0.5
            fig.rect(ex - er - 1, ey - er - 2, ex + er + 1, lid, fill=MONSTER)
        if p.brows == "sad":
            fig.line([(ex - s * 22, ey - 40), (ex + s * 16, ey - 30)], INK, 6)
        elif p.brows == "happy":
            fig.arc(ex, ey - 24, 20, 200, 340, INK, 5)
        elif p.brows == "worried":
            fig.line([(ex - s * 20, ey - 30), (ex + s * 18, ey - 40)], INK, 6)
    if p.tear:
        fig.ellipse(cx - 50, ey + 34, 7, 11, fill=(110, 190, 255))
    # mouth, centred on the collision line
    mx, my = cx, BODY_C[1] - oy + 16 - p.jump
    if p.chew is not None:
        ph = math.sin(p.chew * 2 * math.pi)
        for s in (-1, 1):
            fig.circle(mx + s * 58, my - 6, 20 + 5 * ph, fill=shade(MONSTER, 1.1))
        pts = [(mx - 34 + k * 8.5, my + 4 * math.sin(k * 1.6 + p.chew * 6.28)) for k in range(9)]
        fig.line(pts, INK, 6)
    elif p.mouth > 0.05:
        mh = 8 + 36 * p.mouth
        mw = 36 + 22 * p.mouth
        fig.ellipse(mx, my, mw, mh, fill=(90, 20, 40), outline=INK, width=4)
        fig.ellipse(mx, my + mh * 0.55, mw * 0.6, mh * 0.35, fill=(240, 100, 120))
        for s in (-1, 1):
            fig.poly([(mx + s * 14, my - mh + 3), (mx + s * 24, my - mh + 3), (mx + s * 19, my - mh + 14)],
                     fill=WHITE)
    elif p.brows == "sad":
        fig.arc(mx, my + 22, 30, 200, 340, INK, 6)
    else:
        fig.arc(mx, my - 16, 34, 25, 155, INK, 6)
        if p.tongue:
            fig.ellipse(mx + 12, my + 20, 13, 10, fill=(240, 100, 120), outline=INK, width=3)
    if p.hat:
        draw_hat(fig, cx, cy - ry * 0.82 - p.hat_drop, p.hat)
    c.place(fig, c.w / 2 + p.sway, c.h / 2)


def draw_hat(c, x, y, kind):
    if kind == "xmas":  # a soft red cap flopping over to one side, with a fur brim and bobble
        dark = (170, 30, 40)
        c.poly([(x - 64, y + 6), (x - 40, y - 52), (x + 4, y - 80), (x + 44, y - 82), (x + 70, y - 56),
                (x + 74, y - 24), (x + 62, y - 34), (x + 46, y - 50), (x + 34, y - 40), (x + 62, y + 6)],
               fill=RED, outline=dark, width=5)
        c.line([(x - 20, y - 40), (x + 24, y - 62), (x + 56, y - 54)], dark, 6)  # a fold in the cloth
        for k in range(8):  # the fur brim, lumpy
            c.circle(x - 62 + k * 18, y + 12 + (k % 2) * 3, 16, fill=(250, 250, 252))
        c.rect(x - 70, y + 4, x + 70, y + 26, fill=(250, 250, 252), radius=12)
        c.circle(x + 70, y - 16, 18, fill=(250, 250, 252), outline=(200, 200, 215), width=3)
    else:  # woolly winter hat
        c.ellipse(x, y - 16, 64, 40, fill=(60, 130, 220))
        for k in range(-2, 3):
            c.line([(x + k * 22, y - 50), (x + k * 24, y + 8)], (40, 100, 190), 5)
        c.rect(x - 70, y, x + 70, y + 24, fill=(240, 240, 250), radius=10)
        c.circle(x, y - 62, 16, fill=(240, 240, 250))


def figure(c, area=AREA, **kw):
    draw_monster(c, Pose(**kw), area)


def frames(poses, label, area=AREA):
    w, h = area[2] - area[0], area[3] - area[1]
    return [Quad(figure, w, h, frame=FRAME, at=area[:2], trim=True, label=f"{label}{i}", area=area, **kw)
            for i, kw in enumerate(poses)]


def wave(n, amp=1.0, phase=0.0):
    return [amp * math.sin(2 * math.pi * i / n + phase) for i in range(n)]


def ease(n):
    return [0.5 - 0.5 * math.cos(math.pi * i / max(1, n - 1)) for i in range(n)]


def idle(n, **kw):
    return [dict(squash=0.04 * v, **kw) for v in wave(n)]


def look_around(n, **kw):
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        out.append(dict(look=(math.sin(t * 2 * math.pi), -0.3 * math.sin(t * math.pi)), squash=0.02 * math.sin(t * 6),
                        **kw))
    return out


def greeting(n, **kw):
    return [dict(arms=(0.0, 0.6 + 0.4 * abs(v)), sway=6 * v, mouth=0.25, brows="happy", **kw)
            for v in wave(n, 1.0)]


def excited(n, **kw):
    return [dict(jump=30 * abs(v), arms=(0.9, 0.9), stars=True, mouth=0.5, squash=-0.05 * abs(v), **kw)
            for v in wave(n, 1.0)]


@atlas("char_animations")
def char_animations():
    poses = (idle(19) + [dict(mouth=v) for v in ease(9)] + [dict(mouth=1 - v, chew=None if v < 0.7 else 0.0)
                                                           for v in ease(4)]
             + [dict(chew=i / 9) for i in range(9)])
    quads = frames(poses, "idle")
    # 41 and 42 are eyelid overlays drawn over whatever frame is showing
    quads += [Quad(eyelids, AREA[2] - AREA[0], AREA[3] - AREA[1], frame=FRAME, at=AREA[:2], trim=True, shut=s,
                   label=f"blink{k}") for k, s in enumerate((0.5, 1.0))]
    quads += frames(look_around(25), "var1_")
    quads += frames([dict(tongue=True, look=(0.6 * v, 0.5), squash=0.03 * v) for v in wave(16)], "var2_")
    return quads


def eyelids(c, shut=1.0):
    ox, oy = AREA[0], AREA[1]
    cx = BODY_C[0] - ox
    cy = BODY_C[1] - oy
    ey = cy - 92 * 0.38
    for s in (-1, 1):
        ex = cx + s * 36
        c.ellipse(ex, ey, 29, 29, fill=MONSTER)
        if shut >= 1:
            c.arc(ex, ey + 2, 18, 20, 160, INK, 5)
        else:
            c.ellipse(ex, ey + 8, 26, 12, fill=WHITE, outline=INK, width=3)
            c.circle(ex, ey + 8, 8, fill=INK)


@atlas("char_animations2")
def char_animations2():
    disappointed = [dict(mouth=max(0.0, 0.6 - i * 0.1), look=(math.sin(i / 4), 0.4), brows="worried" if i > 5 else None,
                         arms=(0.3 * abs(math.sin(i / 5)), 0.3 * abs(math.sin(i / 5)))) for i in range(27)]
    return frames(excited(20), "excited") + frames(disappointed, "empty") + frames(greeting(30), "greet")


@atlas("char_animations3")
def char_animations3():
    return frames([dict(brows="sad", tear=i > 4, eyes=0.8, squash=0.06 * min(1, i / 6), look=(0, 0.6))
                   for i in range(13)], "sad")


@atlas("char_animations_sleeping")
def char_animations_sleeping():
    return frames([dict(sleep=True, squash=0.05 * v) for v in wave(7)], "sleep")


@atlas("char_greeting_xmas")
def char_greeting_xmas():
    return frames(greeting(34, hat="xmas"), "greet")


@atlas("char_idle_xmas")
def char_idle_xmas():
    return frames(look_around(31, hat="xmas"), "idleA") + frames(
        [dict(hat="xmas", look=(0, -1), mouth=0.2 * abs(v), squash=0.03 * v) for v in wave(31)], "idleB")


def hat_only(c):
    ox, oy = AREA[0], AREA[1]
    draw_hat(c, BODY_C[0] - ox, BODY_C[1] - oy - 92 * 0.82, "winter")  # where the figure wears it


@atlas("char_animations_hollin")
def char_animations_hollin():
    poses = [dict(hat="winter", hat_drop=max(0.0, HAT_DROP * (1 - i / 20)), look=(0, -0.8 if i < 20 else 0),
                  arms=(0.5, 0.5) if i < 22 else (0.0, 0.8), brows="happy" if i >= 20 else None, mouth=0.3 if i >= 22 else 0)
             for i in range(39)]
    w, h = AREA[2] - AREA[0], AREA[3] - AREA[1]
    return frames(poses, "hat", HAT_AREA) + [Quad(hat_only, w, h, frame=FRAME, at=AREA[:2], trim=True,
                                                  label="hat")]


@atlas("char_animations_vantrel")
def char_animations_vantrel():
    giggle = [dict(squash=0.08 * v, eyes=0.3 if abs(v) > 0.5 else 1.0, mouth=0.3 * abs(v), brows="happy")
              for v in wave(30, 1.0)]
    return frames(look_around(24), "var") + frames(giggle, "tap")


def stage_point(c):
    c.rect(0, 0, 2, 2, fill=(255, 255, 255, 1))


def zzz(c):
    c.text(c.w / 2, c.h / 2, "Z", 72, fill=(120, 150, 255), stroke=4, stroke_fill=WHITE)


def small_bubble(c):
    c.circle(24, 24, 20, fill=(170, 220, 255, 90), outline=(230, 248, 255, 230), width=3)
    c.circle(17, 16, 5, fill=WHITE + (220,))


@atlas("fx_sleep")
def fx_sleep():
    return [Quad(zzz, 90, 90, label="z")]


@atlas("fx_bubbles")
def fx_bubbles():
    return [Quad(small_bubble, 48, 48, label="bubble")]


@atlas("hat_xmas")
def hat_xmas():
    return [Quad(lambda c: draw_hat(c, 90, 100, "xmas"), 180, 140, label="hat")]


@atlas("hat_halloween")
def hat_halloween():
    def draw(c):
        c.poly([(20, 110), (160, 110), (110, 90), (96, 8), (70, 90)], fill=(50, 30, 70))
        c.rect(70, 80, 114, 92, fill=(250, 140, 30))
    return [Quad(draw, 180, 130, label="hat")]


@atlas("char_animations_body_prehistoric")
def char_animations_body_prehistoric():
    def draw(c):  # a spotted hide tunic on one shoulder strap, a bone tucked in the belt
        hide, spot, edge = (214, 150, 70), (120, 70, 30), (140, 90, 40)
        c.poly([(30, 110), (120, 86), (210, 110), (222, 200), (200, 186), (176, 214), (150, 190), (120, 220),
                (92, 190), (66, 214), (40, 188), (18, 200)], fill=hide, outline=edge, width=6)
        c.line([(60, 110), (150, 20)], hide, 30)  # the strap
        c.line([(60, 110), (150, 20)], edge, 4)
        for x, y, r in ((70, 140, 12), (110, 120, 9), (150, 150, 13), (190, 130, 8), (100, 175, 10), (170, 185, 9),
                        (45, 170, 8), (128, 60, 7)):
            c.ellipse(x, y, r * 1.3, r, fill=spot)
        c.rect(24, 150, 216, 166, fill=edge, radius=6)  # the belt and the bone in it
        c.line([(150, 140), (222, 176)], (245, 240, 220), 12)
        for x, y in ((150, 140), (222, 176)):
            c.circle(x - 4, y - 6, 9, fill=(245, 240, 220))
            c.circle(x + 4, y + 6, 9, fill=(245, 240, 220))
    return [Quad(draw, 240, 240, label="body")]


# The game sets the January support this many units below the monster (where a taller winter stand would
# reach): its plank is drawn as much higher in its frame, so that it still meets the monster's feet.
WINTER_SUPPORT_DROP = 100


def support(c, kind=0, snow=False, lift=0):
    """Stand under the monster; the frame matches the monster's so both centre on the same point, LIFT units
    higher for a stand the game places lower."""
    top = BODY_C[1] + 92 + 12 - lift
    cx = BODY_C[0]
    styles = [(WOOD, WOOD_DARK), ((200, 170, 120), (130, 100, 60)), ((150, 150, 160), (90, 90, 100)),
              ((220, 90, 110), (150, 50, 70)), ((90, 170, 90), (50, 110, 50)), ((110, 150, 220), (60, 90, 160)),
              ((230, 200, 90), (160, 130, 40)), ((170, 110, 200), (110, 60, 140))]
    col, dark = styles[kind % len(styles)]
    c.rect(cx - 120, top, cx + 120, top + 34, fill=dark, radius=8)
    c.rect(cx - 116, top, cx + 116, top + 26, fill=col, radius=8)
    for k in range(-2, 3):
        c.line([(cx + k * 44, top + 6), (cx + k * 44 + 10, top + 22)], dark, 3)
    if snow:
        c.rect(cx - 124, top - 10, cx + 124, top + 6, fill=WHITE, radius=8)


@atlas("char_supports")
def char_supports():
    return [Quad(support, *FRAME, kind=k, label=f"support{k}") for k in range(4)]


@atlas("char_supports_xmas")
def char_supports_xmas():
    return [Quad(support, *FRAME, kind=0, snow=True, label="unused"),
            Quad(support, *FRAME, kind=0, snow=True, lift=WINTER_SUPPORT_DROP, label="january")]


@atlas("char_support_vantrel")
def char_support_vantrel():
    return [Quad(support, *FRAME, kind=k, label=f"support{k}") for k in range(8)]


# Parts of the Flash-XML skin "MIMBO_ARTIST" (see animations.py), drawn 1.56 x their stage size.
SMOOTH_PARTS = ["stage", "body", "eyes_open", "eyes_shut", "mouth_smile", "mouth_open", "mouth_chew", "beret",
                "mouth_sad"]
SKIN_BODY = (96, 170, 200)


def smooth_part(c, part="stage"):
    cx, cy = c.w / 2, c.h / 2
    if part == "stage":
        c.rect(0, 0, 2, 2, fill=(255, 255, 255, 1))
    elif part == "body":
        for s in (-1, 1):
            c.ellipse(cx + s * 44, c.h - 16, 28, 14, fill=shade(SKIN_BODY, 0.7))
        c.ellipse(cx, cy, 96, 88, fill=shade(SKIN_BODY, 0.7))
        c.ellipse(cx, cy - 3, 92, 84, fill=SKIN_BODY)
        c.ellipse(cx, cy + 30, 58, 46, fill=shade(SKIN_BODY, 1.35))
    elif part in ("eyes_open", "eyes_shut"):
        for s in (-1, 1):
            x = cx + s * 34
            if part == "eyes_open":
                c.circle(x, cy, 23, fill=WHITE, outline=INK, width=3)
                c.circle(x + 3, cy + 2, 11, fill=INK)
                c.circle(x - 1, cy - 3, 4, fill=WHITE)
            else:
                c.arc(x, cy - 6, 16, 20, 160, INK, 5)
    elif part == "mouth_smile":
        c.arc(cx, cy - 14, 30, 25, 155, INK, 6)
    elif part == "mouth_open":
        c.ellipse(cx, cy, 40, 34, fill=(90, 20, 40), outline=INK, width=4)
        c.ellipse(cx, cy + 18, 24, 12, fill=(240, 100, 120))
    elif part == "mouth_chew":
        c.line([(cx - 30 + k * 7.5, cy + 4 * math.sin(k * 1.6)) for k in range(9)], INK, 6)
    elif part == "mouth_sad":
        c.arc(cx, cy + 22, 28, 200, 340, INK, 6)
    elif part == "beret":
        c.ellipse(cx, cy + 6, 80, 28, fill=(200, 40, 60))
        c.ellipse(cx - 10, cy - 4, 60, 24, fill=(220, 60, 80))
        c.rect(cx - 4, cy - 34, cx + 4, cy - 20, fill=(200, 40, 60))


SMOOTH_SIZES = {"stage": (2, 2), "body": (200, 200), "eyes_open": (130, 60), "eyes_shut": (130, 60),
                "mouth_smile": (100, 60), "mouth_open": (100, 80), "mouth_chew": (100, 60), "beret": (180, 80),
                "mouth_sad": (100, 60)}


@atlas("char_animations_smooth")
def char_animations_smooth():
    return [Quad(smooth_part, *SMOOTH_SIZES[p], part=p, label=p) for p in SMOOTH_PARTS]
