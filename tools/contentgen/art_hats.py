"""Teleport hats: the hat stands on its crown with its opening on top, where the candy drops in (the
game turns it to face where the candy leaves); sparkles over the opening as it swallows or spits a candy;
the band layers that the game tints per hat pair; the Christmas socks of the first two groups."""
from atlas import Quad, atlas
from canvas import shade
from palette import GOLD, GREEN, RED, WHITE

OPENING_Y = 40  # the opening's centre, near the top; the game turns the hat about a point 85 below the top


def hat(c, side=0, kind="hat", flash=None, mask=None):
    cx = c.w / 2
    if flash is not None:  # a burst of light over the opening, growing through the three frames
        for r in range(4, 0, -1):
            c.ellipse(cx, 14, 40 + 30 * r * flash, 10 + 8 * r * flash, fill=(255, 250, 210, 46))
        for k in range(5):
            x = cx + (k - 2) * 34 * (0.6 + flash)
            c.star(x, 16 - 10 * flash * (k % 2), 8 + 10 * flash, 3 + 3 * flash, n=4, fill=(255, 240, 160, 220))
        return
    if kind == "sock":
        col = RED if side == 0 else GREEN
        c.rect(cx - 50, 60, cx + 50, 190, fill=col, radius=20)
        c.ellipse(cx + 20, 185, 70, 24, fill=col)
        c.rect(cx - 62, 20, cx + 62, 64, fill=WHITE, radius=16)
        c.ellipse(cx, OPENING_Y, 52, 12, fill=(60, 30, 40))
        return
    col = (60, 50, 90) if side == 0 else (90, 50, 60)
    band = GOLD if side == 0 else (120, 200, 250)
    if mask == "base":  # the band's shading, untinted
        c.rect(cx - 58, 70, cx + 58, 100, fill=(235, 235, 235))
        c.rect(cx - 58, 94, cx + 58, 100, fill=(170, 170, 170))
        return
    if mask == "tint":  # the band's face, tinted per hat pair by the game
        c.rect(cx - 58, 72, cx + 58, 94, fill=WHITE)
        return
    # Crown down, brim up: the body narrows a little toward its top-down crown.
    c.rect(cx - 58, OPENING_Y, cx + 58, 190, fill=col, radius=12)
    c.ellipse(cx, 190, 58, 14, fill=shade(col, 0.8))
    c.rect(cx - 58, 70, cx + 58, 100, fill=band)
    c.ellipse(cx, OPENING_Y, 100, 26, fill=shade(col, 1.35))  # the brim
    c.ellipse(cx, OPENING_Y, 60, 15, fill=(20, 14, 30))       # the dark opening
    c.ellipse(cx, OPENING_Y - 4, 54, 9, fill=(35, 26, 50))


def hat_set(kind):
    return ([Quad(hat, 220, 210, side=s, kind=kind, label=f"side{s}") for s in (0, 1)]
            + [Quad(hat, 220, 210, flash=f, label=f"flash{k}") for k, f in enumerate((0.2, 0.6, 1.0))])


@atlas("obj_hat")
def obj_hat():
    return hat_set("hat")


@atlas("obj_sock_xmas")
def obj_sock_xmas():
    return hat_set("sock")


@atlas("obj_hat_maskable")
def obj_hat_maskable():
    return [Quad(hat, 220, 210, side=s, mask=m, label=f"{m}{s}") for s in (0, 1) for m in ("base", "tint")]
