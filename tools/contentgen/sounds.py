"""Synthesised sound effects and music loops, 22050 Hz mono 16-bit WAV (the engine converts the rate)."""
import math
import operator
import os
import random
import wave
import zlib
from array import array

from names import MUSIC, SKINS, SOUNDS

RATE = 22050
NAMES = SOUNDS + ["music:" + m for m in MUSIC]
LOOPED = {"electric", "rocket_fly", "synchro_idle"}
RELEASE = 0.012  # seconds over which every note and noise burst fades to zero: a cut-off note clicks
# Loudness of every effect: the RMS of its loudest 100 ms, in dBFS (the content check holds them to a range).
TARGET_DB = -16.0
PEAK = 0.95


def _n(seconds):
    return max(1, int(seconds * RATE))


def tone(f0, f1, dur, wave_="sine", amp=0.5, attack=0.005, decay=None, vibrato=0.0):
    """A note sliding from f0 to f1 Hz with a short attack and an exponential (or linear) fade."""
    n = _n(dur)
    decay = dur / 4 if decay is None else decay
    if f0 == f1 and not vibrato and decay > 0:
        return _steady(f0, n, wave_, amp, attack, decay)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = f0 + (f1 - f0) * i / n
        if vibrato:
            f *= 1 + 0.03 * math.sin(2 * math.pi * vibrato * t)
        phase += f / RATE
        p = phase % 1.0
        a = 2 * math.pi * p
        if wave_ == "sine":
            v = math.sin(a)
        elif wave_ == "square":  # the first odd harmonics only: a hard edge clicks at every period
            v = 0.75 * (math.sin(a) + math.sin(3 * a) / 3 + math.sin(5 * a) / 5 + math.sin(7 * a) / 7)
        elif wave_ == "saw":
            v = 0.6 * (math.sin(a) - math.sin(2 * a) / 2 + math.sin(3 * a) / 3 - math.sin(4 * a) / 4
                       + math.sin(5 * a) / 5)
        else:  # triangle
            v = 4 * abs(p - 0.5) - 1
        env = min(1.0, t / attack) * (math.exp(-t / decay) if decay > 0 else 1.0 - i / n)
        out[i] = v * env * amp
    return _release(out)


def _steady(f, n, wave_, amp, attack, decay):
    """`tone` for a note that keeps its pitch, computed a list at a time (music is made of these)."""
    w = 2 * math.pi * f / RATE
    ia, kd = 1.0 / max(1e-9, attack * RATE), -1.0 / (decay * RATE)
    env = [amp * min(1.0, i * ia) * math.exp(i * kd) for i in range(n)]
    sin = math.sin
    if wave_ == "sine":
        out = [e * sin(w * i) for i, e in enumerate(env)]
    elif wave_ == "square":
        out = [e * 0.75 * (sin(w * i) + sin(3 * w * i) / 3 + sin(5 * w * i) / 5 + sin(7 * w * i) / 7)
               for i, e in enumerate(env)]
    elif wave_ == "saw":
        out = [e * 0.6 * (sin(w * i) - sin(2 * w * i) / 2 + sin(3 * w * i) / 3 - sin(4 * w * i) / 4
                          + sin(5 * w * i) / 5) for i, e in enumerate(env)]
    else:  # triangle
        p = f / RATE
        out = [e * (4 * abs((p * i) % 1.0 - 0.5) - 1) for i, e in enumerate(env)]
    return _release(out)


def _release(out, seconds=RELEASE):
    """Fades the last `seconds` to zero, so the sound ends without a step."""
    k = min(len(out), max(1, int(seconds * RATE)))
    n = len(out)
    for j in range(k):
        out[n - k + j] *= (k - 1 - j) / k
    return out


def noise(dur, rng, amp=0.5, decay=None, smooth=0.0):
    n = _n(dur)
    decay = dur / 4 if decay is None else decay
    out, last = [0.0] * n, 0.0
    for i in range(n):
        v = rng.uniform(-1, 1)
        last = last * smooth + v * (1 - smooth)
        out[i] = last * amp * math.exp(-(i / RATE) / decay) * min(1.0, i / 40)
    return _release(out)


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
    """The sound for a name, chosen by what the name says it is. `v` sets each name slightly apart in pitch,
    so that two events of one kind still sound (and are stored) as two sounds."""
    crc = zlib.crc32(name.encode())
    h = crc % 7
    v = 1 + ((crc >> 8) % 41 - 20) * 0.006
    if name.startswith(("monster_", "voice_")) or name.split("_")[0] in SKINS:
        skin = name.split("_")[0]
        base = (180 + (SKINS.index(skin) * 23 if skin in SKINS else 0) + h * 7) * v
        event = name.split("_", 1)[1].lower()
        if "chew" in event:  # crunchy bites with a smacking tone: the reward for feeding the monster
            bites = [mix(noise(0.07, rng, 0.5, decay=0.025, smooth=0.4),
                         tone(base * 0.8, base * 0.55, 0.1, "square", 0.45, decay=0.05)) for _ in range(4)]
            return mix(*bites, tone(base * 1.5, base * 1.9, 0.18, "triangle", 0.3, decay=0.1),
                       at=[0, 0.16, 0.32, 0.48, 0.62])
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
        return mix(noise(0.03, rng, 0.4, decay=0.01), tone((1500 + h * 150) * v, 1200 * v, 0.06, "sine", 0.4,
                                                           decay=0.02))
    if "bubble" in name:
        count = 6 if name == "brenn_logo_bubbles" else 2
        return mix(*[tone((400 + 120 * k + 40 * h) * v, 1200 + 150 * k, 0.07, "sine", 0.4, decay=0.03)
                     for k in range(count)], at=[k * 0.09 for k in range(count)])
    if name.startswith("rope_bleak") or name == "candy_link":
        return mix(noise(0.12, rng, 0.5, decay=0.03), tone((900 - h * 60) * v, 300, 0.12, "triangle", 0.4, decay=0.04))
    if name in ("candy_break", "wings_bomb"):
        return mix(noise(0.3, rng, 0.6, decay=0.06), tone(220 * v, 80, 0.3, "sine", 0.5, decay=0.1))
    if name == "explosion":
        return noise(1.0, rng, 0.9, decay=0.25, smooth=0.85)
    if name in ("chain_cut", "spike_rotate_in", "spike_rotate_out", "hand_clap", "gun"):
        f = (700 + h * 90) * v
        return mix(*[tone(f * r, f * r, 0.35, "sine", 0.25, decay=0.08) for r in (1, 2.76, 5.4)],
                   noise(0.05, rng, 0.3, decay=0.02))
    if name.startswith("star_") and name[-1].isdigit() and "light" not in name:
        k = int(name[-1])
        return seq_notes([note(12 + s) for s in (0, 4, 7, 12)[:k + 1]], 0.07, wave_="sine", amp=0.35, decay=0.12)
    if name in ("star_light01", "star_light02", "ring", "xmas_bell"):
        f = note({"star_light01": 19, "star_light02": 24, "ring": 16, "xmas_bell": 21}[name])
        partials = (1, 2.0, 3.0) if name.startswith("star") else (1, 2.4, 4.1)  # bells ring out of tune
        bell = mix(*[tone(f * r, f * r, 0.9, "sine", 0.3 / (j + 1), decay=0.3) for j, r in enumerate(partials)])
        if name == "ring":
            return mix(bell, bell, at=[0, 0.12])
        if name == "xmas_bell":  # with sleigh bells
            return mix(bell, *[noise(0.06, rng, 0.25, decay=0.02, smooth=0.1) for _ in range(5)],
                       at=[0] + [0.05 + 0.09 * k for k in range(5)])
        return bell
    if name == "win":
        return seq_notes([note(s) for s in (0, 4, 7, 12, 16, 19, 24)], 0.1, wave_="triangle", amp=0.4, decay=0.2)
    # Things taken and things let go: one sound each.
    if name == "rope_get":  # a rope snapping taut
        return mix(tone(300 * v, 700 * v, 0.15, "triangle", 0.5, decay=0.08), tone(1400, 1100, 0.05, "sine", 0.2))
    if name == "sucker_land":  # a suction cup's wet pop
        return mix(tone(160, 420, 0.08, "sine", 0.6, decay=0.04), noise(0.05, rng, 0.25, decay=0.015, smooth=0.7))
    if name == "sucker_drop":
        return mix(tone(520, 180, 0.12, "sine", 0.5, decay=0.05), noise(0.08, rng, 0.2, decay=0.03, smooth=0.8),
                   at=[0.02, 0])
    if name == "hand_catch":  # a claw closing: clack and whirr
        return mix(tone(900, 900, 0.05, "square", 0.3, decay=0.015), tone(240, 360, 0.2, "saw", 0.25, decay=0.1),
                   at=[0.12, 0])
    if name == "hand_drop":
        return mix(tone(360, 240, 0.2, "saw", 0.25, decay=0.1), tone(700, 700, 0.05, "square", 0.3, decay=0.015))
    if name == "ants_take_candy":  # a scurry of little feet, going up
        return mix(*[tone(1200 + 90 * k, 1300 + 90 * k, 0.03, "sine", 0.3, decay=0.01) for k in range(7)],
                   at=[0.035 * k for k in range(7)])
    if name == "ants_drop_candy":
        return mix(*[tone(1700 - 90 * k, 1600 - 90 * k, 0.03, "sine", 0.3, decay=0.01) for k in range(7)],
                   tone(200, 120, 0.12, "sine", 0.5, decay=0.05), at=[0.035 * k for k in range(7)] + [0.25])
    if name == "snail_in":  # the candy sinks into the shell: a slow slide down
        return mix(tone(500, 200, 0.45, "triangle", 0.4, decay=0.3, vibrato=4), noise(0.3, rng, 0.1, smooth=0.95))
    if name == "snail_out":
        return mix(tone(220, 520, 0.45, "triangle", 0.4, decay=0.3, vibrato=4), noise(0.3, rng, 0.1, smooth=0.95))
    if name == "transporter_drop":  # a thud on the belt
        return mix(tone(140, 70, 0.2, "sine", 0.7, decay=0.07), noise(0.06, rng, 0.3, decay=0.02, smooth=0.6))
    if name == "gravity_on":
        return mix(tone(200, 1200, 0.4, "sine", 0.35, decay=0.3), tone(400, 2400, 0.4, "sine", 0.15, decay=0.3))
    if name == "gravity_off":
        return mix(tone(1000, 200, 0.4, "sine", 0.35, decay=0.3), tone(2000, 400, 0.4, "sine", 0.12, decay=0.3))
    if name in ("pause_up", "pause_down"):  # two soft notes, up into the pause and down out of it
        a, b = (note(7), note(14)) if name == "pause_up" else (note(14), note(7))
        return seq_notes([a, b], 0.08, wave_="triangle", amp=0.4, decay=0.08)
    if name in ("teleport", "teleport_xmas"):  # a shimmering sweep through the hat
        sweep = tone(300, 1500, 0.45, "sine", 0.3, decay=0.3, vibrato=22)
        sparkle = [tone(note(24 + s), note(24 + s), 0.12, "sine", 0.15, decay=0.05) for s in (0, 7, 12)]
        if name == "teleport_xmas":
            sparkle = [tone(note(28 + s), note(28 + s), 0.3, "sine", 0.2, decay=0.12) for s in (0, 5, 9)]
        return mix(sweep, *sparkle, at=[0, 0.1, 0.2, 0.3])
    if name in ("lantern_teleport_in", "lantern_teleport_out"):  # a flame's whoosh with a glassy tone
        whoosh = noise(0.35, rng, 0.4, decay=0.15, smooth=0.85)
        f0, f1 = (900, 300) if name.endswith("_in") else (300, 900)
        return mix(whoosh, tone(f0, f1, 0.35, "triangle", 0.25, decay=0.2))
    if name == "rocket_start":  # ignition: a crack, then the roar taking off
        return mix(noise(0.08, rng, 0.6, decay=0.03, smooth=0.5), noise(0.6, rng, 0.5, decay=0.3, smooth=0.9),
                   tone(150, 600, 0.6, "saw", 0.15, decay=0.4))
    if name == "bouncer":
        return tone(180, 180, 0.4, "sine", 0.6, decay=0.15, vibrato=18)
    if name.startswith("pump") or name.startswith("steam") or name in ("ghost_puff", "bamboo_chutes", "water_splash",
                                                                       "rocket_in_water"):
        return noise((0.4 + 0.1 * h) * v, rng, 0.45, decay=0.15, smooth=0.6 if "steam" not in name else 0.2)
    if name in ("buzz", "electric", "synchro_idle", "rocket_fly", "transporter_move", "mouse_idle", "hand_rotate",
                "wheel"):
        return loop_sound(name, rng)
    if name.startswith("spider"):
        steps = {"spider_win": (0, 3, 7), "spider_fall": (7, 3, -2, -8), "spider_activate": (0, -1, -2, -3)}[name]
        return seq_notes([note(s, 130) for s in steps], 0.1, wave_="square", amp=0.3, decay=0.1)
    if name in ("scratch_in", "scratch_out", "mouse_rustle"):
        return mix(*[noise(0.05 * v, rng, 0.4, decay=0.02, smooth=0.3) for _ in range(4)], at=[0, 0.06, 0.12, 0.18])
    return tone((440 + 30 * h) * v, 660, 0.2, "triangle", 0.4, decay=0.08)


def loop_sound(name, rng):
    """One second (a whole number of cycles) so that looping has no click."""
    n = RATE
    if name == "electric":
        base = [0.6 * sum((-1) ** (k + 1) * math.sin(2 * math.pi * k * 100 * i / RATE) / k for k in range(1, 6))
                for i in range(n)]  # a sawtooth of five harmonics: a hard edge clicks 100 times a second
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
    if name == "transporter_move":  # a belt's rumble with the clack of its links, eight to the second
        hum = [0.2 * math.sin(2 * math.pi * 60 * i / RATE) + 0.1 * math.sin(2 * math.pi * 120 * i / RATE)
               for i in range(n)]
        return mix(hum, *[noise(0.02, rng, 0.3, decay=0.006) for _ in range(8)], at=[0] + [k / 8 for k in range(8)])
    if name == "mouse_idle":  # sniffing and a squeak
        return mix(*[noise(0.06, rng, 0.3, decay=0.03, smooth=0.5) for _ in range(3)],
                   tone(2200, 2600, 0.08, "sine", 0.2, decay=0.04), at=[0, 0.15, 0.3, 0.6])[:n]
    if name == "hand_rotate":  # a servo's whine, a whole number of cycles per second
        return [0.3 * math.sin(2 * math.pi * 220 * i / RATE) * (0.8 + 0.2 * math.sin(2 * math.pi * 6 * i / RATE))
                for i in range(n)]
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


BARS = 32  # a loop long enough not to be heard as one: four 8-bar sections


def _note_cache():
    cache = {}

    def get(f, dur, wave_, amp, decay, attack=0.01):
        key = (round(f, 3), dur, wave_, amp, decay, attack)
        if key not in cache:
            cache[key] = tone(f, f, dur, wave_, amp, attack=attack, decay=decay)
        return cache[key]
    return get


def music(name, rng):
    """32 bars: sections A A' B A'' over chord changes, with bass, a picked chord pattern, a melody built from
    a motif and soft drums. Every note fades out; the last bar rings out into silence, so the loop point falls
    on silence."""
    bpm, scale_name, root, lead = TRACKS[name]
    scale = SCALES[scale_name]
    beat = 60.0 / bpm
    total = _n(BARS * 4 * beat)
    out = [0.0] * total
    get = _note_cache()

    def add(part, t):
        o = int(t * RATE)
        n = min(len(part), total - o)
        if n > 0:
            out[o:o + n] = map(operator.add, out[o:o + n], part[:n] if n < len(part) else part)

    def pitch(degree, octave=0):
        return note(root + scale[degree % len(scale)] + 12 * (degree // len(scale) + octave))

    minor = scale_name == "minor"
    verse = [0, 5, 3, 4, 0, 5, 3, 4] if not minor else [0, 3, 5, 4, 0, 3, 5, 4]
    bridge = [3, 4, 0, 5, 3, 4, 1, 4] if not minor else [5, 3, 0, 4, 5, 3, 6, 4]
    chords = verse + verse + bridge + verse[:7] + [0]
    motif = [rng.choice((0, 1, 2, 2, 3, 4)) for _ in range(8)]  # scale steps above the chord root, per eighth
    rests = [rng.random() < 0.25 for _ in range(8)]
    kick = _release([0.5 * math.sin(2 * math.pi * (120 * i / RATE - 35 * (i / RATE) ** 2))
                     * math.exp(-i / (0.06 * RATE)) for i in range(_n(0.18))])
    hat = noise(0.05, rng, 0.1, decay=0.015, smooth=0.3)
    snare = mix(noise(0.12, rng, 0.18, decay=0.04, smooth=0.4), tone(190, 160, 0.1, "sine", 0.15))
    last = BARS - 1
    for bar, c in enumerate(chords):
        t0 = bar * 4 * beat
        section = bar // 8
        if bar == last:  # the closing chord, left to ring out before the loop starts again
            for d, amp in ((0, 0.16), (2, 0.1), (4, 0.1)):
                add(get(pitch(c + d, -1), beat * 3.2, "triangle", amp, beat * 0.8), t0)
            add(kick, t0)
            break
        bass = get(pitch(c, -2), beat * 1.8, "triangle", 0.24, beat * 0.9)
        add(bass, t0)
        add(get(pitch(c + (4 if bar % 2 else 0), -2), beat * 1.8, "triangle", 0.2, beat * 0.9), t0 + 2 * beat)
        for k in range(8):  # the chord picked in eighths, quietly
            d = (0, 2, 4, 2, 7, 4, 2, 4)[k]
            add(get(pitch(c + d, -1), beat * 0.9, "sine", 0.06, beat * 0.3), t0 + k * beat / 2)
        for k in range(8):  # the melody: the motif on the chord, varied per section
            if rests[k] and section != 2 or (section == 2 and k % 3 == 2):
                continue
            step = motif[k] + (1 if section == 1 and k == 7 else 0) + (2 if section == 2 else 0)
            length = beat * (0.9 if k % 2 == 0 else 0.45)
            add(get(pitch(c + step, 1 if section == 2 else 0), length, lead, 0.12, beat * 0.35), t0 + k * beat / 2)
        for b in range(4):
            add(kick if b in (0, 2) else snare, t0 + b * beat)
            add(hat, t0 + b * beat + beat / 2)
    return out


def loudness(data):
    """RMS of the loudest 100 ms (in steps of 25 ms), as a fraction of full scale."""
    step = int(0.025 * RATE)
    chunks = [sum(v * v for v in data[o:o + step]) for o in range(0, len(data), step)]
    best = max((sum(chunks[k:k + 4]) / (min(len(data), (k + 4) * step) - k * step)
                for k in range(max(1, len(chunks) - 3))), default=0.0)
    return math.sqrt(best)


def level(data):
    """Brings an effect to the common loudness; a peak that would then clip is rounded off instead."""
    gain = 10 ** (TARGET_DB / 20) / max(1e-9, loudness(data))
    peak = max(abs(x) for x in data) * gain
    if peak <= PEAK:
        return [x * gain for x in data]
    return [PEAK * math.tanh(x * gain / PEAK) for x in data]


def write(name, out):
    rng = random.Random(zlib.crc32(name.encode()))
    if name.startswith("music:"):
        name = name[6:]
        data = music(name, rng)
        path = os.path.join(out, "sounds", name + ".wav")
        gain = 0.5 / max(1e-6, max(map(abs, data)))  # below the effects, which play over it
    else:
        data = level(recipe(name, rng))
        path = os.path.join(out, "sounds", "sfx", name + ".wav")
        gain = 1.0
    scale = gain * 32767  # the peak is at most 0.95 of full scale here: nothing to clip
    pcm = array("h", map(round, map(scale.__mul__, data)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
