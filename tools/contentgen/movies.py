"""The cut-scenes: a short intro (a candy swings on its rope, the rope is cut and the monster catches the candy)
and outro (the monster celebrates under falling stars), drawn frame by frame, with a jingle, encoded by FFmpeg
as H.264/AAC into video_hd/<name>.mp4."""
import math
import os
import random
import shutil
import subprocess
import tempfile
import wave
import zlib
from array import array

from canvas import Canvas

NAMES = ["intro", "outro"]
WIDTH, HEIGHT = 640, 360
FPS = 24
SECONDS = 4
RATE = 22050

SKY_TOP, SKY_BOTTOM = (118, 188, 236), (204, 232, 250)
DUSK_TOP, DUSK_BOTTOM = (54, 42, 110), (168, 98, 150)
GRASS = (108, 170, 78)
MONSTER, MONSTER_DARK = (116, 196, 72), (62, 124, 40)
CANDY, CANDY_STRIPE = (232, 64, 92), (255, 240, 244)
ROPE = (120, 82, 52)
GOLD = (255, 206, 64)


def ease(t):
    return t * t * (3 - 2 * t)


def monster(c, x, y, mouth, bounce=0.0):
    """A round green monster standing on (x, y); mouth 0 closed .. 1 wide open."""
    y -= bounce
    c.ellipse(x - 34, y + 4, 20, 10, fill=MONSTER_DARK)
    c.ellipse(x + 34, y + 4, 20, 10, fill=MONSTER_DARK)
    c.ellipse(x, y - 62, 74, 66, fill=MONSTER_DARK)
    c.ellipse(x, y - 64, 70, 62, fill=MONSTER)
    for s in (-1, 1):
        c.circle(x + s * 26, y - 96, 17, fill=(255, 255, 255))
        c.circle(x + s * 24, y - 94, 8, fill=(30, 30, 40))
    h = 6 + 30 * mouth
    c.ellipse(x, y - 52, 34, h, fill=(120, 30, 50))
    if mouth > 0.3:
        c.ellipse(x, y - 52 + h * 0.5, 20, h * 0.35, fill=(230, 90, 110))


def candy(c, x, y, r=18, turn=0.0):
    c.circle(x, y, r, fill=CANDY)
    for k in range(3):
        a = turn + k * 2 * math.pi / 3
        c.line([(x, y), (x + math.cos(a) * r * 0.9, y + math.sin(a) * r * 0.9)], CANDY_STRIPE, 5)
    c.circle(x, y, r, outline=(170, 30, 60), width=3)


def intro_frame(i, n):
    t = i / n
    c = Canvas(WIDTH, HEIGHT, ss=1)
    c.vgradient(0, 0, WIDTH, HEIGHT, SKY_TOP, SKY_BOTTOM)
    c.rect(0, 300, WIDTH, HEIGHT, fill=GRASS)
    anchor = (320, 30)
    cut = 0.45
    mx, my = 320, 312
    if t < cut:  # the candy swings on its rope, slowing down
        a = math.sin(t * 2 * math.pi * 2.2) * 0.5 * (1 - t)
        x, y = anchor[0] + math.sin(a) * 150, anchor[1] + math.cos(a) * 150
        c.line([anchor, (x, y)], ROPE, 4)
        turn = a
    else:  # cut: the candy falls into the open mouth
        f = ease(min(1.0, (t - cut) / 0.25))
        x, y = 320 + (320 - 320) * f, 180 + (my - 52 - 180) * f
        turn = t * 9
        c.line([anchor, (anchor[0], anchor[1] + 40 * (1 - f))], ROPE, 4)
    c.circle(*anchor, 9, fill=(90, 90, 100))
    eaten = t > cut + 0.25
    mouth = 0.0 if eaten else min(1.0, max(0.0, (t - 0.2) * 3))
    chew = abs(math.sin(t * 40)) * 0.3 if eaten and t < cut + 0.45 else 0.0
    monster(c, mx, my, mouth + chew, bounce=8 * abs(math.sin(t * 12)) if eaten else 0.0)
    if not eaten:
        candy(c, x, y, turn=turn)
    if t > 0.7:  # the title
        alpha = min(1.0, (t - 0.7) / 0.15)
        c.text(320, 90, "Corvanta", 64, fill=(255, 255, 255, int(255 * alpha)), stroke=4,
               stroke_fill=(60, 40, 90, int(255 * alpha)))
    return c.image().convert("RGB")


def outro_frame(i, n):
    t = i / n
    rng = random.Random(7)
    c = Canvas(WIDTH, HEIGHT, ss=1)
    c.vgradient(0, 0, WIDTH, HEIGHT, DUSK_TOP, DUSK_BOTTOM)
    c.rect(0, 300, WIDTH, HEIGHT, fill=(70, 120, 60))
    for k in range(14):  # stars falling at their own speed, each from its own place
        sx = rng.uniform(20, WIDTH - 20)
        speed = rng.uniform(120, 260)
        sy = (rng.uniform(-HEIGHT, 0) + speed * t * SECONDS) % (HEIGHT + 40) - 20
        c.star(sx, sy, 14, 6, rot=t * 200 + k * 25, fill=GOLD)
    monster(c, 320, 312, 0.6 + 0.4 * abs(math.sin(t * 10)), bounce=18 * abs(math.sin(t * 7)))
    alpha = min(1.0, t / 0.2)
    c.text(320, 80, "Corvanta", 56, fill=(255, 255, 255, int(255 * alpha)), stroke=4,
           stroke_fill=(40, 20, 60, int(255 * alpha)))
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
    peak = max(1e-6, max(map(abs, out)))
    return array("h", (round(v / peak * 0.7 * 32767) for v in out))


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
        # One thread and bit-exact flags: the same frames give the same file on every machine.
        subprocess.run([ffmpeg, "-nostdin", "-loglevel", "error", "-y", "-framerate", str(FPS),
                        "-i", os.path.join(work, "%04d.png"), "-i", sound,
                        "-c:v", "libx264", "-preset", "medium", "-crf", "24", "-pix_fmt", "yuv420p",
                        "-threads", "1", "-c:a", "aac", "-b:a", "96k", "-ar", "44100", "-shortest",
                        "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
                        "-flags:a", "+bitexact", "-movflags", "+faststart", target], check=True)
