#!/usr/bin/env python3
"""Tests of the content check's hold on the music loops: a loop as the generator writes it passes, and the same
loop made mono, one channel twice, dull, one phrase over and over, a drone, with a note cut dead at the loop
point (a step there), faded at its end (a jump in level over the loop point) or at another role's loudness
is each reported for what is wrong with it."""
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402
import sounds  # noqa: E402

NAME = "menu_music_halloween"  # the loop that was once a drone


def render(name):
    """The loop as `sounds.write` makes it, before it is rounded to 16 bits."""
    import random
    import zlib
    sounds.RATE = sounds.MUSIC_RATE
    rng = random.Random(zlib.crc32(("music:" + name).encode()))
    return sounds.level_music(sounds.music(name, rng), sounds.MUSIC_ROLE_DB[sounds.music_role(name)])


def problems(frames, name=NAME):
    found = []
    check.check_music_loop(name, frames, sounds.MUSIC_RATE, found)
    return found


class MusicCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.loop = render(NAME)
        cls.rate = sounds.MUSIC_RATE

    def assertReported(self, frames, words):
        found = problems(frames)
        self.assertTrue(any(words in p for p in found), f"no problem saying {words!r} among {found}")

    def test_the_generated_loop_passes(self):
        self.assertEqual(problems(self.loop), [])

    def test_mono_and_one_channel_twice_are_not_stereo(self):
        self.assertReported(self.loop[:, :1], "the music is stereo")
        left = self.loop[:, :1]
        self.assertReported(np.hstack([left, left]), "left and right correlate 1.00")

    def test_a_dull_loop_is_reported(self):
        dull = np.stack([sounds.band(self.loop[:, k], 20, 900) for k in (0, 1)], axis=1)
        dull *= np.sqrt(np.mean(self.loop ** 2) / np.mean(dull ** 2))
        self.assertReported(dull, "dull")
        self.assertReported(dull, "spectral centroid")

    def test_one_phrase_over_and_over_repeats_itself(self):
        bar = int(round(60.0 / sounds.TRACKS[NAME][0] * sounds.TRACKS[NAME][1] * self.rate))
        phrase = self.loop[:4 * bar]
        tiled = np.concatenate([phrase] * (len(self.loop) // len(phrase) + 1))[:len(self.loop)]
        self.assertReported(tiled, "repeats itself")

    def test_a_drone_repeats_itself(self):
        t = np.arange(len(self.loop)) / self.rate
        chord = sum(np.sin(2 * np.pi * f * t) for f in (110.0, 130.81, 164.81, 220.0, 880.0, 1760.0))
        hiss = np.random.default_rng(1).uniform(-1, 1, (len(t), 2)) * 0.3
        drone = chord[:, None] * np.array([[1.0, 0.8]]) + hiss
        drone *= np.sqrt(np.mean(self.loop ** 2) / np.mean(drone ** 2))
        self.assertReported(drone, "repeats itself")

    def test_a_note_cut_at_the_loop_point_steps_there(self):
        # what a loop rendered flat instead of round does: the note sounding at the end stops dead
        cut = self.loop.copy()
        n = self.rate // 2
        t = np.arange(n) / self.rate
        cut[-n:] += (0.3 * np.cos(2 * np.pi * 220 * (t - t[-1])) * np.minimum(1.0, t / 0.05))[:, None]
        self.assertReported(cut, "the loop point steps")

    def test_a_loop_fading_at_its_end_jumps_in_level(self):
        faded = self.loop.copy()
        bar = int(round(60.0 / sounds.TRACKS[NAME][0] * sounds.TRACKS[NAME][1] * self.rate))
        faded[-2 * bar:] *= np.linspace(1.0, 0.3, 2 * bar)[:, None]
        self.assertReported(faded, "the level jumps")

    def test_a_loop_at_another_roles_level_is_reported(self):
        self.assertReported(self.loop * 10 ** (1.5 / 20), "its role (seasonal) wants")


if __name__ == "__main__":
    unittest.main()
