"""Synthesised sound effects (mono) and music loops (stereo), 16-bit WAV at 44100 Hz, the rate the game plays
at, so bells, sparkles and hiss keep their top: the effects' sleigh bells and sparkles, and the loops' hats,
shakers and sleigh bells, which reach 14 kHz."""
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
MUSIC_DB = -22.0  # the cut-scenes' jingles' RMS, in dBFS, with the menus' music (MUSIC_ROLE_DB)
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
         "mixolydian": [0, 2, 4, 5, 7, 9, 10], "harmonic": [0, 2, 3, 5, 7, 8, 11], "lydian": [0, 2, 4, 6, 7, 9, 11]}
PROGRESSIONS = {  # eight bars of chords, as scale degrees (0 = the key's own chord)
    "waltz": [0, 3, 4, 0, 5, 3, 1, 4], "pop": [0, 4, 5, 3, 0, 4, 5, 3], "rock": [0, 6, 3, 0, 0, 6, 3, 4],
    "modal": [0, 3, 0, 4, 5, 3, 6, 4], "fifties": [0, 5, 3, 4, 0, 5, 3, 4], "axis": [5, 3, 0, 4, 5, 3, 0, 4],
    "lullaby": [0, 1, 4, 0, 3, 0, 4, 0], "carol": [0, 3, 0, 4, 0, 3, 4, 0], "spooky": [0, 5, 3, 4, 0, 1, 4, 4],
    "dreamy": [0, 2, 3, 1, 0, 2, 3, 4], "drive": [0, 5, 2, 6, 0, 5, 2, 6],
}
# A second half for the progressions whose halves repeat, so an 8-bar section does not turn round twice.
TURNAROUNDS = {"pop": [1, 4, 3, 4], "fifties": [1, 4, 5, 4], "axis": [1, 3, 6, 4], "drive": [3, 5, 6, 4]}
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
# The voices: harmonic amplitudes (1 = the fundamental; a list of (ratio, amplitude) for bells), how fast the
# upper harmonics fade against the fundamental (per second, per harmonic), attack, decay (s), sustain level,
# vibrato depth, breath noise, level.
INSTRUMENTS = {
    "flute": ([1, 0.45, 0.2, 0.1, 0.05, 0.03], 0.0, 0.05, 0.6, 0.55, 0.006, 0.05, 0.16),
    "clarinet": ([1, 0.05, 0.55, 0.04, 0.35, 0.03, 0.22, 0.02, 0.14, 0.0, 0.08], 0.0, 0.03, 0.5, 0.6, 0.004, 0.02,
                 0.14),
    "chip": ([1, 0, 1 / 3, 0, 1 / 5, 0, 1 / 7, 0, 1 / 9, 0, 1 / 11, 0, 1 / 13, 0, 1 / 15], 0.0, 0.004, 0.2, 0.45, 0.0,
             0.0, 0.1),
    "brass": ([1 / k ** 0.8 for k in range(1, 25)], 1.0, 0.03, 0.4, 0.6, 0.004, 0.01, 0.1),
    "whistle": ([1, 0.12, 0.04], 0.0, 0.02, 0.4, 0.5, 0.012, 0.04, 0.17),
    "harp": ([1, 0.6, 0.35, 0.25, 0.15, 0.1, 0.07, 0.05], 4.0, 0.002, 0.6, 0.0, 0.0, 0.0, 0.13),
    "pluck": ([1 / k ** 1.1 for k in range(1, 21)], 9.0, 0.002, 0.35, 0.0, 0.0, 0.0, 0.12),
    "epiano": ([1, 0.35, 0.12, 0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.06], 6.0, 0.003, 0.7, 0.1, 0.0, 0.0, 0.11),
    "organ": ([1, 0.7, 0.5, 0.35, 0, 0.25, 0, 0.2, 0, 0, 0, 0.1], 0.0, 0.015, 1.0, 0.85, 0.0, 0.0, 0.07),
    "strings": ([1 / k ** 0.9 for k in range(1, 15)], 0.3, 0.25, 1.5, 0.8, 0.005, 0.0, 0.07),
    "reed": ([1, 0.8, 0.6, 0.5, 0.35, 0.3, 0.2, 0.15, 0.1, 0.08], 0.0, 0.03, 0.6, 0.7, 0.003, 0.0, 0.1),
    "bell": ([(1, 1.0), (2.0, 0.3), (2.76, 0.4), (5.4, 0.15), (8.93, 0.06)], 2.0, 0.002, 0.9, 0.0, 0.0, 0.0, 0.13),
    "glock": ([(1, 1.0), (2.76, 0.25), (5.4, 0.1)], 3.0, 0.001, 0.45, 0.0, 0.0, 0.0, 0.07),
    "marimba": ([(1, 1.0), (3.9, 0.25), (9.2, 0.06)], 6.0, 0.002, 0.3, 0.0, 0.0, 0.0, 0.14),
    "celesta": ([(1, 1.0), (2.0, 0.2), (3.0, 0.12), (4.1, 0.08), (6.9, 0.03)], 3.0, 0.002, 0.7, 0.0, 0.0, 0.0, 0.12),
    "bass": ([1, 0.6, 0.4, 0.25, 0.15, 0.1, 0.06], 3.0, 0.005, 0.5, 0.35, 0.0, 0.0, 0.17),
    "synthbass": ([1, 0.55, 0.4, 0.3, 0.25, 0.2, 0.17, 0.14, 0.12, 0.1], 4.0, 0.004, 0.3, 0.3, 0.0, 0.0, 0.14),
}
# Per track: tempo, beats per bar, key (semitones from middle C), mode, chords, lead, bass style, accompaniment,
# drums, then the answering voice (which takes the bridge's tune), the accompaniment's voice, the bass voice, the
# glints over the bridge and last section, and the room (reverb seconds, its share). Menus are slow and in
# three (or without a kit); level music drives.
TRACKS = {
    "menu_music": (96, 3, 0, "major", "waltz", "flute", "root", "arp", None, "clarinet", "harp", "bass", "glock",
                   (1.8, 0.3)),
    "game_music": (120, 4, 2, "major", "pop", "chip", "rootfifth", "stab", "rock", "pluck", "epiano", "synthbass",
                   "glock", (1.0, 0.18)),
    "game_music2": (134, 4, 5, "mixolydian", "rock", "brass", "walk", "offbeat", "shuffle", "reed", "organ", "bass",
                    None, (0.9, 0.16)),
    "game_music3": (108, 4, -3, "dorian", "modal", "whistle", "pedal", "pad", "halftime", "marimba", "strings",
                    "bass", "celesta", (1.6, 0.25)),
    "game_music4": (146, 4, 7, "major", "fifties", "whistle", "octave", "arp", "drive", "chip", "pluck", "synthbass",
                    "glock", (0.8, 0.15)),
    "game_music_remake": (124, 4, -2, "mixolydian", "axis", "chip", "octave", "stab", "disco", "brass", "epiano",
                          "synthbass", "glock", (1.1, 0.2)),
    "menu_music_xmas": (84, 3, 3, "major", "lullaby", "bell", "root", "arp", "shaker", "flute", "celesta", "bass",
                        "glock", (2.2, 0.3)),
    "game_music_xmas": (116, 4, -4, "major", "carol", "bell", "walk", "stab", "sleigh", "reed", "organ", "bass",
                        "celesta", (1.4, 0.22)),
    "menu_music_halloween": (78, 3, 1, "harmonic", "spooky", "organ", "walk", "pad", None, "celesta", "strings",
                             "bass", "glock", (2.6, 0.35)),
    "menu_music_vtl": (100, 4, 4, "lydian", "dreamy", "flute", "root", "pad", "soft", "epiano", "strings", "bass",
                       "celesta", (2.0, 0.3)),
    "game_music_vtl": (130, 4, -1, "minor", "drive", "brass", "octave", "offbeat", "rock", "clarinet", "pluck",
                       "synthbass", None, (0.9, 0.16)),
}
BARS = 32  # four 8-bar sections: A A' B A''
# The sections' levels: the loop opens quietly, builds through A' to the bridge, its loudest part, and settles in
# A'' (the content check wants at least 3 dB between the quietest and the loudest 2 s of a loop).
SECTION_GAIN = (0.55, 0.8, 1.0, 0.75)
# Where each voice stands, from -1 (left) to 1 (right).
PAN = {"lead": -0.15, "answer": 0.5, "comp": -0.6, "bass": 0.0, "glint": 0.65, "kick": 0.0, "snare": 0.1,
       "hat": 0.6, "shaker": -0.6, "crash": -0.35}
# Loudness by role, the RMS over the whole loop in dBFS: the menus sit under the player's reading, the levels'
# music carries a little more under the effects, the seasonal tracks (which stand in for both) between them.
MUSIC_ROLE_DB = {"menu": -22.0, "game": -20.5, "seasonal": -21.5}
SEASONAL = {"menu_music_xmas", "game_music_xmas", "menu_music_halloween"}
# Tunes per bar, as (start, length) in eighths: the motifs' rhythms for bars of four and of three beats.
RHYTHMS = {
    4: [[(0, 2), (2, 1), (3, 1), (4, 3)], [(0, 1), (1, 1), (2, 2), (4, 2), (6, 2)], [(0, 3), (3, 1), (4, 2), (6, 1)],
        [(0, 2), (2, 2), (4, 4)], [(1, 1), (2, 1), (3, 1), (4, 2), (6, 2)], [(0, 1), (1, 1), (2, 1), (3, 1), (4, 4)],
        [(0, 2), (3, 1), (4, 1), (5, 1), (6, 2)]],
    3: [[(0, 2), (2, 2), (4, 2)], [(0, 3), (3, 1), (4, 2)], [(0, 4), (4, 1), (5, 1)], [(0, 1), (1, 1), (2, 2), (4, 2)],
        [(0, 2), (2, 1), (3, 1), (4, 2)]],
}


def music_role(name):
    """The loudness role of a music loop: seasonal, menu or game."""
    if name in SEASONAL:
        return "seasonal"
    return "menu" if name.startswith("menu") else "game"


def _instrument_note(inst, f, dur):
    """One note of a voice: its harmonics (the upper ones fading sooner), an attack, a decay to the sustain
    level, a slow vibrato and a little breath; it ends with a release to zero."""
    partials, damp, attack, decay, sustain, vib, breath, _level = INSTRUMENTS[inst]
    n = _n(dur)
    t = _times(n)
    if vib:
        wobble = 1 + vib * np.sin(2 * np.pi * 5.2 * t) * np.minimum(1.0, t / 0.3)
        phase = 2 * np.pi * f * np.cumsum(wobble) / RATE
    else:
        phase = 2 * np.pi * f * t
    pairs = partials if isinstance(partials[0], tuple) else [(k + 1, a) for k, a in enumerate(partials)]
    out = np.zeros(n)
    for ratio, a in pairs:
        if a == 0 or f * ratio > 12000:
            continue
        fade = np.exp(-t * damp * (ratio - 1)) if damp else 1.0
        out += a * fade * np.sin(ratio * phase)
    out /= sum(a for _r, a in pairs)
    if breath:
        out += breath * band(np.random.default_rng(int(f * 10)).uniform(-1, 1, n), 2000, 9000) * 2
    env = np.minimum(1.0, t / attack) * (sustain + (1 - sustain) * np.exp(-t / decay))
    return _release(out * env, min(0.06, dur / 3))


class _Voice:
    """One voice's own track, rendered round the loop: notes added past the end sound over the start."""

    def __init__(self, total, inst=None):
        self.out = np.zeros(total)
        self.inst = inst
        self.cache = {}

    def add(self, part, t):
        idx = (int(t * RATE) + np.arange(len(part))) % len(self.out)
        if len(part) > len(self.out):  # longer than the loop: it overlaps itself
            np.add.at(self.out, idx, part)
        else:
            self.out[idx] += part

    def play(self, f, dur, t, amp=1.0):
        """A note of this voice's instrument at `t` s; notes of one pitch and length are rendered once."""
        key = (round(f, 2), round(dur, 4))
        if key not in self.cache:
            self.cache[key] = _instrument_note(self.inst, f, dur) * INSTRUMENTS[self.inst][7]
        self.add(self.cache[key] * amp, t)


def _pan(x, p):
    a = (p + 1) * np.pi / 4
    return np.stack([x * np.cos(a), x * np.sin(a)], axis=1)


def _motif(rng, meter):
    """A bar of tune: a rhythm and, per note, a step from the chord's root (chord tones on the strong notes)."""
    rhythm = rng.choice(RHYTHMS[meter])
    steps, s = [], rng.choice((0, 2, 4))
    for k, (start, _length) in enumerate(rhythm):
        if k:
            s += rng.choice((-1, 1, 1, 2, -2)) if start % 2 else rng.choice((-2, 2, -1, 1, 3))
            s = max(-2, min(7, s))
            if start % 4 == 0:  # on the beat: the nearest chord tone
                s = min((0, 2, 4, 7, -3), key=lambda c: abs(c - s))
        steps.append(s)
    return [(start, length, step) for (start, length), step in zip(rhythm, steps)]


def _vary(motif, rng, how):
    """A motif told again: moved up a step, with a passing note in its longest note, or with its end turned."""
    if how == "up":
        return [(a, b, s + 1) for a, b, s in motif]
    if how == "fill":
        longest = max(range(len(motif)), key=lambda k: motif[k][1])
        a, b, s = motif[longest]
        if b >= 2:
            return motif[:longest] + [(a, b // 2, s), (a + b // 2, b - b // 2, s + rng.choice((-1, 1)))] + \
                motif[longest + 1:]
        return motif
    if how == "turn":
        return motif[:-1] + [(motif[-1][0], motif[-1][1], motif[-1][2] + rng.choice((-2, 2, 3)))]
    return motif


def _section_tune(rng, meter):
    """Eight bars of tune from two motifs: a call and its answer, the call moved, the answer varied, the call
    again with a new end, the answer moved, a new figure and the cadence on a held chord tone."""
    a, b, c = _motif(rng, meter), _motif(rng, meter), _motif(rng, meter)
    eighths = meter * 2
    cadence = [(0, eighths - 2, rng.choice((0, 2))), (eighths - 2, 2, 4)]
    return [a, b, _vary(a, rng, "up"), _vary(b, rng, "fill"), _vary(a, rng, "turn"), _vary(b, rng, "up"), c, cadence]


def music(name, rng):
    """A stereo loop of 32 bars with sections A A' B A'' over the track's chords. The tune develops: each
    section's eight bars are a call, its answer and their variations; A' ornaments A and adds the answering
    voice's line under it; the bridge has a tune of its own, up high in the answering voice; A'' brings A back an
    octave up with the voices in thirds and glints over it. Bass, accompaniment and a kit that changes by
    section sit under it, each voice at its own place, in a shared room with an echo on the tune. Everything
    is rendered round: whatever rings past the last bar sounds over the first, so the loop point is seamless."""
    (bpm, meter, root, mode, chords_name, lead, bass_style, comp, drums, answer, comp_inst, bass_inst, glint,
     room) = TRACKS[name]
    scale = MODES[mode]
    beat = 60.0 / bpm
    bar_len = meter * beat
    eighth = beat / 2
    total = _n(BARS * bar_len)
    nprng = np.random.default_rng(rng.getrandbits(32))

    def pitch(degree, octave=0):
        return note(root + scale[degree % 7] + 12 * (degree // 7 + octave))

    verse = PROGRESSIONS[chords_name]
    if chords_name in TURNAROUNDS:
        verse = verse[:4] + TURNAROUNDS[chords_name]
    # A' borrows the relative chord twice, the bridge moves the verse to the fourth and turns back on the fifth,
    # and A'' takes its own way home, so the harmony repeats at no lag whole.
    varied = [(c + 5) % 7 if k in (2, 5) else c for k, c in enumerate(verse)]
    bridge = [(c + 3) % 7 for c in verse[:6]] + [1, 4]
    home = verse[:5] + [5, 1, 4]
    chords = verse + varied + bridge + home
    tune_a, tune_b = _section_tune(rng, meter), _section_tune(rng, meter)
    ornate = [_vary(m, rng, "fill") for m in tune_a]
    voices = {k: _Voice(total, inst) for k, inst in (("lead", lead), ("answer", answer), ("comp", comp_inst),
                                                    ("bass", bass_inst), ("glint", glint or "glock"))}
    hits = {k: _Voice(total) for k in ("kick", "snare", "hat", "shaker", "crash")}

    def noise_hit(dur, lo, hi, amp, decay):
        t = _times(_n(dur))
        v = band(nprng.uniform(-1, 1, len(t)), lo, hi)
        v /= max(1e-9, np.sqrt(np.mean(v * v))) * 3
        return _release(v * amp * np.minimum(1.0, t / 0.001) * np.exp(-t / decay))

    kt = _times(_n(0.22))
    kick = _release(0.42 * np.sin(2 * np.pi * (55 * kt + 60 * 0.03 * (1 - np.exp(-kt / 0.03)))) * np.exp(-kt / 0.08)
                    + noise_hit(0.22, 1500, 8000, 0.07, 0.004)[:len(kt)])
    snare = mix(noise_hit(0.16, 1200, 9000, 0.26, 0.045), tone(200, 170, 0.1, "sine", 0.14))
    hat = noise_hit(0.05, 6500, 15000, 0.22, 0.016)
    open_hat = noise_hit(0.25, 6000, 15000, 0.15, 0.09)
    jingle = mix(*[noise_hit(0.1, 5000, 14000, 0.11, 0.035) for _ in range(3)], at=[0, 0.012, 0.027])
    shaker = noise_hit(0.08, 5000, 12000, 0.13, 0.025)
    crash = noise_hit(1.8, 4500, 15000, 0.2, 0.5)
    tom = [mix(tone(f, f * 0.8, 0.2, "sine", 0.3, 0.001, 0.08), noise_hit(0.05, 800, 4000, 0.05, 0.01))
           for f in (180, 140, 110)]

    prev_guide = 2
    for bar, c in enumerate(chords):
        t0 = bar * bar_len
        section, inner = bar // 8, bar % 8
        thin = section == 0 or bar == BARS - 1  # A's light kit, which A'' closes on: the loop point keeps its level
        triad = [c, c + 2, c + 4]
        # bass: the track's own style, busier from A' on
        if bass_style == "root" and section == 0:
            voices["bass"].play(pitch(c, -2), bar_len * 0.95, t0)
        elif bass_style in ("root", "rootfifth"):
            for b in range(0, meter, 2 if meter == 4 else 1):
                d = c + (4 if b % 2 or (meter == 3 and b) else 0)
                voices["bass"].play(pitch(d, -2), beat * 1.7, t0 + b * beat)
        elif bass_style == "walk":
            for b in range(meter):
                voices["bass"].play(pitch((c, c + 2, c + 4, c + 5)[b], -2), beat * 0.95, t0 + b * beat)
        elif bass_style == "pedal":
            for b in range(meter):
                voices["bass"].play(pitch(0 if section != 2 else c, -2), beat * 0.9, t0 + b * beat)
        else:  # octave eighths
            for k in range(meter * 2):
                voices["bass"].play(pitch(c, -2 + k % 2), eighth * 0.9, t0 + k * eighth, 0.55)
        # accompaniment
        if comp == "arp":
            order = (0, 1, 2, 3, 2, 1, 0, 1)
            for k in range(meter * 2):
                voices["comp"].play(pitch((triad + [c + 7])[order[(k + section) % 8]], 0), eighth * 2.5,
                                    t0 + k * eighth, 0.8)
        elif comp == "stab":
            for b in range(1, meter, 2):
                for d in triad:
                    voices["comp"].play(pitch(d, 0), beat * 0.45, t0 + b * beat, 0.55)
            if section == 2:  # the bridge pushes: a stab on the last eighth too
                for d in triad:
                    voices["comp"].play(pitch(d, 0), eighth * 0.8, t0 + bar_len - eighth, 0.4)
        elif comp == "offbeat":
            for b in range(meter):
                for d in triad:
                    voices["comp"].play(pitch(d, 0), beat * 0.3, t0 + b * beat + eighth, 0.45)
        else:  # pad: the chord held through the bar
            for d in triad:
                voices["comp"].play(pitch(d, -1), bar_len * 1.02, t0, 0.55)
        # the tune
        if section == 2:
            motif, voice, octave = tune_b[inner], "answer", 2
        else:
            motif = (tune_a, ornate, None, tune_a)[section][inner]
            voice, octave = "lead", 2 if section == 3 else 1
        for start, length, step in motif:
            voices[voice].play(pitch(c + step, octave), length * eighth * 1.05, t0 + start * eighth)
            if section == 3:  # the answering voice a third under the tune
                voices["answer"].play(pitch(c + step - 2, octave - 1), length * eighth * 1.05, t0 + start * eighth,
                                      0.5)
        if section == 1:  # A': a line of held chord tones moving by the nearest step
            for half in range(2 if meter == 4 else 1):
                guide = min([c + i + 7 * o for i in (0, 2, 4) for o in (-1, 0, 1)], key=lambda d: abs(d - prev_guide))
                prev_guide = guide
                length = bar_len / (2 if meter == 4 else 1)
                voices["answer"].play(pitch(guide, 0), length * 1.02, t0 + half * length, 0.55)
        # glints: the chord broken high in sixteenths over the last beat or two (not into the loop point)
        if glint and section >= 2 and bar != BARS - 1:
            for k in range(4 if section == 2 else 8):
                voices["glint"].play(pitch((triad + [c + 7])[k % 4], 2), beat * 0.6,
                                     t0 + bar_len - (1 if section == 2 else 2) * beat + k * beat / 4)
        # kit: sparse in A, whole from A', the bridge with open hats and a tom fill into A''
        if drums:
            ks, ss, hs = DRUMS[drums]
            for step in range(min(meter * 4, len(ks))):
                at = t0 + step * beat / 4
                if ks[step] == "x" and (not thin or step % 8 == 0):
                    hits["kick"].add(kick, at)
                if ss[step] == "x" and not thin:
                    hits["snare"].add(snare, at)
                if hs[step] == "x" and (not thin or step % 2 == 0):
                    hits["hat"].add(jingle if drums == "sleigh" else hat, at)
            if section == 2:
                for b in range(meter):
                    hits["hat"].add(open_hat, t0 + b * beat + eighth)
            if inner == 0 and section:
                hits["crash"].add(crash, t0)
            if inner == 7 and section in (1, 2):
                for k in range(3):
                    hits["snare"].add(tom[k], t0 + bar_len - beat + k * beat / 3)
        else:  # without a kit, a shaker: on the beats in A, in eighths from A' on
            for k in range(meter * 2):
                if not thin or k % 2 == 0:
                    hits["shaker"].add(shaker, t0 + k * eighth + (beat / 4 if k % 2 else 0))

    # Section levels, ramped over a beat at each section's start; A'' eases over its last two bars down to the
    # level A starts at, so the loop point brings no jump in level.
    points = [(s * 8 * bar_len + d, SECTION_GAIN[s]) for s in range(4) for d in (beat / 2, 8 * bar_len - beat / 2)]
    points[-1] = (BARS * bar_len - 2 * bar_len, SECTION_GAIN[3])
    gain = np.interp(_times(total), [p[0] for p in points], [p[1] for p in points], period=BARS * bar_len)
    out = np.zeros((total, 2))
    for key, v in list(voices.items()) + list(hits.items()):
        v.out *= gain
        out += _pan(v.out, PAN[key])
    # an echo on the tune, left and right in turn, a dotted eighth apart
    delay = int(1.5 * eighth * RATE)
    lead = voices["lead"].out + voices["answer"].out
    for k, (side, amp) in enumerate(((1, 0.28), (0, 0.18), (1, 0.1))):
        out[:, side] += amp * np.roll(lead, delay * (k + 1))
    # the room: decaying noise, a different one per side, convolved round the loop
    seconds, share = room
    send = sum(v.out for v in voices.values()) + 0.4 * (hits["snare"].out + hits["hat"].out)
    m = 1 << int(math.ceil(math.log2(total + _n(seconds))))  # a fast length; the tail past the loop is folded
    spectrum = np.fft.rfft(send, m)
    tail = _times(_n(seconds))
    for side in (0, 1):
        ir = band(nprng.uniform(-1, 1, len(tail)), 150, 8000) * np.exp(-tail * 6.9 / seconds)
        ir[:int(0.012 * RATE)] = 0  # the room's first reflections come a little after the note
        ir /= np.sqrt(np.sum(ir * ir))
        wet = np.fft.irfft(spectrum * np.fft.rfft(ir, m), m)
        wet[:m - total] += wet[total:]
        out[:, side] += share * wet[:total]
    return out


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


def level_music(data, db=MUSIC_DB):
    """Brings a loop (mono, or stereo as frames of two) to a loudness (RMS over the whole loop and both sides): its
    role's for a music loop, the cut-scenes' jingles at MUSIC_DB; a peak that would pass MUSIC_PEAK is rounded
    off."""
    data = np.asarray(data, dtype=float)
    target = 10 ** (db / 20)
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
        data = level_music(music(name, rng), MUSIC_ROLE_DB[music_role(name)])
        path = os.path.join(out, "sounds", name + ".wav")
        gain = 1.0
    else:
        data = level(recipe(name, rng), name)
        path = os.path.join(out, "sounds", "sfx", name + ".wav")
        gain = 1.0
    pcm = np.round(data * gain * 32767).astype("<i2")  # a stereo loop's frames interleave left and right
    with wave.open(path, "wb") as w:
        w.setnchannels(2 if data.ndim == 2 else 1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
