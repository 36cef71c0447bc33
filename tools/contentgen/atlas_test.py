#!/usr/bin/env python3
"""Tests of the atlas writer: equal pictures packed once, sheets without an empty band, and the border that
continues a picture the game tiles."""
import json
import os
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atlas import PADDING, Quad, _pack, write_atlas  # noqa: E402


def _disc(c, colour=(200, 40, 40, 255)):
    c.circle(8, 8, 6, fill=colour)


def _bar(c):
    c.rect(0, 0, 30, 4, fill=(20, 90, 200, 255))


class WrittenAtlas:
    """An atlas written into a temporary folder and read back as the game reads it."""

    def __init__(self, quads):
        self.folder = tempfile.TemporaryDirectory()
        self.size = write_atlas("tiny", quads, self.folder.name)
        with open(os.path.join(self.folder.name, "tiny.json"), encoding="utf-8") as fh:
            self.data = json.load(fh)
        with Image.open(os.path.join(self.folder.name, "tiny.png")) as im:
            self.sheet = im.convert("RGBA")
        self.frames = self.data["frames"]

    def rect(self, i):
        r = self.frames[i]["frame"]
        return r["x"], r["y"], r["w"], r["h"]

    def pixels(self, i):
        x, y, w, h = self.rect(i)
        return self.sheet.crop((x, y, x + w, y + h)).tobytes()

    def close(self):
        self.folder.cleanup()


class EqualPicturesTests(unittest.TestCase):
    def setUp(self):
        # Frames 0 and 2 draw the same disc at different places of their frames (trimmed), frame 3 the same
        # disc untrimmed; frame 1 is another picture.
        self.quads = [
            Quad(_disc, 16, 16, frame=(40, 40), at=(0, 0), trim=True, label="a"),
            Quad(_bar, 30, 4, frame=(40, 40), at=(5, 30), label="b"),
            Quad(_disc, 16, 16, frame=(40, 40), at=(20, 10), trim=True, label="c"),
            Quad(_disc, 16, 16, label="d"),
        ]
        self.atlas = WrittenAtlas(self.quads)

    def tearDown(self):
        self.atlas.close()

    def test_equal_trimmed_pictures_share_one_rectangle_with_their_own_offsets(self):
        frames = self.atlas.frames
        self.assertEqual([f["filename"] for f in frames], ["a", "b", "c", "d"])
        self.assertEqual(self.atlas.rect(0), self.atlas.rect(2))
        first, second = frames[0]["spriteSourceSize"], frames[2]["spriteSourceSize"]
        self.assertEqual((second["x"] - first["x"], second["y"] - first["y"]), (20, 10))
        self.assertTrue(all(f["sourceSize"] == {"w": 40, "h": 40} for f in frames[:3]))
        self.assertNotEqual(self.atlas.rect(0), self.atlas.rect(1))

    def test_every_frame_shows_exactly_its_own_rendered_picture(self):
        for i, quad in enumerate(self.quads):
            im, ox, oy, fw, fh = quad.render()
            self.assertEqual(self.atlas.pixels(i), im.convert("RGBA").tobytes(), f"frame {i}")
            trim = {"x": ox, "y": oy, "w": im.width, "h": im.height}
            self.assertEqual(self.atlas.frames[i]["spriteSourceSize"], trim)
            self.assertEqual(self.atlas.frames[i]["sourceSize"], {"w": fw, "h": fh})

    def test_the_sheet_holds_only_the_distinct_pictures(self):
        # The untrimmed disc keeps its transparent border, so it differs from the trimmed ones: three pictures.
        rects = {self.atlas.rect(i) for i in range(len(self.quads))}
        self.assertEqual(len(rects), 3)
        alone = WrittenAtlas(self.quads[:2] + self.quads[3:])
        try:
            self.assertEqual(alone.size, self.atlas.size)
        finally:
            alone.close()
        self.assertEqual(self.atlas.data["meta"]["size"], {"w": self.atlas.size[0], "h": self.atlas.size[1]})
        self.assertEqual(self.atlas.sheet.size, self.atlas.size)


class PackingTests(unittest.TestCase):
    CASES = [
        [(50, 50)] * 4,
        [(300, 20), (10, 10), (10, 10), (40, 80)],
        [(7, 90), (120, 3), (33, 33), (64, 12), (1, 1), (90, 7), (48, 48), (20, 100)],
        [(i * 13 % 70 + 5, i * 29 % 60 + 5) for i in range(40)],
    ]

    def test_pictures_lie_inside_the_sheet_apart_by_the_padding(self):
        for sizes in self.CASES:
            pos, (sw, sh) = _pack(sizes)
            boxes = [(x - 1, y - 1, x + w + PADDING - 1, y + h + PADDING - 1) for (x, y), (w, h) in zip(pos, sizes)]
            for a, box in enumerate(boxes):
                self.assertTrue(0 <= box[0] and 0 <= box[1] and box[2] <= sw and box[3] <= sh, f"{sizes}: {box}")
                for other in boxes[a + 1:]:
                    apart = box[2] <= other[0] or other[2] <= box[0] or box[3] <= other[1] or other[3] <= box[1]
                    self.assertTrue(apart, f"{sizes}: {box} and {other} overlap")

    def test_no_empty_band_is_left_right_of_or_below_every_picture(self):
        for sizes in self.CASES:
            pos, (sw, sh) = _pack(sizes)
            self.assertEqual(sw, max(x + w for (x, _), (w, _h) in zip(pos, sizes)) + 1, sizes)
            self.assertEqual(sh, max(y + h for (_, y), (_w, h) in zip(pos, sizes)) + 1, sizes)

    def test_the_width_with_the_least_area_is_chosen_and_of_equal_areas_the_squarer(self):
        # Four equal squares: two rows of two and one row of four take the same area.
        self.assertEqual(_pack([(50, 50)] * 4)[1], (104, 104))
        # A long bar over small pictures: the small ones go beside it only if that is smaller.
        pos, size = _pack([(300, 20), (10, 10), (10, 10)])
        self.assertEqual(size, (326, 22))


def _stripes(c):
    for x in range(0, 12, 3):
        c.rect(x, 0, x + 3, 8, fill=((60 * x) % 255, 120, 200 - 10 * x, 255))
    c.rect(0, 0, 12, 2, fill=(250, 250, 250, 255))


class BleedTests(unittest.TestCase):
    def test_a_tiled_picture_continues_past_its_frame_into_the_neighbouring_tile(self):
        quads = [Quad(_disc, 16, 16, label="a"), Quad(_stripes, 12, 8, bleed=3, wrap="x", label="tile"),
                 Quad(_stripes, 12, 8, bleed=3, wrap="xy", label="both")]
        atlas = WrittenAtlas(quads)
        try:
            for i, wrap in ((1, "x"), (2, "xy")):
                im = quads[i].render()[0]
                self.assertEqual(atlas.pixels(i), im.convert("RGBA").tobytes(), wrap)
                x, y, w, h = atlas.rect(i)
                for dy in range(-3, h + 3):
                    for dx in range(-3, w + 3):
                        sx = dx % w if "x" in wrap else min(max(dx, 0), w - 1)
                        sy = dy % h if "y" in wrap else min(max(dy, 0), h - 1)
                        self.assertEqual(atlas.sheet.getpixel((x + dx, y + dy)), im.getpixel((sx, sy)),
                                         f"{wrap} at {dx},{dy}")
        finally:
            atlas.close()


if __name__ == "__main__":
    unittest.main()
