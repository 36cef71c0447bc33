"""Synthesised sound effects and music loops, 22050 Hz mono 16-bit WAV (the engine converts the rate)."""
import math
import os
import random
import wave
import zlib
from array import array

from names import MUSIC, SKINS, SOUNDS

RATE = 22050
NAMES = SOUNDS + ["music:" + m for m in MUSIC]
LOOPED = {"electric", "rocket_fly", "synchro_idle"}


def _n(seconds):
    return max(1, int(seconds * RATE))


def tone(f0, f1, dur, wave_="sine", amp=0.5, attack=0.005, decay=None, vibrato=0.0):
    """A note sliding from f0 to f1 Hz with a short attack and an exponential (or linear) fade."""
    n = _n(dur)
    out = [0.0] * n
    phase = 0.0
    decay = dur / 4 if decay is None else decay
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * i / n
        if vibrato:
            f *= 1 + 0.03 * math.sin(2 * math.pi * vibrato * t)
        phase += f / RATE
        p = phase % 1.0
        if wave_ == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave_ == "square":
            v = 0.6 if p < 0.5 else -0.6
        elif wave_ == "saw":
            v = 2 * p - 1
        else:  # triangle
            v = 4 * abs(p - 0.5) - 1
        env = min(1.0, t / attack) * (math.exp(-t / decay) if decay > 0 else 1.0 - i / n)
        out[i] = v * env * amp
    return out


def noise(dur, rng, amp=0.5, decay=None, smooth=0.0):
    n = _n(dur)
    decay = dur / 4 if decay is None else decay
    out, last = [0.0] * n, 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)
        out[i] = last * amp * math.exp(-(i / RATE) / decay) * min(1.0, i / 40)
    return out


def mix(*parts, at=None):
    at = at or [0.0] * len(parts)
    n = max(int(a * RATE) + len(p) for p, a in zip(parts, at))
    out = [0.0] * n
    for p, a in zip(parts, at):
        o = int(a * RATE)
        for i, v in enumerate(p):
            out[o + i] += v
    return out


def seq_notes(freqs, step, **kw):
    return mix(*[tone(f, f, step * 1.8, **kw) for f in freqs], at=[k * step for k in range(len(freqs))])


def voice(pitches, syll=0.14, base_wave="saw", amp=0.35):
    """Babbling, voice-like syllables: a buzzy tone with vibrato per pitch."""
    return mix(*[tone(p, p * 0.92, syll, base_wave, amp=amp, attack=0.02, decay=syll * 0.6, vibrato=6)
                 for p in pitches], at=[k * syll * 0.9 for k in range(len(pitches))])


def note(semitones, base=261.63):
    return base * 2 ** (semitones / 12)


def recipe(name, rng):
    """The sound for a name, chosen by what the name says it is."""
    h = zlib.crc32(name.encode()) % 7
    if name.startswith(("monster_", "voice_")) or name.split("_")[0] in SKINS:
        skin = name.split("_")[0]
        base = 180 + (SKINS.index(skin) * 23 if skin in SKINS else 0) + h * 7
        event = name.split("_", 1)[1].lower()
        if "chew" in event:
            return mix(*[tone(base * 0.8, base * 0.6, 0.09, "square", 0.3) for _ in range(4)], at=[0, 0.15, 0.3, 0.45])
        if "open" in event:
            return voice([base, base * 1.3, base * 1.5], 0.12)
        if "close" in event:
            return tone(base * 1.2, base * 0.7, 0.2, "triangle", 0.5)
        if "sad" in event or "fail" in event:
            return voice([base * 1.4, base * 1.2, base, base * 0.8], 0.2)
        if "excited" in event or "star_03" in event:
            return voice([base * r for r in (1, 1.25, 1.5, 2.0, 1.5, 2.0)], 0.09)
        if "greeting" in event or "start" in event:
            return voice([base * 1.2, base * 1.6], 0.18)
        if "sleep" in event:
            return mix(noise(0.8, rng, 0.15, decay=0.5, smooth=0.9), tone(base * 0.5, base * 0.45, 0.8, "sine", 0.2))
        return voice([base * (1 + 0.2 * rng.random()) for _ in range(2 + h % 3)], 0.12)
    if name in ("tap", "button", "mouse_tap") or name.startswith("transporter_click"):
        return mix(noise(0.03, rng, 0.4, decay=0.01), tone(1500 + h * 150, 1200, 0.06, "sine", 0.4, decay=0.02))
    if "bubble" in name:
        count = 6 if name == "brenn_logo_bubbles" else 2
        return mix(*[tone(400 + 120 * k + 40 * h, 1200 + 150 * k, 0.07, "sine", 0.4, decay=0.03) for k in range(count)],
                   at=[k * 0.09 for k in range(count)])
    if name.startswith("rope_bleak") or name == "candy_link":
        return mix(noise(0.12, rng, 0.5, decay=0.03), tone(900 - h * 60, 300, 0.12, "triangle", 0.4, decay=0.04))
    if name in ("candy_break", "wings_bomb"):
        return mix(noise(0.3, rng, 0.6, decay=0.06), tone(220, 80, 0.3, "sine", 0.5, decay=0.1))
    if name == "explosion":
        return noise(1.0, rng, 0.9, decay=0.25, smooth=0.85)
    if name in ("chain_cut", "spike_rotate_in", "spike_rotate_out", "hand_clap", "gun"):
        f = 700 + h * 90
        return mix(*[tone(f * r, f * r, 0.35, "sine", 0.25, decay=0.08) for r in (1, 2.76, 5.4)],
                   noise(0.05, rng, 0.3, decay=0.02))
    if name.startswith("star_") and name[-1].isdigit() and "light" not in name:
        k = int(name[-1])
        return seq_notes([note(12 + s) for s in (0, 4, 7, 12)[:k + 1]], 0.07, wave_="sine", amp=0.35, decay=0.12)
    if name in ("star_light01", "star_light02", "xmas_bell", "ring"):
        f = note(19 if name.endswith("1") else 24)
        return mix(*[tone(f * r, f * r, 0.9, "sine", 0.3 / (j + 1), decay=0.3) for j, r in enumerate((1, 2.0, 3.0))])
    if name == "win":
        return seq_notes([note(s) for s in (0, 4, 7, 12, 16, 19, 24)], 0.1, wave_="triangle", amp=0.4, decay=0.2)
    if name in ("rope_get", "sucker_land", "hand_catch", "ants_take_candy", "snail_in"):
        return tone(300 + 40 * h, 700 + 40 * h, 0.15, "triangle", 0.5, decay=0.08)
    if name in ("gravity_on", "pause_up", "teleport", "teleport_xmas", "lantern_teleport_out", "rocket_start", "snail_out"):
        return mix(tone(200, 1200, 0.4, "sine", 0.35, decay=0.3), tone(400, 2400, 0.4, "sine", 0.15, decay=0.3))
    if name in ("gravity_off", "pause_down", "lantern_teleport_in", "sucker_drop", "hand_drop", "ants_drop_candy",
                "transporter_drop"):
        return mix(tone(1000, 200, 0.4, "sine", 0.35, decay=0.3), tone(2000, 400, 0.4, "sine", 0.12, decay=0.3))
    if name == "bouncer":
        return tone(180, 180, 0.4, "sine", 0.6, decay=0.15, vibrato=18)
    if name.startswith("pump") or name.startswith("steam") or name in ("ghost_puff", "bamboo_chutes", "water_splash",
                                                                       "rocket_in_water"):
        return noise(0.4 + 0.1 * h, rng, 0.45, decay=0.15, smooth=0.6 if "steam" not in name else 0.2)
    if name in ("buzz", "electric", "synchro_idle", "rocket_fly", "transporter_move", "mouse_idle", "hand_rotate",
                "wheel"):
        return loop_sound(name, rng)
    if name.startswith("spider"):
        return seq_notes([note(s, 130) for s in ((0, -1, -2, -3) if name != "spider_win" else (0, 3, 7))], 0.1,
                         wave_="square", amp=0.2, decay=0.1)
    if name in ("scratch_in", "scratch_out", "mouse_rustle"):
        return mix(*[noise(0.05, rng, 0.4, decay=0.02, smooth=0.3) for _ in range(4)], at=[0, 0.06, 0.12, 0.18])
    return tone(440 + 30 * h, 660, 0.2, "triangle", 0.4, decay=0.08)


def loop_sound(name, rng):
    """One second (a whole number of cycles) so that looping has no click."""
    n = RATE
    if name == "electric":
        base = [((i * 100 / RATE) % 1) * 2 - 1 for i in range(n)]
        return [0.25 * v + 0.15 * rng.uniform(-1, 1) * (0.5 + 0.5 * math.sin(2 * math.pi * 5 * i / RATE))
                for i, v in enumerate(base)]
    if name == "synchro_idle":
        return [0.3 * rng.uniform(-1, 1) * max(0.0, math.sin(2 * math.pi * 4 * i / RATE)) ** 2 for i in range(n)]
    if name == "rocket_fly":
        out, last = [], 0.0
        for i in range(n):
            last = last * 0.9 + rng.uniform(-1, 1) * 0.1
            out.append(last * 2.5)
        fade = 400  # blend the end into the start
        for i in range(fade):
            out[n - fade + i] = out[n - fade + i] * (1 - i / fade) + out[i] * (i / fade)
        return out[:n - fade]
    if name == "buzz":
        return tone(180, 180, 0.6, "saw", 0.25, decay=0, vibrato=9)
    if name == "wheel":
        return mix(*[noise(0.02, rng, 0.4, decay=0.005) for _ in range(6)], at=[k * 0.05 for k in range(6)])
    return tone(110, 110, 0.5, "saw", 0.2, decay=0.4)


# Music -------------------------------------------------------------------------------------------
SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "penta": [0, 2, 4, 7, 9, 12, 14]}
TRACKS = {  # (tempo bpm, scale, root semitone from middle C, lead wave)
    "menu_music": (112, "major", 0, "triangle"), "game_music": (120, "penta", 2, "square"),
    "game_music2": (126, "major", 5, "triangle"), "game_music3": (116, "penta", -3, "square"),
    "game_music4": (132, "major", 7, "triangle"), "game_music_remake": (124, "penta", 0, "sine"),
    "menu_music_xmas": (108, "major", 7, "sine"), "game_music_xmas": (118, "major", 2, "sine"),
    "menu_music_halloween": (96, "minor", -3, "square"), "menu_music_vtl": (104, "penta", 4, "triangle"),
    "game_music_vtl": (122, "penta", -1, "triangle"),
}


def music(name, rng):
    bpm, scale_name, root, lead = TRACKS[name]
    scale = SCALES[scale_name]
    beat = 60.0 / bpm
    bars = 4
    total = _n(bars * 4 * beat)
    out = [0.0] * total

    def add(part, t):
        o = int(t * RATE)
        for i, v in enumerate(part):
            out[(o + i) % total] += v  # wraps round, so the loop is seamless

    chords = [0, 5, 3, 4] if scale_name != "minor" else [0, 3, 5, 4]
    deg = 0
    for bar in range(bars):
        c = chords[bar]
        add(tone(note(root + scale[c % 7] - 24), note(root + scale[c % 7] - 24), beat * 3.6, "triangle", 0.22,
                 decay=beat * 2), bar * 4 * beat)
        for b in range(8):
            if rng.random() < 0.8:
                deg = max(0, min(len(scale) * 2 - 1, deg + rng.choice((-2, -1, 1, 1, 2))))
                f = note(root + scale[deg % len(scale)] + 12 * (deg // len(scale)))
                add(tone(f, f, beat * 0.5, lead, 0.12, decay=beat * 0.3), (bar * 8 + b) * beat / 2)
        for b in range(4):
            add(noise(0.05, rng, 0.12 if b % 2 else 0.2, decay=0.02, smooth=0.5 if b % 2 == 0 else 0.0),
                (bar * 4 + b) * beat)
    return out


def write(name, out):
    rng = random.Random(zlib.crc32(name.encode()))
    if name.startswith("music:"):
        name = name[6:]
        data = music(name, rng)
        path = os.path.join(out, "sounds", name + ".wav")
    else:
        data = recipe(name, rng)
        path = os.path.join(out, "sounds", "sfx", name + ".wav")
    peak = max(1e-6, max(abs(v) for v in data))
    gain = min(1.0, 0.9 / peak) * 32767
    pcm = array("h", (int(max(-32767, min(32767, v * gain))) for v in data))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())

