"""Level core art: stars, anchors, chain links, finger traces and the HUD."""
import math

from atlas import Quad, atlas, seq
from canvas import shade, star_points
from palette import (BLUE, GOLD, GOLD_DARK, GOLD_LIGHT, GREEN, INK, METAL, METAL_DARK, RED, WHITE,
                     WOOD, WOOD_DARK)

STAR_FRAME = (222, 210)   # star box (70, 64, 82, 82) sits in the middle of this picture
STAR_C = (111, 105)


def draw_star_body(c, cx, cy, r, glow=0.0, dim=False, spin=0.0):
    if glow > 0:
        for k in range(4, 0, -1):
            c.circle(cx, cy, r * (1 + 0.22 * k), fill=GOLD_LIGHT + (int(28 * glow),))
    body = (170, 160, 120) if dim else GOLD
    edge = (110, 100, 80) if dim else GOLD_DARK
    c.star(cx, cy, r, r * 0.5, rot=-90 + spin, fill=edge)
    c.star(cx, cy, r * 0.86, r * 0.43, rot=-90 + spin, fill=body)
    c.star(cx - r * 0.08, cy - r * 0.1, r * 0.5, r * 0.25, rot=-90 + spin, fill=shade(body, 1.45))
    c.circle(cx - r * 0.22, cy - r * 0.25, r * 0.09, fill=WHITE + (200,))


def draw_glint(c, x, y, size, alpha=255):
    c.star(x, y, size, size * 0.18, n=4, rot=0, fill=WHITE + (alpha,))


def star_idle(c, t=0.0, i=0, dim=False):
    cx, cy = STAR_C
    pulse = 1 + 0.04 * math.sin(t * 2 * math.pi)
    draw_star_body(c, cx, cy, 50 * pulse, glow=0.6 + 0.3 * math.sin(t * 2 * math.pi), dim=dim)
    for k in range(3):
        a = t * 2 * math.pi + k * 2.1
        s = abs(math.sin(t * math.pi * 2 + k)) * 14 + 4
        draw_glint(c, cx + 62 * math.cos(a), cy + 58 * math.sin(a), s, 230)


def star_plain(c, dim=False):
    draw_star_body(c, STAR_C[0], STAR_C[1], 50, glow=0.5, dim=dim)


def timer_fill(c):
    c.circle(111, 105, 70, fill=GOLD + (110,))


def timer_dial(c):
    c.circle(111, 105, 72, outline=GOLD_DARK, width=6)
    for k in range(12):
        a = math.radians(k * 30)
        c.line([(111 + 62 * math.cos(a), 105 + 62 * math.sin(a)), (111 + 70 * math.cos(a), 105 + 70 * math.sin(a))],
               GOLD_DARK, 3)


def gravity_button(c, up=False):
    c.circle(60, 60, 56, fill=METAL_DARK)
    c.circle(60, 56, 50, fill=(90, 200, 250) if not up else (250, 150, 60))
    c.circle(60, 56, 50, outline=WHITE + (120,), width=3)
    s = -1 if up else 1
    c.poly([(60, 56 + 34 * s), (30, 56), (48, 56), (48, 56 - 30 * s), (72, 56 - 30 * s), (72, 56), (90, 56)],
           fill=WHITE)


def earth(c):
    # Not the same upside down: land mostly on the left, one ice cap at the top, so its turn shows.
    c.circle(150, 150, 146, fill=(40, 110, 200))
    for x, y, rx, ry in ((100, 110, 62, 44), (185, 200, 40, 52), (80, 210, 30, 24)):
        c.ellipse(x, y, rx, ry, fill=(70, 170, 80))
    c.ellipse(150, 32, 52, 16, fill=(240, 248, 255))
    c.circle(150, 150, 146, outline=(180, 230, 255, 160), width=6)


@atlas("obj_star_idle")
def obj_star_idle():
    w, h = STAR_FRAME
    return ([Quad(star_plain, w, h, label="body")]
            + seq(star_idle, 18, w, h, label="sparkle")
            + [Quad(timer_fill, w, h, label="timer_fill"), Quad(timer_dial, w, h, label="timer_dial"),
               Quad(gravity_button, 120, 120, label="gravity"), Quad(gravity_button, 120, 120, up=True,
                                                                     label="gravity_inv"),
               Quad(earth, 300, 300, label="earth")])


def star_vanish(c, t=0.0, i=0):
    cx, cy = STAR_C
    sub = c.sub(222, 210)
    draw_star_body(sub, cx, cy, 50 * (1 + t * 0.9), glow=1 - t, spin=t * 120)
    c.place(sub, cx, cy, alpha=max(0.0, 1 - t * 1.3))
    for k in range(8):
        a = k * math.pi / 4 + 0.3
        d = 30 + t * 75
        draw_glint(c, cx + d * math.cos(a), cy + d * math.sin(a), 16 * (1 - t) + 3, int(255 * (1 - t * 0.8)))


@atlas("obj_star_disappear")
def obj_star_disappear():
    return seq(star_vanish, 13, *STAR_FRAME, label="vanish")


def star_light(c, t=0.0, i=0, on=True):
    level = t if on else 1 - t
    cx, cy = STAR_C
    for k in range(5, 0, -1):
        c.circle(cx, cy, 50 + 11 * k, fill=(255, 250, 200, int(30 * level)))


@atlas("obj_star_night")
def obj_star_night():
    w, h = STAR_FRAME
    return ([Quad(star_plain, w, h, dim=True, label="body")]
            + seq(star_idle, 18, w, h, dim=True, label="twinkle")
            + seq(star_light, 6, w, h, on=False, label="off")
            + seq(star_light, 6, w, h, on=True, label="on"))


# Anchors ---------------------------------------------------------------------------------------
def hook_back(c, color=METAL_DARK, chain=False):
    c.circle(36, 36, 32, fill=(0, 0, 0, 60))
    c.circle(36, 34, 28, fill=color)
    if chain:
        c.rect(20, 26, 52, 42, fill=shade(color, 0.7), radius=6)


def hook_front(c, color=METAL, ring=(230, 80, 60), chain=False):
    c.circle(36, 34, 16, fill=ring if not chain else (120, 120, 130))
    c.circle(36, 34, 16, outline=shade(ring, 0.6), width=3)
    c.circle(31, 29, 5, fill=WHITE + (200,))


def auto_hook_back(c):
    c.circle(36, 36, 32, fill=(0, 0, 0, 50))
    c.circle(36, 34, 28, fill=(70, 120, 90))


def auto_hook_front(c):
    c.circle(36, 34, 16, fill=(120, 220, 120))
    c.circle(36, 34, 16, outline=(40, 120, 40), width=3)
    c.circle(31, 29, 5, fill=WHITE + (200,))


def rail_cap(c, left=True):
    c.rect(4, 8, 32, 36, fill=METAL_DARK, radius=8)
    c.circle(18 if left else 18, 22, 7, fill=METAL)


def rail_bar(c):
    c.rect(0, 14, 32, 30, fill=METAL_DARK)
    c.rect(0, 17, 32, 21, fill=METAL)


def rail_handle(c, active=False):
    col = (255, 190, 60) if active else (230, 140, 40)
    c.circle(30, 30, 26, fill=shade(col, 0.6))
    c.circle(30, 28, 22, fill=col)
    c.rect(18, 24, 42, 32, fill=shade(col, 0.7), radius=3)


def wheel(c, part="body", t=0.0):
    cx = cy = 70
    if part == "glow":
        for k in range(4, 0, -1):
            c.circle(cx, cy, 46 + 6 * k, fill=(255, 230, 120, 40))
        return
    if part == "body":
        c.circle(cx, cy, 52, fill=WOOD_DARK)
        c.circle(cx, cy, 44, fill=WOOD)
        for k in range(6):
            a = math.radians(k * 60 + 15)
            c.line([(cx, cy), (cx + 44 * math.cos(a), cy + 44 * math.sin(a))], WOOD_DARK, 6)
        c.circle(cx, cy, 12, fill=WOOD_DARK)
        return
    col = (255, 200, 80) if part == "operated" else (230, 230, 230)
    c.circle(cx, cy - 40, 10, fill=col)
    c.circle(cx, cy - 40, 10, outline=INK, width=2)


@atlas("obj_hook")
def obj_hook():
    return [Quad(hook_back, 72, 72, label="back"), Quad(hook_front, 72, 72, label="front"),
            Quad(hook_back, 72, 72, color=(90, 70, 60), label="back2"),
            Quad(hook_front, 72, 72, ring=(250, 190, 40), label="front2"),
            Quad(auto_hook_back, 72, 72, label="auto_back"), Quad(auto_hook_front, 72, 72, label="auto_front"),
            Quad(rail_cap, 36, 44, left=True, label="rail_l"), Quad(rail_cap, 36, 44, left=False, label="rail_r"),
            Quad(rail_bar, 32, 44, label="rail_c"), Quad(rail_handle, 60, 60, active=True, label="handle_drag"),
            Quad(rail_handle, 60, 60, label="handle_idle"), Quad(wheel, 140, 140, part="glow", label="wheel_glow"),
            Quad(wheel, 140, 140, part="body", label="wheel"), Quad(wheel, 140, 140, part="operated", label="op"),
            Quad(wheel, 140, 140, part="idle", label="idle")]


@atlas("obj_hook_chain")
def obj_hook_chain():
    return [Quad(hook_back, 72, 72, color=(70, 70, 80), chain=True, label="back"),
            Quad(hook_front, 72, 72, chain=True, label="front")]


@atlas("obj_hook_auto_chain")
def obj_hook_auto_chain():
    return [Quad(hook_back, 72, 72, color=(60, 90, 70), chain=True, label="back"),
            Quad(auto_hook_front, 72, 72, label="front")]


def chain_link(c, kind=0):
    col = (150, 156, 170) if kind == 0 else (120, 126, 140)
    if kind == 0:
        c.ellipse(12, 20, 9, 18, outline=col, width=5)
    else:
        c.rect(9, 4, 15, 36, fill=col, radius=3)


@atlas("obj_vtl_chain")
def obj_vtl_chain():
    return [Quad(chain_link, 24, 40, kind=0, label="link0"), Quad(chain_link, 24, 40, kind=1, label="link1")]


# Finger traces -----------------------------------------------------------------------------------
def trace_sprite(c, shape="dot", color=WHITE, t=0.0):
    s = c.w / 2
    if shape == "star":
        c.star(s, s, s * 0.9, s * 0.4, fill=color)
    elif shape == "bubble":
        c.circle(s, s, s * 0.85, outline=color, width=3)
        c.circle(s * 0.7, s * 0.7, s * 0.2, fill=WHITE + (200,))
    elif shape == "snow":
        for k in range(3):
            a = math.radians(k * 60)
            c.line([(s - s * 0.9 * math.cos(a), s - s * 0.9 * math.sin(a)),
                    (s + s * 0.9 * math.cos(a), s + s * 0.9 * math.sin(a))], color, 3)
    elif shape == "bolt":
        c.poly([(s * 0.9, 0), (s * 0.4, s * 1.05), (s * 1.0, s * 0.95), (s * 0.6, s * 2), (s * 1.6, s * 0.8),
                (s * 1.05, s * 0.9), (s * 1.5, 0)], fill=color)
    elif shape == "band":
        c.rect(0, s * 0.55, c.w, s * 1.45, fill=color, radius=int(s * 0.4))
    else:
        c.circle(s, s, s * (0.5 + 0.4 * (1 - t)), fill=color)


TRACE_STYLES = [  # (count, shape, colour): in quad order
    (5, "star", GOLD), (4, "bubble", (170, 220, 255)), (5, "snow", (235, 250, 255)), (6, "band", (190, 230, 255)),
    (4, "bolt", (250, 250, 150)), (3, "dot", (255, 240, 160)), (3, "dot", (240, 70, 70)),
    (9, "dot", (255, 140, 200)), (4, "star", (120, 230, 120)), (9, "dot", (130, 170, 255)),
    (10, "bubble", (255, 180, 90)), (5, "dot", (190, 120, 255)),
]


@atlas("traces_qvr2")
def traces_qvr2():
    quads = []
    for count, shape, color in TRACE_STYLES:
        for k in range(count):
            quads.append(Quad(trace_sprite, 32, 32, shape=shape, color=color, t=k / max(1, count), label=shape))
    assert len(quads) == 67
    return quads


def glow_sprite(c, color=WHITE):
    for k in range(6, 0, -1):
        c.circle(32, 32, 5 * k + 2, fill=tuple(color[:3]) + (36,))


@atlas("traces_qvr2_glow")
def traces_qvr2_glow():
    return [Quad(glow_sprite, 64, 64, color=GOLD_LIGHT, label="glow"),
            Quad(glow_sprite, 64, 64, color=(200, 240, 255), label="winter"),
            Quad(glow_sprite, 64, 64, color=WHITE, label="other")]


def trace_preview(c, k=0):
    count, shape, color = TRACE_STYLES[min(k, len(TRACE_STYLES) - 1)]
    c.rect(0, 0, 200, 120, fill=(40, 50, 80), radius=16)
    pts = [(20 + x * 16, 60 + 30 * math.sin(x * 0.6)) for x in range(11)]
    c.line(pts, color, 10)
    sub = c.sub(32, 32)
    trace_sprite(sub, shape=shape, color=color)
    c.place(sub, pts[-1][0], pts[-1][1])


@atlas("fingertrace_skin")
def fingertrace_skin():
    return [Quad(trace_preview, 200, 120, k=k, label=f"trace{k}") for k in range(11)]


# HUD ---------------------------------------------------------------------------------------------
def round_button(c, color=BLUE, icon="restart", text=""):
    c.circle(60, 62, 56, fill=shade(color, 0.6))
    c.circle(60, 58, 54, fill=color)
    c.circle(60, 58, 54, outline=WHITE, width=4)
    if icon == "restart":
        c.arc(60, 58, 26, 30, 320, WHITE, 9)
        c.poly([(84, 30), (92, 56), (66, 50)], fill=WHITE)
    elif icon == "pause":  # two bars with a soft shadow; the same in every language
        for x in (40, 66):
            c.rect(x + 2, 37, x + 16, 83, fill=shade(color, 0.7), radius=5)
            c.rect(x, 34, x + 14, 80, fill=WHITE, radius=5)
        c.arc(60, 58, 44, 200, 250, (255, 255, 255, 160), 5)


# The HUD's stars sit in the screen's corner over every background: the empty one is a dark star in a light
# rim, so that one of the two stands out on light walls and on night skies alike, and each star keeps
# HUD_STAR_MARGIN units of its quad clear, so the row stays off the screen's edges.
HUD_STAR = 104
HUD_STAR_MARGIN = 14
HUD_STAR_DARK, HUD_STAR_LIGHT = (40, 28, 20), (255, 252, 240)


def hud_star(c, fill=0.0):
    mid, r = HUD_STAR / 2, HUD_STAR / 2 - HUD_STAR_MARGIN
    c.star(mid, mid, r, r * 0.45, fill=HUD_STAR_LIGHT)
    c.star(mid, mid, r - 4, (r - 4) * 0.45, fill=HUD_STAR_DARK)
    c.d.polygon(c._p(star_points(mid, mid, r - 13, (r - 13) * 0.45)), fill=(0, 0, 0, 0))  # cut out the middle
    c.star(mid, mid, r - 13, (r - 13) * 0.45, fill=HUD_STAR_LIGHT[:3] + (110,))  # an empty slot, not a black star
    if fill > 0:
        sub = c.sub(HUD_STAR, HUD_STAR)
        draw_star_body(sub, mid, mid, r - 2)
        keep = c.sub(HUD_STAR, HUD_STAR)
        keep.im.paste(sub.im.crop((0, int(sub.im.height * (1 - fill)), sub.im.width, sub.im.height)),
                      (0, int(sub.im.height * (1 - fill))))
        c.place(keep, mid, mid)


PAUSE_LANGS = ["en", "de", "ru", "ja", "ko", "zh", "es"]


@atlas("hud_ui")
def hud_ui():
    return ([Quad(round_button, 120, 124, icon="restart", label="restart"),
             Quad(hud_star, HUD_STAR, HUD_STAR, label="empty")]
            + [Quad(hud_star, HUD_STAR, HUD_STAR, fill=k / 11, label=f"fill{k}") for k in range(2, 12)]
            + [Quad(round_button, 120, 124, icon="pause", label=f"pause_{lang}")
               for lang in PAUSE_LANGS])


def light_bulb(c, color=RED):
    c.rect(14, 2, 26, 12, fill=(90, 90, 90))
    c.ellipse(20, 26, 12, 16, fill=color)
    c.ellipse(16, 22, 4, 6, fill=WHITE + (180,))


@atlas("christmas_lights")
def christmas_lights():
    return [Quad(light_bulb, 40, 44, color=col, label="bulb") for col in (RED, GREEN, GOLD, BLUE, (240, 110, 220))]


SNOW_EDGE = (58, 96, 150)  # a cold blue rim: white flakes stay visible on the cream level backgrounds


def snowflake(c, k=0):
    """A six-armed crystal with side branches: white, rimmed in blue, so it shows on light and dark scenes."""
    s = c.w / 2
    arm = s * 0.78
    strokes = []
    for a in range(6):
        ang = math.radians(a * 60 + k * 10)
        ux, uy = math.cos(ang), math.sin(ang)
        strokes.append([(s, s), (s + ux * arm, s + uy * arm)])
        for t, b in ((0.5, 0.32), (0.75, 0.2))[:1 + k // 2]:  # the larger flakes have two pairs of branches
            bx, by = s + ux * arm * t, s + uy * arm * t
            for side in (-1, 1):
                bang = ang + side * math.radians(50)
                strokes.append([(bx, by), (bx + math.cos(bang) * arm * b, by + math.sin(bang) * arm * b)])
    width = 3 + k % 2
    for pts in strokes:
        c.line(pts, SNOW_EDGE + (235,), width + 4)
    c.circle(s, s, 5 + k, fill=SNOW_EDGE)
    for pts in strokes:
        c.line(pts, WHITE, width)
    c.circle(s, s, 3 + k, fill=WHITE)


@atlas("snowflakes")
def snowflakes():
    return [Quad(snowflake, 32 + 10 * k, 32 + 10 * k, k=k, label="flake") for k in range(4)]
