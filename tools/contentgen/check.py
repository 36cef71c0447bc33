#!/usr/bin/env python3
"""Self-check of a built content folder: atlases, images, sounds, fonts, texts, packs, levels, animations."""
import hashlib
import json
import math
import os
import re
import sys
import wave
from array import array
import xml.etree.ElementTree as ET
from itertools import combinations

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fontcover  # noqa: E402
from names import BACKGROUNDS, FONT_FILES, IMAGE_MIN_QUADS, LANGUAGES, MUSIC, SOUNDS  # noqa: E402
from sounds import (EFFECT_RATE, MUSIC_DB, MUSIC_RATE, MUSIC_ROLE_DB, ROLE_DB, TRACKS, music_role,  # noqa: E402
                    role)
from PIL import ImageFont  # noqa: E402

# Loudness of an effect (the RMS of its loudest 100 ms) may stray this far from its role's level.
LOUDNESS_TOLERANCE_DB = 1.5
MUSIC_MIN_SECONDS = 40.0  # a loop short enough to be recognised as one gets tiring within a level
MUSIC_LOUDNESS_TOLERANCE_DB = 1.0  # every loop's RMS from its role's level (menus, levels, seasonal)
SILENCE_RUN_MS = 5.0  # no run of digital silence this long inside a music loop (a gap the ear hears as a drop-out)
MUSIC_DIP_DB = 20.0  # no half second of a loop, its loop point included, this far below the track's average
# Two effects are one sound told twice when their loudness over time and their spectra (over four quarters of
# the sound, allowing for a transposition) both correlate this well.
NEAR_DUPLICATE = (0.95, 0.85)
MUSIC_MIN_RANGE_DB = 3.0  # a loop's loudest 2 s at least this far above its quietest: sections that differ
MUSIC_MIN_BRIGHT_DB = -19.0  # a loop's share of energy above 4 kHz (cymbals, shakers, harmonics): not dull
MUSIC_MIN_CENTROID_HZ = 600.0  # the loop's spectral centroid: a tune up front, not a murmur of bass and pads
# Left and right of a loop correlate at most this well (two copies of one channel are not stereo) and at least
# this well (a loop that cancels itself played on one speaker is too wide).
MUSIC_STEREO_CORRELATION = (0.3, 0.98)
# The chroma of a loop's frames against the frames a lag later, at every lag from 2 s to 25 s, alike at most
# this much on average: a loop that repeats one phrase or holds a drone matches itself at some lag.
MUSIC_MAX_SELF_SIMILARITY = 0.83
MUSIC_MAX_JOIN_DB = 3.0  # the first bar against the last: the loop point brings no jump in level
TRACKS_ALIKE = 0.6  # the highest correlation of two tracks' onset patterns over their loop

# Keys the code looks up; English must have them all.
UI_KEYS = [
    "STARTUP_LEGAL_DISCLAIMER", "LOADING", "PLAY", "OPTIONS", "QUIT_BUTTON", "QUIT", "FACEBOOK_BUTTON", "DRAG_TO_CUT",
    "CLICK_TO_CUT", "LANGUAGE", "RESET", "CREDITS", "RESET_TEXT", "YES", "NO", "ABOUT_FANWORK_MAIN",
    "ABOUT_FANWORK_PROJECT_WEBSITE", "ABOUT_FANWORK_PROJECT_NOTE", "ABOUT_FANWORK_QVRH_WEBSITE", "ABOUT_FANWORK_LEAD",
    "ABOUT_FANWORK_TEAM", "ABOUT_FANWORK_MEMBERS", "ABOUT_TEXT", "ABOUT_SPECIAL_THANKS", "TOTAL_STARS", "UNLOCK_HINT",
    "BOX_SOON_LABEL", "CANT_UNLOCK_TEXT1", "CANT_UNLOCK_TEXT2", "CANT_UNLOCK_TEXT3", "OK", "GAME_FINISHED_TEXT",
    "GAME_FINISHED_THANKS", "UPDATE_AVAILABLE_TITLE", "UPDATE_AVAILABLE_TEXT", "UPDATE_AVAILABLE_DOWNLOAD_BUTTON",
    "UPDATE_AVAILABLE_LATER_BUTTON", "PRERELEASE_TITLE", "PRERELEASE_TEXT", "CANDIES_BTN", "ROPE_SKINS_BTN",
    "MIMBO_BTN", "TRACES_BTN", "CONTINUE", "SKIP_LEVEL", "LEVEL_SELECT", "MAIN_MENU", "BEST_SCORE",
    "LEVEL_CLEARED1", "LEVEL_CLEARED2", "LEVEL_CLEARED3", "LEVEL_CLEARED4", "STAR_BONUS", "TIME", "FINAL_SCORE",
    "REPLAY", "NEXT", "MENU", "LEVEL",
]
PLACEHOLDERS = {"ABOUT_FANWORK_MAIN": ["%versionNo%"], "ABOUT_TEXT": ["%versionNo%"], "UNLOCK_HINT": ["%d"],
                "UPDATE_AVAILABLE_TEXT": ["%currentVersion%", "%latestVersion%"]}
LEVEL_ELEMENTS = {
    "map", "gameDesign", "candy", "candyL", "candyR", "grab", "star", "target", "bubble", "bouncer1", "bouncer2",
    "ghost", "lantern", "gravitySwitch", "sock", "conveyorBelt", "transporter", "ants", "mouse", "gap", "hand",
    "rocket", "load", "axe", "bomb", "spike1", "spike2", "spike3", "spike4", "electro", "pump", "steamTube", "pipe",
    "rotatedCircle", "pauseSwitcher", "lightBulb", "lightbulb", "tutorialText",
} | {f"tutorial{k:02d}" for k in range(1, 12)}


def _json(path, problems):
    try:
        with open(path, encoding="utf-8") as fh:
            return json.load(fh)
    except (OSError, ValueError) as e:
        problems.append(f"{os.path.basename(path)}: {e}")
        return None


def check_atlases(root, problems):
    counts = {}
    for name, need in sorted(IMAGE_MIN_QUADS.items()):
        base = os.path.join(root, "images", name)
        if not os.path.exists(base + ".png"):
            problems.append(f"atlas {name}: PNG missing")
            continue
        data = _json(base + ".json", problems)
        if data is None:
            continue
        frames = data.get("frames") if isinstance(data, dict) else None
        if not isinstance(frames, list) or not frames:
            problems.append(f"atlas {name}: no frame array")
            continue
        counts[name] = len(frames)
        if len(frames) < need:
            problems.append(f"atlas {name}: {len(frames)} quads, the code indexes {need}")
        with Image.open(base + ".png") as im:
            w, h = im.size
        for i, f in enumerate(frames):
            r = f.get("frame", {})
            if f.get("rotated") or "sourceSize" not in f:
                problems.append(f"atlas {name} quad {i}: rotated or without sourceSize")
            if r.get("x", -1) < 0 or r.get("y", -1) < 0 or r["x"] + r["w"] > w or r["y"] + r["h"] > h:
                problems.append(f"atlas {name} quad {i}: outside the {w}x{h} sheet")
    return counts


def check_images(root, problems):
    dims = _json(os.path.join(root, "images", "image_dimensions.json"), problems) or {}
    dims = dims.get("images", {})
    for name in list(IMAGE_MIN_QUADS) + ["backgrounds/" + b for b in BACKGROUNDS]:
        path = os.path.join(root, "images", name + ".png")
        if not os.path.exists(path):
            problems.append(f"image {name}: missing")
            continue
        with Image.open(path) as im:
            if dims.get(name) != {"w": im.width, "h": im.height}:
                problems.append(f"image_dimensions.json: wrong or missing entry for {name}")
    for cursor in ("cursor", "cursor_active"):
        if not os.path.exists(os.path.join(root, "images", cursor + ".png")):
            problems.append(f"images/{cursor}.png missing")


def loudness_db(frames: bytes, rate: int = EFFECT_RATE) -> float:
    """RMS of the loudest 100 ms window of 16-bit mono samples (in steps of 25 ms), in dBFS."""
    samples = array("h", frames)
    step = int(0.025 * rate)
    chunks = [sum(v * v for v in samples[o:o + step]) for o in range(0, len(samples), step)]
    best = max((sum(chunks[k:k + 4]) / (min(len(samples), (k + 4) * step) - k * step)
                for k in range(max(1, len(chunks) - 3))), default=0)
    return 10 * math.log10(max(1.0, best) / 32768 ** 2)


def _read_wav(path, root, problems):
    """The rate, the sample width, the frames and the channels of a WAV file (None, with a problem, if unread)."""
    try:
        with wave.open(path) as w:
            if w.getnframes() == 0:
                problems.append(f"{path}: no samples")
                return None
            return w.getframerate(), w.getsampwidth(), w.readframes(w.getnframes()), w.getnchannels()
    except (OSError, wave.Error, EOFError) as e:
        problems.append(f"{os.path.relpath(path, root)}: {e}")
        return None


def _samples(frames):
    return np.frombuffer(frames, dtype="<i2").astype(float) / 32768


def sound_print(x, rate):
    """What the near-duplicate check compares: the length, the loudness over time (100 points over the sound)
    and the spectrum in 40 bands from 60 Hz to 10 kHz over each quarter of the sound, in dB."""
    hop = max(1, int(0.01 * rate))
    n = max(1, len(x) // hop)
    env = np.sqrt((np.pad(x, (0, n * hop + hop - len(x)))[:n * hop].reshape(n, hop) ** 2).mean(axis=1) + 1e-12)
    env = np.interp(np.linspace(0, n - 1, 100), np.arange(n), env)
    edges = np.geomspace(60, 10000, 41)
    quarters = []
    for q in range(4):
        part = x[q * len(x) // 4:(q + 1) * len(x) // 4]
        size = max(4096, len(part))
        power = np.abs(np.fft.rfft(part, size)) ** 2
        bands = np.searchsorted(np.fft.rfftfreq(size, 1 / rate), edges)
        quarters.append(10 * np.log10(np.add.reduceat(np.append(power, 0), bands)[:40] + 1e-9))
    return len(x) / rate, env, np.array(quarters)


def _corr(a, b):
    a, b = a - a.mean(), b - b.mean()
    d = math.sqrt(float((a * a).sum() * (b * b).sum()))
    return float((a * b).sum()) / d if d > 0 else 1.0


def _spectrum_corr(a, b, shifts=6):
    """The best correlation of two band spectra shifted against each other by up to `shifts` bands (about an
    octave): a transposed copy is still a copy."""
    best = -1.0
    for s in range(-shifts, shifts + 1):
        x, y = (a[:, s:], b[:, :b.shape[1] - s]) if s >= 0 else (a[:, :s], b[:, -s:])
        best = max(best, _corr(x.ravel(), y.ravel()))
    return best


def near_duplicates(prints):
    """Pairs of effects that are one sound told twice: similar length, envelope and spectrum."""
    found = []
    for a, b in combinations(sorted(prints), 2):
        (da, ea, sa), (db, eb, sb) = prints[a], prints[b]
        if max(da, db) > 1.25 * min(da, db):
            continue
        env = _corr(ea, eb)
        if env >= NEAR_DUPLICATE[0]:
            spectrum = _spectrum_corr(sa, sb)
            if spectrum >= NEAR_DUPLICATE[1]:
                found.append((a, b, env, spectrum))
    return found


def check_sounds(root, problems):
    same_file, prints = {}, {}
    for name in SOUNDS:
        wav = _read_wav(os.path.join(root, "sounds", "sfx", name + ".wav"), root, problems)
        if wav is None:
            continue
        digest = hashlib.sha256(wav[2]).hexdigest()
        if digest in same_file:
            problems.append(f"sounds/sfx/{name}.wav is the same sound as {same_file[digest]}.wav")
        same_file.setdefault(digest, name)
        if wav[0] != EFFECT_RATE:
            problems.append(f"sounds/sfx/{name}.wav: {wav[0]} Hz, effects are {EFFECT_RATE} Hz (nothing above half "
                            f"the rate is heard)")
        if wav[1] == 2:
            db, want = loudness_db(wav[2], wav[0]), ROLE_DB[role(name)]
            if abs(db - want) > LOUDNESS_TOLERANCE_DB:
                problems.append(f"sounds/sfx/{name}.wav: loudness {db:.1f} dBFS, its role ({role(name)}) wants "
                                f"{want:.1f}")
            prints[name] = sound_print(_samples(wav[2]), wav[0])
    for a, b, env, spectrum in near_duplicates(prints):
        problems.append(f"sounds/sfx/{a}.wav and {b}.wav are one sound (envelopes correlate {env:.3f}, spectra "
                        f"{spectrum:.3f})")
    check_music(root, problems)
    for name in FONT_FILES:
        if not os.path.exists(os.path.join(root, "fonts", name)):
            problems.append(f"fonts/{name} missing")


def onset_pattern(x, rate):
    """Where a track's notes start, over its whole loop in 4096 steps, whatever its tempo."""
    hop = max(1, int(0.005 * rate))
    n = len(x) // hop
    onset = np.maximum(0.0, np.diff(np.sqrt((x[:n * hop].reshape(n, hop) ** 2).mean(axis=1))))
    return np.interp(np.linspace(0, len(onset) - 1, 4096), np.arange(len(onset)), onset)


def silence_runs(x, rate, shortest_ms=SILENCE_RUN_MS):
    """The lengths in ms of the runs of exact zeros at least `shortest_ms` long in a loop played round (a run over
    the loop point counts once)."""
    zero = np.concatenate([x, x]) == 0
    if zero.all():
        return [len(x) * 1000 / rate]
    start = int(np.argmin(zero))  # begin at a sound so no run is cut in two
    zero = np.concatenate([zero[start:start + len(x)], [False]])
    edges = np.diff(np.concatenate([[0], zero.astype(int)]))
    lengths = (np.where(edges == -1)[0] - np.where(edges == 1)[0]) * 1000 / rate
    return [float(v) for v in lengths if v >= shortest_ms]


def music_loudness_db(x):
    """A loop's RMS over its whole length, in dBFS."""
    return 20 * math.log10(max(1e-9, math.sqrt(float(np.mean(np.asarray(x) ** 2)))))


def loop_dip_db(x, rate):
    """How far the quietest half second of a loop played round (over its loop point too) lies below the
    track's average, in dB."""
    w = int(0.5 * rate)
    round_ = np.concatenate([x, x[:w]])
    energy = np.cumsum(np.concatenate([[0.0], round_ * round_]))
    quietest = math.sqrt(max(1e-18, float((energy[w:] - energy[:-w]).min()) / w))
    return 20 * math.log10(math.sqrt(float(np.mean(x * x))) / quietest)


def check_music(root, problems):
    patterns = {}
    for name in MUSIC:
        if os.path.exists(os.path.join(root, "sounds", name + ".flac")):
            continue
        wav = _read_wav(os.path.join(root, "sounds", name + ".wav"), root, problems)
        if wav is None or wav[1] != 2:
            continue
        rate, _width, frames, channels = wav
        patterns[name] = check_music_loop(name, _samples(frames).reshape(-1, channels), rate, problems)
    for a, b in combinations(sorted(patterns), 2):
        c = _corr(patterns[a], patterns[b])
        if c > TRACKS_ALIKE:
            problems.append(f"sounds/{a}.wav and {b}.wav play one arrangement (onsets correlate {c:.2f})")
    check_track_table(problems)


def check_music_loop(name, frames, rate, problems):
    """One loop (frames of its channels, in -1..1) held to the music's measures; returns its onset pattern, which
    the tracks are compared by."""
    x = frames.mean(axis=1)
    seconds = len(x) / rate
    if rate < MUSIC_RATE:
        problems.append(f"sounds/{name}.wav: {rate} Hz, music is at least {MUSIC_RATE} Hz")
    check_music_stereo(name, frames, rate, problems)
    runs = silence_runs(x, rate)
    if runs:
        problems.append(f"sounds/{name}.wav: {len(runs)} runs of digital silence of {SILENCE_RUN_MS:.0f} ms or "
                        f"more, the longest {max(runs):.0f} ms")
    db, want = music_loudness_db(frames), MUSIC_ROLE_DB[music_role(name)]
    if abs(db - want) > MUSIC_LOUDNESS_TOLERANCE_DB:
        problems.append(f"sounds/{name}.wav: loudness {db:.1f} dBFS, its role ({music_role(name)}) wants "
                        f"{want:.1f}")
    if seconds < MUSIC_MIN_SECONDS:
        problems.append(f"sounds/{name}.wav: a loop of {seconds:.1f} s")
    dip = loop_dip_db(x, rate)
    if dip > MUSIC_DIP_DB:
        problems.append(f"sounds/{name}.wav: half a second of the loop lies {dip:.0f} dB below the track")
    seam = float(np.abs(frames[-1] - frames[0]).max())
    usual = float(np.percentile(np.abs(np.diff(frames, axis=0)), 99.9))
    if seam > max(usual, 1e-3):
        problems.append(f"sounds/{name}.wav: the loop point steps by {seam:.3f}, the music by at most {usual:.3f}")
    join = join_level_db(frames, rate, TRACKS[name][0], TRACKS[name][1])
    if abs(join) > MUSIC_MAX_JOIN_DB:
        problems.append(f"sounds/{name}.wav: the level jumps by {join:+.1f} dB from its last bar to its first")
    spread = window_range_db(x, rate)
    if spread < MUSIC_MIN_RANGE_DB:
        problems.append(f"sounds/{name}.wav: its 2 s windows differ by only {spread:.1f} dB: the loop has no "
                        f"sections (at least {MUSIC_MIN_RANGE_DB:.0f} dB)")
    spectrum = power_spectrum(frames, rate)
    bright = energy_above_db(frames, rate, spectrum=spectrum)
    if bright < MUSIC_MIN_BRIGHT_DB:
        problems.append(f"sounds/{name}.wav: {bright:.1f} dB of its energy above 4 kHz, dull (at least "
                        f"{MUSIC_MIN_BRIGHT_DB:.0f} dB)")
    centroid = spectral_centroid(frames, rate, spectrum)
    if centroid < MUSIC_MIN_CENTROID_HZ:
        problems.append(f"sounds/{name}.wav: its spectral centroid is {centroid:.0f} Hz, dull (at least "
                        f"{MUSIC_MIN_CENTROID_HZ:.0f} Hz)")
    lag, alike = most_self_similar(x, rate)
    if alike > MUSIC_MAX_SELF_SIMILARITY:
        problems.append(f"sounds/{name}.wav: its chroma {lag:.1f} s later is alike at {alike:.2f}: the loop "
                        f"repeats itself (at most {MUSIC_MAX_SELF_SIMILARITY:.2f})")
    return onset_pattern(x, rate)


def check_music_stereo(name, frames, rate, problems):
    """A loop has two channels that differ, yet not so much that one speaker loses the tune."""
    if frames.shape[1] != 2:
        problems.append(f"sounds/{name}.wav: {frames.shape[1]} channel(s), the music is stereo")
        return
    r = stereo_correlation(frames)
    low, high = MUSIC_STEREO_CORRELATION
    if not low <= r <= high:
        problems.append(f"sounds/{name}.wav: left and right correlate {r:.2f} (between {low:.2f} and {high:.2f})")


def stereo_correlation(frames):
    """How alike a loop's left and right are: 1 for one channel twice."""
    if frames.shape[1] < 2:
        return 1.0
    return _corr(frames[:, 0], frames[:, 1])


def spectral_centroid(x, rate, spectrum=None):
    """The power-weighted mean frequency of a sound (mono, or frames of channels summed by power), in Hz."""
    freqs, power = spectrum or power_spectrum(x, rate)
    return float((power * freqs).sum() / max(1e-18, float(power.sum())))


def power_spectrum(x, rate):
    """The frequencies and the power of a sound (mono, or frames of channels summed), over a zero-padded copy of
    a length the FFT takes fast."""
    x = np.asarray(x, dtype=float)
    m = 1 << int(math.ceil(math.log2(max(2, len(x)))))
    power = np.abs(np.fft.rfft(x, m, axis=0)) ** 2
    return np.fft.rfftfreq(m, 1 / rate), power.reshape(len(power), -1).sum(axis=1)


def chroma_frames(x, rate, hop_seconds=0.25, size=8192):
    """The share of each of the twelve pitch classes (50 Hz to 4 kHz) in frames a quarter second apart over a
    loop played round, each frame of unit length."""
    hop = int(hop_seconds * rate)
    count = len(x) // hop
    ring = np.concatenate([x, x[:size]])
    spectra = np.empty((count, size // 2 + 1))
    window = np.hanning(size)
    for start in range(0, count, 64):  # in blocks, so a long loop does not take a gigabyte
        idx = (np.arange(start, min(count, start + 64)) * hop)[:, None] + np.arange(size)[None, :]
        spectra[start:start + len(idx)] = np.abs(np.fft.rfft(ring[idx] * window, axis=1)) ** 2
    freqs = np.fft.rfftfreq(size, 1 / rate)
    keep = (freqs > 50) & (freqs < 4000)
    classes = np.round(12 * np.log2(freqs[keep] / 261.63)).astype(int) % 12
    chroma = np.stack([spectra[:, keep][:, classes == k].sum(axis=1) for k in range(12)], axis=1) ** 0.5
    return chroma / np.maximum(1e-12, np.linalg.norm(chroma, axis=1, keepdims=True))


def self_similarity(chroma, lag):
    """The mean likeness (cosine) of a loop's chroma frames and the frames `lag` frames later, round the loop."""
    return float(np.mean(np.sum(chroma * np.roll(chroma, -lag, axis=0), axis=1)))


def most_self_similar(x, rate, shortest=2.0, longest=25.0, hop_seconds=0.25):
    """The lag (s) at which a loop is most like itself, from `shortest` to `longest`, and how alike it is."""
    chroma = chroma_frames(x, rate, hop_seconds)
    lags = range(int(shortest / hop_seconds), min(len(chroma) // 2, int(longest / hop_seconds)) + 1)
    best = max(lags, key=lambda k: self_similarity(chroma, k))
    return best * hop_seconds, self_similarity(chroma, best)


def join_level_db(frames, rate, bpm, meter):
    """The loop's first bar against its last, RMS in dB: what the ear hears as the level over the loop point."""
    bar = int(round(60.0 / bpm * meter * rate))
    return music_loudness_db(frames[:bar]) - music_loudness_db(frames[-bar:])


def window_range_db(x, rate, seconds=2.0):
    """How far the loudest 2 s of a loop (played round, in steps of a quarter second) lie above its quietest
    2 s, in dB: a loop whose sections differ moves by several dB, a flat one by one or two."""
    w, hop = int(seconds * rate), int(0.25 * rate)
    round_ = np.concatenate([x, x[:w]])
    energy = np.cumsum(np.concatenate([[0.0], round_ * round_]))
    windows = (energy[w:len(x) + w:hop] - energy[:len(x):hop]) / w
    return 10 * math.log10(max(1e-18, float(windows.max())) / max(1e-18, float(windows.min())))


def energy_above_db(x, rate, hz=4000.0, spectrum=None):
    """The share of a sound's energy above `hz`, in dB of the whole (-10: a tenth of it; a dull loop sits far
    below -20)."""
    freqs, power = spectrum or power_spectrum(x, rate)
    return 10 * math.log10(max(1e-18, float(power[freqs >= hz].sum())) / max(1e-18, float(power.sum())))


def movie_audio(path, rate=44100):
    """A cut-scene's sound track decoded by FFmpeg to mono samples in -1..1 (None without FFmpeg)."""
    import shutil
    import subprocess
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        return None
    pcm = subprocess.run([ffmpeg, "-nostdin", "-loglevel", "error", "-i", path, "-vn", "-ac", "1", "-ar", str(rate),
                          "-f", "s16le", "-"], check=True, capture_output=True).stdout
    return _samples(pcm)


CUTSCENE_LOUDNESS_TOLERANCE_DB = 1.5  # the cut-scenes' jingles from the music's level (AAC moves it a little)


def check_cutscene_audio(root, problems):
    """The cut-scenes' jingles sit at the music's loudness (RMS over the jingle), not above the tracks that play
    before and after them."""
    folder = os.path.join(root, "video_hd")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".mp4"):
            continue
        x = movie_audio(os.path.join(folder, name))
        if x is None or not len(x):
            continue
        db = music_loudness_db(x)
        if abs(db - MUSIC_DB) > CUTSCENE_LOUDNESS_TOLERANCE_DB:
            problems.append(f"video_hd/{name}: its sound is {db:.1f} dBFS RMS, the music's level is {MUSIC_DB:.1f}")


def check_track_table(problems):
    """Tracks differ in tempo, key (its note, in any octave) and voices (lead, answering voice, accompaniment
    and bass), and in at least two of key, chords and lead; menu music is slower than any level music."""
    for a, b in combinations(sorted(TRACKS), 2):
        ta, tb = TRACKS[a], TRACKS[b]
        if abs(ta[0] - tb[0]) < 4:
            problems.append(f"music {a} and {b}: tempi {ta[0]} and {tb[0]} are too close")
        if sum(x != y for x, y in zip((ta[2], ta[4], ta[5]), (tb[2], tb[4], tb[5]))) < 2:
            problems.append(f"music {a} and {b}: the same key, chords or lead")
        if ta[2] % 12 == tb[2] % 12:
            problems.append(f"music {a} and {b}: both in the key {ta[2] % 12} semitones above C")
        if (ta[5], ta[9], ta[10], ta[11]) == (tb[5], tb[9], tb[10], tb[11]):
            problems.append(f"music {a} and {b}: the same voices")
    menus = [TRACKS[n][0] for n in TRACKS if n.startswith("menu")]
    games = [TRACKS[n][0] for n in TRACKS if not n.startswith("menu")]
    if menus and games and max(menus) >= min(games):
        problems.append("music: a menu track is as fast as a level track")


def check_animations(root, counts, problems):
    folder = os.path.join(root, "images", "animations")
    if not os.path.exists(os.path.join(folder, "brenn_splash.xml")):
        problems.append("images/animations/brenn_splash.xml missing")
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not f.endswith(".xml"):
            continue
        try:
            doc = ET.parse(os.path.join(folder, f)).getroot()
        except ET.ParseError as e:
            problems.append(f"animation {f}: {e}")
            continue
        if doc.tag != "FlashAnimation" or doc.get("src") not in counts:
            problems.append(f"animation {f}: not a FlashAnimation of a known image")
        for img in doc.findall("Image"):
            src, quad = img.get("src"), int(img.get("quadToDraw", "0"))
            if src not in counts or quad >= counts[src]:
                problems.append(f"animation {f}: part {img.get('name')} shows quad {quad} of {src}")
        if f == "brenn_splash.xml" and not any(t.get("ID") == "0" for t in doc.findall("Timeline")):
            problems.append("brenn_splash.xml: no root timeline 0")
    skins = _json(os.path.join(folder, "mimbo_skins.json"), problems)
    for skin in skins if isinstance(skins, list) else []:
        xml = os.path.join(folder, skin.get("animationXml", ""))
        if not os.path.isfile(xml):
            problems.append(f"mimbo_skins.json: {skin.get('id')} names a missing file")


def locale_table(root, lang, problems):
    """A language's entries, groups flattened, or None when the file is unreadable."""
    table = _json(os.path.join(root, "locales", lang + ".json"), problems)
    if not isinstance(table, dict):
        problems.append(f"locales/{lang}.json: not an object")
        return None
    flat = {}
    for k, v in table.items():
        if isinstance(v, str):
            flat[k] = v
        elif isinstance(v, dict):
            flat.update({kk: vv for kk, vv in v.items() if isinstance(vv, str)})
    return flat


def check_locales(root, extra_keys, problems):
    tables = {lang: locale_table(root, lang, problems) for lang in LANGUAGES}
    english = tables.get("en") or {}
    fonts = os.path.join(root, "fonts")
    for lang, flat in tables.items():
        if flat is None:
            continue
        for key, marks in PLACEHOLDERS.items():
            if key in flat and not all(m in flat[key] for m in marks):
                problems.append(f"locales/{lang}.json: {key} lost a placeholder")
        if lang == "en":
            for key in UI_KEYS + sorted(extra_keys):
                if key not in flat:
                    problems.append(f"locales/en.json: no text for {key}")
        else:  # a key only English has shows English text on a translated screen
            untranslated = sorted(k for k in english if k not in flat)
            if untranslated:
                problems.append(f"locales/{lang}.json: no text for {', '.join(untranslated)}")
        for key, text in sorted(flat.items()):
            gaps = fontcover.missing(text, lang, fonts)
            if gaps:
                problems.append(f"locales/{lang}.json: {key} has characters no shipped font draws: {gaps!r}")
    return tables


def text_font(lang, fonts_dir, height):
    """The language's font at a size whose line (ascent + descent) is `height` units, as the game sizes it."""
    path = os.path.join(fonts_dir, fontcover.font_for(lang))
    probe = ImageFont.truetype(path, 100)
    ascent, descent = probe.getmetrics()
    return ImageFont.truetype(path, max(1, int(100 * height / (ascent + descent))))


# The engine's font size factor per language (Resources::FontConfig::GetFontSizeScale).
SMALL_FONT_SCALE = {"ko": 0.9, "ru": 0.9, "ja": 0.9, "zh": 0.9, "zh_tw": 0.9}
BIG_FONT, SMALL_FONT = 100, 72  # line heights of big_font and small_font
STROKE = 2  # big_font's outline, on each side
BUTTON_MARGIN = 60  # a caption keeps this far from each end of its button
# The language grid's captions: the English names of the languages in every language (the engine's
# LanguageHelper display names), no keys of the tables.
LANGUAGE_NAMES = ["English", "Russian", "German", "French", "Spanish", "Italian", "Dutch", "Portuguese", "Korean",
                  "Japanese", "Chinese", "Tr. Chinese"]
# Captions and where they are drawn: the atlas quad whose width is the button's (or the panel's), the font's
# line height and the scale it is drawn at, and the room beside it (the gap to the next panel).
CAPTIONS = {
    ("menu_buttons", 0, BIG_FONT, 1.0, -2 * BUTTON_MARGIN): [
        "PLAY", "OPTIONS", "QUIT_BUTTON", "LANGUAGE", "RESET", "CREDITS", "YES", "NO", "CONTINUE", "SKIP_LEVEL",
        "LEVEL_SELECT", "MAIN_MENU", "OK", "UPDATE_AVAILABLE_DOWNLOAD_BUTTON", "UPDATE_AVAILABLE_LATER_BUTTON"],
    ("menu_buttons", 3, BIG_FONT, 1.0, -2 * BUTTON_MARGIN): ["REPLAY", "NEXT", "MENU"] + LANGUAGE_NAMES,
    ("menu_options_packed", 5, SMALL_FONT, 0.75, 60): ["DRAG_TO_CUT", "CLICK_TO_CUT"],
    # The cannot-unlock popup's one-line headlines, on its panel drawn at 1.2, 60 in from each side.
    ("menu_popup", 0, BIG_FONT, 1.0, 1240 * 0.2 - 120): ["CANT_UNLOCK_TEXT1", "CANT_UNLOCK_TEXT2"],
}
_faces = {}


def text_width(text, lang, fonts_dir, height):
    """The width of one line as the game draws it: each character from the first font of the language's chain
    that has it, every face sized so that its line (ascent + descent) is `height` units."""
    width = 0.0
    for font, piece in fontcover.runs(text.replace("*", ""), lang, fonts_dir):  # a silent break has no width
        key = (font, height)
        if key not in _faces:
            path = os.path.join(fonts_dir, font or fontcover.font_for(lang))
            probe = ImageFont.truetype(path, 100)
            ascent, descent = probe.getmetrics()
            _faces[key] = ImageFont.truetype(path, max(1, round(100 * height / (ascent + descent))))
        width += _faces[key].getlength(piece)
    return width


# The menu popups' wrapped texts: key, font line height, the width the popup wraps it to, the most lines that
# leave the panel's other rows clear (the cannot-unlock body sits over the star count, the game-finished title
# under the panel's top).
POPUP_TEXTS = [("CANT_UNLOCK_TEXT3", SMALL_FONT, 600, 2), ("GAME_FINISHED_TEXT", BIG_FONT, 600, 2),
               ("GAME_FINISHED_THANKS", SMALL_FONT, 700, 3)]
POPUP_ROOM = 1240 * 1.2 - 2 * 120  # the widest line a popup's panel (drawn at 1.2) holds inside its border


def wrap_lines(text, lang, fonts_dir, height, width):
    """The lines the game's text layout makes of `text` at `width`: breaks at spaces and at '*' (a silent
    break, for languages written without spaces), a word that does not fit starting the next line."""
    words = [w for w in re.split(r"[ *]", text) if w]
    lines, line = [], ""
    for word in words:
        wider = (line + (" " if line and not _cjk(word) else "") + word) if line else word
        if line and text_width(wider, lang, fonts_dir, height) > width:
            lines.append(line)
            line = word
        else:
            line = wider
    return lines + [line] if line else lines


def _cjk(text):
    return any(ord(ch) >= 0x2E80 for ch in text)


def check_popup_texts(root, tables, problems):
    """The popups' texts wrap into the lines their panels have room for, in every language, without a lone
    word on the last line and without a line wider than the panel."""
    fonts = os.path.join(root, "fonts")
    for lang, flat in tables.items():
        if not flat:
            continue
        scale = SMALL_FONT_SCALE.get(lang, 1.0)
        for key, height, width, most in POPUP_TEXTS:
            text = flat.get(key)
            if not text:
                continue
            lines = wrap_lines(text, lang, fonts, height * scale, width)
            widest = max(text_width(line, lang, fonts, height * scale) for line in lines)
            if len(lines) > most:
                problems.append(f"locales/{lang}.json: {key} wraps to {len(lines)} lines in its popup, room for "
                                f"{most}: {lines}")
            if widest > POPUP_ROOM:
                problems.append(f"locales/{lang}.json: {key} has a line {widest:.0f} wide, the popup holds "
                                f"{POPUP_ROOM:.0f}: {lines}")
            last = text_width(lines[-1], lang, fonts, height * scale)
            if len(lines) >= 2 and " " not in lines[-1].strip() and last < width / 4:
                problems.append(f"locales/{lang}.json: {key} leaves '{lines[-1]}' alone on its last line: {lines}")


# Every wrapped text box of the menus: key, font line height, the width the game wraps it to. Each line must fit
# its box in every language: a language written without spaces breaks at its silent breaks ('*'), which the
# generator writes in (linebreak.py); without them such a text is one word wider than any box.
TEXT_BOXES = [("UNLOCK_HINT", SMALL_FONT, 600), ("ABOUT_FANWORK_TEAM", SMALL_FONT, 1300), ("CANT_UNLOCK_TEXT3", SMALL_FONT, 600),
              ("GAME_FINISHED_TEXT", BIG_FONT, 600), ("GAME_FINISHED_THANKS", SMALL_FONT, 700),
              ("UPDATE_AVAILABLE_TITLE", BIG_FONT, 900), ("UPDATE_AVAILABLE_TEXT", SMALL_FONT, 900),
              ("PRERELEASE_TEXT", SMALL_FONT, 800), ("RESET_TEXT", BIG_FONT, 2560 * 0.95),
              ("STARTUP_LEGAL_DISCLAIMER", SMALL_FONT, 2560 * 0.9)] + [
    (key, SMALL_FONT, 1300) for key in ("ABOUT_FANWORK_MAIN", "ABOUT_FANWORK_PROJECT_NOTE", "ABOUT_FANWORK_LEAD",
                                        "ABOUT_FANWORK_TEAM", "ABOUT_FANWORK_MEMBERS", "ABOUT_TEXT",
                                        "ABOUT_SPECIAL_THANKS")]
# Wrapped texts with room for only so many lines: the unlock hint under a locked box's padlock (a third line
# runs over the box's lower edge).
MOST_LINES = {"UNLOCK_HINT": 2}
# Texts set as sentences of their own: the last line never holds one word alone, and every line ends where the
# game breaks it (an explicit line break keeps a question and its answer on lines of their own).
WHOLE_SENTENCES = ("UNLOCK_HINT", "CANT_UNLOCK_TEXT3", "RESET_TEXT", "GAME_FINISHED_THANKS")
# The cannot-unlock popup sets its second headline in big type and its body in small type: each is a sentence
# of its own, never one sentence cut in two sizes.
SENTENCE_END = tuple(".!?。！？") + ("...",)


def box_lines(text, lang, fonts_dir, height, width):
    """The lines of a wrapped text box: its own line breaks kept, each paragraph wrapped as the game wraps."""
    lines = []
    for paragraph in text.split("\n"):
        lines += wrap_lines(paragraph, lang, fonts_dir, height, width) or [""]
    return lines


def check_text_boxes(root, tables, problems):
    """Every wrapped text box holds its text in every language: no line wider than the box (a Japanese or Chinese
    text without its silent breaks is one such line), no word alone on the last line of a sentence, and the
    cannot-unlock popup's headline and body each a whole sentence."""
    fonts = os.path.join(root, "fonts")
    english = tables.get("en") or {}
    for lang in LANGUAGES:
        flat = tables.get(lang) or {}
        scale = SMALL_FONT_SCALE.get(lang, 1.0)
        for key, height, width in TEXT_BOXES:
            text = flat.get(key, english.get(key))
            if not text:
                continue
            text = text.replace("%d", "12")
            lines = box_lines(text, lang, fonts, height * scale, width)
            for line in lines:
                wide = text_width(line, lang, fonts, height * scale)
                if wide > width + 1:
                    problems.append(f"locales/{lang}.json: {key} has a line {wide:.0f} units wide in its {width:.0f} "
                                    f"box: '{line.replace('*', '')}'")
            for line in lines[:-1]:
                if sum(line.count(ch) for ch in "(（") > sum(line.count(ch) for ch in ")）"):
                    problems.append(f"locales/{lang}.json: {key} breaks a line inside parentheses after "
                                    f"'{line.replace('*', '')}'")
            if len(lines) > MOST_LINES.get(key, len(lines)):
                problems.append(f"locales/{lang}.json: {key} wraps to {len(lines)} lines, its place holds "
                                f"{MOST_LINES[key]}: {[line.replace('*', '') for line in lines]}")
            last = lines[-1].replace("*", "").strip()
            if key in WHOLE_SENTENCES and len(lines) >= 2 and last and " " not in last and not _cjk(last):
                problems.append(f"locales/{lang}.json: {key} leaves '{last}' alone on its last line: "
                                f"{[line.replace('*', '') for line in lines]}")
        # The coming-soon box's title is one line across the box (classic strip: wrapped at 656; two lines run
        # into the box's picture) and keeps the strip's 0.75 in the vantrel strip (narrowed to 625 across).
        soon = flat.get("BOX_SOON_LABEL", english.get("BOX_SOON_LABEL", ""))
        soon_lines = box_lines(soon, lang, fonts, BIG_FONT * scale, 656) if soon else []
        if len(soon_lines) > 1 or (soon and text_width(soon, lang, fonts, BIG_FONT * scale) * 0.75 > 625):
            problems.append(f"locales/{lang}.json: BOX_SOON_LABEL '{soon}' takes more than one line on its box")
        for key in ("CANT_UNLOCK_TEXT2", "CANT_UNLOCK_TEXT3"):
            text = flat.get(key, english.get(key, "")).replace("*", "").strip()
            if text and not text.endswith(SENTENCE_END):
                problems.append(f"locales/{lang}.json: {key} '{text}' is not a sentence of its own: the popup sets "
                                "it in a type size of its own")


def check_captions(root, tables, problems):
    """Every button caption fits its button, in every language, at the button's font and size."""
    fonts = os.path.join(root, "fonts")
    for (atlas, quad, height, scale, room), keys in CAPTIONS.items():
        data = _json(os.path.join(root, "images", atlas + ".json"), problems)
        if not data:
            continue
        room = data["frames"][quad]["frame"]["w"] + room
        for lang in LANGUAGES:
            flat = tables.get(lang) or {}
            size = height * SMALL_FONT_SCALE.get(lang, 1.0)
            for key in keys:
                text = flat.get(key, (tables.get("en") or {}).get(key, key))
                width = max(text_width(line, lang, fonts, size) for line in text.split("\n")) * scale
                width += 2 * STROKE if height == BIG_FONT else 0
                if width > room:
                    problems.append(f"locales/{lang}.json: {key} \"{text}\" is {width:.0f} units wide, its button "
                                    f"has room for {room}")


def check_tutorials(root, tutorials, tables, problems):
    """Every tutorial text is inside the screen: its box starts and ends within the 2560 units and no word
    is wider than the box it is centred in."""
    fonts = os.path.join(root, "fonts")
    measured = {}
    for rel, el, map_width, offset_x in tutorials:
        lang = el.get("locale", "")
        flat = tables.get(lang) or {}
        key = el.get("text", "")
        text = flat.get(key, (tables.get("en") or {}).get(key, key))
        try:
            x, width = int(float(el.get("x", "0"))), int(float(el.get("width", "0")))
        except ValueError:
            problems.append(f"{rel}: tutorial {key} ({lang}) has an unreadable x or width")
            continue
        left = x * 3 + (2560 - 3 * map_width) / 2 + offset_x
        wrap = width * 3
        if left < 0 or left + wrap > 2560:
            problems.append(f"{rel}: tutorial {key} ({lang}) spans {left:.0f}..{left + wrap:.0f}, off the screen")
            continue
        if lang not in measured:
            measured[lang] = text_font(lang, fonts, 72 * SMALL_FONT_SCALE.get(lang, 1.0))
        font = measured[lang]
        pieces = text.split() if " " in text else [text[i:i + 1] for i in range(len(text))]
        widest = max((font.getlength(w) for w in pieces), default=0)
        if widest > wrap:
            problems.append(f"{rel}: tutorial {key} ({lang}) has a word {widest:.0f} units wide in a {wrap} box")


PACK_TITLE_MARGIN = 55  # units a pack's title keeps from each side of its box picture
PACK_TITLE_NARROWEST = 0.6  # the strip narrows a longer title down to this scale across


def check_pack_titles(root, tables, problems):
    """Each pack's numbered title ("2. Swing Street") fits across its box picture in the pack strip, at the
    strip's big_font scale (0.75; 0.7 across in English and German), in every language: wider titles run
    into the next box."""
    data = _json(os.path.join(root, "images", "menu_pack_selection.json"), problems)
    if not data:
        return
    room = data["frames"][0]["frame"]["w"] - 2 * PACK_TITLE_MARGIN
    fonts = os.path.join(root, "fonts")
    for lang in LANGUAGES:
        flat = tables.get(lang) or {}
        across = 0.7 if lang in ("en", "de") else 0.75
        size = BIG_FONT * SMALL_FONT_SCALE.get(lang, 1.0)
        for key, title in sorted(flat.items()):
            found = re.fullmatch(r"PACK(\d+)_NAME", key)
            if not found or not isinstance(title, str):
                continue
            shown = f"{int(found.group(1))}. {title}"
            width = (text_width(shown, lang, fonts, size) + 2 * STROKE) * min(across, PACK_TITLE_NARROWEST)
            if width > room:
                problems.append(f"locales/{lang}.json: {key} \"{shown}\" is {width:.0f} units wide on its box, "
                                f"which has room for {room}")


RESULT_TEXT_MARGIN = 24  # units the results box's texts keep inside the cover's emblem
# The rows of the results box's count-up: (layout point, keys or plain texts, whether they are keys).
RESULT_ROWS = [(5, ["STAR_BONUS", "TIME"], True), (6, ["3000", "0:59"], False), (7, ["FINAL_SCORE"], True)]


def check_results_box(root, tables, problems):
    """The results box over the closed cover: its layout (points 0-11 of menu_results, centred on the screen
    by the game) puts the middle button in the middle, and every row of the count-up in every language inside
    the round emblem in the middle of the cover, where the text reads on one calm ground."""
    data = _json(os.path.join(root, "images", "menu_results.json"), problems)
    door = _quad(root, "bgr_01_cover", 0)
    if not data or door is None:
        return
    points = [(f["spriteSourceSize"]["x"], f["spriteSourceSize"]["y"]) for f in data["frames"][:12]]
    xs, ys = [x for x, _ in points], [y for _, y in points]
    dx, dy = 1280 - (min(xs) + max(xs)) / 2, 720 - (min(ys) + max(ys)) / 2
    placed = [(x + dx, y + dy) for x, y in points]
    if abs(placed[9][0] - 1280) > 1:
        problems.append(f"menu_results: the middle button (point 9, a playtest's lone REPLAY) stands at "
                        f"x {placed[9][0]:.0f}, not in the middle")
    # The emblem's white rim crosses the seam (the door's last column) this far above and below the middle.
    seam = door[:, -1, :3].astype(int)
    white = [y for y in range(len(seam)) if seam[y].min() >= 250]
    if not white:
        problems.append("bgr_01_cover quad 0: no round emblem on the seam")
        return
    radius = max(abs(y - len(seam) / 2) for y in white) - RESULT_TEXT_MARGIN
    # The rows are black: the emblem of every pack's cover is their ground.
    for name in sorted(os.listdir(os.path.join(root, "images"))):
        if not (name.startswith("bgr_") and name.endswith("_cover.json")):
            continue
        cover = _quad(root, name[:-5], 0)
        if cover is None:
            continue
        h, w = cover.shape[:2]
        ys, xs = np.mgrid[0:h, 0:w]
        inside = np.hypot(xs - w, ys - h / 2) <= radius
        worst = float(contrast((0, 0, 0), cover[..., :3][inside]).min()) if inside.any() else 0.0
        if worst < MIN_CONTRAST:
            problems.append(f"{name[:-5]} quad 0: black text on the emblem reaches only {worst:.2f}:1")
    fonts = os.path.join(root, "fonts")
    for lang in LANGUAGES:
        flat = tables.get(lang) or {}
        size = SMALL_FONT * SMALL_FONT_SCALE.get(lang, 1.0)
        for point, texts, keyed in RESULT_ROWS:
            cx, cy = placed[point][0] - 1280, placed[point][1] - 720
            for text in texts:
                shown = flat.get(text, (tables.get("en") or {}).get(text, text)) if keyed else text
                half = text_width(shown, lang, fonts, size) / 2
                corner = math.hypot(abs(cx) + half, max(abs(cy - size / 2), abs(cy + size / 2)))
                if corner > radius:
                    problems.append(f"menu_results: \"{shown}\" ({lang}) at point {point} reaches "
                                    f"{corner:.0f} units from the emblem's middle; the emblem has room to {radius:.0f}")


MIN_CONTRAST = 4.5  # text and HUD marks against what lies behind them
HUD_MARGIN = 10  # units the HUD stars keep from the screen's edges


def _luminance(rgb):
    c = np.asarray(rgb, dtype=float) / 255
    c = np.where(c <= 0.03928, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return c[..., 0] * 0.2126 + c[..., 1] * 0.7152 + c[..., 2] * 0.0722


def contrast(a, b):
    """The contrast ratio of two colours (or arrays of them), 1 to 21."""
    la, lb = _luminance(a), _luminance(b)
    return (np.maximum(la, lb) + 0.05) / (np.minimum(la, lb) + 0.05)


def _quad(root, atlas, index):
    data = _json(os.path.join(root, "images", atlas + ".json"), [])
    if not data:
        return None
    r = data["frames"][index]["frame"]
    with Image.open(os.path.join(root, "images", atlas + ".png")) as im:
        return np.asarray(im.convert("RGBA").crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"])))


def check_hud_contrast(root, problems):
    """The empty HUD star stands out on every level background (its dark body or its light rim at 4.5:1 or
    more, on every pixel of the corner it sits over) and keeps a margin; the level name's black text on the
    pause plates reaches 4.5:1."""
    star = _quad(root, "hud_ui", 1)
    if star is not None:
        solid = star[..., 3] > 200
        ys, xs = np.nonzero(solid)
        if not len(xs):
            problems.append("hud_ui quad 1: the empty star is see-through: it takes the colour of what is behind it")
            star = None
        elif xs.min() < HUD_MARGIN or ys.min() < HUD_MARGIN:
            problems.append(f"hud_ui quad 1: the star comes within {HUD_MARGIN} units of the screen's edge")
    if star is not None:
        colours = {tuple(c) for c in star[solid][:, :3]}
        dark = min(colours, key=lambda c: float(_luminance(c)))
        light = max(colours, key=lambda c: float(_luminance(c)))
        for name in BACKGROUNDS:
            if not name.startswith("bgr_") or not name.endswith("_p1"):
                continue
            with Image.open(os.path.join(root, "images", "backgrounds", name + ".png")) as im:
                corner = np.asarray(im.convert("RGB").crop((0, 0, 3 * star.shape[1], star.shape[0])))
            worst = float(np.maximum(contrast(dark, corner), contrast(light, corner)).min())
            if worst < MIN_CONTRAST:
                problems.append(f"hud_ui quad 1: the empty star reaches only {worst:.2f}:1 on {name}")
    for plate in ("menu_pause", "menu_pause_top_horiz"):
        quad = _quad(root, plate, 0)
        if quad is None:
            continue
        under = quad[20:120, -700:, :3].reshape(-1, 3)  # where the level's name is written, top right
        worst = float(contrast((0, 0, 0), under).min())
        if worst < MIN_CONTRAST:
            problems.append(f"{plate}: black text on the plate reaches only {worst:.2f}:1")


BACKGROUND_ALIKE = 0.6  # the highest correlation of two level backgrounds' outlines (a recolour is 0.97+)
BACKGROUND_DETAIL = 0.15  # the least share of a background that stands apart from its main colour


def _outline(path):
    """A background's edges on a 128 x 72 grid, whatever its colours."""
    with Image.open(path) as im:
        g = np.asarray(im.convert("L").resize((128, 72), Image.BILINEAR), dtype=float)
    return g, (np.abs(np.diff(g, axis=1))[:-1] + np.abs(np.diff(g, axis=0))[:, :-1]).ravel()


def check_backgrounds(root, problems):
    """Each level background is a scene of its own (not a recolour of another) with something in it."""
    outlines = {}
    for name in BACKGROUNDS:
        path = os.path.join(root, "images", "backgrounds", name + ".png")
        if not name.startswith("bgr_") or not os.path.exists(path):
            continue
        grey, outlines[name] = _outline(path)
        detail = float((np.abs(grey - np.median(grey)) > 12).mean())
        if detail < BACKGROUND_DETAIL:
            problems.append(f"images/backgrounds/{name}.png is nearly an empty fill ({detail:.0%} of it shows anything)")
    for a, b in combinations(sorted(outlines), 2):
        c = _corr(outlines[a], outlines[b])
        if c > BACKGROUND_ALIKE:
            problems.append(f"images/backgrounds/{a}.png and {b}.png are one scene (outlines correlate {c:.2f})")


def check_packs(root, problems, tutorials=None):
    keys = set()
    packlist = _json(os.path.join(root, "packlist.json"), problems)
    entries = packlist.get("entries", [packlist]) if isinstance(packlist, dict) else packlist or []
    known = set(IMAGE_MIN_QUADS) | set(BACKGROUNDS) | set(SOUNDS) | set(MUSIC)
    pack_no = 0
    pictures, covers = {}, {}
    for entry in entries:
        name = entry["boxDataName"].strip()
        name = name if name.lower().endswith(".json") else name + ".json"
        packs = _json(os.path.join(root, name), problems)
        packs = packs.get("packs", []) if isinstance(packs, dict) else packs or []
        for pack in packs:
            pack_no += 1
            keys.update(pack[k] for k in ("packName", "boxLabelText") if pack.get(k))
            keys.add(f"BOX{pack_no}_LABEL")
            count = int(pack.get("levelCount", 0))
            for k in ("boxBackground", "boxCover", "musicList"):
                v = pack.get(k, [])
                for n in (v.split(",") if isinstance(v, str) else v):
                    if n.strip() not in known:
                        problems.append(f"{name}: unknown resource name '{n}' in {k}")
            if count > 0 and not (pack.get("boxBackground") and pack.get("boxCover")):
                problems.append(f"{name}: pack {pack_no} has levels but no boxBackground or boxCover")
            # Each pack's box and cover are its own: two packs with one picture look like one pack twice.
            sheet = "menu_pack_selection2" if str(pack.get("packSpritesheet", "")) == "2" else "menu_pack_selection"
            picture = (sheet, int(pack.get("packQuadIndex", 0)))
            if picture in pictures:
                problems.append(f"{name}: packs {pictures[picture]} and {pack_no} show one box picture {picture}")
            pictures.setdefault(picture, pack_no)
            cover = str(pack.get("boxCover", "")).strip() if isinstance(pack.get("boxCover"), str) else \
                ",".join(pack.get("boxCover") or [])
            if cover and cover in covers:
                problems.append(f"{name}: packs {covers[cover]} and {pack_no} share the cover {cover}")
            covers.setdefault(cover, pack_no)
            for level in range(1, count + 1):
                keys |= check_level(root, f"maps/{pack_no}_{level}.xml", problems, tutorials)
    return keys


def check_box_pictures(root, problems):
    """A pack's box pictures name only what its levels have: the classic box (by `packQuadIndex`) and the
    vantrel box (by `vtlPackPicture`, else the pack's number modulo the eight pictures) each show a mechanism
    whose elements the pack's level files use, or a scene, which names none."""
    import art_menu  # the tables of what each picture shows, beside the drawing
    packlist = _json(os.path.join(root, "packlist.json"), problems)
    entries = packlist.get("entries", [packlist]) if isinstance(packlist, dict) else packlist or []
    pack_no = 0
    for entry in entries:
        name = entry["boxDataName"].strip()
        name = name if name.lower().endswith(".json") else name + ".json"
        packs = _json(os.path.join(root, name), problems)
        for pack in packs.get("packs", []) if isinstance(packs, dict) else packs or []:
            pack_no += 1
            count = int(pack.get("levelCount", 0))
            if count <= 0:
                continue
            used = set()
            for level in range(1, count + 1):
                try:
                    used |= {el.tag for layer in ET.parse(os.path.join(root, f"maps/{pack_no}_{level}.xml")).getroot()
                             for el in layer}
                except (OSError, ET.ParseError):
                    continue  # check_level reports the file
            classic = int(pack.get("packQuadIndex", 0))
            vantrel = int(pack.get("vtlPackPicture", -1))
            vantrel = vantrel if 0 <= vantrel < 8 else (pack_no - 1) % 8
            shown = [("classic box picture", classic, art_menu.BOX_PICTURE_ELEMENTS),
                     ("vantrel box picture", vantrel, art_menu.VTL_PICTURE_ELEMENTS)]
            for what, index, table in shown:
                names = table[index] if 0 <= index < len(table) else set()
                if names and not names & used:
                    problems.append(f"{name}: pack {pack_no}'s {what} {index} shows {sorted(names)}, which none of "
                                    f"its levels has")


COVER_ALIKE = 0.6  # the highest correlation of two covers' outlines (covers from one template reach 0.8-0.9)
COVER_MOTIF_DIFF = 10.0  # the mean difference (0-255) the door may show from its motif where the motif is opaque
COVER_SCENE_LIKE = 0.7  # the least correlation of a cover's scene card with its pack's own level background


def _pack_elements(root, pack_no, count):
    """What pack `pack_no`'s levels have: each element's tag, and "tag.attr" for every attribute set true or to
    a number other than 0 on it (a wheel anchor is "grab.wheel", a level with water "gameDesign.water")."""
    used = set()
    for level in range(1, count + 1):
        try:
            layers = ET.parse(os.path.join(root, f"maps/{pack_no}_{level}.xml")).getroot()
        except (OSError, ET.ParseError):
            continue  # check_level reports the file
        for el in (el for layer in layers for el in layer):
            used.add(el.tag)
            for attr, value in el.attrib.items():
                v = value.strip().lower()
                try:
                    set_on = v in ("true", "1") or float(v) != 0
                except ValueError:
                    set_on = False
                if set_on:
                    used.add(f"{el.tag}.{attr}")
    return used


def _motif_diff(rgb, layer, ox, oy):
    """The mean difference (0-255) between a door's pixels and a motif layer whose top-left corner lies at
    (ox, oy) on it, over the motif's opaque pixels on the door."""
    layer = np.asarray(layer)
    h, w = rgb.shape[:2]
    x0, y0 = max(0, ox), max(0, oy)
    x1, y1 = min(w, ox + layer.shape[1]), min(h, oy + layer.shape[0])
    if x1 <= x0 or y1 <= y0:
        return 255.0
    part = layer[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
    shown = part[..., 3] >= 250
    if not shown.any():
        return 255.0
    return float(np.abs(rgb[y0:y1, x0:x1][shown] - part[..., :3][shown]).mean())


COVER_TURN_DIFF = 40  # a pixel differing by more (0-255, any channel) from its turned place has changed
COVER_TURN_SHARE = 0.03  # the share of a card's or plate's pixels that may change when turned (edges resampled)
COVER_TURN_INSET = 16  # units of a card's or plate's edge left out of the turn (its rim is blended with the ground)
COVER_STRAY = 200  # pixels a shape may show outside every card and plate (antialiasing around them)


def _item_mask(h, w, cx, cy, shape, inset=0):
    """The door's pixels inside an item's outline (`art_menu.cover_items`), shrunk by `inset` units."""
    ys, xs = np.mgrid[0:h, 0:w] + 0.5
    if shape[0] == "circle":
        return np.hypot(xs - cx, ys - cy) <= shape[1] - inset
    _kind, iw, ih, turn = shape
    a = math.radians(turn)
    u = (xs - cx) * math.cos(a) + (ys - cy) * math.sin(a)  # into the card's own, turned axes
    v = -(xs - cx) * math.sin(a) + (ys - cy) * math.cos(a)
    return (np.abs(u) <= iw / 2 - inset) & (np.abs(v) <= ih / 2 - inset)


def _cover_turn_problems(cover, door, k):
    """The other door shows this one turned by 180 degrees, so nothing a player reads may have an up: every
    card and plate (`art_menu.cover_items`) turns into itself about its centre, and the door shows no shape
    outside them (a shape is what the door has beyond its bare ground, tape and emblem)."""
    import art_menu
    import canvas
    found = []
    rgb = door[..., :3].astype(int)
    h, w = rgb.shape[:2]
    covered = np.zeros((h, w), bool)
    for what, cx, cy, shape in art_menu.cover_items(k):
        covered |= _item_mask(h, w, cx, cy, shape, -COVER_TURN_INSET)  # with the rim's blend around it
        ys, xs = np.nonzero(_item_mask(h, w, cx, cy, shape, COVER_TURN_INSET))
        ty = np.clip(np.round(2 * cy - 1 - ys).astype(int), 0, h - 1)
        tx = np.clip(np.round(2 * cx - 1 - xs).astype(int), 0, w - 1)
        changed = float((np.abs(rgb[ys, xs] - rgb[ty, tx]).max(-1) > COVER_TURN_DIFF).mean()) if len(ys) else 0.0
        if changed > COVER_TURN_SHARE:
            found.append(f"{cover}: its {what} reads upside down on the other door ({changed:.0%} of it changes "
                         f"when turned about ({cx:.0f}, {cy:.0f}))")
    bare = canvas.Canvas(w, h, 1)
    art_menu.cover_door(bare, k, bare=True)
    shapes = (np.abs(rgb - np.asarray(bare.im)[..., :3].astype(int)).max(-1) > COVER_TURN_DIFF) & ~covered
    if shapes.sum() > COVER_STRAY:
        ys, xs = np.nonzero(shapes)
        found.append(f"{cover}: a shape at x {xs.min()}-{xs.max()}, y {ys.min()}-{ys.max()} lies outside every card "
                     f"and plate, and stands on its head on the other door")
    return found


def _cover_outline(door):
    g = np.asarray(Image.fromarray(door).convert("L").resize((64, 72), Image.BILINEAR), dtype=float)
    return (np.abs(np.diff(g, axis=1))[:-1] + np.abs(np.diff(g, axis=0))[:, :-1]).ravel()


def check_covers(root, problems):
    """Each pack's cover is its own: no two doors alike beyond the emblem they share (outline correlation), each
    door shows its pack's scene (its card closest to the pack's own level background) and its pack's mechanisms
    (every motif drawn on the door as the generator draws it, the hero motif unlike every other pack's hero at
    its place), and every motif stands for an element the pack's levels have."""
    import art_menu  # what each cover shows, beside the drawing
    packlist = _json(os.path.join(root, "packlist.json"), problems)
    entries = packlist.get("entries", [packlist]) if isinstance(packlist, dict) else packlist or []
    covers = []  # (pack number, cover name, door)
    for entry in entries:
        name = entry["boxDataName"].strip()
        name = name if name.lower().endswith(".json") else name + ".json"
        packs = _json(os.path.join(root, name), problems)
        for pack in packs.get("packs", []) if isinstance(packs, dict) else packs or []:
            count = int(pack.get("levelCount", 0))
            listed = pack.get("boxCover") or []
            cover = (listed.split(",") if isinstance(listed, str) else listed or [""])[0].strip()
            covers.append((len(covers) + 1, cover, count))
    scenes = {}
    for k in range(len(covers)):
        path = os.path.join(root, "images", "backgrounds", f"bgr_{k + 1:02d}_p1.png")
        if os.path.exists(path):
            with Image.open(path) as im:
                scenes[k] = im.convert("RGB")
    doors = {}
    for pack_no, cover, count in covers:
        match = re.fullmatch(r"bgr_(\d\d)_cover", cover)
        if count <= 0 or not match:
            continue
        door = _quad(root, cover, 0)
        if door is None:
            continue
        doors[cover] = door
        k = int(match.group(1)) - 1  # the cover's own drawing (its number, not the pack's, names it)
        used = _pack_elements(root, pack_no, count)
        card, placed = art_menu.cover_layout(k)
        if not placed:
            problems.append(f"{cover}: shows no mechanism of pack {pack_no}")
        room = art_menu.cover_clearances(k)
        if room < 0:
            problems.append(f"{cover}: its card and plates overlap, or reach the emblem, the tape or the edge "
                            f"({-room:.0f} units too close)")
        rgb = door[..., :3].astype(float)
        heroes = [art_menu.COVER_MOTIFS[j][0] for j in range(len(art_menu.COVER_MOTIFS)) if j != k]
        for index, ((name, quads, elements), *_place) in enumerate(placed):
            if not elements & used:
                problems.append(f"{cover}: motif {name} {list(quads)} stands for {sorted(elements)}, which none of "
                                f"pack {pack_no}'s levels has")
            diff = _motif_diff(rgb, *art_menu.cover_motif_layer(k, index))
            if diff > COVER_MOTIF_DIFF:
                problems.append(f"{cover}: motif {name} {list(quads)} is not on the door (differs by {diff:.0f})")
            if index == 0:
                for other in heroes:
                    if _motif_diff(rgb, *art_menu.cover_motif_layer(k, 0, other)) <= diff + COVER_MOTIF_DIFF:
                        problems.append(f"{cover}: its hero motif reads as well as {other[0]} {list(other[1])}, "
                                        f"another pack's")
        problems += _cover_turn_problems(cover, door, k)
        # The card's upright scene (its upper half), turned straight about the card's centre: its middle
        # against every pack's level background.
        x, y, w, h = art_menu.cover_scene_box(k)
        box = (x + w * 0.15, y + h * 0.2, x + w * 0.85, y + h * 0.8)
        straight = Image.fromarray(door).convert("L").rotate(card[4], Image.BICUBIC,
                                                             center=(card[0] + card[2] / 2, card[1] + card[3] / 2))
        seen = np.asarray(straight.crop(tuple(int(v) for v in box)).resize((48, 27)), dtype=float).ravel()
        likeness = {}
        for j, scene in scenes.items():
            sx, sy = scene.width / w, scene.height / h
            region = (w * 0.15 * sx, h * 0.2 * sy, w * 0.85 * sx, h * 0.8 * sy)
            ref = scene.convert("L").crop(tuple(int(v) for v in region)).resize((48, 27), Image.BILINEAR)
            likeness[j] = _corr(seen, np.asarray(ref, dtype=float).ravel())
        best = max(likeness, key=likeness.get) if likeness else None
        if best is not None and (best != k or likeness[k] < COVER_SCENE_LIKE):
            problems.append(f"{cover}: its scene card looks most like bgr_{best + 1:02d}_p1 ({likeness[best]:.2f}), "
                            f"its own scene only {likeness.get(k, 0):.2f}")
    outlines = {name: _cover_outline(door) for name, door in doors.items()}
    for a, b in combinations(sorted(outlines), 2):
        c = _corr(outlines[a], outlines[b])
        if c > COVER_ALIKE:
            problems.append(f"{a} and {b} are one cover recoloured (outlines correlate {c:.2f})")


def check_level(root, rel, problems, tutorials=None):
    try:
        doc = ET.parse(os.path.join(root, rel)).getroot()
    except (OSError, ET.ParseError) as e:
        problems.append(f"{rel}: {e}")
        return set()
    elements = [el for layer in doc for el in layer]
    names = [el.tag for el in elements]
    keys = {el.get("levelName") for el in elements if el.tag == "map" and el.get("levelName")}
    keys |= {el.get("text") for el in elements if el.tag == "tutorialText" and el.get("text")}
    for tag in names:
        if tag not in LEVEL_ELEMENTS:
            problems.append(f"{rel}: unknown element {tag}")
    # A tutorial is drawn only in the language it names: one given in English must be given in every language.
    prompts = [el for el in elements if el.tag == "tutorialText" or el.tag.startswith("tutorial")]
    given = {(el.tag, el.get("text", ""), el.get("locale", "")) for el in prompts}
    for tag, text, lang in sorted(given):
        if lang == "en":
            absent = [lg for lg in LANGUAGES if (tag, text, lg) not in given]
            if absent:
                problems.append(f"{rel}: {tag} {text} is given in English only, not in {', '.join(absent)}")
    if tutorials is not None:
        maps = [el for el in elements if el.tag == "map"]
        design = [el for el in elements if el.tag == "gameDesign"]
        try:
            map_width = float(maps[0].get("width", "0")) if maps else 0.0
            offset_x = int(design[0].get("mapOffsetX", "0")) if design else 0
        except ValueError:
            map_width, offset_x = 0.0, 0
        tutorials += [(rel, el, map_width, offset_x) for el in prompts if el.tag == "tutorialText"]
    if not names or names[0] != "map":
        problems.append(f"{rel}: map must come first")
    design = [el for el in elements if el.tag == "gameDesign"]
    if not design or not design[0].get("ropePhysicsSpeed"):
        problems.append(f"{rel}: gameDesign without ropePhysicsSpeed")
    # A split candy's two halves stand for the candy; a rope of the split level holds the half its "part"
    # names (the right one unless "L").
    candies = [el for el in elements if el.tag == "candy"]
    halves = {el.tag: el for el in elements if el.tag in ("candyL", "candyR")}
    split = len(halves) == 2
    if (not candies and not split) or "target" not in names:
        problems.append(f"{rel}: needs a candy and a target")
        return keys
    for el in elements:
        if el.tag == "grab" and el.get("radius") == "-1":
            held = (halves["candyL"] if el.get("part") == "L" else halves["candyR"]) if split else candies[0]
            if el.get("bindBulb") in ("1", "true"):  # the rope holds the light bulb of its number
                held = next((b for b in elements if b.tag in ("lightBulb", "lightbulb")
                             and b.get("bulbNumber", "").lower() == el.get("bulbNumber", "").lower()), held)
            if el.get("axed") in ("1", "true"):  # the rope holds the axe of its number
                held = next((a for a in elements if a.tag == "axe"
                             and a.get("axeNumber", "") == el.get("axeNumber", "")), held)
            cx, cy = int(held.get("x")), int(held.get("y"))
            length = el.get("length", "")
            if not length.strip().lstrip("-").isdigit():
                problems.append(f"{rel}: grab length '{length}' is not a whole number")
                continue
            dist = math.hypot(int(el.get("x")) - cx, int(el.get("y")) - cy)
            if int(length) < dist * 0.8 or int(length) > dist * 1.6 + 40:
                problems.append(f"{rel}: rope of length {length} for a candy {dist:.0f} away")
    return keys


# Keys whose empty text is a switch: it leaves their element off the screen (the social buttons, the game's
# own page in About). Every other key a screen shows has words in every language.
EMPTY_HIDES = {"FACEBOOK_BUTTON", "ABOUT_FANWORK_PROJECT_WEBSITE"}
# One word per thing in each language: the words on the right never stand for what the word on the left says
# (a player who meets two words takes them for two things).
TERMS = {
    "ja": [("アメ", ["キャンディ"]), ("おばけ", ["オバケ"]), ("あわ", ["泡"]), ("ばくだん", ["爆弾"]),
           ("きゅうばん", ["吸盤"])],
    "ko": [("밧줄", ["로프"]), ("누르다", ["탭하", "톡 치"])],
    "zh": [("点击", ["点按"])],
    "zh_tw": [("點擊", ["點按"])],
    "de": [("Bonbon", ["Süßigkeit"])],
    "nl": [("spook", ["geest"])],
    "ru": [("Нажми", ["Коснись"])],
}
# Japanese is set in the polite register throughout: no sentence ends in a casual form (the particle "yo", a
# casual let's-form, a bare imperative).
CASUAL_JA = re.compile(r"(よ|(?<!が)[こそとのほもろごぞどぼぽ]う|しよう|らべ|かべ|しろ)[！？。]?$")
# Japanese and Chinese texts keep their own punctuation: the full-width colon after their own script and the
# ellipsis sign, never ASCII "..." nor ":" after a CJK character.
CJK_PUNCTUATION = re.compile(r"\.\.\.|(?<=[\u3040-\u30ff\u3400-\u9fff]):")
# A ribbon's label is drawn at 0.35 and turned by 16 degrees: it rises by a quarter of its width, and with its
# letters (some 25 units high) it stays inside the ribbon's 70-unit band up to 167 units across.
RIBBON_ROOM = 167 / 0.35


def _pack_list(root, problems):
    packlist = _json(os.path.join(root, "packlist.json"), problems)
    entries = packlist.get("entries", [packlist]) if isinstance(packlist, dict) else packlist or []
    found = []
    for entry in entries:
        name = entry["boxDataName"].strip()
        packs = _json(os.path.join(root, name if name.lower().endswith(".json") else name + ".json"), problems)
        found += packs.get("packs", []) if isinstance(packs, dict) else packs or []
    return found


def check_wording(tables, packs, shown_keys, problems, fonts=None):
    """The words of every language: no empty text where a screen shows one, one word per thing (TERMS), one name
    per pack, Japanese polite and Japanese and Chinese with their own punctuation, French signs joined to the
    word before them, and each box's ribbon true to its pack (a level count that is the pack's) and inside the
    ribbon."""
    english = tables.get("en") or {}
    soon = [n for n, pack in enumerate(packs, 1) if int(pack.get("levelCount", 0)) == 0]
    # Keys that name one thing: the coming-soon box's title and its pack's label always; a pack's name and its
    # label wherever English gives them one text.
    same = [("BOX_SOON_LABEL", f"BOX{soon[-1]}_LABEL", True)] if soon else []
    same += [(f"PACK{n}_NAME", f"BOX{n}_LABEL", False) for n in range(1, len(packs) + 1)]
    for lang in LANGUAGES:
        flat = tables.get(lang) or {}
        text = lambda key: flat.get(key, english.get(key, ""))  # noqa: E731
        for key in sorted(set(shown_keys) - EMPTY_HIDES):
            if not text(key).replace("*", "").strip():
                problems.append(f"locales/{lang}.json: {key} is empty, and a screen shows it")
        for word, others in TERMS.get(lang, []):
            for key, value in sorted(flat.items()):
                for other in others:
                    if other in value:
                        problems.append(f"locales/{lang}.json: {key} says '{other}' where the game says '{word}': "
                                        f"'{value.replace('*', '')}'")
        for a, b, always in same:
            if (always or english.get(a) == english.get(b)) and text(a) != text(b):
                problems.append(f"locales/{lang}.json: {a} '{text(a)}' and {b} '{text(b)}' name one thing twice")
        for key, value in sorted(flat.items()):
            plain = value.replace("*", "")
            if lang in ("ja", "zh", "zh_tw") and CJK_PUNCTUATION.search(plain):
                problems.append(f"locales/{lang}.json: {key} has ASCII punctuation among its own: '{plain}'")
            if lang == "ja":
                for sentence in re.findall(r"[^。！？]+[。！？]?", plain):
                    if CASUAL_JA.search(sentence.strip()):
                        problems.append(f"locales/{lang}.json: {key} ends a sentence casually: '{sentence}'")
            if lang == "fr":
                for found in re.finditer(r"(?<=\S)[:;!?](?=\s|$)|\s[:;!?]", plain):
                    at = found.start() + (found.group()[0].isspace())
                    want = "\u00a0" if plain[at] == ":" else "\u202f"
                    if at == 0 or plain[at - 1] != want:
                        problems.append(f"locales/fr.json: {key} sets '{plain[at]}' without the no-break space "
                                        f"before it: '{plain}'")
        for n, pack in enumerate(packs, 1):
            key = pack.get("boxLabelText")
            if not key:
                continue
            label = text(key).replace("*", "")
            counted = re.fullmatch(r"BOX_LABEL_LEVELS(\d+)", key)
            if counted and counted.group(1) != str(pack.get("levelCount")):
                problems.append(f"pack {n}: its ribbon {key} counts {counted.group(1)} levels, the pack has "
                                f"{pack.get('levelCount')}")
            if counted and counted.group(1) not in label:
                problems.append(f"locales/{lang}.json: {key} '{label}' does not say {counted.group(1)}")
            if fonts and label:
                wide = text_width(label, lang, fonts, BIG_FONT * SMALL_FONT_SCALE.get(lang, 1.0))
                if wide > RIBBON_ROOM:
                    problems.append(f"locales/{lang}.json: {key} '{label}' is {wide:.0f} units wide, its ribbon "
                                    f"holds {RIBBON_ROOM:.0f}")


def check_pack_icons(problems):
    """Every pack's icon (drawn on its boxes, its cover's flap and its vantrel picture) is whole: composited in
    the canvas the menus draw it in, nothing it draws reaches that canvas's edge, where it would be cut."""
    import art_menu  # the generator's own drawing: the icons are measured as they are drawn
    for k, (name, quads) in enumerate(art_menu.PACK_SPRITES):
        if name in ("candy", "soon"):
            continue
        alpha = np.asarray(art_menu.sprite_canvas(name, quads, 1).getchannel("A"))
        edges = {"top": alpha[0], "bottom": alpha[-1], "left": alpha[:, 0], "right": alpha[:, -1]}
        cut = [side for side, row in edges.items() if row.max() > 0]
        if cut:
            problems.append(f"pack {k + 1}'s icon ({name} quads {list(quads)}) touches its canvas's "
                            f"{', '.join(cut)} edge: it is cut there")


def run(root):
    problems = []
    counts = check_atlases(root, problems)
    check_images(root, problems)
    check_hud_contrast(root, problems)
    check_backgrounds(root, problems)
    check_sounds(root, problems)
    check_animations(root, counts, problems)
    tutorials = []
    keys = check_packs(root, problems, tutorials)
    tables = check_locales(root, keys, problems)
    check_tutorials(root, tutorials, tables, problems)
    check_wording(tables, _pack_list(root, problems), UI_KEYS + sorted(keys), problems, os.path.join(root, "fonts"))
    check_captions(root, tables, problems)
    check_popup_texts(root, tables, problems)
    check_text_boxes(root, tables, problems)
    check_results_box(root, tables, problems)
    check_pack_titles(root, tables, problems)
    check_pack_icons(problems)
    check_box_pictures(root, problems)
    check_covers(root, problems)
    check_cutscene_audio(root, problems)
    return problems


if __name__ == "__main__":
    found = run(sys.argv[1])
    print("\n".join(found) or "content OK")
    sys.exit(1 if found else 0)
