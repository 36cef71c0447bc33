"""Menu art: start-up, buttons, options, popups, pack and level selection, results, pause and skins."""
import functools
import math
import random

import art_candy
from atlas import Quad, atlas, point, seq
import canvas
from canvas import FONT_CJK, shade
from names import CANDY_SKIN_COUNT, FONT_FILES
from palette import (BLUE, BUTTON, CARD, CARD_DARK, CREAM, GOLD, GOLD_DARK, GREEN, INK, METAL,
                     METAL_DARK, PANEL, PANEL_EDGE, PURPLE, RED, WHITE, WOOD, WOOD_DARK)
import art_hats  # noqa: F401  (registers obj_hat, drawn on the Hats pack's box)
import art_level
import art_mech  # noqa: F401  (registers the mechanism atlases the boxes and covers show)
import art_monster
import art_rockets  # noqa: F401  (after art_mech: the rocket as the levels draw it)
import art_tubes  # noqa: F401  (the steam and bamboo tubes, drawn on the Pumps pack's cover)
import backgrounds
from atlas import ATLASES
from PIL import Image

W, H = 2560, 1440


# Shared shapes -------------------------------------------------------------------------------------
def panel(c, x0, y0, x1, y1, fill=PANEL, edge=PANEL_EDGE, r=40, width=10):
    c.rect(x0 + 6, y0 + 12, x1 + 6, y1 + 12, fill=(0, 0, 0, 70), radius=r)
    c.rect(x0, y0, x1, y1, fill=edge, radius=r)
    c.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill=fill, radius=max(4, r - width))


def pill(c, x0, y0, x1, y1, color, pressed=False):
    r = (y1 - y0) / 2
    dy = 6 if pressed else 0
    if not pressed:
        c.rect(x0, y0 + 10, x1, y1, fill=shade(color, 0.55), radius=r)
    c.rect(x0, y0 + dy, x1, y1 - 10 + dy, fill=color, radius=r)
    c.rect(x0 + r * 0.5, y0 + 8 + dy, x1 - r * 0.5, y0 + (y1 - y0) * 0.35 + dy, fill=WHITE + (70,), radius=r * 0.3)


def icon(c, kind, x, y, s, color=WHITE):
    """Small pictograms centred on (x, y), s = half size."""
    if kind == "speaker":
        c.poly([(x - s, y - s * 0.35), (x - s * 0.4, y - s * 0.35), (x + s * 0.2, y - s), (x + s * 0.2, y + s),
                (x - s * 0.4, y + s * 0.35), (x - s, y + s * 0.35)], fill=color)
        c.arc(x + s * 0.2, y, s * 0.55, -50, 50, color, s * 0.14)
        c.arc(x + s * 0.2, y, s * 0.9, -50, 50, color, s * 0.14)
    elif kind == "note":
        c.ellipse(x - s * 0.45, y + s * 0.6, s * 0.35, s * 0.28, fill=color)
        c.ellipse(x + s * 0.55, y + s * 0.4, s * 0.35, s * 0.28, fill=color)
        c.line([(x - s * 0.12, y + s * 0.6), (x - s * 0.12, y - s * 0.8)], color, s * 0.16, rounded=False)
        c.line([(x + s * 0.88, y + s * 0.4), (x + s * 0.88, y - s)], color, s * 0.16, rounded=False)
        c.poly([(x - s * 0.2, y - s * 0.8), (x + s * 0.96, y - s * 1.0), (x + s * 0.96, y - s * 0.65),
                (x - s * 0.2, y - s * 0.45)], fill=color)
    elif kind == "voice":
        c.rect(x - s * 0.3, y - s, x + s * 0.3, y + s * 0.2, fill=color, radius=s * 0.3)
        c.arc(x, y - s * 0.1, s * 0.55, 20, 160, color, s * 0.12)
        c.line([(x, y + s * 0.45), (x, y + s)], color, s * 0.12)
    elif kind == "off":
        c.line([(x - s, y - s), (x + s, y + s)], (230, 40, 40), s * 0.28)
    elif kind == "tick":
        tick = (40, 170, 40) if color == WHITE else color
        c.line([(x - s * 0.8, y), (x - s * 0.2, y + s * 0.6), (x + s * 0.9, y - s * 0.7)], tick, s * 0.3)
    elif kind == "lock":
        c.arc(x, y - s * 0.35, s * 0.55, 180, 360, METAL_DARK, s * 0.22)
        c.line([(x - s * 0.55, y - s * 0.35), (x - s * 0.55, y)], METAL_DARK, s * 0.22, rounded=False)
        c.line([(x + s * 0.55, y - s * 0.35), (x + s * 0.55, y)], METAL_DARK, s * 0.22, rounded=False)
        c.rect(x - s * 0.85, y - s * 0.1, x + s * 0.85, y + s, fill=GOLD, outline=GOLD_DARK, width=s * 0.08,
               radius=s * 0.15)
        c.circle(x, y + s * 0.35, s * 0.14, fill=INK)
        c.line([(x, y + s * 0.4), (x, y + s * 0.7)], INK, s * 0.1)
    elif kind == "arrow":
        c.poly([(x + s, y), (x - s * 0.2, y - s), (x - s * 0.2, y - s * 0.45), (x - s, y - s * 0.45),
                (x - s, y + s * 0.45), (x - s * 0.2, y + s * 0.45), (x - s * 0.2, y + s)], fill=color)
    elif kind == "arrow_left":  # the same arrow pointing left
        c.poly([(x - s, y), (x + s * 0.2, y - s), (x + s * 0.2, y - s * 0.45), (x + s, y - s * 0.45),
                (x + s, y + s * 0.45), (x + s * 0.2, y + s * 0.45), (x + s * 0.2, y + s)], fill=color)
    elif kind == "step_left":  # two chevrons: the strip steps one box, unlike the back button's arrow
        for dx in (-s * 0.45, s * 0.35):
            c.line([(x + dx + s * 0.4, y - s * 0.8), (x + dx - s * 0.4, y), (x + dx + s * 0.4, y + s * 0.8)], color,
                   s * 0.26)
    elif kind == "back":
        c.poly([(x - s, y), (x + s * 0.1, y - s * 0.9), (x + s * 0.1, y - s * 0.4), (x + s, y - s * 0.4),
                (x + s, y + s * 0.4), (x + s * 0.1, y + s * 0.4), (x + s * 0.1, y + s * 0.9)], fill=color)
    elif kind == "hand":
        c.rect(x - s * 0.45, y - s * 0.1, x + s * 0.55, y + s, fill=color, radius=s * 0.3)
        c.rect(x - s * 0.45, y - s, x - s * 0.1, y + s * 0.2, fill=color, radius=s * 0.17)
    elif kind == "star":
        art_level.draw_star_body(c, x, y, s)
    elif kind == "cup":
        c.poly([(x - s * 0.7, y - s), (x + s * 0.7, y - s), (x + s * 0.4, y + s * 0.2), (x - s * 0.4, y + s * 0.2)],
               fill=GOLD)
        c.rect(x - s * 0.15, y + s * 0.2, x + s * 0.15, y + s * 0.7, fill=GOLD_DARK)
        c.rect(x - s * 0.55, y + s * 0.7, x + s * 0.55, y + s, fill=GOLD_DARK, radius=4)
    elif kind == "bell":
        c.ellipse(x, y - s * 0.1, s * 0.7, s * 0.8, fill=color)
        c.rect(x - s * 0.9, y + s * 0.3, x + s * 0.9, y + s * 0.6, fill=color, radius=s * 0.15)
        c.circle(x, y + s * 0.8, s * 0.2, fill=color)


def round_icon_button(c, kind="speaker", color=BLUE, pressed=False, s=None):
    s = s or c.w / 2
    dy = 4 if pressed else 0
    c.circle(s, s + 6, s - 4, fill=shade(color, 0.55))
    c.circle(s, s + dy, s - 6, fill=shade(color, 0.85) if pressed else color)
    c.circle(s, s + dy, s - 6, outline=WHITE, width=5)
    if kind:
        icon(c, kind, s, s + dy, s * 0.45)


# Start-up -----------------------------------------------------------------------------------------
def jar(c, full=False):
    c.rect(70, 10, 130, 36, fill=RED, radius=8)
    c.rect(30, 40, 170, 190, fill=(220, 240, 255, 120), outline=(120, 150, 180), width=6, radius=36)
    if full:
        for k in range(18):
            x = 55 + (k * 37) % 95
            y = 170 - (k // 4) * 30
            c.circle(x, y, 16, fill=[RED, GOLD, GREEN, BLUE, PURPLE][k % 5])
    c.rect(50, 55, 64, 150, fill=WHITE + (110,), radius=6)


@atlas("brenn_loaderbar")
def brenn_loaderbar():
    return [Quad(jar, 200, 200, label="empty"), Quad(jar, 200, 200, full=True, label="full")]


@atlas("loaderbar_full")
def loaderbar_full():
    return [Quad(jar, 200, 200, full=True, label="full")]


# The splash's parts (the Corvanta team's badge and name); the hand-written brenn_splash.xml names these
# quads. Sizes are 1.56 x stage size.
SPLASH_PARTS = ["stage", "badge", "wordmark", "bubble", "tagline"]


def splash_part(c, part="stage"):
    if part == "stage":
        c.rect(0, 0, 4, 4, fill=(255, 255, 255, 1))
    elif part == "badge":
        c.circle(312, 312, 300, fill=(40, 150, 220))
        c.circle(312, 312, 300, outline=(20, 90, 160), width=20)
        c.ellipse(312, 350, 140, 150, fill=WHITE)
        c.poly([(312, 120), (200, 300), (424, 300)], fill=WHITE)
        c.circle(270, 330, 40, fill=(150, 220, 255))
    elif part == "wordmark":
        c.text(c.w / 2, c.h / 2, "CORVANTA", 230, fill=(30, 100, 170), stroke=10, stroke_fill=WHITE,
               max_width=c.w - 40)
    elif part == "bubble":
        c.circle(62, 62, 56, fill=(170, 220, 255, 90), outline=(40, 150, 220), width=6)
        c.circle(44, 42, 12, fill=WHITE + (220,))
    elif part == "tagline":
        c.text(c.w / 2, c.h / 2, "TEAM", 110, fill=(250, 160, 30), stroke=6, stroke_fill=WHITE)


@atlas("brennix_logo_anim")
def brennix_logo_anim():
    sizes = {"stage": (4, 4), "badge": (624, 624), "wordmark": (1300, 300), "bubble": (124, 124),
             "tagline": (560, 150)}
    return [Quad(splash_part, *sizes[p], part=p, label=p) for p in SPLASH_PARTS]


# Buttons and small menu pieces ------------------------------------------------------------------------
@atlas("menu_buttons")
def menu_buttons():
    # Each button is wide enough for the longest caption it carries in any language (the content check measures
    # them all): the short one holds the language names of the language grid ("Portuguese", "Tr. Chinese").
    return [Quad(lambda c, p: pill(c, 4, 4, c.w - 4, c.h - 4, BUTTON, p), 720, 150, p=False, label="wide"),
            Quad(lambda c, p: pill(c, 4, 4, c.w - 4, c.h - 4, BUTTON, p), 720, 150, p=True, label="wide_down"),
            Quad(lambda c, p: pill(c, 4, 4, c.w - 4, c.h - 4, GOLD, p), 680, 150, p=False, label="short_sel"),
            Quad(lambda c, p: pill(c, 4, 4, c.w - 4, c.h - 4, BLUE, p), 680, 150, p=False, label="short")]


def single_icon(c, kind="star", color=BLUE):
    round_icon_button(c, kind, color)


for _name, _kind, _color in (("menu_notification", "bell", RED), ("menu_achievement", "cup", PURPLE),
                             ("menu_leaderboard", "cup", BLUE), ("menu_button_achiv_cup", "cup", GREEN)):
    atlas(_name)(lambda k=_kind, col=_color: [Quad(single_icon, 140, 140, kind=k, color=col)])


def scrollbar(c, color=METAL):
    c.rect(0, 0, c.w, c.h, fill=shade(color, 0.6), radius=c.w / 2)
    c.rect(4, 4, c.w - 4, c.h - 4, fill=color, radius=c.w / 2 - 4)


@atlas("menu_scrollbar")
def menu_scrollbar():
    return [Quad(scrollbar, 24, 200)]


@atlas("menu_scrollbar_changename")
def menu_scrollbar_changename():
    return [Quad(scrollbar, 24, 200, color=GOLD)]


def spinner(c):
    for k in range(8):
        a = math.radians(k * 45)
        c.circle(60 + 40 * math.cos(a), 60 + 40 * math.sin(a), 6 + k * 1.2, fill=WHITE + (80 + k * 20,))


@atlas("menu_processing_hd")
def menu_processing_hd():
    return [Quad(spinner, 120, 120)]


def cut_panel(c, click=False):
    panel(c, 0, 0, c.w - 8, c.h - 14, fill=CREAM, r=30, width=8)
    rope_x = 200
    c.line([(rope_x, 30), (rope_x, 250)], WOOD, 10)
    if click:
        c.circle(rope_x, 140, 26, outline=RED, width=6)
        icon(c, "hand", rope_x + 40, 180, 40, color=(250, 210, 170))
    else:
        c.line([(100, 170), (300, 110)], RED + (200,), 8)
        icon(c, "hand", 320, 130, 40, color=(250, 210, 170))


def frame_box(c):
    c.rect(4, 4, c.w - 4, c.h - 4, fill=WHITE, outline=PANEL_EDGE, width=6, radius=12)


@atlas("menu_options_packed")
def menu_options_packed():
    return [Quad(round_icon_button, 140, 146, kind=None, color=BUTTON, label="audio_up"),
            Quad(round_icon_button, 140, 146, kind=None, color=BUTTON, pressed=True, label="audio_down"),
            Quad(lambda c: icon(c, "speaker", 40, 40, 34), 80, 80, label="sound"),
            Quad(lambda c: icon(c, "note", 40, 40, 32), 80, 80, label="music"),
            Quad(lambda c: icon(c, "off", 40, 40, 34), 80, 80, label="off"),
            Quad(cut_panel, 420, 290, label="drag_cut"), Quad(cut_panel, 420, 290, click=True, label="click_cut"),
            # Always on: a blue tick that, like the toggle's green one, reaches out of its box (drawn 10 to
            # the left of the mark with the bottoms aligned).
            Quad(lambda c: icon(c, "tick", 35, 35, 30, color=BLUE), 70, 70, label="fixed"),
            Quad(lambda c: icon(c, "tick", 35, 35, 30), 70, 70, label="tick"),
            Quad(frame_box, 70, 70, label="tick_frame"), Quad(frame_box, 60, 60, label="fixed_frame")]


# Menu backgrounds -----------------------------------------------------------------------------------
BACKDROP = {  # sky top, sky bottom, far hills, near hills, sky light
    "day": ((104, 186, 246), (214, 242, 255), (150, 210, 140), (112, 190, 96), (255, 240, 150)),
    "xmas": ((30, 44, 110), (120, 150, 214), (200, 214, 236), (232, 238, 250), (240, 240, 255)),
    "halloween": ((30, 14, 48), (128, 64, 96), (70, 44, 84), (48, 30, 60), (255, 206, 110)),
}


def _cloud(c, x, y, s, col):
    """A puffy cloud; a see-through one is drawn whole first, so its puffs do not show through each other."""
    sub = c.sub(int(260 * s), int(180 * s))
    for dx, dy, r in ((-60, 10, 50), (-10, -14, 66), (50, 6, 54), (0, 24, 60)):
        sub.circle(sub.w / 2 + dx * s, sub.h / 2 + dy * s, r * s, fill=col[:3])
    c.place(sub, x, y, alpha=(col[3] if len(col) > 3 else 255) / 255)


def _lollipop_tree(c, x, base, h, col):
    c.line([(x, base), (x, base - h)], (246, 236, 220), 14)
    c.circle(x, base - h, h * 0.3, fill=col)
    for k in range(3):  # the swirl
        c.arc(x, base - h, h * 0.3 * (0.3 + 0.22 * k), 30 + 90 * k, 250 + 90 * k, shade(col, 1.35), 7)


def _pine(c, x, base, h, snow):
    c.rect(x - 10, base - h * 0.2, x + 10, base, fill=(110, 80, 60))
    for k in range(3):
        w, top = h * (0.42 - 0.1 * k), base - h * (0.2 + 0.27 * k)
        c.poly([(x - w, top), (x + w, top), (x, top - h * 0.4)], fill=(60, 120, 90))
        c.poly([(x - w * 0.5, top - h * 0.2), (x + w * 0.5, top - h * 0.2), (x, top - h * 0.4)], fill=snow)


def _bare_tree(c, x, base, h, col):
    c.line([(x, base), (x, base - h)], col, 18)
    for k, (dx, dy) in enumerate(((-70, -60), (60, -90), (-40, -130), (50, -40))):
        y = base - h * (0.45 + 0.14 * k)
        c.line([(x, y), (x + dx, y + dy * 0.6), (x + dx * 1.4, y + dy)], col, 9 - k)


def menu_backdrop(c, theme="day"):
    """The classic menu's backdrop: a sky with its light and clouds (sun, winter night, Halloween moon), two
    rows of hills, and trees of the season on them: lollipops, snowy pines or bare trees. The middle stays
    calm for the logo and the buttons drawn over it."""
    top, bottom, far, near, light = BACKDROP[theme]
    rng = random.Random(theme)
    c.vgradient(0, 0, W, H, top, bottom)
    if theme == "day":
        for k in range(12):  # the sun's rays
            a = math.radians(k * 30 + 8)
            c.poly([(2150, 260), (2150 + 700 * math.cos(a - 0.06), 260 + 700 * math.sin(a - 0.06)),
                    (2150 + 700 * math.cos(a + 0.06), 260 + 700 * math.sin(a + 0.06))], fill=(255, 250, 210, 60))
        c.circle(2150, 260, 170, fill=(255, 248, 200, 120))
    else:
        for k in range(70):  # stars
            x, y, r = rng.uniform(0, W), rng.uniform(0, 760), rng.uniform(2, 6)
            c.circle(x, y, r, fill=(255, 255, 240, rng.randint(120, 230)))
        c.circle(2150, 260, 190, fill=light + (50,))
    c.circle(2150, 260, 140, fill=light)
    if theme == "halloween":
        c.circle(2110, 230, 26, fill=shade(light, 0.9))
        c.circle(2190, 300, 18, fill=shade(light, 0.9))
        for k in range(5):
            bat(c, 1900 + k * 90, 420 + (k % 2) * 50, 34)
    cloud = {"day": (255, 255, 255, 230), "xmas": (210, 220, 245, 150), "halloween": (150, 110, 150, 90)}[theme]
    for k, (x, y, sc) in enumerate(((260, 200, 1.3), (780, 120, 0.9), (1560, 230, 1.1), (2460, 520, 0.8))):
        _cloud(c, x, y, sc, cloud)
    for k, (x, r) in enumerate(((200, 760), (1100, 900), (2100, 820), (2800, 700))):  # far hills
        c.ellipse(x, H + 60, r, 520, fill=far)
    for k, (x, r) in enumerate(((-100, 900), (1000, 760), (1900, 980))):  # near hills
        c.ellipse(x, H + 260, r, 520, fill=near)
    for k, x in enumerate((120, 330, 560, 2030, 2260, 2470)):
        base = 1160 + 30 * math.sin(k)
        h = 240 + 50 * (k % 3)
        if theme == "day":
            _lollipop_tree(c, x, base, h, [RED, GOLD, PURPLE, BLUE, GREEN, (240, 110, 200)][k])
        elif theme == "xmas":
            _pine(c, x, base, h * 1.2, WHITE)
        else:
            _bare_tree(c, x, base, h, (26, 16, 32))
    if theme == "day":  # floating sweets in the day's sky (the night skies have their stars)
        for k in range(14):
            x, y = 150 + k * 180, 160 + (k * 137) % 420
            c.circle(x, y, 16 + (k % 3) * 6, fill=[RED, GOLD, GREEN, BLUE, PURPLE][k % 5] + (110,))


def menu_foreground(c, theme="day"):
    """The ground along the bottom edge: grass with flowers, snow drifts with a snowman's hint, or dark earth
    with pumpkins."""
    col = {"day": (70, 160, 60), "xmas": (250, 250, 255), "halloween": (40, 25, 45)}[theme]
    c.rect(0, H - 120, W, H, fill=col)
    for k in range(40):
        x = k * 66
        c.ellipse(x, H - 120, 60, 40 + (k * 17) % 30, fill=shade(col, 1.08 if theme != "xmas" else 0.97))
    for k in range(12):
        x = 90 + k * 220 + (k % 3) * 30
        y = H - 70 + (k % 2) * 20
        if theme == "day":  # flowers
            for a in range(0, 360, 72):
                c.circle(x + 14 * math.cos(math.radians(a)), y + 14 * math.sin(math.radians(a)), 11,
                         fill=[WHITE, GOLD, (250, 160, 200)][k % 3])
            c.circle(x, y, 8, fill=GOLD_DARK)
        elif theme == "xmas":  # snow glints
            c.star(x, y - 10, 12, 4, n=4, fill=(200, 220, 255))
        elif k % 2 == 0:  # pumpkins
            for dx in (-16, 16, 0):
                c.ellipse(x + dx, y - 6, 24, 28, fill=(230, 120, 30))
            c.rect(x - 4, y - 44, x + 4, y - 30, fill=(80, 110, 40))


# The front layer is only the ground along the bottom: trimmed, it takes a strip of the sheet instead of a
# second whole picture, and the game places it in its untrimmed frame.
for _name, _theme in (("menu_bgr", "day"), ("menu_bgr_xmas", "xmas"), ("menu_bgr_halloween", "halloween")):
    atlas(_name)(lambda t=_theme: [Quad(menu_backdrop, W, H, ss=1, theme=t, label="back"),
                                   Quad(menu_foreground, W, H, ss=1, theme=t, trim=True, label="front")])


def rays(c):
    """The light turning behind the logo, drawn in every season: a soft glow fading out from the middle, as a
    lamp's or the moon's light would be, not the day's sunburst (the night menus of December and October show
    it too)."""
    cx = cy = c.w / 2
    for k in range(60, 0, -1):  # brightest in the middle, gone before the edge
        c.circle(cx, cy, cx * k / 60, fill=(255, 250, 235, int(1 + 2.5 * (1 - k / 60) ** 2)))


@atlas("menu_bgr_shadow")
def menu_bgr_shadow():
    return [Quad(rays, 900, 900, ss=1, label="rays")]


def halloween_piece(c, kind=0):
    if kind in (0, 5):
        for k, x in enumerate((90, 240, 380)):
            c.ellipse(x, c.h - 80, 80 - k * 8, 66 - k * 6, fill=(245, 130, 30), outline=(170, 70, 10), width=5)
            c.poly([(x - 30, c.h - 100), (x - 10, c.h - 120), (x - 10, c.h - 96)], fill=INK)
            c.poly([(x + 30, c.h - 100), (x + 10, c.h - 120), (x + 10, c.h - 96)], fill=INK)
            c.rect(x - 8, c.h - 160, x + 8, c.h - 138, fill=(80, 120, 40))
    elif kind in (1, 6):  # a cobweb in a top corner (the backdrop has the one moon), a spider on it
        if kind == 6:  # the backdrop with the logo hangs it on the left: its corner at the screen's edge
            sub = c.sub(c.w, c.h)
            halloween_piece(sub, 1)
            c.place(sub, c.w / 2, c.h / 2, flip=True)
            return
        web = (235, 230, 245, 190)
        spokes = [math.radians(90 + k * 18) for k in range(6)]
        for a in spokes:
            c.line([(c.w, 0), (c.w + 420 * math.cos(a), 420 * math.sin(a))], web, 3)
        for r in (90, 170, 250, 330):
            pts = [(c.w + r * math.cos(a), r * math.sin(a)) for a in spokes]
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):  # each thread sags a little between two spokes
                mx, my = (x0 + x1) / 2, (y0 + y1) / 2
                sag = 0.12 * math.hypot(x1 - x0, y1 - y0)
                c.line([(x0, y0), (mx - sag * 0.5, my + sag * 0.5), (x1, y1)], web, 2)
        c.line([(c.w - 240, 180), (c.w - 240, 300)], web, 2)
        c.circle(c.w - 240, 312, 16, fill=(120, 96, 140))
        for sx in (-1, 1):
            for k in range(3):
                c.line([(c.w - 240, 308 + k * 6), (c.w - 240 + sx * 30, 296 + k * 12)], (120, 96, 140), 3)
    elif kind in (2, 7):  # a witch's broom standing on its bristles, well inside the picture's left part
        witch_broom(c)
    elif kind in (3, 8):
        c.rect(40, 60, 180, 260, fill=(140, 140, 150), radius=60)
        c.text(110, 150, "RIP", 40, fill=(80, 80, 90))
    elif kind == 4:
        for k in range(3):
            bat(c, 80 + k * 120, 60 + (k % 2) * 50, 40)
    elif kind == 9:
        hat_witch(c)
    else:  # the garland on the logo: tied to the witch hat's tip, hung down to a pin in the ribbon
        (x0, y0), (x1, y1) = GARLAND_ENDS
        pts = [(x0 + (x1 - x0) * t / 16, y0 + (y1 - y0) * t / 16 + 50 * math.sin(math.pi * t / 16))
               for t in range(17)]
        c.line(pts, (40, 24, 20), 9)  # a dark cord with a light twist, so it reads on sky and ribbon alike
        c.line(pts, (250, 214, 150), 4)
        for t in (3, 6, 9, 12):  # little pumpkins hanging from it
            x, y = pts[t]
            c.line([(x, y), (x, y + 16)], (60, 90, 30), 4)
            c.ellipse(x, y + 32, 19, 16, fill=(245, 130, 30), outline=(120, 50, 10), width=3)
            c.line([(x, y + 18), (x, y + 46)], (200, 96, 20), 2)
        c.circle(x0, y0, 10, fill=(255, 214, 90), outline=(120, 70, 10), width=3)  # the knot at the tip
        c.circle(x1, y1, 11, fill=(200, 200, 210), outline=(60, 60, 70), width=3)  # the pin's head


# The logo wears the hat at (75, -35) and the garland at (77, -110) from its top-left corner; its ribbon's top
# edge lies 144 units below that corner. So in the garland's picture the hat's tip is at (201, 91) and the
# ribbon starts 254 units down.
GARLAND_ENDS = ((201, 91), (404, 272))
BROOM_RIGHT = 190  # the broom keeps left of this: the backdrop with the logo sets its picture 83 units past the
#                   screen's right edge, so a broom at the picture's right side would show only its ends


def witch_broom(c):
    """A broom of light wood and straw, leaning a little, its bristles bound with a red cord: light enough to
    read on the night sky, and whole within the left BROOM_RIGHT units of its picture."""
    top, foot = (150, 24), (100, c.h - 150)
    c.line([top, foot], (70, 40, 30), 26)  # a dark edge round the handle, so it reads on the sky
    c.line([top, foot], (196, 140, 84), 16)
    c.line([(top[0] - 3, top[1] + 6), (foot[0] - 3, foot[1])], (232, 188, 128), 5)
    fx, fy = foot
    fan = [(fx - 26, fy - 6), (fx + 26, fy - 6), (fx + 80, c.h - 12), (fx + 20, c.h - 2), (fx - 40, c.h - 2),
           (fx - 84, c.h - 14)]
    c.poly(fan, fill=(226, 184, 92), outline=(90, 60, 30), width=5)
    for j in range(-3, 4):  # the straws
        c.line([(fx + j * 6, fy + 10), (fx + j * 22, c.h - 14)], (178, 132, 56), 4)
    c.rect(fx - 32, fy - 14, fx + 32, fy + 12, fill=(200, 50, 50), outline=(90, 30, 30), width=4, radius=6)


def hat_witch(c):
    """The witch's hat on the logo: a violet hat with a light rim and an orange band and gold buckle, so it
    stands out on the dark sky (a hat in the sky's own purple was lost there)."""
    rim = (226, 200, 246)
    crown = [(c.w * 0.30, c.h - 62), (c.w * 0.66, c.h - 62), (c.w * 0.60, c.h * 0.4), (c.w * 0.78, 14),
             (c.w * 0.46, c.h * 0.36)]
    c.poly(crown, fill=(112, 70, 160), outline=rim, width=7)
    c.poly([(c.w * 0.50, c.h * 0.38), (c.w * 0.60, c.h * 0.40), (c.w * 0.74, 26)], fill=(140, 96, 190))
    c.ellipse(c.w / 2, c.h - 44, c.w / 2 - 14, 24, fill=(112, 70, 160), outline=rim, width=7)
    c.rect(c.w * 0.31, c.h - 96, c.w * 0.65, c.h - 64, fill=(245, 130, 30), outline=(150, 70, 10), width=4)
    c.rect(c.w * 0.44, c.h - 100, c.w * 0.53, c.h - 60, fill=None, outline=(255, 214, 90), width=6)


def bat(c, x, y, s):
    c.poly([(x - s * 1.4, y - s * 0.3), (x - s * 0.9, y + s * 0.2), (x - s * 0.5, y), (x - s * 0.2, y + s * 0.4),
            (x, y + s * 0.1), (x + s * 0.2, y + s * 0.4), (x + s * 0.5, y), (x + s * 0.9, y + s * 0.2),
            (x + s * 1.4, y - s * 0.3), (x + s * 0.3, y - s * 0.3), (x, y - s * 0.5), (x - s * 0.3, y - s * 0.3)],
           fill=(40, 20, 50))
    c.circle(x - 6, y - s * 0.15, 3, fill=(255, 220, 80))
    c.circle(x + 6, y - s * 0.15, 3, fill=(255, 220, 80))


@atlas("menu_bgr_halloween_decorations")
def menu_bgr_halloween_decorations():
    # The backdrop without the logo sets the gravestone's picture (3) 134 units past the screen's right edge: it
    # is wider than the stone, which stands whole in its left part.
    sizes = [(480, 240), (520, 420), (300, 460), (360, 280), (420, 200), (480, 240), (520, 420), (300, 460),
             (220, 280), (260, 220), (420, 330)]
    return [Quad(halloween_piece, w, h, kind=k, label=f"deco{k}") for k, (w, h) in enumerate(sizes)]


# Popup: a panel centred in the 2560 x 1440 design box, with layout points (trim offsets) in that frame ----
POPUP = (1240, 900)
POPUP_FRAME = (2560, 1440)


@atlas("menu_popup")
def menu_popup():
    f, fr = POPUP, POPUP_FRAME
    left, top = (fr[0] - f[0]) // 2, (fr[1] - f[1]) // 2
    at = lambda x, y: (left + x, top + y)  # noqa: E731
    return [Quad(lambda c: panel(c, 10, 10, f[0] - 16, f[1] - 22, r=60, width=14), *f, frame=fr, at=(left, top),
                 label="panel"),
            point("headline1")(fr, *at(620, 250)), point("headline2")(fr, *at(620, 360)),
            point("body")(fr, *at(620, 490)), point("buttons")(fr, *at(620, 790)), point("extra")(fr, *at(620, 690))]


# Logos ---------------------------------------------------------------------------------------------
LOGO_COLOURS = [(255, 120, 80), (255, 200, 60), (120, 200, 90), (90, 170, 240), (200, 120, 230)]


def logo(c, title="Corvanta"):
    """The title on a ribbon: chunky letters in candy colours, each tilted a little and bobbing, hung from a
    rope with a candy swinging at its end."""
    w, h = c.w, c.h
    band_top, band_bottom = h * 0.3, h * 0.86
    fold = h * 0.12
    dark = (150, 40, 70)
    c.poly([(20, band_top + fold), (110, band_top + fold), (110, band_bottom + fold), (20, band_bottom + fold),
            (60, (band_top + band_bottom) / 2 + fold)], fill=shade(dark, 0.8))  # folded ribbon ends
    c.poly([(w - 20, band_top + fold), (w - 110, band_top + fold), (w - 110, band_bottom + fold),
            (w - 20, band_bottom + fold), (w - 60, (band_top + band_bottom) / 2 + fold)], fill=shade(dark, 0.8))
    c.poly([(80, band_top), (w - 80, band_top), (w - 80, band_bottom), (80, band_bottom)], fill=(220, 70, 100),
           outline=dark, width=h * 0.02)
    c.line([(100, band_top + h * 0.05), (w - 100, band_top + h * 0.05)], (255, 160, 180), h * 0.015)
    # the rope from the top edge to the candy at the right
    rope = [(w - 150 + 40 * math.sin(k / 6), k * (band_top * 0.9) / 12) for k in range(13)]
    c.line(rope, (150, 100, 50), h * 0.022)
    size = h * 0.5
    avail = w - 300
    font_px = size
    letters = list(title)
    widths = [size * 0.62 for _ in letters]
    total = sum(widths)
    if total > avail:
        font_px = size * avail / total
        widths = [x * avail / total for x in widths]
    x = (w - sum(widths)) / 2 - 40
    for k, ch in enumerate(letters):  # each letter on its own little canvas, turned and lifted
        cell = c.sub(int(font_px * 1.2), int(font_px * 1.4))
        col = LOGO_COLOURS[k % len(LOGO_COLOURS)]
        cell.text(cell.w / 2, cell.h / 2, ch, font_px, fill=col, stroke=font_px * 0.09, stroke_fill=INK)
        lift = math.sin(k * 1.3) * h * 0.03
        c.place(cell, x + widths[k] / 2, (band_top + band_bottom) / 2 - lift, angle=(-8, 5, -3, 7, -6)[k % 5])
        x += widths[k]
    sub = c.sub(160, 160)
    art_candy.candy_whole(sub, k=0, scale=1.1)
    c.place(sub, w - 150 + 40 * math.sin(2), band_top * 0.9 + 20, scale=min(1.0, h / 420))


@atlas("CorvantaLogo")
def corvanta_logo():
    return [Quad(logo, 1200, 420, label="logo")]


@atlas("menu_logo")
def menu_logo():
    return [Quad(logo, 600, 220, label="unused"), Quad(logo, 1000, 360, label="about1"),
            Quad(lambda c: art_monster.draw_monster(c, art_monster.Pose(mouth=0.4, brows="happy")), 320, 285,
                 label="about2")]


@atlas("menu_logo_new")
def menu_logo_new():
    return ([Quad(art_candy.candy_whole, 150, 150, k=k, scale=1.1, label=f"candy{k}") for k in range(CANDY_SKIN_COUNT)]
            + [Quad(logo, 1400, 480, label="logo")])


@atlas("candy_selection_fx")
def candy_selection_fx():
    def hint(c):  # points left, at the candy it stands beside
        c.poly([(8, 50), (70, 8), (70, 32), (152, 32), (152, 68), (70, 68), (70, 92)], fill=GOLD, outline=GOLD_DARK,
               width=5)
    return [Quad(hint, 160, 100, label="unused"), Quad(hint, 160, 100, label="hint")]


@atlas("xmas_hat_logo")
def xmas_hat_logo():
    return [Quad(lambda c: art_monster.draw_hat(c, 110, 110, "xmas"), 220, 160, label="bg_hat"),
            Quad(lambda c: art_monster.draw_hat(c, 110, 110, "xmas"), 220, 160, label="logo_hat")]


# Skin selection ----------------------------------------------------------------------------------------
SLOT = (271, 336)
ROPE_STYLES = [((150, 100, 50), (190, 140, 80)), ((220, 60, 60), (250, 240, 240)), ((60, 140, 220), (240, 250, 255)),
               ((90, 180, 80), (200, 240, 160)), ((240, 200, 40), (180, 120, 20)), ((160, 80, 200), (240, 200, 255)),
               ((40, 40, 50), (120, 120, 140)), ((250, 140, 190), (255, 230, 240)), ((120, 220, 230), (30, 120, 140))]


def slot(c, selected=False, down=False):
    edge = GOLD_DARK if selected else CARD_DARK
    fill = (255, 244, 200) if selected else (CARD if not down else shade(CARD, 0.9))
    panel(c, 4, 4, c.w - 10, c.h - 16, fill=fill, edge=edge, r=30, width=10 if selected else 7)


def tab(c, down=False):
    pill(c, 4, 4, c.w - 4, c.h - 4, GOLD if down else BLUE, pressed=down)


def rope_sample(c, k=0):
    a, b = ROPE_STYLES[k]
    pts = [(30 + i * 16, 90 + 40 * math.sin(i * 0.5)) for i in range(13)]
    c.line(pts, a, 16)
    for i in range(0, 12, 2):
        c.line([pts[i], pts[i + 1]], b, 8)


@atlas("skin_selection")
def skin_selection():
    quads = [Quad(slot, *SLOT, label="slot"), Quad(slot, *SLOT, down=True, label="slot_down"),
             Quad(slot, *SLOT, selected=True, label="sel"), Quad(slot, *SLOT, selected=True, down=True, label="sel_down"),
             Quad(tab, 320, 110, label="tab"), Quad(tab, 320, 110, down=True, label="tab_down")]
    quads += [Quad(art_candy.candy_whole, 160, 160, k=k, scale=1.15, label=f"candy{k}") for k in range(CANDY_SKIN_COUNT)]
    quads += [Quad(lambda c: None, 2, 2, label="unused"), Quad(lambda c: None, 2, 2, label="unused")]
    quads += [Quad(rope_sample, 240, 180, k=k, label=f"rope{k}") for k in range(9)]
    return quads


# Pack selection ------------------------------------------------------------------------------------------
BOX = (680, 760)
HOLE = (240, 230, 200, 250)  # x, y, w, h of the window, centred in the box: the band the strip reveals
PACK_COLOURS = [(236, 160, 70), (90, 170, 230), (120, 190, 90), (220, 100, 140), (160, 120, 210), (240, 200, 60),
                (90, 200, 190), (200, 90, 70)]


# What each pack is about, shown on its box, its cover's flap and its vantrel picture: the atlas and the quads
# of the level sprite (composited in their frame), in pack order; the box after the last playable pack is the
# "coming soon" one.
PACK_SPRITES = [("candy", ()), ("obj_hook", (0, 1)), ("obj_bubble", (1, 4)), ("obj_conveyor", (6, 5)),
                ("obj_star_idle", (21,)), ("obj_rocket", (10,)), ("obj_hat", (0,)), ("obj_pump", (0,)),
                ("obj_ghost", (0, 1)), ("obj_ant", (0,)), ("obj_robohand", (5,)), ("obj_bomb", (0,)), ("soon", ())]
BOX_PICTURES = len(PACK_SPRITES)
# The level elements each classic box picture names (by its quad): the content check holds a pack to a picture
# whose mechanism its levels have.
BOX_PICTURE_ELEMENTS = [{"candy"}, {"grab"}, {"bubble"}, {"conveyorBelt", "transporter"}, {"gravitySwitch"},
                        {"rocket"}, {"sock"}, {"pump"}, {"ghost"}, {"ants"}, {"hand"}, {"bomb"}, set()]
# The vantrel strip has eight box pictures for more packs than that: they show scenes, the level backgrounds of
# packs 1-8, so a pack past the eighth shows a scene close to its own and never another pack's mechanism.
VTL_PICTURE_SCENES = [backgrounds.SCENES[k] for k in range(8)]
VTL_PICTURE_ELEMENTS = [set() for _ in VTL_PICTURE_SCENES]


def pack_colour(k):
    """Pack k's colour: its level scene's accent, so box, cover and level board belong together."""
    return backgrounds.PALETTES[k % len(backgrounds.PALETTES)][1]


def sprite_layout(name, quads):
    """Where the quads of a level atlas sit when composited: the canvas is the largest of their frames, and a
    quad whose frame is smaller than it (a quad drawn on its own, not in a shared frame) is centred in it, so a
    50-unit arrow over a 40-unit roller is neither cut nor pushed into a corner. Returns the canvas size and
    (quad, x, y) per quad in units."""
    frames = ATLASES[name]()
    w = max(frames[q].frame[0] for q in quads)
    h = max(frames[q].frame[1] for q in quads)
    placed = []
    for q in quads:
        quad = frames[q]
        fw, fh = quad.frame
        placed.append((quad, quad.at[0] + (w - fw) / 2, quad.at[1] + (h - fh) / 2))
    return (w, h), placed


def sprite_canvas(name, quads, ss=2):
    """The quads of a level atlas drawn afresh at `ss` pixels per unit (sharp at any size the menus show them)
    and composited, uncropped, in the canvas `sprite_layout` gives."""
    (w, h), placed = sprite_layout(name, quads)
    out = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    for quad, x, y in placed:
        sub = canvas.Canvas(quad.w, quad.h, ss)
        quad.draw(sub, **quad.params)
        out.alpha_composite(sub.im, (int(round(x * ss)), int(round(y * ss))))
    return out


def sprite_image(name, quads, ss=2):
    """`sprite_canvas` cropped to what the quads cover."""
    out = sprite_canvas(name, quads, ss)
    box = out.getchannel("A").getbbox()
    return out.crop(box) if box else out


def pack_sprite(c, k, cx, cy, size, sprite=None):
    """Pack k's sprite (or the atlas and quads `sprite` names), fitted into a square of `size` units centred at
    (cx, cy), drawn at the size it is shown (never enlarged from the level atlas's few pixels)."""
    name, quads = sprite or PACK_SPRITES[k % len(PACK_SPRITES)]
    if name == "soon":
        c.circle(cx, cy, size * 0.45, fill=WHITE, outline=INK, width=max(3, size // 30))
        c.text(cx, cy + size * 0.02, "?", int(size * 0.6), fill=INK)
        return
    if name == "candy":
        sub = c.sub(160, 160)
        art_candy.candy_whole(sub, k=0, scale=1.2)
        c.place(sub, cx, cy, scale=size / max(sub.w, sub.h))
        return
    if name == "rope":  # a candy hanging on a rope from its pin
        x0, y0 = cx - size * 0.3, cy - size * 0.34
        x1, y1 = cx + size * 0.12, cy + size * 0.2
        pts = [(x0 + (x1 - x0) * t / 12, y0 + (y1 - y0) * t / 12 + math.sin(math.pi * t / 12) * size * 0.08)
               for t in range(13)]
        c.line(pts, (150, 100, 50), max(3, size * 0.045))
        for i in range(0, 12, 2):
            c.line([pts[i], pts[i + 1]], (200, 150, 90), max(2, size * 0.022))
        pack_sprite(c, k, x0, y0, size * 0.3, sprite=("obj_hook", quads))
        sub = c.sub(160, 160)
        art_candy.candy_whole(sub, k=0, scale=1.2)
        c.place(sub, x1 + size * 0.04, y1 + size * 0.06, scale=size * 0.42 / max(sub.w, sub.h))
        return
    if name in ("bubble_candy", "flying_candy"):  # a candy in a bubble, or flying on its wings
        atlas_name = "obj_bubble" if name == "bubble_candy" else "obj_candy_orlenwy"
        if name == "flying_candy":
            pack_sprite(c, k, cx, cy, size, sprite=(atlas_name, quads))
        sub = c.sub(160, 160)
        art_candy.candy_whole(sub, k=0, scale=1.2)
        c.place(sub, cx, cy, scale=size * (0.5 if name == "bubble_candy" else 0.42) / max(sub.w, sub.h))
        if name == "bubble_candy":
            pack_sprite(c, k, cx, cy, size, sprite=(atlas_name, quads))
        return
    if name == "belt":  # a conveyor belt from the side: its body on two rollers, treads across it, no arrow
        bw, bh = size * 0.9, size * 0.3
        c.rect(cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2, fill=(62, 66, 78), radius=bh / 2)
        for j in range(-4, 5):
            x = cx + j * bw * 0.085
            c.line([(x, cy - bh * 0.42), (x, cy + bh * 0.42)], (110, 116, 132), max(3, size * 0.03))
        for side in (-1, 1):
            x = cx + side * (bw / 2 - bh / 2)
            c.circle(x, cy, bh * 0.38, fill=(170, 176, 190), outline=(40, 42, 52), width=max(2, size * 0.02))
            c.circle(x, cy, bh * 0.1, fill=(40, 42, 52))
        return
    if name == "gravity":  # the gravity switch's arrows, both ways about a sweet: the pull turns either way
        blue, edge = (70, 160, 235), WHITE
        for side in (-1, 1):
            tip, base = cy + side * size * 0.47, cy + side * size * 0.2
            shaft = [(cx - size * 0.07, cy + side * size * 0.12), (cx + size * 0.07, cy + side * size * 0.12),
                     (cx + size * 0.07, base), (cx + size * 0.18, base), (cx, tip), (cx - size * 0.18, base),
                     (cx - size * 0.07, base)]
            c.poly(shaft, fill=blue, outline=edge, width=max(3, size * 0.025))
        c.circle(cx, cy, size * 0.15, fill=(240, 110, 170), outline=WHITE, width=max(3, size * 0.03))
        c.circle(cx, cy, size * 0.05, fill=WHITE)
        return
    if name == "water":  # the rising water of a level, waves on it
        r = size * 0.46
        sub = c.sub(size, size)
        sub.circle(size / 2, size / 2, r, fill=(120, 190, 235))
        sub.rect(0, size * 0.42, size, size, fill=(60, 140, 210))
        for j, y in enumerate((0.42, 0.58, 0.74)):
            pts = [(x * size / 24, size * y + math.sin(x * 0.8 + j) * size * 0.03) for x in range(25)]
            sub.line(pts, (235, 248, 255), max(3, size * 0.03))
        mask = c.sub(size, size)
        mask.circle(size / 2, size / 2, r, fill=WHITE)
        clipped = Image.new("RGBA", sub.im.size, (0, 0, 0, 0))
        clipped.paste(sub.im, (0, 0), mask.im.getchannel("A"))
        sub.im = clipped
        c.place(sub, cx, cy)
        return
    # Enough pixels a unit that the picture is only ever shrunk to `size`: measured on what the quads cover
    # (a shared frame may be far larger than the picture in it).
    drawn = sprite_image(name, quads, 1)
    ss = max(c.ss, min(16, math.ceil(size * c.ss / max(1, drawn.width, drawn.height))))
    im = sprite_image(name, quads, ss)
    sub = c.sub(1, 1)
    sub.im = im
    c.place(sub, cx, cy, scale=size * c.ss / max(im.width, im.height))


def box_picture(c, k=0, style=1):
    col = pack_colour(k)
    # The front is centred on the window the strip reveals (HOLE), which is the frame's middle.
    hx, hy, hw, hh = HOLE
    x0, y0, y1 = hx + hw // 2 - 300, 60, BOX[1] - 30  # 40 units clear of the strip's edges
    x1 = x0 + 600
    c.rect(x0 + 10, y0 + 16, x1 + 10, y1 + 10, fill=(0, 0, 0, 60), radius=20)
    c.rect(x0, y0, x1, y1, fill=shade(col, 0.7), radius=20)
    c.rect(x0 + 14, y0 + 14, x1 - 14, y1 - 14, fill=col, radius=14)
    c.poly([(x0, y0 + 20), (x0 + 60, y0 - 40), (x1 - 60, y0 - 40), (x1, y0 + 20)], fill=shade(col, 1.2))
    if PACK_SPRITES[k % len(PACK_SPRITES)][0] == "soon":
        # The coming-soon box has no window: its title takes the front's upper part, and a sealed lid and a
        # question mark on one plate sit below it.
        c.rect(x0 + 40, 330, x1 - 40, 346, fill=shade(col, 0.8), radius=8)
        c.circle(hx + hw / 2, 500, 120, fill=shade(col, 1.35), outline=shade(col, 0.55), width=8)
        pack_sprite(c, k, hx + hw / 2, 500, 190)
        for j in range(5):
            x = x0 + 80 + j * (x1 - x0 - 160) / 4
            c.circle(x, y1 - 38, 20, fill=[RED, GOLD, GREEN, BLUE, PURPLE][(j + k) % 5], outline=WHITE, width=5)
        return
    c.rect(hx - 12, hy - 12, hx + hw + 12, hy + hh + 12, fill=shade(col, 0.55), radius=30)
    c.rect(hx, hy, hx + hw, hy + hh, fill=(0, 0, 0, 0), radius=24)
    c.im.paste((0, 0, 0, 0), (hx * c.ss, hy * c.ss, (hx + hw) * c.ss, (hy + hh) * c.ss))
    # The pack's mechanism on a round plate on each side of the window, so the box says what it holds.
    for side in (-1, 1):
        px = hx + hw / 2 + side * (hw / 2 + 90)
        c.circle(px, hy + hh / 2, 74, fill=shade(col, 1.35), outline=shade(col, 0.55), width=6)
        pack_sprite(c, k, px, hy + hh / 2, 118)
    for j in range(5):  # decoration: sweets along the lower edge, below the ribbon and the badge
        x = x0 + 80 + j * (x1 - x0 - 160) / 4
        c.circle(x, y1 - 38, 20, fill=[RED, GOLD, GREEN, BLUE, PURPLE][(j + k) % 5], outline=WHITE, width=5)
    if style == 2:
        c.star(x1 - 70, y0 + 60, 40, 18, fill=GOLD)


for _name, _style in (("menu_pack_selection", 1), ("menu_pack_selection2", 2)):
    atlas(_name)(lambda s=_style: [Quad(box_picture, *BOX, k=k, style=s, label=f"box{k}")
                                   for k in range(BOX_PICTURES)])


ARROW = (104, 108)  # the pack strips' arrows


def peeking_monster(c):
    sub = c.sub(320, 285)
    art_monster.draw_monster(sub, art_monster.Pose(look=(0.5, -0.3), brows="happy"))
    c.place(sub, c.w / 2, c.h / 2 + 56, scale=0.56)  # whole inside the window, arms included


def strip_edge(c, inner=False):
    col = WOOD_DARK if not inner else WOOD
    c.rect(0, 0, c.w, c.h, fill=col, radius=12)
    for y in range(30, c.h, 60):
        c.circle(c.w / 2, y, 6, fill=shade(col, 0.6))


def badge(c, text="100%"):
    c.star(c.w / 2, c.h / 2, c.w / 2 - 4, c.w / 2 - 22, n=12, fill=RED)
    c.circle(c.w / 2, c.h / 2, c.w / 2 - 30, fill=GOLD)
    c.text(c.w / 2, c.h / 2, text, c.w * 0.2, fill=WHITE, stroke=3, stroke_fill=GOLD_DARK)


def ribbon(c):
    c.poly([(0, 20), (c.w, 20), (c.w - 30, c.h / 2 + 10), (c.w, c.h), (0, c.h), (30, c.h / 2 + 10)], fill=RED)
    c.rect(30, 10, c.w - 30, c.h - 10, fill=shade(RED, 1.15))


@atlas("menu_pack_ui")
def menu_pack_ui():
    f = BOX
    hx, hy, hw, hh = HOLE
    return [Quad(lambda c: c.rect(0, 0, hw, hh, fill=(45, 45, 53), radius=24), hw, hh, frame=f, at=(hx, hy),
                 label="hole"),
            Quad(peeking_monster, hw, hh, frame=f, at=(hx, hy), label="monster"),
            Quad(lambda c: icon(c, "lock", 110, 120, 100), 220, 240, frame=f, at=(230, 230), label="lock"),
            Quad(lambda c: icon(c, "star", 32, 32, 30), 64, 64, frame=f, at=(328, 20), label="star"),
            Quad(strip_edge, 40, 700, frame=f, at=(0, 30), label="outer_edge"),
            Quad(strip_edge, 30, 700, inner=True, frame=f, at=(650, 30), label="inner_edge"),
            # The strip's arrows point left: the previous arrow uses them as drawn, the next one flipped.
            # They stand 10 units in from the screen's edges: small enough to stay clear of the vantrel
            # strip's neighbouring boxes.
            Quad(lambda c: round_icon_button(c, "step_left", GOLD_DARK), *ARROW, frame=f, at=(10, 300),
                 label="arrow"),
            Quad(lambda c: round_icon_button(c, "step_left", GOLD_DARK, pressed=True), *ARROW, frame=f,
                 at=(10, 300), label="arrow_down"),
            Quad(badge, 180, 180, frame=f, at=(60, 520), label="perfect"),
            Quad(ribbon, 300, 90, frame=f, at=(370, 600), label="ribbon")]


@atlas("box_label")
def box_label():
    return [Quad(ribbon, 300, 90)]


# Extra buttons, aligned to the screen's bottom-right corner --------------------------------------------
EXTRA = (700, 240)
EXTRA_LABELS = {"en": "Follow us", "fr": "Suivez-nous", "gr": "Folgt uns", "ru": "Подпишитесь"}


@atlas("menu_extra_buttons")
def menu_extra_buttons():
    f = EXTRA
    return [Quad(round_icon_button, 170, 176, kind="back", color=BUTTON, frame=f, at=(20, 40), label="back"),
            Quad(round_icon_button, 170, 176, kind="back", color=BUTTON, pressed=True, frame=f, at=(20, 40),
                 label="back_down"),
            Quad(round_icon_button, 130, 136, kind="voice", color=BLUE, frame=f, at=(380, 40), label="social1"),
            Quad(round_icon_button, 130, 136, kind="bell", color=PURPLE, frame=f, at=(540, 40), label="social2")]


def extra_label(c, text=""):
    c.text(c.w / 2, c.h / 2, text, 34, fill=WHITE, stroke=4, stroke_fill=INK, max_width=c.w - 10)


for _lang, _text in EXTRA_LABELS.items():
    atlas(f"menu_extra_buttons_{_lang}")(
        lambda t=_text: [Quad(extra_label, 320, 50, text=t, frame=EXTRA, at=(370, 182), label="label")])


# Level selection -------------------------------------------------------------------------------------
def level_button(c, locked=False):
    col = (180, 170, 160) if locked else CARD
    panel(c, 6, 6, c.w - 12, c.h - 18, fill=col, edge=shade(col, 0.6), r=30, width=8)
    if locked:
        icon(c, "lock", c.w / 2 - 3, c.h / 2 - 8, 48)


def star_row(c, n=0):
    for k in range(3):
        x = 30 + k * 56
        if k < n:
            art_level.draw_star_body(c, x, 30, 26)
        else:
            c.star(x, 30, 26, 12, fill=(90, 80, 70, 130))


def spine(c, left=True):
    c.rect(0, 0, c.w, c.h, fill=CARD_DARK)
    c.rect(10 if left else 0, 0, c.w - (0 if left else 10), c.h, fill=shade(CARD, 0.85))
    for y in range(60, c.h, 120):
        c.line([(20, y), (c.w - 20, y + 30)], CARD_DARK, 6)


def marker(c, color=GOLD):
    c.circle(30, 30, 26, fill=color, outline=WHITE, width=4)


@atlas("menu_level_ui")
def menu_level_ui():
    spine_frame = (W, 1280)
    return ([Quad(level_button, 200, 210, label="open"), Quad(level_button, 200, 210, locked=True, label="locked")]
            + [Quad(star_row, 170, 60, n=n, label=f"stars{n}") for n in range(4)]
            + [Quad(spine, 110, 1280, left=True, frame=spine_frame, at=(0, 0), label="spine_l"),
               Quad(spine, 110, 1280, left=False, frame=spine_frame, at=(W - 110, 0), label="spine_r"),
               Quad(marker, 60, 60, label="menu_marker"), Quad(marker, 60, 60, color=GREEN, label="level_marker")])


# Vantrel-theme pack selection, audio buttons and loading machine ------------------------------------------
VTL = (937, 937)
# A box's front is centred 110 units right of the frame's middle, under the title and the unlock hint the
# pack view places there; the box's shaded side fills those units on the left.
VTL_BOX_SIDE = 110
# The box's front is narrower than the frame leaves room for, so that a neighbouring box half in view stops
# short of the strip's arrow at the screen's edge.
VTL_BOX_W, VTL_BOX_PAD = 560, 60


def vtl_piece(c, kind="floor", k=0):
    cx, cy = c.w / 2, c.h / 2
    if kind == "highlight":
        c.ellipse(cx, cy, cx - 4, cy - 4, fill=(255, 250, 200, 120))
    elif kind == "floor":
        c.ellipse(cx, cy, cx - 4, cy - 4, fill=(120, 90, 60))
        c.ellipse(cx, cy - 6, cx - 14, cy - 16, fill=(160, 120, 80))
    elif kind in ("box", "box_sel"):
        # Seen a little from the left: the side in shade on the left, the front (where the title, the
        # picture, the lock and the hint sit) on the right.
        # The quad keeps VTL_BOX_PAD clear units on its right: the strip centres the quad, so the box stands
        # a little left of the middle and its neighbours stop short of the arrows at the screen's edges.
        col = (250, 220, 120) if kind == "box_sel" else (230, 190, 120)
        side = VTL_BOX_SIDE
        w = c.w - VTL_BOX_PAD
        c.poly([(10, 74), (side + 16, 40), (side + 16, c.h - 10), (10, c.h - 44)], fill=shade(col, 0.45))
        c.poly([(10, 74), (54, 30), (side + 60, 6), (side + 16, 60)], fill=shade(col, 0.95))
        c.rect(side + 10, 40, w - 10, c.h - 10, fill=shade(col, 0.6), radius=30)
        c.rect(side + 24, 54, w - 24, c.h - 24, fill=col, radius=24)
        c.poly([(side + 10, 60), (side + 60, 6), (w - 60, 6), (w - 10, 60)], fill=shade(col, 1.15))
    elif kind == "picture":  # scene k (the level background of pack k + 1), framed in its accent colour
        scene = canvas.Canvas(W, H, 1)
        backgrounds.level_background(scene, k, 1)
        crop_w = H * c.w / c.h
        im = scene.image().crop((int((W - crop_w) / 2), 0, int((W + crop_w) / 2), H))
        im = im.resize((c.w * c.ss, c.h * c.ss), Image.LANCZOS)
        mask = canvas.Canvas(c.w, c.h, c.ss)
        mask.rect(0, 0, c.w, c.h, fill=WHITE, radius=30)
        framed = Image.new("RGBA", im.size, (0, 0, 0, 0))
        framed.paste(im, (0, 0), mask.im.getchannel("A"))
        c.im.alpha_composite(framed)
        c.rect(3, 3, c.w - 3, c.h - 3, outline=shade(pack_colour(k), 0.7), width=8, radius=28)
    elif kind == "cage":  # a bamboo gate over the box's picture, under its title
        bamboo, joint = (132, 172, 70), (92, 128, 44)
        for x in range(28, c.w, 64):
            c.line([(x, 12), (x, c.h - 12)], shade(bamboo, 0.7), 20)
            c.line([(x, 12), (x, c.h - 12)], bamboo, 14)
            c.line([(x - 3, 14), (x - 3, c.h - 14)], shade(bamboo, 1.25), 4)
            for y in range(60 + (x // 64) % 2 * 40, c.h - 30, 130):  # the bamboo's joints
                c.line([(x - 9, y), (x + 9, y)], joint, 5)
        for y in (30, c.h - 30):
            c.line([(10, y), (c.w - 10, y)], shade(joint, 0.8), 24)
            c.line([(10, y), (c.w - 10, y)], joint, 16)
    elif kind == "butterfly":  # seen from above, head to the right: a segmented body, a round head, feelers
        c.line([(c.w - 14, cy - 2), (c.w - 2, cy - 9)], INK, 2)
        c.line([(c.w - 14, cy + 2), (c.w - 2, cy + 9)], INK, 2)
        c.circle(c.w - 3, cy - 9, 2.5, fill=INK)
        c.circle(c.w - 3, cy + 9, 2.5, fill=INK)
        c.circle(c.w - 18, cy, 7, fill=(70, 50, 60))
        for k2 in range(6):
            c.ellipse(c.w - 32 - k2 * 9, cy, 6, 7 - k2 * 0.6, fill=(90, 64, 76) if k2 % 2 else (70, 50, 60))
    elif kind == "wing":  # one side's fore wing (toward the head, right) and hind wing, rising from the body
        col = (250, 140, 60)
        sub = c.sub(c.w, c.h)
        sub.poly([(c.w - 30, c.h - 2), (c.w - 4, 30), (c.w - 24, 4), (46, 10), (40, c.h - 4)], fill=INK)
        sub.poly([(c.w - 32, c.h - 6), (c.w - 9, 30), (c.w - 27, 9), (50, 15), (44, c.h - 8)], fill=col)
        sub.poly([(52, c.h - 2), (30, 24), (6, 30), (4, 60), (24, c.h - 2)], fill=INK)
        sub.poly([(48, c.h - 6), (30, 29), (10, 34), (9, 58), (26, c.h - 6)], fill=shade(col, 1.15))
        for x, y, r in ((c.w - 20, 22, 5), (c.w - 40, 16, 4), (20, 44, 4), (60, 24, 5)):
            sub.circle(x, y, r, fill=WHITE)
        for x, y in ((c.w - 20, 20), (c.w - 50, 14), (70, 30), (20, 40)):
            sub.line([(c.w / 2, c.h - 4), (x, y + 10)], shade(col, 0.7), 2)
        c.place(sub, cx, cy)


@atlas("menu_pack_selection_vtl")
def menu_pack_selection_vtl():
    f = VTL

    def q(kind, w, h, x, y, label, **kw):
        return Quad(vtl_piece, w, h, frame=f, at=(x, y), trim=False, kind=kind, label=label, **kw)

    # The floor and its light are placed by the floor's offset, which puts their middle under the middle box.
    floor_frame = (1600, 937)
    side = VTL_BOX_SIDE
    floor_at = (567, 670)
    quads = [Quad(vtl_piece, 900, 260, frame=floor_frame, at=floor_at, trim=False, kind="highlight",
                  label="floor_light"), q("box", VTL_BOX_W + VTL_BOX_PAD + side, 620, 158, 160, "box"),
             q("box_sel", VTL_BOX_W + VTL_BOX_PAD + side, 620, 158, 160, "box_sel"), q("highlight", 4, 4, 0, 0, "unused"),
             q("highlight", 4, 4, 0, 0, "unused")]
    quads += [q("picture", 440, 360, 223 + side, 300, f"pic{k}", k=k) for k in range(8)]
    quads += [Quad(lambda c: icon(c, "star", 40, 40, 36), 80, 80, frame=f, at=(428, 90), label="star"),
              Quad(badge, 180, 180, frame=f, at=(640, 560), label="perfect"),
              q("highlight", 4, 4, 0, 0, "unused"), q("highlight", 4, 4, 0, 0, "unused"),
              q("cage", 560, 490, 163 + side, 300, "cage"), q("butterfly", 90, 24, 424, 133, "body"),
              q("wing", 110, 90, 414, 43, "wing_l"), q("wing", 110, 90, 414, 43, "wing_r"),
              Quad(vtl_piece, 900, 260, frame=floor_frame, at=floor_at, trim=False, kind="floor", label="floor")]
    return quads


@atlas("menu_lock_vtl")
def menu_lock_vtl():
    # Right above the count of stars needed, which the pack view centres 25 units right of the frame's middle.
    return [Quad(lambda c: icon(c, "lock", c.w / 2 + 25, c.h / 2, 140), *VTL, label="lock")]


@atlas("menu_audio_vtl")
def menu_audio_vtl():
    f = (160, 160)
    return [Quad(round_icon_button, 150, 156, kind=None, color=(230, 150, 60), frame=f, at=(0, 0), label="base"),
            Quad(round_icon_button, 150, 156, kind=None, color=(230, 150, 60), pressed=True, frame=f, at=(0, 0),
                 label="base_down"),
            Quad(lambda c: icon(c, "voice", 40, 40, 34), 80, 80, frame=f, at=(35, 35), label="voice"),
            Quad(lambda c: icon(c, "speaker", 40, 40, 34), 80, 80, frame=f, at=(35, 35), label="sound"),
            Quad(lambda c: icon(c, "note", 40, 40, 32), 80, 80, frame=f, at=(35, 35), label="music"),
            Quad(lambda c: icon(c, "off", 40, 40, 34), 80, 80, frame=f, at=(35, 35), label="off")]


# The candy machine of the vantrel loading sheet, in one 1200 x 900 frame whose middle is the design box's
# middle once the sheet places it. Quads (by what the code does with them): 1 the glass dome, 2 the body
# behind it, 3 and 7 the "done" lamp and cap that light up when loading ends, 4 the level mark riding on the
# fill, 5 the dome's candy fill (shown from the bottom up as loading goes on), 6 the chute the candy drops to.
MACHINE = (1200, 900)
CANDY_FILL = [(230, 70, 90), (250, 190, 60), (90, 190, 110), (80, 150, 230), (200, 110, 220)]


def machine_part(c, part=1):
    if part == 1:      # glass dome with its rim
        c.circle(c.w / 2, c.h / 2, c.w / 2 - 8, fill=(225, 245, 255, 90), outline=(150, 180, 210), width=14)
        c.ellipse(c.w * 0.34, c.h * 0.28, 50, 80, fill=(255, 255, 255, 110))
    elif part == 2:    # body and its neck
        c.rect(c.w / 2 - 110, 0, c.w / 2 + 110, 60, fill=METAL_DARK, radius=12)
        c.rect(0, 40, c.w, c.h, fill=RED, radius=40)
        c.rect(24, 64, c.w - 24, 120, fill=shade(RED, 1.2), radius=20)
        c.rect(30, c.h - 60, c.w - 30, c.h, fill=shade(RED, 0.7), radius=20)
    elif part == 3:    # "done" lamp
        c.circle(c.w / 2, c.h / 2, c.w / 2 - 4, fill=(120, 240, 120), outline=(30, 120, 40), width=8)
        c.circle(c.w * 0.38, c.h * 0.38, c.w * 0.14, fill=(230, 255, 230))
    elif part == 4:    # level mark: a gold band with a wave
        c.rect(0, 6, c.w, c.h - 6, fill=GOLD, outline=GOLD_DARK, width=5, radius=(c.h - 12) / 2)
        for x in range(24, c.w - 12, 48):
            c.line([(x, c.h / 2 + 4), (x + 12, c.h / 2 - 5), (x + 24, c.h / 2 + 4)], GOLD_DARK, 4)
    elif part == 5:    # the dome's candy fill
        c.circle(c.w / 2, c.h / 2, c.w / 2 - 2, fill=(255, 220, 230))
        k = 0
        for y in range(40, c.h - 20, 52):
            for x in range(30 + (y // 52 % 2) * 26, c.w - 20, 56):
                if (x - c.w / 2) ** 2 + (y - c.h / 2) ** 2 < (c.w / 2 - 30) ** 2:
                    c.circle(x, y, 22, fill=CANDY_FILL[k % len(CANDY_FILL)], outline=(255, 255, 255), width=3)
                    k += 1
    elif part == 6:    # chute
        c.rect(0, 0, c.w, c.h, fill=METAL, outline=METAL_DARK, width=8, radius=24)
        c.rect(24, 24, c.w - 24, c.h - 24, fill=(40, 40, 50), radius=16)
    else:              # "done" cap on the dome
        c.ellipse(c.w / 2, c.h * 0.62, c.w / 2 - 4, c.h * 0.36, fill=GOLD, outline=GOLD_DARK, width=6)
        c.circle(c.w / 2, c.h * 0.26, c.h * 0.22, fill=(255, 240, 150), outline=GOLD_DARK, width=5)


@atlas("menu_loading_vtl_candy")
def menu_loading_vtl_candy():
    f = MACHINE
    parts = [(1, 500, 500, 350, 30), (2, 460, 400, 370, 490), (3, 80, 80, 700, 600), (4, 260, 40, 470, 0),
             (5, 440, 440, 380, 60), (6, 200, 170, 500, 650), (7, 160, 90, 520, 0)]
    quads = [Quad(lambda c: c.rect(0, 0, 4, 4, fill=(255, 255, 255, 1)), 4, 4, frame=f, label="unused")]
    quads += [Quad(machine_part, w, h, part=p, frame=f, at=(x, y), label=f"part{p}") for p, w, h, x, y in parts]
    quads += [Quad(art_candy.candy_whole, 100, 100, k=k * 5, scale=0.8, frame=f, at=(550, 690 + (k % 3) * 4),
                   label=f"candy{k}") for k in range(9)]
    return quads


@atlas("menu_loading_vtl_scroll")
def menu_loading_vtl_scroll():
    def roll(c):
        c.rect(0, 20, c.w, c.h, fill=CREAM)
        c.rect(0, 0, c.w, 30, fill=shade(CREAM, 0.8), radius=14)
        for x in range(40, c.w, 80):
            c.line([(x, 60), (x + 40, 60)], shade(CREAM, 0.8), 4)
    return [Quad(roll, 512, 160, label="roll")]


# Box covers: the left door of each pack's box (the right door is the same picture turned round) ------------
# Everything on a door shows again on the other door turned by 180 degrees, so every shape on a door is drawn
# as a playing card's: it reads the same either way up. Each door carries its pack's own scene on a card
# whose upper half shows the level background upright and whose lower half shows it turned (the two meet
# floor to floor, as a court card's figures meet at the waist), and its mechanisms on round plates, each
# motif drawn as two pips, one upright and one turned about the plate's middle (a motif with no up, a wheel
# or a twin arrow, is drawn once). The card, the plates, the printed ground (rings, stripes, dots, waves) and
# the round emblem on the seam, where the results box writes its rows, all turn into themselves; the emblem
# is the one part all covers share. The flap, which is not turned, holds the pack's number.
COVER_EMBLEM_RADIUS = 372  # the results box keeps its texts inside this disc

# What each pack's cover shows: its mechanisms, each as (atlas, quads, what in a level file it stands for). An
# element is a tag ("bubble") or a tag and a flag set on it ("grab.wheel", "gameDesign.water"); the content
# check holds every motif to an element the pack's levels have. The first motif is the pack's hero, drawn
# largest. Nothing here looks like a button of the menus (a round plate with an arrow or a play mark): the
# conveyor shows its belt, the gravity switch its twin arrows about a candy, time freeze gives way to the
# electrodes of the same pack.
COVER_MOTIFS = [
    [("rope", (0, 1), {"grab"}), ("obj_star_idle", (0,), {"star"}), ("obj_gun", (0, 1), {"grab.gun"})],
    [("candies/obj_candy_01_new", (8, 9), {"candyL", "candyR"}), ("flying_candy", (0,), {"candy.isDriven"}),
     ("obj_hook", (2, 3), {"grab"})],
    [("bubble_candy", (1,), {"bubble"}), ("obj_bouncer", (0,), {"bouncer1", "bouncer2"}),
     ("obj_bouncer", (5,), {"bouncer2"})],
    [("belt", (), {"conveyorBelt", "transporter"}), ("obj_conveyor", (4,), {"conveyorBelt"}),
     ("obj_hat", (0,), {"sock"})],
    [("gravity", (), {"gravitySwitch"}), ("obj_lighter", (1, 2), {"lightBulb", "lightbulb"}),
     ("obj_star_night", (0,), {"gameDesign.nightLevel"})],
    [("obj_rocket", (10,), {"rocket"}), ("water", (), {"gameDesign.water"}), ("obj_rocket", (1,), {"rocket"}),
     ("bubble_candy", (1,), {"bubble"})],
    [("obj_hat", (0,), {"sock"}), ("obj_lantern", (0, 1), {"lantern"})],
    [("obj_pump", (0,), {"pump"}), ("obj_pipe", (0, 1), {"steamTube"}), ("obj_bamboo_tube", (1, 0), {"pipe"})],
    [("obj_ghost", (0, 1), {"ghost"}), ("obj_vinil", (0, 3), {"rotatedCircle"}), ("obj_hook", (12,), {"grab.wheel"})],
    [("obj_ant", (0,), {"ants"}), ("obj_mouse", (4,), {"mouse"}), ("obj_ant", (6,), {"ants"})],
    [("obj_robohand", (5,), {"hand"}), ("obj_snail", (8,), {"load"}), ("obj_spider", (12,), {"grab.spider"}),
     ("obj_sticker", (3, 4), {"grab.kickable"})],
    [("obj_bomb", (0,), {"bomb"}), ("obj_axe", (1,), {"axe"}), ("obj_spikes", (0,), {"spike1", "spike2"}),
     ("obj_electrodes", (0,), {"electro"})],
]
# Motifs that have no up (round, or turning into themselves as drawn): one picture on the plate, not two pips.
COVER_NO_UP = {("obj_hook", (12,)), ("obj_electrodes", (0,)), ("gravity", ()), ("belt", ())}
COVER_PIP = 0.56  # a pip's size, as a share of its plate's motif size
COVER_PIP_OFFSET = 0.2  # how far each pip sits from the plate's middle, along x and along y
COVER_PLATE = 0.6  # a plate's radius, as a share of its motif size
# Where a door shows its scene card and its motifs: (x, y, w, h, turn) of the card's picture (w x h, two
# scenes of w x h / 2 one above the other), and per motif (x, y, size, turn) of its plate, hero first. Layouts
# are used in turn, so neighbouring packs never share one; every place keeps clear of the emblem, of the tape
# along the opening edge and of the others (`cover_clearances` measures it).
COVER_LAYOUTS = [
    ((90, 90, 560, 630, -2.5), [(370, 1090, 430, -8), (830, 1180, 230, 10), (860, 240, 250, -6),
                                (1065, 1290, 160, 8)]),
    ((80, 750, 530, 596, 2.0), [(370, 380, 460, 6), (850, 215, 240, -12), (830, 1190, 210, 8),
                                (1060, 1305, 150, -10)]),
    ((100, 480, 470, 528, 3.0), [(860, 250, 350, 5), (330, 245, 290, -10), (860, 1190, 330, 12),
                                 (335, 1225, 250, 0)]),
    ((70, 78, 600, 676, -1.5), [(800, 1170, 370, -6), (300, 1110, 300, 8), (860, 190, 220, -4),
                                (540, 905, 150, 10)]),
    ((90, 820, 470, 528, 2.5), [(840, 255, 350, 4), (330, 330, 380, -8), (820, 1200, 250, 6),
                                (380, 690, 140, -12)]),
    ((80, 300, 420, 472, -3.0), [(330, 1100, 440, 6), (800, 200, 260, -8), (830, 1210, 220, 10),
                                 (640, 520, 150, 0)]),
]
COVER_MARGIN = 40  # units every motif and the card keep clear of the emblem
COVER_CARD_BORDER = 20  # the card's white border around its two scenes


def cover_layout(k):
    """Pack k's card and its motifs' places: [(motif, x, y, size, turn)] after the card. The layouts come in
    turn and, from the seventh pack on, upside down (the emblem sits in the middle of the height, so what keeps
    clear of it does so either way): two packs share a layout only twelve boxes apart."""
    (x, y, w, h, turn), places = COVER_LAYOUTS[k % len(COVER_LAYOUTS)]
    if (k // len(COVER_LAYOUTS)) % 2:
        x, y, turn = x, 1440 - y - h, -turn
        places = [(px, 1440 - py, size, -pturn) for px, py, size, pturn in places]
    motifs = COVER_MOTIFS[k] if k < len(COVER_MOTIFS) else []
    return (x, y, w, h, turn), [(m, *p) for m, p in zip(motifs, places)]


def cover_items(k):
    """What a player reads on pack k's door, each as (what, centre x, centre y, shape): the card
    ("rect", width, height, turn, its border and shadow included) and each motif's plate ("circle", radius).
    Each turns into itself about its centre; nothing else on the door but the ground, the tape and the emblem."""
    (x, y, w, h, turn), placed = cover_layout(k)
    pad = COVER_CARD_BORDER + 8  # the border and the shadow around it
    items = [("scene card", x + w / 2, y + h / 2, ("rect", w + 2 * pad, h + 2 * pad, turn))]
    for (name, quads, _elements), mx, my, size, _turn in placed:
        items.append((f"motif {name} {list(quads)}", mx, my, ("circle", size * COVER_PLATE + 4)))
    return items


def cover_clearances(k):
    """The least room (units) between pack k's items and the door's edges, the tape, the emblem and each
    other, measured on their outlines: negative where two overlap or one leaves its room."""
    pts = []
    for _what, cx, cy, shape in cover_items(k):
        if shape[0] == "circle":
            r = shape[1]
            pts.append([(cx + r * math.cos(a * math.pi / 36), cy + r * math.sin(a * math.pi / 36)) for a in range(72)])
        else:
            _, w, h, turn = shape
            a = math.radians(turn)
            pts.append([(cx + u * math.cos(a) - v * math.sin(a), cy + u * math.sin(a) + v * math.cos(a))
                        for u in (-w / 2, 0, w / 2) for v in (-h / 2, 0, h / 2)])
    room = []
    for outline in pts:
        for px, py in outline:
            room += [px - 30, py - 30, 1410 - py, 1190 - px,
                     math.hypot(px - 1280, py - 720) - COVER_EMBLEM_RADIUS - COVER_MARGIN]
    items = cover_items(k)
    for i in range(len(items)):
        for j in range(i + 1, len(items)):
            (_a, ax, ay, sa), (_b, bx, by, sb) = items[i], items[j]
            ra = sa[1] if sa[0] == "circle" else math.hypot(sa[1], sa[2]) / 2
            rb = sb[1] if sb[0] == "circle" else math.hypot(sb[1], sb[2]) / 2
            if sa[0] == "circle" and sb[0] == "circle":
                room.append(math.hypot(ax - bx, ay - by) - ra - rb)
            else:  # a plate and the card: the plate's outline against the card's rectangle
                (cx, cy, (_r, w, h, turn)), (ox, oy, circ) = ((ax, ay, sa), (bx, by, sb)) if sa[0] == "rect" else \
                    ((bx, by, sb), (ax, ay, sa))
                a = math.radians(-turn)
                u = (ox - cx) * math.cos(a) - (oy - cy) * math.sin(a)
                v = (ox - cx) * math.sin(a) + (oy - cy) * math.cos(a)
                dx, dy = max(abs(u) - w / 2, 0), max(abs(v) - h / 2, 0)
                room.append(math.hypot(dx, dy) - circ[1])
    return min(room)


def cover_ground(c, k, col):
    """The door's printed ground, one of four patterns in a lighter shade (packs that share a layout never
    share a pattern too); none has an up."""
    ink = shade(col, 1.14)
    rnd = random.Random(1000 + k)
    kind = k % 4
    if kind == 0:  # soft rings
        for _ in range(26):
            x, y, r = rnd.uniform(60, c.w - 120), rnd.uniform(60, c.h - 60), rnd.uniform(30, 90)
            c.circle(x, y, r, outline=ink, width=10)
    elif kind == 1:  # diagonal stripes
        for x in range(-c.h, c.w, 110):
            c.line([(x, c.h - 30), (x + c.h, -30)], ink, 34)
    elif kind == 2:  # a grid of dots, every other row shifted
        for row, y in enumerate(range(70, c.h - 40, 90)):
            for x in range(70 + (row % 2) * 45, c.w - 100, 90):
                c.circle(x, y, 14, fill=ink)
    else:  # waves
        for y in range(60, c.h, 120):
            pts = [(x, y + 26 * math.sin(x / 70)) for x in range(30, c.w - 30, 20)]
            c.line(pts, ink, 14)
    c.rect(0, 0, c.w, 30, fill=shade(col, 0.75))  # the frame drawn over the pattern's ends again
    c.rect(0, c.h - 30, c.w, c.h, fill=shade(col, 0.75))
    c.rect(0, 0, 30, c.h, fill=shade(col, 0.75))


@functools.lru_cache(maxsize=None)
def motif_canvas(name, quads, size, ss=1):
    """A motif fitted into a square of `size` units, drawn at that size (never enlarged from an atlas's few
    pixels), as a canvas of `size` x `size` units."""
    out = canvas.Canvas(size, size, ss)
    pack_sprite(out, None, size / 2, size / 2, size, sprite=(name, quads))
    return out


@functools.lru_cache(maxsize=None)
def motif_pips(name, quads, size):
    """A motif as a plate of a cover shows it, in a `size` x `size` canvas that turns into itself: two pips
    (upright in the upper left, turned in the lower right, as on a playing card), or the motif once when it
    has no up."""
    out = canvas.Canvas(size, size, 1)
    if (name, tuple(quads)) in COVER_NO_UP:
        out.place(motif_canvas(name, tuple(quads), size), size / 2, size / 2)
        return out
    d = size * COVER_PIP_OFFSET
    out.place(motif_canvas(name, tuple(quads), int(size * COVER_PIP)), size / 2 - d, size / 2 - d)
    out.im = Image.alpha_composite(out.im, out.im.transpose(Image.ROTATE_180))
    return out


def cover_motif_layer(k, index, motif=None):
    """Motif `index` of pack k's cover as the door draws it (or another `motif` in its place), alone on a
    clear layer: the layer and the door point where its top-left corner lies (the content check compares
    the door with it). The layer's pixels line up with the door's: both place the motif alike."""
    _card, placed = cover_layout(k)
    (name, quads, _elements), x, y, size, turn = placed[index]
    name, quads = (motif[0], motif[1]) if motif else (name, quads)
    ox, oy = int(x) - size, int(y) - size
    layer = canvas.Canvas(2 * size, 2 * size, 1)
    layer.place(motif_pips(name, tuple(quads), size), x - ox, y - oy, angle=turn)
    return layer.im, ox, oy


def scene_card(k, w, h, ss=1):
    """Pack k's scene card: its level background upright in the upper half and turned in the lower half,
    meeting floor to floor on a white line, in a white border with rounded corners."""
    b = COVER_CARD_BORDER
    card = canvas.Canvas(w + 2 * b, h + 2 * b, ss)
    card.rect(0, 0, card.w, card.h, fill=WHITE, radius=12)
    scene = canvas.Canvas(W, H, 1)
    backgrounds.level_background(scene, k, 1)
    half = scene.image().convert("RGBA").resize((w * ss, (h // 2) * ss), Image.LANCZOS)
    card.im.paste(half, (b * ss, b * ss))
    card.im.paste(half.transpose(Image.ROTATE_180), (b * ss, (b + h - h // 2) * ss))
    card.rect(b, b + h / 2 - 3, b + w, b + h / 2 + 3, fill=WHITE)
    for y in (b / 2, card.h - b / 2):  # a pin at each end
        card.circle(card.w / 2, y, 9, fill=RED)
    return card


def cover_scene_box(k):
    """Where the upright scene of pack k's card lies on the door, before the card's slight turn: (x, y, w,
    h)."""
    (x, y, w, h, _turn), _placed = cover_layout(k)
    return x, y, w, h // 2


def cover_door(c, k=0, bare=False):
    """The left door of box k in its level scene's colours: the pack's scene card, its mechanisms on light
    plates, and the half of the round emblem (the other door draws the other half) the results box writes
    its rows on. `bare` leaves the card and the plates out (the content check compares the door with it)."""
    col = pack_colour(k)
    wall = backgrounds.PALETTES[k % len(backgrounds.PALETTES)][0]
    c.rect(0, 0, c.w, c.h, fill=shade(col, 0.75))
    c.rect(30, 30, c.w - 30, c.h - 30, fill=col)
    cover_ground(c, k, col)
    (x, y, w, h, turn), placed = cover_layout(k)
    if not bare:
        b = COVER_CARD_BORDER
        shadow = c.sub(w + 2 * b + 16, h + 2 * b + 16)  # a soft edge all round: a shadow to one side has an up
        shadow.rect(0, 0, shadow.w, shadow.h, fill=(0, 0, 0, 50), radius=18)
        cx, cy = x + w / 2, y + h / 2
        c.place(shadow, cx, cy, angle=turn)
        c.place(scene_card(k, w, h, c.ss), cx, cy, angle=turn)
        for (name, quads, _elements), mx, my, size, mturn in placed:
            c.circle(mx, my, size * COVER_PLATE, fill=shade(wall, 1.05), outline=shade(col, 0.6), width=8)
            c.place(motif_pips(name, tuple(quads), size), mx, my, angle=mturn)
    c.rect(c.w - 90, 0, c.w, c.h, fill=(240, 220, 160))      # tape along the opening edge
    ex, ey = c.w, c.h / 2  # the emblem's centre lies on the seam: the other door draws its other half
    c.circle(ex, ey, COVER_EMBLEM_RADIUS, fill=WHITE)
    # Light tints only: the results box writes its rows in black across the emblem. The slices turn with the
    # pack, so no two neighbouring covers share an emblem either.
    n = (8, 12, 16, 10, 14)[k % 5]
    for j in range(n):
        a = 90 + j * 360 / n
        c.pie(ex, ey, 356, a, a + 360 / n, fill=shade(col, 1.55) if j % 2 else shade(col, 1.25))
    c.circle(ex, ey, 120, fill=WHITE)
    c.circle(ex, ey, 84, fill=shade(col, 1.4))


def cover_flap(c, k=0):
    """The flap over the doors (never turned, so it can hold a picture): a band of the pack's level scene, the
    pack's number, and its first two mechanisms on either side."""
    col = pack_colour(k)
    c.poly([(0, 0), (c.w, 0), (c.w - 80, c.h), (80, c.h)], fill=shade(col, 0.85))
    scene = canvas.Canvas(W, H, 1)
    backgrounds.level_background(scene, k, 1)
    band_h = W * (c.h - 26) / (c.w - 40)
    top = min(H - band_h, H * 0.42)
    im = scene.image().crop((0, int(top), W, int(top + band_h))).resize(((c.w - 40) * c.ss, (c.h - 26) * c.ss),
                                                                        Image.LANCZOS)
    mask = canvas.Canvas(c.w - 40, c.h - 26, c.ss)
    mask.poly([(0, 0), (mask.w, 0), (mask.w - 70, mask.h), (70, mask.h)], fill=WHITE)
    c.im.paste(im, (20 * c.ss, 10 * c.ss), mask.im.getchannel("A"))
    c.rect(c.w / 2 - 150, 30, c.w / 2 + 150, c.h - 40, fill=WHITE, outline=shade(col, 0.6), width=8, radius=40)
    c.text(c.w / 2, c.h / 2 - 5, str(k + 1), 170, fill=shade(col, 0.55), stroke=4, stroke_fill=WHITE)
    motifs = COVER_MOTIFS[k] if k < len(COVER_MOTIFS) else []
    for side, (name, quads, _elements) in zip((-1, 1), motifs + motifs):
        x = c.w / 2 + side * 300
        c.circle(x, c.h / 2 - 8, 92, fill=shade(col, 1.35), outline=shade(col, 0.6), width=6)
        pack_sprite(c, k, x, c.h / 2 - 8, 150, sprite=(name, quads))


for _k in range(17):
    atlas(f"bgr_{_k + 1:02d}_cover")(lambda k=_k: [Quad(cover_door, 1280, 1440, k=k, ss=1, label="door"),
                                                 Quad(cover_flap, 1280, 260, k=k, ss=1, label="flap")])


# Pause plates ---------------------------------------------------------------------------------------
# Light plates: the level's name is written on them in black (small_font), at 4.5:1 or more.
PAUSE_PLATE, PAUSE_PLATE_VTL = (196, 176, 236), (150, 220, 205)


def pause_plate(c, color=PAUSE_PLATE):
    c.rect(0, 0, c.w, c.h - 30, fill=color)
    for x in range(0, c.w, 120):
        c.ellipse(x + 60, c.h - 40, 64, 34, fill=color)
    c.rect(0, 0, c.w, 16, fill=shade(color, 1.2))


@atlas("menu_pause")
def menu_pause():
    return [Quad(pause_plate, W, 420, ss=1, label="plate")]


@atlas("menu_pause_top_horiz")
def menu_pause_top_horiz():
    return [Quad(pause_plate, W, 420, ss=1, color=PAUSE_PLATE_VTL, label="plate")]


# Results box: layout points in a 2560 x 1440 frame, stars, stamps ------------------------------------
# The box centres the extent of points 0-11 on the screen, where the closed cover shows its round emblem
# (COVER_EMBLEM_RADIUS about the centre): so the extent is centred on (1280, 720) already, and every text
# stands in one column down the emblem's middle, where the disc is widest. The title of the level goes on
# the ribbon (point 4). Point 9 is the middle button: MENU in a level of a pack, the lone REPLAY in a
# playtest; REPLAY goes left (11) and NEXT right (10) beside it.
RESULT_POINTS = [(1060, 330), (1280, 290), (1500, 330), (1280, 450), (1280, 590), (1280, 725), (1280, 805),
                 (1280, 790), (1280, 905), (1280, 1150), (1980, 1150), (580, 1150), (1700, 470)]
STAMP_WORDS = [("en", "SWEET!"), ("fr", "SUPER !"), ("de", "LECKER!"), ("ru", "ВКУСНО!"), ("pt_br", "DOCE!"),
               ("es", "¡DULCE!"), ("it", "DOLCE!"), ("ja", "おいしい！"), ("ko", "달콤해!"), ("nl", "ZOET!"),
               ("zh", "好甜！")]


def result_star(c, won=True):
    if won:
        art_level.draw_star_body(c, c.w / 2, c.h / 2, c.w / 2 - 10)
    else:
        c.star(c.w / 2, c.h / 2, c.w / 2 - 10, c.w / 4 - 4, fill=(80, 70, 60, 150))


def stamp(c, word="", lang="en"):
    c.rect(10, 10, c.w - 10, c.h - 10, outline=RED, width=10, radius=30)
    path = {"ja": FONT_CJK, "zh": FONT_CJK, "ko": FONT_FILES["NanumGothicBold.ttf"]}.get(lang)
    kw = {"path": path} if path else {}
    c.text(c.w / 2, c.h / 2, word, 80, fill=RED, max_width=c.w - 60, **kw)


@atlas("menu_results")
def menu_results():
    f = (W, H)
    quads = [point(f"p{i}")(f, x, y) for i, (x, y) in enumerate(RESULT_POINTS)]
    quads += [Quad(result_star, 180, 180, label="star_won"), Quad(result_star, 180, 180, won=False, label="star_empty"),
              Quad(lambda c: (c.rect(0, 40, c.w, c.h - 40, fill=(120, 80, 180), radius=40),
                              c.star(60, c.h / 2, 40, 18, fill=GOLD), c.star(c.w - 60, c.h / 2, 40, 18, fill=GOLD)),
                   1000, 200, label="decoration"),
              Quad(lambda c: c.rect(0, 0, c.w, c.h, fill=(0, 0, 0, 150)), 640, 360, label="shade")]
    quads += [Quad(stamp, 420, 160, word=w, lang=lang, label=f"stamp_{lang}") for lang, w in STAMP_WORDS]
    return quads


def confetti(c, t=0.0, i=0, color=RED):
    a = t * 360
    sub = c.sub(30, 30)
    sub.rect(6, 11, 24, 19, fill=color)
    sub.rect(6, 11, 24, 13, fill=shade(color, 1.3))
    squeeze = abs(math.cos(t * math.pi * 2)) * 0.7 + 0.3
    sub2 = c.sub(30, 30)
    sub2.im.paste(sub.im.resize((sub.im.width, max(1, int(sub.im.height * squeeze)))),
                  (0, int(sub.im.height * (1 - squeeze) / 2)))
    c.place(sub2, 20, 20, angle=a)


def confetti_set(colors):
    quads = []
    for col in colors:
        quads += seq(confetti, 9, 40, 40, color=col, label="c")
    return quads


@atlas("confetti_particles")
def confetti_particles():
    return confetti_set([RED, GOLD, BLUE])


@atlas("confetti_particles_vtl")
def confetti_particles_vtl():
    return confetti_set([GREEN, (250, 140, 190), (120, 220, 230)])


@atlas("fx_halloween")
def fx_halloween():
    return [Quad(lambda c: None, 2, 2, label="unused")] + [
        Quad(lambda c, s: bat(c, c.w / 2, c.h / 2, s), 150, 90, s=30 + 6 * k, label=f"bat{k}") for k in range(3)]


# The results box shrinks a sticker to the room beside its panel, never enlarges it, and drops it when the
# room takes less than 0.3 of its tilted box: in a 16:9 window the room left or right of the panel is 152
# units wide, and a 360 disc tilted 15 degrees needs 441, a fit of 0.34 (440 failed at the larger tilts).
STICKER_SIZE = 360


def sticker(c, k=0):
    """A round costume sticker: a white die-cut disc with a coloured ring and a Halloween picture (pumpkin,
    ghost, bat, candy corn, spider on its web), drawn in units of a 160-wide sticker scaled to the canvas."""
    u = c.w / 160
    cx, cy = c.w / 2, c.h / 2
    ring = [(245, 130, 30), (150, 120, 220), (90, 60, 110), (250, 190, 40), (110, 180, 90)][k % 5]
    c.circle(cx + 3 * u, cy + 4 * u, c.w / 2 - 6 * u, fill=(0, 0, 0, 70))  # the sticker's shadow
    c.circle(cx, cy, c.w / 2 - 6 * u, fill=WHITE, outline=INK, width=2.5 * u)
    c.circle(cx, cy, c.w / 2 - 16 * u, fill=canvas.mix(ring, WHITE, 0.78), outline=ring, width=6 * u)
    if k == 0:  # a carved pumpkin
        for dx, rx in ((-26, 30), (26, 30), (0, 34)):
            c.ellipse(cx + dx * u, cy + 10 * u, rx * u, 46 * u, fill=(245, 130, 30), outline=(190, 90, 20),
                      width=3 * u)
        c.rect(cx - 6 * u, cy - 48 * u, cx + 6 * u, cy - 30 * u, fill=(80, 120, 40), radius=3 * u)
        for sx in (-1, 1):
            c.poly([(cx + sx * 26 * u, cy - 12 * u), (cx + sx * 12 * u, cy + 4 * u), (cx + sx * 38 * u, cy + 4 * u)],
                   fill=INK)
        c.poly([(cx - 30 * u, cy + 22 * u), (cx + 30 * u, cy + 22 * u), (cx + 18 * u, cy + 38 * u),
                (cx - 18 * u, cy + 38 * u)], fill=INK)
    elif k == 1:  # a ghost
        c.ellipse(cx, cy - 6 * u, 40 * u, 46 * u, fill=(244, 246, 255), outline=INK, width=3 * u)
        c.poly([(cx - 40 * u, cy - 6 * u), (cx + 40 * u, cy - 6 * u), (cx + 40 * u, cy + 46 * u),
                (cx + 20 * u, cy + 34 * u), (cx, cy + 48 * u), (cx - 20 * u, cy + 34 * u), (cx - 40 * u, cy + 46 * u)],
               fill=(244, 246, 255))
        for sx in (-1, 1):
            c.ellipse(cx + sx * 15 * u, cy - 12 * u, 6 * u, 9 * u, fill=INK)
            c.ellipse(cx + sx * 26 * u, cy + 4 * u, 7 * u, 4 * u, fill=(255, 160, 180))
        c.ellipse(cx, cy + 10 * u, 7 * u, 8 * u, fill=INK)
    elif k == 2:  # a bat before the moon
        c.circle(cx + 14 * u, cy - 14 * u, 34 * u, fill=(255, 236, 150))
        bat(c, cx, cy + 6 * u, 36 * u)
    elif k == 3:  # a candy corn
        c.poly([(cx, cy - 56 * u), (cx + 40 * u, cy + 44 * u), (cx - 40 * u, cy + 44 * u)], fill=(250, 250, 240),
               outline=INK, width=3 * u)
        c.poly([(cx - 12 * u, cy - 26 * u), (cx + 12 * u, cy - 26 * u), (cx + 30 * u, cy + 18 * u),
                (cx - 30 * u, cy + 18 * u)], fill=(245, 130, 30))
        c.poly([(cx - 30 * u, cy + 18 * u), (cx + 30 * u, cy + 18 * u), (cx + 40 * u, cy + 44 * u),
                (cx - 40 * u, cy + 44 * u)], fill=GOLD)
    else:  # a spider hanging in its web
        for r in (18, 34, 50):
            c.circle(cx, cy, r * u, outline=INK + (160,), width=2 * u)
        for a in range(0, 360, 45):
            c.line([(cx, cy), (cx + 56 * u * math.cos(math.radians(a)), cy + 56 * u * math.sin(math.radians(a)))],
                   INK + (160,), 2 * u)
        c.line([(cx, cy - 56 * u), (cx, cy + 8 * u)], INK, 2 * u)
        for sx in (-1, 1):
            for j in range(4):
                y = cy + (6 + 7 * j) * u
                c.line([(cx + sx * 8 * u, y), (cx + sx * 22 * u, y - 8 * u), (cx + sx * 30 * u, y + 6 * u)], INK, 3 * u)
        c.circle(cx, cy + 18 * u, 14 * u, fill=INK)
        for sx in (-1, 1):
            c.circle(cx + sx * 5 * u, cy + 14 * u, 3 * u, fill=WHITE)


@atlas("menu_result_screen_halloween")
def menu_result_screen_halloween():
    return [Quad(sticker, STICKER_SIZE, STICKER_SIZE, k=k, label=f"sticker{k}") for k in range(5)]


# Guiding hand that brings the candy in ----------------------------------------------------------------
HAND = (320, 520)
HAND_SIZE = (320, 300)
SLEEVE_X, SLEEVE_W = 98, 124  # the sleeve comes down from the top of the view into the glove's cuff
CANDY_SPOT = (105, 150, 110, 110)  # where the candy hangs in the hand: x, y, w, h in the frame
SLEEVE = (80, 90, 200)
GLOVE_SHADE = (214, 218, 236)


def glove(c):
    """A gloved hand reaching down from its sleeve and holding the candy from above: the cuff at the top,
    where the sleeve joins it, the back of the hand with the three stitched lines of a cartoon glove, the
    thumb down the left side and four fingers curled round the right side and under the candy."""
    def finger(pts, w):
        c.line(pts, INK, w + 12)
        c.line(pts, WHITE, w)
        c.line(pts[-2:], GLOVE_SHADE, w * 0.45)  # the finger's underside
    cx, cy = CANDY_SPOT[0] + CANDY_SPOT[2] / 2, CANDY_SPOT[1] + CANDY_SPOT[3] / 2
    finger([(112, 96), (84, 150), (88, 196), (108, 226)], 34)  # thumb, along the candy's left side
    for k in (2, 1, 0):  # three fingers round the right side and under the candy, the lowest drawn first
        tip_angle, knuckle_angle = math.radians(50 + 32 * k), math.radians(8 + 34 * k)
        tip = (cx + 60 * math.cos(tip_angle), cy + 60 * math.sin(tip_angle))
        knuckle = (cx + 84 * math.cos(knuckle_angle), cy + 84 * math.sin(knuckle_angle))
        finger([(210 - 10 * k, 120 + 12 * k), knuckle, tip], 26)
    c.ellipse(160, 104, 80, 58, fill=WHITE, outline=INK, width=6)  # the back of the hand
    c.ellipse(160, 118, 62, 30, fill=GLOVE_SHADE)
    c.ellipse(160, 100, 66, 40, fill=WHITE)
    for k in range(3):
        c.line([(134 + 26 * k, 72), (132 + 26 * k, 120)], (170, 170, 190), 5)
    # The cuff: a rolled band as wide as the sleeve and a little more, open at the top where the sleeve goes in.
    c.rect(SLEEVE_X - 10, 0, SLEEVE_X + SLEEVE_W + 10, 58, fill=(236, 236, 246), outline=INK, width=6, radius=14)
    c.rect(SLEEVE_X - 4, 0, SLEEVE_X + SLEEVE_W + 4, 10, fill=shade(SLEEVE, 0.7))  # the sleeve's end inside
    c.line([(SLEEVE_X - 4, 34), (SLEEVE_X + SLEEVE_W + 4, 34)], (190, 190, 210), 4)


def sleeve(c):
    """One tile of the sleeve, repeated upward: shaded across like a round arm and with nothing that changes
    along its length, so the tiles join without a seam."""
    for x in range(c.w):
        t = (x + 0.5) / c.w
        light = 0.62 + 0.5 * math.sin(math.pi * t) ** 0.7  # dark at both edges, lit along the middle
        c.rect(x, 0, x + 1, c.h, fill=shade(SLEEVE, min(1.25, light)))
    c.rect(0, 0, 5, c.h, fill=INK)  # the outline of the arm
    c.rect(c.w - 5, 0, c.w, c.h, fill=INK)
    c.rect(c.w * 0.3, 0, c.w * 0.3 + 3, c.h, fill=shade(SLEEVE, 0.75))  # a stitched seam down the sleeve


@atlas("quennet_hand")
def quennet_hand():
    f = HAND
    x, y, w, h = CANDY_SPOT
    return [Quad(glove, *HAND_SIZE, frame=f, at=(0, 0), label="hand"),
            Quad(lambda c: c.circle(c.w / 2, c.h / 2, 10, fill=(255, 255, 255, 30)), w, h, frame=f, at=(x, y),
                 label="candy_spot"),
            Quad(sleeve, SLEEVE_W, 64, frame=f, at=(SLEEVE_X, HAND_SIZE[1]), bleed=1, wrap="y",
                 label="sleeve")]


# Tutorial signs -----------------------------------------------------------------------------------
def sign(c, k=0):
    cx, cy = c.w / 2, c.h / 2
    if k < 9:
        c.rect(6, 6, c.w - 6, c.h - 6, fill=WHITE, outline=INK, width=6, radius=30)
    if k == 0:      # swipe to cut
        c.line([(40, 150), (160, 50)], RED, 12)
        icon(c, "hand", 170, 80, 36, color=(250, 210, 170))
    elif k == 1:    # tap
        c.circle(cx, cy - 20, 30, outline=BLUE, width=6)
        icon(c, "hand", cx + 10, cy + 30, 40, color=(250, 210, 170))
    elif k in (2, 3, 4, 5):  # arrows in four directions
        sub = c.sub(120, 120)
        icon(sub, "arrow", 60, 60, 50, color=BLUE)
        c.place(sub, cx, cy, angle=[0, 90, 180, 270][k - 2])
    elif k == 6:
        icon(c, "star", cx, cy, 60)
    elif k == 7:
        c.circle(cx, cy, 60, fill=(170, 220, 255, 120), outline=(90, 160, 230), width=5)
    elif k == 8:
        c.text(cx, cy, "?", 120, fill=BLUE)
    elif k == 9:
        sub = c.sub(120, 120)
        icon(sub, "arrow", 60, 60, 50, color=GOLD)
        c.place(sub, cx, cy, angle=45)
    else:
        c.circle(cx, cy, 70, outline=GOLD, width=10)


@atlas("tutorial_signs")
def tutorial_signs():
    return [Quad(sign, 220, 220, k=k, label=f"sign{k}") for k in range(11)]


