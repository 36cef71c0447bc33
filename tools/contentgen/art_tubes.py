"""Steam tubes and bamboo tubes: the pipe with its handwheel valve and puffs, and the L-shaped bamboo tube
whose two arms turn about a fixed knot."""
import math

from art_mech import puff
from atlas import Quad, atlas, seq
from canvas import shade
from palette import METAL, METAL_DARK, RED, WHITE

# Steam tube ------------------------------------------------------------------------------------------------
# The pipe hangs from the tube's position (its top centre) and the jet leaves its mouth at the top.


def steam_pipe(c):
    cx = c.w / 2
    body, dark, light = METAL, METAL_DARK, shade(METAL, 1.2)
    c.rect(cx - 26, 30, cx + 26, c.h - 34, fill=body, outline=dark, width=5)  # the pipe
    c.rect(cx - 16, 34, cx - 8, c.h - 38, fill=light)  # its shine
    c.rect(cx - 42, 0, cx + 42, 34, fill=shade(METAL, 0.85), outline=dark, width=5, radius=8)  # the mouth
    c.ellipse(cx, 10, 30, 7, fill=(40, 44, 52))  # the opening the steam leaves by
    for y in (120, 200):  # bands
        c.rect(cx - 32, y - 8, cx + 32, y + 8, fill=dark, radius=4)
        for x in (cx - 22, cx + 22):
            c.circle(x, y, 3, fill=light)
    c.rect(cx - 45, c.h - 36, cx + 45, c.h, fill=dark, radius=8)  # the foot


def steam_valve(c):
    """A red handwheel: a ring on four spokes round a hub, turned by a tap."""
    cx, cy = c.w / 2, c.h / 2
    rim, dark = RED, shade(RED, 0.55)
    for k in range(4):
        a = math.radians(k * 90 + 45)
        c.line([(cx, cy), (cx + 30 * math.cos(a), cy + 30 * math.sin(a))], dark, 9)
        c.line([(cx, cy), (cx + 30 * math.cos(a), cy + 30 * math.sin(a))], rim, 5)
    c.circle(cx, cy, 32, outline=dark, width=11)
    c.circle(cx, cy, 32, outline=rim, width=6)
    c.circle(cx, cy, 11, fill=rim, outline=dark, width=4)
    c.circle(cx - 3, cy - 3, 3, fill=WHITE)


@atlas("obj_pipe")
def obj_pipe():
    quads = [Quad(steam_pipe, 90, 280, label="tube"), Quad(steam_valve, 80, 80, label="valve")]
    for loop in range(3):
        quads += seq(puff, 11, 120, 120, color=(240, 240, 245), grow=0.8 + 0.2 * loop, label=f"puff{loop}_")
    return quads


# Bamboo tube -----------------------------------------------------------------------------------------------
# Each arm is drawn in a square as wide as the tube's box (225) whose centre is the tube's centre, so that
# turning the arm about its centre turns the L. At rest one arm opens upward, the other to the right.
BAMBOO = (226, 226)
STALK, STALK_DARK, STALK_LIGHT = (150, 196, 78), (84, 128, 40), (196, 228, 120)


def bamboo_arm(c, side="up"):
    cx, cy = c.w / 2, c.h / 2
    half = 34

    def box(x0, y0, x1, y1, **kw):
        # The arm is drawn pointing up and turned for the right arm.
        if side == "up":
            c.rect(x0, y0, x1, y1, **kw)
        else:
            c.rect(c.w - y1, x0, c.w - y0, x1, **kw)

    # The arm's foot stops inside the knot's ring: the knot, drawn under the arms, still shows whole at the
    # joint round their feet.
    box(cx - half, 4, cx + half, cy - 24, fill=STALK, outline=STALK_DARK, width=5, radius=10)
    box(cx - half + 10, 14, cx - half + 20, cy - 38, fill=STALK_LIGHT, radius=4)
    box(cx - half - 4, 40, cx + half + 4, 52, fill=STALK_DARK, radius=5)  # a node of the stalk
    if side == "up":  # the opening
        c.ellipse(cx, 10, half - 8, 8, fill=(52, 60, 24))
    else:
        c.ellipse(c.w - 10, cy, 8, half - 8, fill=(52, 60, 24))


def bamboo_knot(c):
    cx, cy = c.w / 2, c.h / 2
    c.circle(cx, cy, 40, fill=STALK, outline=STALK_DARK, width=6)
    c.circle(cx, cy, 22, outline=STALK_DARK, width=4)
    c.circle(cx - 10, cy - 12, 6, fill=STALK_LIGHT)


def bamboo_leaf(c):
    c.poly([(2, c.h / 2), (c.w * 0.35, 2), (c.w - 2, c.h / 2), (c.w * 0.35, c.h - 2)], fill=(110, 180, 60),
           outline=(70, 120, 36), width=2)
    c.line([(4, c.h / 2), (c.w - 6, c.h / 2)], (70, 120, 36), 2)


@atlas("obj_bamboo_tube")
def obj_bamboo_tube():
    return [Quad(bamboo_knot, 90, 90, label="knot"), Quad(bamboo_arm, *BAMBOO, side="up", label="arm_up"),
            Quad(bamboo_arm, *BAMBOO, side="right", label="arm_right"), Quad(bamboo_leaf, 40, 20, label="leaf")]
