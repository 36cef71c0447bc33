"""The cut-scenes, at 1280 x 720: the intro (the game's candy swings on its rope from a pin, a swipe cuts the
rope and Mimbo catches the candy; then the logo drops in) and the outro (Mimbo celebrates under falling
stars below the logo), drawn frame by frame from the same figure, candy, pin, star and logo the game's atlases
are drawn from, with a jingle, encoded by FFmpeg as H.264/AAC into video_hd/<name>.mp4."""
import math
import os
import random
import shutil
import subprocess
import tempfile
import wave
import zlib
from array import array

import numpy as np
from PIL import Image

import art_candy
import art_level
import art_menu
import art_monster
import sounds
from canvas import Canvas

NAMES = ["intro", "outro"]
WIDTH, HEIGHT = 1280, 720
FPS = 24
SECONDS = 4
RATE = 44100

SKY_TOP, SKY_BOTTOM = (118, 188, 236), (204, 232, 250)
DUSK_TOP, DUSK_BOTTOM = (54, 42, 110), (168, 98, 150)
GRASS, GRASS_DARK = (108, 170, 78), (78, 138, 56)
ROPE, ROPE_LIGHT = (120, 82, 52), (176, 130, 84)
GOLD = (255, 206, 64)
MONSTER_SCALE = 1.5
FEET_Y = 640  # where Mimbo stands
LOGO_W = 760


def ease(t):
    return t * t * (3 - 2 * t)


def _canvas_of(im):
    """A 1-pixel-per-unit canvas holding a picture, for `Canvas.place`."""
    c = Canvas(im.width, im.height, ss=1)
    c.im = im
    return c


_cache = {}


def _place(c, sprite, x, y, scale=1.0, angle=0.0, alpha=1.0):
    """A sprite centred at (x, y), scaled, turned clockwise by `angle` degrees and faded, clipped to the
    picture (a sprite wholly outside it draws nothing)."""
    im = sprite.im
    if scale != 1.0:
        im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.BICUBIC)
    if angle:
        im = im.rotate(-angle, resample=Image.BICUBIC, expand=True)
    if alpha < 1.0:
        im = im.copy()
        im.putalpha(im.getchannel("A").point(lambda v: int(v * alpha)))
    left, top = int(round(x - im.width / 2)), int(round(y - im.height / 2))
    box = (max(0, -left), max(0, -top), min(im.width, WIDTH - left), min(im.height, HEIGHT - top))
    if box[0] >= box[2] or box[1] >= box[3]:
        return
    c.im.alpha_composite(im.crop(box), dest=(left + box[0], top + box[1]))


def _sprite(key, w, h, draw):
    """A picture drawn once (supersampled) and kept for every frame."""
    if key not in _cache:
        c = Canvas(w, h, ss=2)
        draw(c)
        _cache[key] = _canvas_of(c.image())
    return _cache[key]


def monster(c, x, feet, pose):
    """Mimbo as the levels draw him, standing with his feet on (x, feet); `pose` is a dict of Pose fields."""
    key = ("monster",) + tuple(sorted((k, round(v, 2) if isinstance(v, float) else v) for k, v in pose.items()))
    w, h = art_monster.AREA[2] - art_monster.AREA[0], art_monster.AREA[3] - art_monster.AREA[1]
    sprite = _sprite(key, w, h, lambda s: art_monster.draw_monster(s, art_monster.Pose(**pose)))
    feet_in_sprite = art_monster.BODY_C[1] - art_monster.AREA[1] + 92
    _place(c, sprite, x, feet - (feet_in_sprite - h / 2) * MONSTER_SCALE, scale=MONSTER_SCALE)


def mouth_point(x, feet):
    """Where a candy disappears into Mimbo's mouth (the mouth lies 30 below the sheet's centre)."""
    mouth_in_sprite = art_monster.FRAME[1] / 2 + 30 - art_monster.AREA[1]
    feet_in_sprite = art_monster.BODY_C[1] - art_monster.AREA[1] + 92
    return x, feet - (feet_in_sprite - mouth_in_sprite) * MONSTER_SCALE


def candy(c, x, y, turn=0.0, scale=1.0):
    sprite = _sprite("candy", 160, 160, lambda s: art_candy.candy_whole(s, k=0, scale=1.1))
    _place(c, sprite, x, y, angle=math.degrees(turn), scale=scale)


def pin(c, x, y):
    """The rope's pin: the level's hook, back and front."""
    sprite = _sprite("pin", 72, 72, lambda s: (art_level.hook_back(s), art_level.hook_front(s)))
    _place(c, sprite, x, y, scale=1.4)


def star(c, x, y, turn, scale):
    sprite = _sprite("star", 140, 140, lambda s: s.star(70, 70, 64, 30, fill=GOLD, outline=(196, 118, 8), width=6))
    _place(c, sprite, x, y, angle=turn, scale=scale)


def logo(c, x, y, alpha=1.0, scale=1.0):
    sprite = _sprite("logo", 1200, 420, art_menu.logo)
    _place(c, sprite, x, y, scale=LOGO_W / 1200 * scale, alpha=alpha)


def rope(c, a, b, sag=0.0):
    """A rope from a to b in the game's look: a dark cord with light twists along it."""
    n = max(2, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 14))
    pts = []
    for k in range(n + 1):
        t = k / n
        pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t + sag * math.sin(math.pi * t)))
    c.line(pts, ROPE, 12)
    for k in range(0, n, 2):
        c.line([pts[k], pts[k + 1]], ROPE_LIGHT, 5)


def ground(c, top, bottom, grass, grass_dark):
    c.vgradient(0, 0, WIDTH, HEIGHT, top, bottom)
    for k in range(7):  # soft hills
        c.ellipse(100 + k * 200, FEET_Y + 30, 200, 90, fill=grass_dark)
    c.rect(0, FEET_Y, WIDTH, HEIGHT, fill=grass)


def intro_frame(i, n):
    t = i / n
    c = Canvas(WIDTH, HEIGHT, ss=1)
    ground(c, SKY_TOP, SKY_BOTTOM, GRASS, GRASS_DARK)
    for k, (cx, cy) in enumerate(((200, 140), (1060, 110), (880, 240))):  # clouds drifting
        x = cx + 30 * t * (1 + k)
        for dx, r in ((-50, 40), (0, 56), (50, 42)):
            c.circle(x + dx, cy, r, fill=(255, 255, 255))
    anchor = (640, 70)
    cut = 0.42
    mx = 640
    mouth = mouth_point(mx, FEET_Y)
    length = 270
    if t < cut:  # the candy swings on its rope, slowing down
        a = math.sin(t * 2 * math.pi * 2.2) * 0.55 * (1 - t)
        x, y = anchor[0] + math.sin(a) * length, anchor[1] + math.cos(a) * length
        rope(c, anchor, (x, y))
        turn = a
    else:  # cut: the candy falls into the open mouth, the rope's end springs back up
        f = ease(min(1.0, (t - cut) / 0.22))
        x, y = mx, anchor[1] + length + (mouth[1] - anchor[1] - length) * f
        turn = (t - cut) * 6
        rope(c, anchor, (anchor[0] + 20 * (1 - f), anchor[1] + length * 0.5 * (1 - f) + 20), sag=0)
    pin(c, *anchor)
    if cut - 0.04 < t < cut + 0.08:  # the swipe that cuts the rope
        f = (t - cut + 0.04) / 0.12
        y0 = anchor[1] + length * 0.55
        c.line([(520, y0 + 40), (520 + 260 * f, y0 + 40 - 80 * f)], (255, 255, 255, int(230 * (1 - f * 0.5))), 10)
    eaten = t > cut + 0.22
    if not eaten:
        pose = {"mouth": min(1.0, max(0.0, (t - 0.15) * 3)), "look": (0.0, -0.8 if t < cut else -0.3),
                "arms": (0.4, 0.4) if t > cut else (0.0, 0.0)}
    elif t < cut + 0.45:
        pose = {"chew": ((t - cut) * 6) % 1.0}
    else:
        pose = {"mouth": 0.3, "brows": "happy", "arms": (1.0, 1.0), "jump": 24 * abs(math.sin((t - cut) * 14))}
    monster(c, mx, FEET_Y, pose)
    if not eaten:
        candy(c, x, y, turn=turn, scale=0.9)
    if t > 0.62:  # the logo drops in and settles
        f = min(1.0, (t - 0.62) / 0.2)
        bounce = math.sin(f * math.pi * 2.5) * (1 - f) * 60
        logo(c, 640, -200 + 390 * ease(f) - bounce, alpha=min(1.0, f * 2))
    return c.image().convert("RGB")


def outro_frame(i, n):
    t = i / n
    rng = random.Random(7)
    c = Canvas(WIDTH, HEIGHT, ss=1)
    ground(c, DUSK_TOP, DUSK_BOTTOM, (70, 120, 60), (56, 100, 50))
    for k in range(18):  # stars falling at their own speed, each from its own place
        sx = rng.uniform(40, WIDTH - 40)
        speed = rng.uniform(240, 520)
        sy = (rng.uniform(-HEIGHT, 0) + speed * t * SECONDS) % (HEIGHT + 80) - 40
        star(c, sx, sy, t * 200 + k * 25, rng.uniform(0.35, 0.6))
    hop = abs(math.sin(t * 7))
    monster(c, 640, FEET_Y, {"mouth": 0.5 + 0.4 * hop, "brows": "happy", "arms": (1.0, 1.0), "stars": True,
                             "jump": round(30 * hop / 6) * 6})
    logo(c, 640, 170, alpha=min(1.0, t / 0.15))
    return c.image().convert("RGB")


def jingle(name):
    """A few bright notes over a soft bass, every note fading out; a little longer than the pictures."""
    rng = random.Random(zlib.crc32(name.encode()))
    total = int((SECONDS + 0.5) * RATE)
    out = [0.0] * total
    root = 261.63 if name == "intro" else 293.66
    steps = [0, 4, 7, 12, 7, 4, 9, 12] if name == "intro" else [0, 7, 12, 16, 12, 7, 14, 19]
    beat = SECONDS / len(steps)
    for k, step in enumerate(steps):
        f = root * 2 ** ((step + rng.choice((0, 0, 12))) / 12)
        start = int(k * beat * RATE)
        for j in range(int(beat * 1.6 * RATE)):
            if start + j >= total:
                break
            s = j / RATE
            env = min(1.0, s / 0.01) * math.exp(-s * 3.5)
            out[start + j] += 0.3 * env * (math.sin(2 * math.pi * f * s) + 0.3 * math.sin(4 * math.pi * f * s))
        bass = root / 2 * 2 ** ((steps[k - k % 2]) / 12)
        for j in range(int(beat * RATE)):
            if start + j >= total:
                break
            s = j / RATE
            out[start + j] += 0.2 * min(1.0, s / 0.02) * math.exp(-s * 2.5) * math.sin(2 * math.pi * bass * s)
    fade = int(0.4 * RATE)
    for j in range(fade):
        out[total - fade + j] *= 1 - j / fade
    # At the music's loudness (RMS over the whole jingle, as a music loop is measured): the cut-scene plays
    # between the menu's music and the level's, and must not jump out of them.
    data = sounds.level_music(np.asarray(out))
    return array("h", (round(v * 32767) for v in data))


def write(name, out):
    """Writes video_hd/<name>.mp4; FFmpeg must be installed (tools/debian-packages.txt)."""
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        raise RuntimeError("ffmpeg is needed to make the cut-scenes: apt-get install ffmpeg")
    draw = intro_frame if name == "intro" else outro_frame
    n = FPS * SECONDS
    target = os.path.join(out, "video_hd", name + ".mp4")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for i in range(n):
            draw(i, n).save(os.path.join(work, f"{i:04d}.png"))
        sound = os.path.join(work, "jingle.wav")
        with wave.open(sound, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(jingle(name).tobytes())
        # One thread and bit-exact flags: the same frames give the same file on every machine. No
        # B-frames and one reference picture: the player decodes in order then and holds half the
        # pictures (about 6 MiB less at 720p while a cut-scene plays over the menu's pictures).
        subprocess.run([ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-framerate", str(FPS),
                        "-i", os.path.join(work, "%04d.png"), "-i", sound,
                        "-c:v", "libx264", "-preset", "medium", "-crf", "24", "-bf", "0", "-refs", "1",
                        "-pix_fmt", "yuv420p",
                        "-threads", "1", "-c:a", "aac", "-b:a", "96k", "-ar", "44100", "-shortest",
                        "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
                        "-flags:a", "+bitexact", "-movflags", "+faststart", target], check=True)
