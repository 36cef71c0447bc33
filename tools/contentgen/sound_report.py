#!/usr/bin/env python3
"""Prints the numbers of a content folder's sounds, to review them without listening to each one: length,
peak and loudness (dBFS), the largest step between two samples (a click stands out as a step far above
what the sound's pitch makes), and for loops the step over the loop point (last sample to first)."""
import math
import os
import sys
import wave
from array import array

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check import loudness_db  # noqa: E402


def stats(path):
    with wave.open(path) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    x = array("h", frames)
    peak = max(map(abs, x)) or 1
    jumps = [abs(b - a) for a, b in zip(x, x[1:])]
    worst = max(jumps, default=0)
    at = jumps.index(worst) / rate if jumps else 0.0
    return (len(x) / rate, 20 * math.log10(peak / 32768), loudness_db(frames), worst / 32768, at,
            abs(x[0] - x[-1]) / 32768)


def main():
    root = sys.argv[1]
    files = [os.path.join("sounds", f) for f in sorted(os.listdir(os.path.join(root, "sounds"))) if f.endswith(".wav")]
    if "--music" not in sys.argv:
        files += [os.path.join("sounds", "sfx", f) for f in sorted(os.listdir(os.path.join(root, "sounds", "sfx")))]
    print(f"{'file':44} {'sec':>6} {'peak':>6} {'loud':>6} {'step':>6} {'at s':>6} {'loop':>6}")
    for f in files:
        s = stats(os.path.join(root, f))
        print(f"{f:44} {s[0]:6.2f} {s[1]:6.1f} {s[2]:6.1f} {s[3]:6.3f} {s[4]:6.2f} {s[5]:6.3f}")


if __name__ == "__main__":
    main()
