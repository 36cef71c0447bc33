"""Synthesised sound effects and music loops, mono 16-bit WAV at 44100 Hz, the rate the game plays at, so
bells, sparkles and hiss keep their top: the effects' sleigh bells and sparkles, and the loops' hats, shakers
and sleigh bells, which reach 14 kHz."""
import math
import os
import random
import wave
import zlib

import numpy as np

from names import MUSIC, SKINS, SOUNDS

EFFECT_RATE = 44100
MUSIC_RATE = 44100
RATE = EFFECT_RATE  # the rate the drawing functions below work at; `write` sets it for the file at hand
NAMES = SOUNDS + ["music:" + m for m in MUSIC]
MUSIC_DB = -22.0  # every music loop's RMS over the whole loop, in dBFS: menus and levels alike
MUSIC_PEAK = 0.7
LOOPED = {"electric", "rocket_fly", "synchro_idle"}
RELEASE = 0.012  # seconds over which every note and noise burst fades to zero: a cut-off note clicks
PEAK = 0.95

# Loudness by role: the RMS of an effect's loudest 100 ms, in dBFS. Interface clicks sit under the play,
# voices just under the effects, and the win jingle and blasts stand out. The content check holds every
# effect to its role's level.
ROLE_DB = {"interface": -23.0, "loop": -21.0, "voice": -17.5, "effect": -16.0, "fanfare": -12.0, "blast": -11.0}
INTERFACE = {"tap", "button", "pause_up", "pause_down"}
FANFARE = {"win", "brenn_logo_bubbles"}
BLAST = {"explosion", "wings_bomb"}
LOOP_SOUNDS = {"buzz", "electric", "synchro_idle", "rocket_fly", "transporter_move", "mouse_idle", "hand_rotate",
               "wheel"}


def is_voice(name):
    return name.startswith(("monster_", "voice_")) or name.split("_")[0] in SKINS


def role(name):
    """The loudness role of an effect."""
    if name in INTERFACE:
        return "interface"
    if name in FANFARE:
        return "fanfare"
    if name in BLAST:
        return "blast"
    if name in LOOP_SOUNDS:
        return "loop"
    if is_voice(name):
        return "voice"
    return "effect"


def _n(seconds):
    return max(1, int(seconds * RATE))


def _times(n):
    return np.arange(n) / RATE


def _release(out, seconds=RELEASE):
    """Fades the last `seconds` to zero, so the sound ends without a step."""
    out = np.asarray(out, dtype=float)
    k = min(len(out), max(1, int(seconds * RATE)))
    out[len(out) - k:] *= (k - 1 - np.arange(k)) / k
    return out


def _shape(phase, wave_):
    """One of the basic waves at a phase given in cycles; square and saw keep their first harmonics only,
    a hard edge clicks at every period."""
    a = 2 * np.pi * phase
    if wave_ == "sine":
        return np.sin(a)
    if wave_ == "square":
        return 0.75 * (np.sin(a) + np.sin(3 * a) / 3 + np.sin(5 * a) / 5 + np.sin(7 * a) / 7)
    if wave_ == "saw":
        return 0.6 * (np.sin(a) - np.sin(2 * a) / 2 + np.sin(3 * a) / 3 - np.sin(4 * a) / 4 + np.sin(5 * a) / 5)
    return 4 * np.abs(phase % 1.0 - 0.5) - 1  # triangle


def tone(f0, f1, dur, wave_="sine", amp=0.5, attack=0.005, decay=None, vibrato=0.0):
    """A note sliding from f0 to f1 Hz with a short attack and an exponential (or, at decay 0, linear) fade."""
    n = _n(dur)
    decay = dur / 4 if decay is None else decay
    t = _times(n)
    f = f0 + (f1 - f0) * np.arange(n) / n
    if vibrato:
        f = f * (1 + 0.03 * np.sin(2 * np.pi * vibrato * t))
    phase = np.cumsum(f) / RATE
    env = np.minimum(1.0, t / max(attack, 1e-9)) * (np.exp(-t / decay) if decay > 0 else 1.0 - np.arange(n) / n)
    return _release(_shape(phase, wave_) * env * amp)


def _white(n, rng):
    return np.array([rng.uniform(-1, 1) for _ in range(n)])


def noise(dur, rng, amp=0.5, decay=None, smooth=0.0):
    """A noise burst with an exponential fade; `smooth` darkens it (a one-pole low-pass)."""
    n = _n(dur)
    decay = dur / 4 if decay is None else decay
    v = _white(n, rng)
    if smooth:
        out, last = np.empty(n), 0.0
        for i in range(n):
            last = last * smooth + v[i] * (1 - smooth)
            out[i] = last
        v = out
    t = _times(n)
    return _release(v * amp * np.exp(-t / decay) * np.minimum(1.0, np.arange(n) / 40))


def band(x, lo, hi):
    """`x` with only the band lo..hi Hz kept (soft edges), filtered in one FFT over a zero-padded copy."""
    x = np.asarray(x, dtype=float)
    m = 1 << int(math.ceil(math.log2(2 * len(x) + 2)))
    spectrum = np.fft.rfft(x, m)
    f = np.fft.rfftfreq(m, 1 / RATE)
    gain = 1 / (1 + (lo / np.maximum(f, 1.0)) ** 4) / (1 + (f / hi) ** 4)
    return np.fft.irfft(spectrum * gain, m)[:len(x)]


def hiss(dur, rng, lo, hi, amp=0.5, attack=0.005, decay=None, swell=None):
    """Band-limited noise: an attack, then a fade (exponential, or a swell shaped like sin^2 over `swell`)."""
    n = _n(dur)
    t = _times(n)
    v = band(_white(n, rng), lo, hi)
    v /= max(1e-9, np.sqrt(np.mean(v * v))) * 3
    if swell:
        env = np.sin(np.pi * np.minimum(1.0, t / dur)) ** swell
    else:
        env = np.minimum(1.0, t / attack) * np.exp(-t / (dur / 4 if decay is None else decay))
    return _release(v * env * amp)


def mix(*parts, at=None):
    at = at or [0.0] * len(parts)
    n = max(int(a * RATE) + len(p) for p, a in zip(parts, at))
    out = np.zeros(n)
    for p, a in zip(parts, at):
        o = int(a * RATE)
        out[o:o + len(p)] += np.asarray(p, dtype=float)
    return out


def seq_notes(freqs, step, **kw):
    return mix(*[tone(f, f, step * 1.8, **kw) for f in freqs], at=[k * step for k in range(len(freqs))])


def note(semitones, base=261.63):
    return base * 2 ** (semitones / 12)


def sparkle(dur, rng, count, lo=3000, hi=7000, amp=0.12):
    """Twinkles: short high glints scattered over `dur`, each with a glassy overtone up to 18 kHz."""
    parts, at = [], []
    for _ in range(count):
        f = rng.uniform(lo, hi)
        glide = rng.uniform(1.0, 1.08)
        a = amp * rng.uniform(0.5, 1)
        glint = tone(f, f * glide, 0.07, "sine", a, 0.001, 0.02)
        if f * 2.7 < 18000:
            glint = mix(glint, tone(f * 2.7, f * 2.7 * glide, 0.05, "sine", a * 0.4, 0.001, 0.012))
        parts.append(glint)
        at.append(rng.uniform(0, dur))
    return mix(*parts, at=at)


def droplets(dur, rng, count, lo=700, hi=1800, amp=0.25):
    """Water drops: quick upward chirps, the sound a drop makes landing."""
    parts, at = [], []
    for _ in range(count):
        f = rng.uniform(lo, hi)
        parts.append(tone(f, f * rng.uniform(1.6, 2.4), rng.uniform(0.025, 0.05), "sine", amp * rng.uniform(0.5, 1),
                          0.001, 0.015))
        at.append(rng.uniform(0, dur))
    return mix(*parts, at=at)


def clicks(times, rng, lo, hi, amp=0.5, length=0.012):
    """A run of sharp clicks, each a tiny band of noise."""
    return mix(*[hiss(length, rng, lo, hi, amp, 0.0005, length / 4) for _ in times], at=list(times))


# Voices ------------------------------------------------------------------------------------------
VOWELS = {  # formants (Hz) of the mouth shapes the monster's babble uses
    "a": (800, 1200, 2500), "e": (450, 1900, 2600), "i": (300, 2300, 3000), "o": (480, 850, 2400),
    "u": (330, 750, 2300), "m": (260, 1000, 2200),
}


def vocal(p0, p1, dur, vowel, amp=0.4, attack=0.03, vib=5.0, vib_depth=0.02, to_vowel=None, breath=0.0, rng=None,
          ring=0.0, steps=0, rasp=0.0, fall=0.5):
    """A sung syllable: harmonics of a gliding pitch weighted by the mouth's formants (moving from `vowel` to
    `to_vowel`), with vibrato, breath noise, a metallic ring (`ring` Hz) or a stepped robot pitch."""
    n = _n(dur)
    t = _times(n)
    u = np.arange(n) / n
    pitch = p0 * (p1 / p0) ** u * (1 + vib_depth * np.sin(2 * np.pi * vib * t))
    if steps:
        pitch = p0 * (p1 / p0) ** (np.floor(u * steps) / steps)
    if rasp and rng is not None:
        jitter = band(_white(n, rng), 20, 90)
        pitch = pitch * (1 + rasp * jitter / max(1e-9, np.abs(jitter).max()))
    phase = np.cumsum(pitch) / RATE
    fa = np.array(VOWELS[vowel], dtype=float)
    fb = np.array(VOWELS[to_vowel or vowel], dtype=float)
    out = np.zeros(n)
    for k in range(1, 40):
        fk = k * pitch
        if fk.min() > RATE * 0.45:
            break
        gain = np.zeros(n)
        for j, width, g in ((0, 140.0, 1.0), (1, 200.0, 0.6), (2, 300.0, 0.25)):
            centre = fa[j] + (fb[j] - fa[j]) * u
            gain += g * np.exp(-((fk - centre) / width) ** 2)
        gain[fk > RATE * 0.45] = 0
        out += (gain + 0.02) * np.sin(2 * np.pi * k * phase) / math.sqrt(k)
    if breath and rng is not None:
        out += breath * band(_white(n, rng), 1200, 5000) * 2
    if ring:
        out *= 0.5 + 0.5 * np.sin(2 * np.pi * ring * t)
    env = np.minimum(1.0, t / attack) * np.minimum(1.0, (dur - t) / max(1e-3, dur * fall))
    return _release(out / max(1e-9, np.abs(out).max()) * env * amp)


# Each voice: (pitch Hz, open vowel, closed vowel, vibrato Hz, speed (syllable length factor), breath, ring Hz,
# robot steps, rasp)
VOICE_CHARACTER = {
    "monster": (220, "a", "u", 5.5, 1.0, 0.05, 0, 0, 0.0),
    "Artist": (265, "e", "o", 6.5, 0.9, 0.15, 0, 0, 0.0),
    "Caesar": (150, "o", "u", 4.0, 1.3, 0.04, 0, 0, 0.0),
    "Disco": (240, "u", "a", 7.5, 0.75, 0.03, 0, 0, 0.0),
    "Medieval": (185, "o", "m", 5.0, 1.15, 0.08, 0, 0, 0.0),
    "Pharaoh": (170, "a", "i", 3.0, 1.4, 0.12, 0, 0, 0.0),
    "Pirate": (135, "a", "o", 4.5, 1.1, 0.1, 0, 0, 0.25),
    "Prehistoric": (105, "o", "u", 3.5, 1.2, 0.15, 0, 0, 0.45),
    "Western": (205, "e", "a", 5.0, 1.0, 0.06, 0, 0, 0.1),
    "China": (285, "i", "a", 6.0, 0.85, 0.04, 0, 0, 0.0),
    "Industrial": (160, "a", "o", 0.0, 1.05, 0.02, 55, 0, 0.0),
    "Cyborg": (200, "e", "m", 0.0, 0.8, 0.0, 90, 6, 0.0),
}


TREMOLO = {"Pirate": (11, 0.5), "Prehistoric": (7, 0.4), "Pharaoh": (2.5, 0.3), "Disco": (4, 0.35),
           "Medieval": (3.5, 0.25), "Cyborg": (15, 0.6)}


def _voice_kit(who, rng):
    pitch, open_v, closed_v, vib, speed, breath, ring, steps, rasp = VOICE_CHARACTER[who]

    def syl(r0, r1, dur, vowel=None, amp=0.4, to_vowel=None, attack=0.03, fall=0.5):
        sound = vocal(pitch * r0, pitch * r1, dur * speed, vowel or open_v, amp, attack, vib,
                     0.025 if vib else 0.0, to_vowel, breath, rng, ring, steps, rasp, fall)
        if who in TREMOLO:  # a rolled r, a quaver, a wobble: part of who is speaking
            rate, depth = TREMOLO[who]
            sound = sound * (1 - depth + depth * np.cos(2 * np.pi * rate * _times(len(sound))) ** 2)
        return sound
    return syl, speed, open_v, closed_v


def voice_sound(who, event, rng):
    """A monster or presenter sound: the event sets the gesture, the character the voice that makes it."""
    syl, speed, open_v, closed_v = _voice_kit(who, rng)
    jit = [rng.uniform(0.85, 1.2) for _ in range(12)]
    if "chew" in event:  # crunches between closed-mouth grunts, at an uneven pace
        count = rng.randint(3, 6)
        parts, at, t = [], [], 0.0
        for k in range(count):
            parts += [hiss(0.06 * jit[k], rng, 1500, 6000, 0.5, 0.001, 0.015),
                      syl(0.9 * jit[k], 0.75, 0.09, closed_v, 0.3)]
            at += [t, t + 0.01]
            t += rng.uniform(0.11, 0.2) * speed
        parts.append(syl(1.0, 1.35, 0.22, "m", 0.35, attack=0.05))
        at.append(t + 0.05)
        return mix(*parts, at=at)
    if "open" in event.lower():  # the mouth opening: a rising "aah" from a closed mouth
        return syl(0.8, 1.15 * jit[0], 0.32 * jit[1], "m", 0.45, to_vowel=open_v, attack=rng.uniform(0.02, 0.2),
                   fall=rng.uniform(0.15, 0.8))
    if "close" in event.lower():  # and shutting: falling, into the lips, with a smack
        return mix(syl(1.1 * jit[0], 0.7, 0.16 * jit[1], open_v, 0.45, to_vowel="m", attack=rng.uniform(0.005, 0.08),
                       fall=rng.uniform(0.3, 0.9)),
                   hiss(0.015, rng, 800, 3000, 0.35, 0.0005, 0.004), at=[0, 0.15 * jit[1] * speed])
    if "fail_01" in event:  # "uh-oh"
        return mix(syl(1.0, 1.02, 0.12, "u", 0.4, attack=0.01), syl(0.8, 0.74, 0.3, "o", 0.42, fall=0.6), at=[0, 0.22])
    if "sad" in event:  # sobbing down, each sob lower and longer
        count = rng.randint(2, 4)
        return mix(*[syl(1.3 - 0.2 * k, 1.0 - 0.25 * k, (0.22 + 0.12 * k) * jit[k], "o" if k % 2 else "u", 0.4,
                         fall=0.7) for k in range(count)],
                   at=[sum((0.24 + 0.12 * j) * jit[j] * speed for j in range(k)) for k in range(count)])
    if "fail_02" in event:  # a long sigh with breath in it
        return mix(hiss(0.35, rng, 400, 2500, 0.25, swell=1.5), syl(1.2, 0.7, 0.7, "a", 0.4, to_vowel="u", fall=0.9),
                   at=[0, 0.2])
    if "excited" in event or "star_03" in event:  # a fast run of rising yelps
        count = rng.randint(4, 7)
        return mix(*[syl(1.0 + 0.15 * k * jit[k], 1.3 + 0.18 * k, 0.08 * jit[k], "i" if k % 2 else open_v, 0.4,
                         attack=0.01) for k in range(count)],
                   at=[sum(0.085 * jit[j] * speed for j in range(k)) for k in range(count)])
    take = "abcdef".find(event[-1]) if event[-1] in "abcdef" else 0
    if "star_02" in event:  # pleased: "yay", "yippee", "ooh-yay"
        if take == 1:
            return mix(syl(1.0, 1.2, 0.12, "i", 0.4, attack=0.01), syl(1.4, 1.7, 0.25, "i", 0.45, to_vowel="e"),
                       at=[0, 0.13])
        if take == 2:
            return mix(syl(0.9, 1.0, 0.25, "o", 0.35, attack=0.06), syl(1.3, 1.6, 0.2, "e", 0.45, to_vowel="a"),
                       at=[0, 0.3])
        return syl(1.0 * jit[0], 1.6, 0.3 * jit[1], "e", 0.45, to_vowel="a", attack=0.02, fall=0.4)
    if "star_01" in event:  # content: two notes, or a hum going up
        if take == 1:
            return syl(0.9, 1.25, 0.4, "m", 0.4, attack=0.08, fall=0.3)
        return mix(syl(1.0, 1.0, 0.12 * jit[0], open_v, 0.4), syl(1.25, 1.2, 0.18 * jit[1], "o", 0.4), at=[0, 0.14])
    if "star_00" in event:  # unimpressed: a short "hm" going down, or a shrug of two
        if take == 1:
            return mix(syl(1.0, 0.95, 0.1, "u", 0.35), syl(0.9, 0.8, 0.3, "m", 0.35, fall=0.8), at=[0, 0.2])
        return syl(1.0, 0.85 * jit[0], 0.2 * jit[1], "m", 0.4, attack=0.02)
    if "greeting" in event or "start" in event:  # "hel-lo": up, then down; the openers have more to say
        count = 2 + (int(event[-1]) - 1 if event[-1].isdigit() else rng.randint(0, 1))
        return mix(*[syl((1.0 + 0.35 * (k == 0)) * jit[k], (1.3 if k == 0 else 0.9) * jit[k + 3], 0.16 * jit[k],
                         ("e", open_v, "o", "a")[k], 0.42) for k in range(count)],
                   at=[k * 0.17 * speed for k in range(count)])
    if "sleep" in event:  # a snore: breath in through the nose, a rumble out, the third one whistles
        k = int(event[-1]) if event[-1].isdigit() else 1
        breath_in = (0.45 + 0.1 * k) * jit[0]
        inhale = hiss(breath_in, rng, 300, 1500, 0.3, swell=1 + 2 * jit[1])
        # the rumble is sung on the character's own open vowel, so every skin snores in its own voice
        snore = syl(0.45, 0.4, (0.5 + 0.1 * k) * jit[2], open_v, 0.35, to_vowel="u", attack=0.1 * jit[3], fall=0.5)
        parts, at = [inhale, snore], [0, breath_in * rng.uniform(0.8, 1.3)]
        if rng.random() < 0.5:  # and a second, shorter snore
            parts.append(syl(0.5, 0.42, 0.3 * jit[4], "u", 0.25, attack=0.05))
            at.append(at[1] + (0.5 + 0.1 * k) * jit[2] * rng.uniform(0.9, 1.4))
        if k == 2:
            parts.append(tone(1200, 900, 0.4, "sine", 0.12, 0.05, 0.3))
            at.append(0.6)
        if k == 3:
            parts.append(syl(0.6, 0.7, 0.15, "m", 0.2))
            at.append(1.2)
        return mix(*parts, at=at)
    count = rng.randint(2, 4)
    return mix(*[syl(jit[k], jit[k + 4], 0.12, open_v, 0.35) for k in range(count)],
               at=[k * 0.13 * speed for k in range(count)])


VOICE_OF_LINE = {"voice_fail_01": "monster", "voice_fail_02": "monster"}


def recipe(name, rng):
    """The sound for a name, chosen by what the name says it is; each family has its own recipe, and within a
    family the name's own random numbers set the details."""
    crc = zlib.crc32(name.encode())
    h = crc % 7
    v = 1 + ((crc >> 8) % 41 - 20) * 0.006
    if is_voice(name):
        who = name.split("_")[0] if name.split("_")[0] in SKINS else "monster"
        return voice_sound(who, name.split("_", 1)[1], rng)
    # Interface and small clicks
    if name == "tap":  # a soft wooden tick
        return mix(tone(1100, 900, 0.05, "sine", 0.4, 0.001, 0.012), hiss(0.01, rng, 2000, 6000, 0.2, 0.0005, 0.003))
    if name == "button":  # press and release
        return mix(clicks([0.0], rng, 1500, 5000, 0.5), tone(700, 650, 0.06, "triangle", 0.3, 0.001, 0.02),
                   clicks([0.0], rng, 2500, 7000, 0.3), at=[0, 0, 0.07])
    if name == "mouse_tap":  # the mouse's paw on its hole's rim, with a squeak
        return mix(tone(250, 180, 0.06, "sine", 0.5, 0.002, 0.02), tone(2600, 3200, 0.09, "sine", 0.2, 0.01, 0.04),
                   at=[0, 0.05])
    if name.startswith("transporter_click"):  # the belt's links catching on the cog: clacks that differ per link
        k = int(name[-1])
        times = [0.0, 0.045 * k] + ([0.02 + 0.03 * k] if k % 2 else [])
        return mix(clicks(times, rng, 600 + 300 * k, 3500 + 500 * k, 0.5, 0.01 + 0.004 * k),
                   tone(180 + 40 * k, 150 + 30 * k, 0.08, "square", 0.2, 0.001, 0.02))
    # Bubbles
    if name == "bubble_break":  # the pop: an instant crack and a quick upward blip, then a drop or two
        return mix(hiss(0.012, rng, 1500, 9000, 0.8, 0.0003, 0.003), tone(700, 2600, 0.035, "sine", 0.6, 0.0005, 0.012),
                   droplets(0.12, rng, 3, 1200, 2500, 0.15), at=[0, 0, 0.03])
    if name == "bubble":  # the candy wrapped into a bubble: a soft, wobbling gulp
        body = tone(260, 420, 0.45, "sine", 0.5, 0.04, 0.25, vibrato=9)
        return mix(body * (0.7 + 0.3 * np.sin(2 * np.pi * 11 * _times(len(body)))),
                   droplets(0.3, rng, 4, 400, 900, 0.12))
    if name == "brenn_logo_bubbles":  # a stream of bubbles rising to the surface
        return mix(*[tone(300 + 90 * k, 900 + 200 * k, 0.06, "sine", 0.35, 0.002, 0.025) for k in range(8)],
                   at=[k * 0.07 + 0.02 * (k % 3) for k in range(8)])
    # Ropes and candy
    if name.startswith("rope_bleak") or name == "candy_link":  # strands giving way, one or more at a time
        k = int(name[-1]) if name[-1].isdigit() else 5
        snaps = [0.0] + sorted(rng.uniform(0.02, 0.06 + 0.03 * k) for _ in range(k % 3 + (k > 2)))
        snap = mix(*[mix(hiss(0.02 + 0.01 * (j % 2), rng, 900 + 500 * k, 4000 + 1000 * k, 0.5 / (j + 1), 0.0005, 0.008),
                         tone((500 + 160 * k + 140 * j) * v, 300 + 50 * k, 0.06 + 0.03 * k, "triangle", 0.4 / (j + 1),
                              decay=0.02 + 0.01 * k)) for j in range(len(snaps))], at=snaps)
        if k == 3:  # this one creaks before it goes
            return mix(tone(180, 240, 0.14, "saw", 0.15, 0.03, 0.1, vibrato=30), snap, at=[0, 0.1])
        return snap
    if name == "candy_break":  # a hard candy cracking into pieces
        return mix(hiss(0.25, rng, 1200, 7000, 0.6, 0.001, 0.05), tone(220 * v, 80, 0.3, "sine", 0.5, decay=0.1),
                   clicks([0.04, 0.09, 0.15], rng, 2000, 6000, 0.3))
    if name == "wings_bomb":  # a small burst with a flutter
        return mix(tone(120, 40, 0.5, "sine", 0.8, 0.002, 0.15), hiss(0.5, rng, 150, 3000, 0.5, 0.002, 0.12),
                   hiss(0.3, rng, 2000, 5000, 0.2, 0.01, 0.1) * (0.5 + 0.5 * np.sign(np.sin(np.linspace(0, 60, _n(0.3))))),
                   at=[0, 0, 0.05])
    if name == "explosion":  # a deep boom under a crackling roar
        boom = tone(90, 28, 1.2, "sine", 1.0, 0.003, 0.35)
        rumble = hiss(1.4, rng, 30, 400, 0.9, 0.005, 0.4)
        roar = hiss(0.8, rng, 300, 5000, 0.45, 0.002, 0.15)
        crackle = clicks([rng.uniform(0.05, 0.9) for _ in range(18)], rng, 1500, 7000, 0.3)
        return mix(boom, rumble, roar, crackle)
    # Metal and mechanisms
    if name == "chain_cut":  # a link snapping: an out-of-tune metal ring
        f = (1300 + h * 90) * v
        return mix(*[tone(f * r, f * r, 0.35, "sine", 0.25 / (j + 1), 0.001, 0.09) for j, r in
                     enumerate((1, 2.76, 5.4, 8.9))], hiss(0.02, rng, 3000, 9000, 0.5, 0.0005, 0.006))
    if name == "gun":  # a spring-loaded launcher: a thump and a twang
        return mix(tone(160, 60, 0.15, "sine", 0.8, 0.001, 0.05), hiss(0.04, rng, 200, 2000, 0.5, 0.0005, 0.01),
                   tone(420, 380, 0.4, "saw", 0.2, 0.005, 0.12, vibrato=25), at=[0, 0, 0.02])
    if name == "hand_clap":  # two steel claws knocked together: a hollow clank that rings, then a rattle
        clank = mix(*[tone(f, f * 0.97, 0.45, "sine", 0.35 / (j + 1), 0.0005, 0.12) for j, f in
                      enumerate((610, 1490, 2330))], hiss(0.03, rng, 1500, 6000, 0.6, 0.0005, 0.008))
        return mix(clank, tone(180, 120, 0.1, "square", 0.2, 0.0005, 0.03),
                   clicks([0.09, 0.13, 0.16], rng, 2000, 5000, 0.25), at=[0, 0, 0])
    if name in ("spike_rotate_in", "spike_rotate_out"):  # a ratchet turning: clicks speeding up or slowing down
        gaps = [0.02 + 0.012 * k for k in range(6)]
        gaps = gaps if name.endswith("in") else gaps[::-1]
        times = [sum(gaps[:k]) for k in range(6)]
        lo = 1800 if name.endswith("in") else 900
        return mix(clicks(times, rng, lo, lo * 3, 0.6, 0.015),
                   tone(300 if name.endswith("in") else 500, 500 if name.endswith("in") else 300, 0.25, "square", 0.1,
                        0.01, 0.1))
    if name.startswith("star_") and name[-1].isdigit() and "light" not in name:  # rising notes with glints
        k = int(name[-1])
        return mix(seq_notes([note(12 + s) for s in (0, 4, 7, 12)[:k + 1]], 0.07, wave_="sine", amp=0.35, decay=0.12),
                   sparkle(0.1 + 0.08 * k, rng, 3 + 3 * k))
    if name in ("star_light01", "star_light02"):  # a light switched on (a glassy ding) or off (falling glints)
        f = note(19 if name.endswith("1") else 14)
        bell = mix(*[tone(f * r, f * r, 0.7, "sine", 0.3 / (j + 1), 0.002, 0.25) for j, r in enumerate((1, 2.0, 3.0))])
        if name.endswith("1"):
            return mix(bell, sparkle(0.3, rng, 8))
        return mix(tone(f * 2, f, 0.4, "sine", 0.3, 0.002, 0.2), sparkle(0.2, rng, 4, 1500, 3000))
    if name in ("ring", "xmas_bell"):
        f = note({"ring": 16, "xmas_bell": 21}[name])
        bell = mix(*[tone(f * r, f * r, 0.9, "sine", 0.3 / (j + 1), decay=0.3) for j, r in enumerate((1, 2.4, 4.1))])
        if name == "ring":
            return mix(bell, bell, at=[0, 0.12])
        return mix(bell, *[hiss(0.06, rng, 5000, 15000, 0.3, 0.001, 0.02) for _ in range(5)],  # with sleigh bells
                   at=[0] + [0.05 + 0.09 * k for k in range(5)])
    if name == "win":  # the fanfare
        return mix(seq_notes([note(s) for s in (0, 4, 7, 12, 16, 19, 24)], 0.1, wave_="triangle", amp=0.4, decay=0.2),
                   seq_notes([note(s - 12) for s in (0, 7, 12)], 0.23, wave_="square", amp=0.2, decay=0.3),
                   sparkle(0.6, rng, 10), at=[0, 0, 0.5])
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
        return mix(tone(500, 200, 0.45, "triangle", 0.4, decay=0.3, vibrato=4), hiss(0.3, rng, 100, 600, 0.1, swell=1))
    if name == "snail_out":  # and comes out with a slurp
        return mix(tone(220, 520, 0.3, "triangle", 0.4, decay=0.3, vibrato=4), droplets(0.2, rng, 3, 500, 900, 0.2),
                   at=[0, 0.2])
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
        glints = [tone(note(24 + s), note(24 + s), 0.12, "sine", 0.15, decay=0.05) for s in (0, 7, 12)]
        if name == "teleport_xmas":
            glints = [tone(note(28 + s), note(28 + s), 0.3, "sine", 0.2, decay=0.12) for s in (0, 5, 9)]
        return mix(sweep, *glints, at=[0, 0.1, 0.2, 0.3])
    if name in ("lantern_teleport_in", "lantern_teleport_out"):  # a flame's whoosh with a glassy tone
        if name.endswith("_in"):  # drawn in: swelling into the flame
            return mix(hiss(0.35, rng, 200, 2500, 0.4, swell=1.5), tone(900, 300, 0.35, "triangle", 0.25, decay=0.2))
        return mix(hiss(0.5, rng, 300, 3000, 0.4, 0.003, 0.12), tone(300, 900, 0.25, "triangle", 0.25, 0.002, 0.08),
                   at=[0, 0.02])
    if name == "rocket_start":  # ignition: a crack, then the roar taking off
        return mix(hiss(0.08, rng, 1000, 8000, 0.6, 0.0005, 0.02), hiss(0.6, rng, 80, 1500, 0.5, 0.05, 0.3),
                   tone(150, 600, 0.6, "saw", 0.15, decay=0.4))
    if name == "bouncer":  # a rubber pad: the thump of the hit, then a boing that springs up and settles
        boing = _n(0.45)
        t = _times(boing)
        f = 140 + 260 * np.exp(-t / 0.05) * (1 + 0.35 * np.cos(2 * np.pi * 11 * t)) + 60 * np.exp(-t / 0.2)
        spring = _release(np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.minimum(1.0, t / 0.002)
                          * np.exp(-t / 0.14) * (0.75 + 0.25 * np.cos(2 * np.pi * 9 * t)) * 0.55)
        return mix(hiss(0.05, rng, 150, 1200, 0.45, 0.0005, 0.012), spring, tone(90, 60, 0.1, "sine", 0.35, 0.001, 0.03),
                   at=[0, 0.004, 0])
    # Air and water
    if name.startswith("pump"):  # a bellows' puff of air, each pump a different size
        k = int(name[-1])
        puffs = [0.0, 0.14] if k in (2, 4) else [0.0]
        parts = [hiss((0.16 + 0.05 * k) / len(puffs), rng, 150 + 40 * k, 1200 + 200 * k, 0.6, swell=0.8 + 0.3 * k)
                 for _ in puffs]
        if k == 3:  # the bellows' leather creaks
            parts.append(tone(140, 170, 0.25, "saw", 0.12, 0.05, 0.2, vibrato=12))
            puffs = puffs + [0.05]
        return mix(tone(90 + 15 * k, 60 + 10 * k, 0.12, "sine", 0.3, 0.01, 0.05), *parts, at=[0.0] + puffs)
    if name == "ghost_puff":  # a breathy, hollow whoo that fades
        return mix(hiss(0.5, rng, 300, 1800, 0.35, swell=1.2), tone(520, 380, 0.5, "sine", 0.2, 0.1, 0.3, vibrato=5))
    if name in ("steam_start", "steam_start_2"):  # a valve opening: a hiss that builds
        second = name.endswith("_2")
        n = _n(0.7 if second else 0.5)
        rise = np.minimum(1.0, _times(n) / (0.4 if second else 0.15))
        return mix(hiss(0.7 if second else 0.5, rng, 2500 if second else 3500, 10000, 0.6, swell=0.4) * rise,
                   clicks([0.0], rng, 500, 2000, 0.4, 0.02) if not second else tone(800, 1000, 0.3, "sine", 0.08))
    if name == "steam_end":  # and closing: the hiss sinks and stops on a clunk
        n = _n(0.45)
        return mix(hiss(0.45, rng, 2000, 9000, 0.6, 0.005) * np.linspace(1, 0, n) ** 0.5,
                   tone(200, 150, 0.08, "sine", 0.4, 0.002, 0.03), at=[0, 0.4])
    if name == "bamboo_chutes":  # hollow wooden knocks as the candy tumbles down the tube
        knocks = [mix(tone(f, f * 0.97, 0.18, "sine", 0.4, 0.001, 0.04), tone(f * 2.7, f * 2.7, 0.1, "sine", 0.1,
                                                                                0.001, 0.02)) for f in (420, 520, 380, 600)]
        return mix(*knocks, at=[0, 0.09, 0.17, 0.24])
    if name == "water_splash":  # a wet slap into the water, then drops falling back
        return mix(tone(180, 90, 0.1, "sine", 0.5, 0.001, 0.03), hiss(0.35, rng, 400, 6000, 0.6, 0.002, 0.08),
                   droplets(0.45, rng, 12), at=[0, 0, 0.08])
    if name == "rocket_in_water":  # a flame doused: sizzle and a column of bubbles
        return mix(hiss(0.6, rng, 3000, 10000, 0.45, 0.005, 0.25), droplets(0.5, rng, 10, 300, 700, 0.25),
                   tone(300, 120, 0.3, "sine", 0.3, 0.005, 0.1))
    if name in LOOP_SOUNDS:
        return loop_sound(name, rng)
    if name.startswith("spider"):
        steps = {"spider_win": (0, 3, 7), "spider_fall": (7, 3, -2, -8), "spider_activate": (0, -1, -2, -3)}[name]
        return seq_notes([note(s, 130) for s in steps], 0.1, wave_="square", amp=0.3, decay=0.1)
    if name in ("scratch_in", "scratch_out"):  # a record pushed under the needle and pulled back
        if name == "scratch_in":
            return record_scratch(0.32, rng, strokes=1)
        return record_scratch(0.4, rng, strokes=2, pitch=0.8)
    if name == "mouse_rustle":  # claws on wood
        count, lo = 6, 3000
        return mix(*[hiss(0.05 * v, rng, lo, lo * 4, 0.4, 0.002, 0.02) for _ in range(count)],
                   at=[k * (0.06 + 0.01 * (k % 2)) for k in range(count)])
    return tone((440 + 30 * h) * v, 660, 0.2, "triangle", 0.4, decay=0.08)


def record_scratch(dur, rng, strokes=1, pitch=1.0, amp=0.55):
    """The needle reads a bar of music while the hand pushes the record on and pulls it back `strokes`
    times: the pitch swoops up and down with the record's speed and the sound stops where the record
    stands still."""
    n = _n(dur)
    t = _times(n)
    src_n = RATE // 2
    st = _times(src_n)
    music = (0.45 * np.sin(2 * np.pi * 196 * pitch * st) + 0.3 * np.sin(2 * np.pi * 294 * pitch * st + 1.0)
             + 0.25 * band(_white(src_n, rng), 600, 2600))
    swing = 0.09 * RATE  # how far the hand moves the record, in samples of the music
    pos = 0.1 * RATE + swing * (1 - np.cos(2 * np.pi * strokes * t / dur)) / 2
    speed = np.abs(np.gradient(pos))
    out = np.interp(pos, np.arange(src_n), music) * np.minimum(1.0, 1.6 * speed / max(speed.max(), 1e-9))
    out = mix(out, clicks([0.02 + k * dur / 3 for k in range(3)], rng, 2000, 6000, 0.15))[:n]
    return _release(amp * out)


def loop_sound(name, rng):
    """One second (a whole number of cycles) so that looping has no click."""
    n = RATE
    t = _times(n)
    if name == "electric":  # a sawtooth of five harmonics at 100 Hz with a crackle on it
        base = 0.6 * sum((-1) ** (k + 1) * np.sin(2 * np.pi * k * 100 * t) / k for k in range(1, 6))
        return 0.25 * base + 0.15 * _white(n, rng) * (0.5 + 0.5 * np.sin(2 * np.pi * 5 * t))
    if name == "synchro_idle":
        return 0.3 * _white(n, rng) * np.maximum(0.0, np.sin(2 * np.pi * 4 * t)) ** 2
    if name == "rocket_fly":
        out, last = np.empty(n), 0.0
        white = _white(n, rng)
        for i in range(n):
            last = last * 0.9 + white[i] * 0.1
            out[i] = last * 2.5
        fade = 400  # blend the end into the start
        ramp = np.arange(fade) / fade
        out[n - fade:] = out[n - fade:] * (1 - ramp) + out[:fade] * ramp
        return out[:n - fade]
    if name == "buzz":
        return tone(180, 180, 0.6, "saw", 0.25, decay=0, vibrato=9)
    if name == "wheel":
        return mix(*[noise(0.02, rng, 0.4, decay=0.005) for _ in range(6)], at=[k * 0.05 for k in range(6)])
    if name == "transporter_move":  # a belt's rumble with the clack of its links, eight to the second
        hum = 0.2 * np.sin(2 * np.pi * 60 * t) + 0.1 * np.sin(2 * np.pi * 120 * t)
        return mix(hum, *[noise(0.02, rng, 0.3, decay=0.006) for _ in range(8)], at=[0] + [k / 8 for k in range(8)])
    if name == "mouse_idle":  # sniffing and a squeak
        return mix(*[noise(0.06, rng, 0.3, decay=0.03, smooth=0.5) for _ in range(3)],
                   tone(2200, 2600, 0.08, "sine", 0.2, decay=0.04), at=[0, 0.15, 0.3, 0.6])[:n]
    if name == "hand_rotate":  # a servo's whine, a whole number of cycles per second
        return 0.3 * np.sin(2 * np.pi * 220 * t) * (0.8 + 0.2 * np.sin(2 * np.pi * 6 * t))
    return tone(110, 110, 0.5, "saw", 0.2, decay=0.4)


# Music -------------------------------------------------------------------------------------------
MODES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
         "mixolydian": [0, 2, 4, 5, 7, 9, 10]}
PROGRESSIONS = {  # eight bars of chords, as scale degrees (0 = the key's own chord)
    "waltz": [0, 3, 4, 0, 5, 3, 1, 4], "pop": [0, 4, 5, 3, 0, 4, 5, 3], "rock": [0, 6, 3, 0, 0, 6, 3, 4],
    "modal": [0, 3, 0, 4, 5, 3, 6, 4], "fifties": [0, 5, 3, 4, 0, 5, 3, 4], "axis": [5, 3, 0, 4, 5, 3, 0, 4],
    "lullaby": [0, 1, 4, 0, 3, 0, 4, 0], "carol": [0, 3, 0, 4, 0, 3, 4, 0], "spooky": [0, 5, 0, 4, 0, 1, 4, 4],
    "dreamy": [0, 2, 3, 1, 0, 2, 3, 4], "drive": [0, 5, 2, 6, 0, 5, 2, 6],
}
DRUMS = {  # kick, snare, hat: one character per sixteenth of a 4/4 bar (a 3/4 bar uses the first twelve)
    "rock": ("x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x."),
    "shuffle": ("x.....x...x.....", "....x.......x..x", "x..x..x..x..x..."),
    "halftime": ("x.........x.....", "........x.......", "x.x.x.x.x.x.x.x."),
    "drive": ("x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxxx"),
    "disco": ("x...x...x...x...", "....x.......x...", "..x...x...x...x."),
    "sleigh": ("x.......x.......", "....x.......x...", "x.xxx.xxx.xxx.xx"),
    "soft": ("x.........x.....", "................", "..x...x...x...x."),
    "shaker": ("x...........", "............", "..x...x...x."),
}
INSTRUMENTS = {  # wave, attack (s), decay (in beats), level
    "flute": ("sine", 0.04, 0.8, 0.14), "chip": ("square", 0.005, 0.35, 0.1), "brass": ("saw", 0.02, 0.5, 0.1),
    "whistle": ("triangle", 0.01, 0.45, 0.14), "bell": ("bell", 0.002, 0.9, 0.13), "organ": ("square", 0.03, 1.5, 0.08),
}
# Per track: tempo, beats per bar, key (semitones from middle C), mode, chords, lead, bass style, accompaniment,
# drums. Menus are slow and in three (or without a kit); level music drives.
TRACKS = {
    "menu_music": (96, 3, 0, "major", "waltz", "flute", "root", "arp", None),
    "game_music": (120, 4, 2, "major", "pop", "chip", "rootfifth", "stab", "rock"),
    "game_music2": (134, 4, 5, "mixolydian", "rock", "brass", "walk", "offbeat", "shuffle"),
    "game_music3": (108, 4, -3, "dorian", "modal", "whistle", "pedal", "pad", "halftime"),
    "game_music4": (146, 4, 7, "major", "fifties", "whistle", "octave", "arp", "drive"),
    "game_music_remake": (124, 4, 0, "mixolydian", "axis", "chip", "octave", "stab", "disco"),
    "menu_music_xmas": (84, 3, 7, "major", "lullaby", "bell", "root", "arp", "shaker"),
    "game_music_xmas": (116, 4, 2, "major", "carol", "bell", "walk", "stab", "sleigh"),
    "menu_music_halloween": (78, 3, -3, "minor", "spooky", "organ", "pedal", "pad", None),
    "menu_music_vtl": (100, 4, 4, "major", "dreamy", "flute", "root", "pad", "soft"),
    "game_music_vtl": (130, 4, -1, "minor", "drive", "brass", "octave", "offbeat", "rock"),
}
BARS = 32  # four 8-bar sections: A A' B A''
# The sections' levels: the loop opens quietly, builds through A' to the bridge, its loudest part, and settles in
# A'' (the content check wants at least 3 dB between the quietest and the loudest 2 s of a loop).
SECTION_GAIN = (0.55, 0.8, 1.0, 0.75)


def _note_cache():
    cache = {}

    def get(f, dur, wave_, amp, decay, attack=0.01):
        key = (round(f, 3), round(dur, 5), wave_, amp, round(decay, 5), attack)
        if key not in cache:
            if wave_ == "bell":  # a sine with out-of-tune partials
                cache[key] = mix(tone(f, f, dur, "sine", amp, attack, decay),
                                 tone(f * 2.76, f * 2.76, dur, "sine", amp * 0.3, attack, decay * 0.4),
                                 tone(f * 5.4, f * 5.4, dur * 0.5, "sine", amp * 0.12, attack, decay * 0.2))
            else:
                cache[key] = tone(f, f, dur, wave_, amp, attack=attack, decay=decay)
        return cache[key]
    return get


def music(name, rng):
    """A loop of 32 bars with sections A A' B A'' over the track's chords: bass, accompaniment, a melody built
    from a motif, and drums. The loop is rendered round: whatever rings past the last bar sounds over the
    first, so the music runs through its loop point without a gap."""
    bpm, meter, root, mode, chords_name, lead, bass_style, comp, drums = TRACKS[name]
    scale = MODES[mode]
    beat = 60.0 / bpm
    bar_len = meter * beat
    total = _n(BARS * bar_len)
    out = np.zeros(total)
    get = _note_cache()

    def add(part, t):
        idx = (int(t * RATE) + np.arange(len(part))) % total
        out[idx] += part

    def pitch(degree, octave=0):
        return note(root + scale[degree % 7] + 12 * (degree // 7 + octave))

    verse = PROGRESSIONS[chords_name]
    bridge = verse[2:] + verse[:2]
    chords = verse + verse + bridge + verse
    wave_, attack, decay, level_ = INSTRUMENTS[lead]
    eighths = meter * 2
    motif = [rng.choice((0, 2, 4, 1, 3, 7)) for _ in range(eighths)]
    rests = [rng.random() < 0.3 for _ in range(eighths)]
    lengths = [rng.choice((1, 1, 2, 3)) for _ in range(eighths)]
    kick = _release(0.5 * np.sin(2 * np.pi * (120 * _times(_n(0.18)) - 35 * _times(_n(0.18)) ** 2))
                    * np.exp(-_times(_n(0.18)) / 0.06))
    hat = hiss(0.05, rng, 5000, 14000, 0.12, 0.001, 0.015)
    jingle = hiss(0.09, rng, 4000, 14000, 0.12, 0.002, 0.03)
    snare = mix(hiss(0.12, rng, 800, 6000, 0.2, 0.001, 0.04), tone(190, 160, 0.1, "sine", 0.15))
    # Brightness: a crash opening each section but the first, an open hat on the bridge's off-beats; tracks
    # without a kit get a soft shaker (and the Halloween menu a wind chime) from the second section on.
    crash = hiss(1.8, rng, 4500, 16000, 0.22, 0.002, 0.55)
    open_hat = hiss(0.22, rng, 6000, 16000, 0.1, 0.002, 0.08)
    shaker = hiss(0.07, rng, 5000, 13000, 0.05, 0.01, 0.025)
    chimes = [mix(tone(f, f, 1.2, "sine", 0.035, 0.002, 0.4), tone(f * 2.76, f * 2.76, 0.6, "sine", 0.012, 0.002, 0.15))
              for f in (note(root + 36), note(root + 39), note(root + 43), note(root + 46))]
    for bar, c in enumerate(chords):
        t0 = bar * bar_len
        section = bar // 8
        triad = [c, c + 2, c + 4]
        # bass
        if bass_style == "root":
            add(get(pitch(c, -2), bar_len * 1.05, "triangle", 0.24, bar_len * 0.5), t0)
        elif bass_style == "rootfifth":
            for b in range(0, meter, 2):
                add(get(pitch(c + (4 if b else 0), -2), beat * 1.8, "triangle", 0.24, beat * 0.9), t0 + b * beat)
        elif bass_style == "walk":
            for b in range(meter):
                add(get(pitch((c, c + 2, c + 4, c + 5)[b], -2), beat * 1.1, "triangle", 0.22, beat * 0.6), t0 + b * beat)
        elif bass_style == "pedal":
            for b in range(meter):
                add(get(pitch(0, -2), beat * 1.1, "sine", 0.26, beat * 0.5), t0 + b * beat)
        else:  # octave eighths
            for k in range(eighths):
                add(get(pitch(c, -2 + k % 2), beat * 0.56, "square", 0.09, beat * 0.25), t0 + k * beat / 2)
        # accompaniment
        if comp == "arp":
            order = (0, 1, 2, 3, 2, 1, 0, 1)
            for k in range(eighths):
                d = (triad + [c + 7])[order[k % 8]]
                add(get(pitch(d, -1), beat * 0.9, "sine", 0.06, beat * 0.35), t0 + k * beat / 2)
        elif comp == "stab":
            for b in range(1, meter, 2):
                for d in triad:
                    add(get(pitch(d, -1), beat * 0.4, "square", 0.035, beat * 0.15), t0 + b * beat)
        elif comp == "offbeat":
            for b in range(meter):
                for d in triad:
                    add(get(pitch(d, 0), beat * 0.25, "saw", 0.03, beat * 0.1), t0 + b * beat + beat / 2)
        else:  # pad: the chord held through the bar, swelling in
            for d in triad:
                add(get(pitch(d, -1), bar_len, "triangle", 0.05, bar_len * 0.6, attack=bar_len * 0.3), t0)
        # melody: the motif on the chord, varied per section
        for k in range(eighths):
            if (rests[k] and section != 2) or (section == 2 and k % 3 == 2):
                continue
            step = motif[k] + (1 if section == 1 and k == eighths - 1 else 0) + (2 if section == 2 else 0)
            if section == 3 and bar % 8 == 7:
                step = (0, 2, 4)[k % 3]
            length = beat / 2 * lengths[k]
            add(get(pitch(c + step, 1 if section == 2 else 0), length, wave_, level_, beat * decay, attack),
                t0 + k * beat / 2)
        # cymbals and shimmer
        if drums and bar % 8 == 0 and section:
            add(crash, t0)
        if drums and section == 2:
            for b in range(meter):
                add(open_hat, t0 + b * beat + beat / 2)
        if not drums and section:
            for k in range(eighths):
                add(shaker, t0 + k * beat / 2 + (beat / 4 if k % 2 else 0))
            if mode == "minor" and bar % 2 == 0:
                add(chimes[(bar // 2) % len(chimes)], t0 + beat * rng.choice((0, 1, 2)))
        # drums
        if drums:
            ks, ss, hs = DRUMS[drums]

            for step in range(int(meter * 4)):
                at = t0 + step * beat / 4
                if step < len(ks):
                    if ks[step] == "x":
                        add(kick, at)
                    if ss[step] == "x" and not (section == 2 and bar % 2):
                        add(snare, at)
                    if hs[step] == "x":
                        add(jingle if drums == "sleigh" else hat, at)

    # The sections' levels, ramped over a beat at each section's start (round the loop point too).
    points = [(s * 8 * bar_len + d, SECTION_GAIN[s]) for s in range(4) for d in (beat / 2, 8 * bar_len - beat / 2)]
    gain = np.interp(_times(total), [p[0] for p in points], [p[1] for p in points], period=BARS * bar_len)
    return out * gain


def loudness(data):
    """RMS of the loudest 100 ms (in steps of 25 ms), as a fraction of full scale."""
    data = np.asarray(data, dtype=float)
    step = int(0.025 * RATE)
    count = max(1, -(-len(data) // step))
    chunks = np.zeros(count * step)
    chunks[:len(data)] = data * data
    chunks = chunks.reshape(count, step).sum(axis=1)
    best = 0.0
    for k in range(max(1, count - 3)):
        best = max(best, chunks[k:k + 4].sum() / (min(len(data), (k + 4) * step) - k * step))
    return math.sqrt(best)


def level(data, name):
    """Brings an effect to its role's loudness; a peak that would then clip is rounded off instead."""
    data = np.asarray(data, dtype=float)
    target = 10 ** (ROLE_DB[role(name)] / 20)
    gain = target / max(1e-9, loudness(data))
    peak = np.abs(data).max() * gain
    if peak <= PEAK:
        return data * gain
    for _ in range(6):  # rounding the peaks off takes loudness away: raise the gain until it is back
        shaped = PEAK * np.tanh(data * gain / PEAK)
        gain *= target / max(1e-9, loudness(shaped))
    return PEAK * np.tanh(data * gain / PEAK)


def level_music(data):
    """Brings a loop to the music's loudness (RMS over the whole loop), so menu and level tracks sit at one level
    under the effects; a peak that would pass MUSIC_PEAK is rounded off."""
    data = np.asarray(data, dtype=float)
    target = 10 ** (MUSIC_DB / 20)
    gain = target / max(1e-9, float(np.sqrt(np.mean(data * data))))
    for _ in range(6):
        shaped = MUSIC_PEAK * np.tanh(data * gain / MUSIC_PEAK)
        gain *= target / max(1e-9, float(np.sqrt(np.mean(shaped * shaped))))
    return MUSIC_PEAK * np.tanh(data * gain / MUSIC_PEAK)


def write(name, out):
    global RATE
    rng = random.Random(zlib.crc32(name.encode()))
    RATE = MUSIC_RATE if name.startswith("music:") else EFFECT_RATE
    if name.startswith("music:"):
        name = name[6:]
        data = np.asarray(music(name, rng))
        path = os.path.join(out, "sounds", name + ".wav")
        data, gain = level_music(data), 1.0
    else:
        data = level(recipe(name, rng), name)
        path = os.path.join(out, "sounds", "sfx", name + ".wav")
        gain = 1.0
    pcm = np.round(data * gain * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
