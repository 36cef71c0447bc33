#!/usr/bin/env python3
"""Prints the numbers of a content folder's sounds, to review them without listening to each one: sample rate,
length, peak and loudness (dBFS), the largest step between two samples (a click stands out as a step far above
what the sound's pitch makes), the step over the loop point (last sample to first), and the runs of digital
silence of 5 ms or more. `--summary` prints instead the figures per group: sample rates, silence runs, and
loudness by role (effects: RMS of the loudest 100 ms against the role's level; music: RMS over the loop, the
loudest 100 ms, how far its loudest 2 s lie above its quietest and its share of energy above 4 kHz; the
cut-scenes' sound tracks, decoded from video_hd/, by the music's measures)."""
import math
import os
import sys
import wave
from array import array

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check import (energy_above_db, join_level_db, loudness_db, most_self_similar, movie_audio,  # noqa: E402
                   music_loudness_db, silence_runs, spectral_centroid, stereo_correlation, window_range_db)
from sounds import MUSIC_DB, MUSIC_ROLE_DB, ROLE_DB, TRACKS, music_role, role  # noqa: E402


def stats(path):
    with wave.open(path) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    x = array("h", frames)
    peak = max(map(abs, x)) or 1
    jumps = [abs(b - a) for a, b in zip(x, x[1:])]
    worst = max(jumps, default=0)
    at = jumps.index(worst) / rate if jumps else 0.0
    runs = silence_runs(np.asarray(x, dtype=float), rate)
    return (rate, len(x) / rate, 20 * math.log10(peak / 32768), loudness_db(frames, rate), worst / 32768, at,
            abs(x[0] - x[-1]) / 32768, len(runs), max(runs, default=0.0))


def summary(root):
    music = sorted(f for f in os.listdir(os.path.join(root, "sounds")) if f.endswith(".wav"))
    effects = sorted(f for f in os.listdir(os.path.join(root, "sounds", "sfx")) if f.endswith(".wav"))
    rates, by_role = {}, {}
    for f in effects:
        with wave.open(os.path.join(root, "sounds", "sfx", f)) as w:
            rate, frames = w.getframerate(), w.readframes(w.getnframes())
        rates.setdefault(("effects", rate), 0)
        rates[("effects", rate)] += 1
        by_role.setdefault(role(f[:-4]), []).append(loudness_db(frames, rate))
    print(f"{'group':8} {'rate Hz':>8} {'files':>6}")
    for f in music:
        with wave.open(os.path.join(root, "sounds", f)) as w:
            rates[("music", w.getframerate())] = rates.get(("music", w.getframerate()), 0) + 1
    for (group, rate), count in sorted(rates.items()):
        print(f"{group:8} {rate:8} {count:6}")
    print(f"\n{'role':10} {'want':>6} {'files':>6} {'min':>6} {'mean':>6} {'max':>6}")
    for name, values in sorted(by_role.items(), key=lambda kv: ROLE_DB[kv[0]]):
        print(f"{name:10} {ROLE_DB[name]:6.1f} {len(values):6} {min(values):6.1f} {np.mean(values):6.1f} "
              f"{max(values):6.1f}")
    print(f"\n{'music loop':26} {'rate':>6} {'ch':>3} {'L/R r':>5} {'RMS dB':>7} {'want':>6} {'peak':>6} "
          f"{'loud100':>7} {'range2s':>7} {'>4kHz dB':>8} {'centre Hz':>9} {'alike':>5} {'at s':>5} {'join dB':>7} "
          f"{'silences':>8} {'longest ms':>10}")
    for f in music:
        with wave.open(os.path.join(root, "sounds", f)) as w:
            rate, channels = w.getframerate(), w.getnchannels()
            frames = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(float).reshape(-1, channels) / 32768
        x = frames.mean(axis=1)
        runs = silence_runs(x, rate)
        lag, alike = most_self_similar(x, rate)
        join = join_level_db(frames, rate, *TRACKS[f[:-4]][:2]) if f[:-4] in TRACKS else 0.0
        want = MUSIC_ROLE_DB[music_role(f[:-4])]
        print(f"{f:26} {rate:6} {channels:3} {stereo_correlation(frames):5.2f} {music_loudness_db(frames):7.1f} "
              f"{want:6.1f} {20 * math.log10(max(1e-9, np.abs(frames).max())):6.1f} {_loudest_100ms(x, rate):7.1f} "
              f"{window_range_db(x, rate):7.1f} {energy_above_db(frames, rate):8.1f} "
              f"{spectral_centroid(frames, rate):9.0f} {alike:5.2f} {lag:5.1f} {join:7.1f} {len(runs):8} "
              f"{max(runs, default=0.0):10.1f}")
    movies = os.path.join(root, "video_hd")
    names = sorted(f for f in os.listdir(movies) if f.endswith(".mp4")) if os.path.isdir(movies) else []
    if names:
        print(f"\n{'cut-scene sound':26} {'rate':>6} {'RMS dB':>7} {'want':>6} {'peak':>6} {'loud100':>7} {'sec':>7}")
    for f in names:
        x = movie_audio(os.path.join(movies, f))
        if x is None:
            print(f"{f:26} (FFmpeg is needed to decode it)")
            continue
        print(f"{f:26} {44100:6} {music_loudness_db(x):7.1f} {MUSIC_DB:6.1f} "
              f"{20 * math.log10(max(1e-9, np.abs(x).max())):6.1f} {_loudest_100ms(x, 44100):7.1f} "
              f"{len(x) / 44100:7.2f}")


def _loudest_100ms(x, rate):
    """`loudness_db` (the RMS of the loudest 100 ms in steps of 25 ms) worked out with numpy, for long loops."""
    step = int(0.025 * rate)
    count = len(x) // step
    chunks = (np.asarray(x[:count * step]) ** 2).reshape(count, step).sum(axis=1)
    sums = np.convolve(chunks, np.ones(4), "valid") if count >= 4 else [chunks.sum()]
    return 10 * math.log10(max(1e-18, float(np.max(sums)) / (4 * step)))


def main():
    root = sys.argv[1]
    if "--summary" in sys.argv:
        summary(root)
        return
    files = [os.path.join("sounds", f) for f in sorted(os.listdir(os.path.join(root, "sounds"))) if f.endswith(".wav")]
    if "--music" not in sys.argv:
        files += [os.path.join("sounds", "sfx", f) for f in sorted(os.listdir(os.path.join(root, "sounds", "sfx")))]
    print(f"{'file':44} {'rate':>6} {'sec':>6} {'peak':>6} {'loud':>6} {'step':>6} {'at s':>6} {'loop':>6} "
          f"{'gaps':>5} {'ms':>5}")
    for f in files:
        s = stats(os.path.join(root, f))
        print(f"{f:44} {s[0]:6} {s[1]:6.2f} {s[2]:6.1f} {s[3]:6.1f} {s[4]:6.3f} {s[5]:6.2f} {s[6]:6.3f} {s[7]:5} "
              f"{s[8]:5.1f}")


if __name__ == "__main__":
    main()
