#!/usr/bin/env python3
"""Tests of the content check's hold on the box covers: two packs' doors as the generator draws them pass, and
a door recoloured from another pack's, a motif whose mechanism the pack's levels lack, a scene card of the
wrong scene, and shapes that stand on their heads on the other door (a card with one upright scene, a motif
drawn once upright, a play mark on the ground) are each reported."""
import json
import os
import shutil
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art_menu  # noqa: E402  (registers the cover atlases the test draws)
import backgrounds  # noqa: E402
import canvas  # noqa: E402
import check  # noqa: E402
from atlas import ATLASES  # noqa: E402

# Pack 1 (ropes, stars, a gun) and pack 2 (split and flying candies), one level each.
LEVELS = {
    1: '<grab x="300" y="50" radius="-1" length="150"/><grab x="500" y="50" gun="true"/>'
       '<star x="300" y="300"/>',
    2: '<candyL x="250" y="200"/><candyR x="350" y="200"/><candy x="300" y="100" isDriven="true"/>'
       '<grab x="250" y="50" radius="-1" length="150" part="L"/>',
}


def level(body):
    return ('<level><layer name="settings"><map width="853" height="480"/><gameDesign ropePhysicsSpeed="1"/>'
            f'</layer><layer name="objects"><candy x="300" y="200"/>{body}<target x="400" y="400"/>'
            '</layer></level>')


class Covers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.doors = {k: ATLASES[f"bgr_{k:02d}_cover"]()[0].render()[0] for k in (1, 2)}
        cls.scenes = {}
        for k in (1, 2):
            scene = canvas.Canvas(backgrounds.W, backgrounds.H, 1)
            backgrounds.level_background(scene, k - 1, 1)
            cls.scenes[k] = scene.image()

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="covers_test")
        os.makedirs(os.path.join(self.root, "images", "backgrounds"))
        os.makedirs(os.path.join(self.root, "maps"))
        with open(os.path.join(self.root, "packlist.json"), "w") as f:
            json.dump([{"boxDataName": "packs.json"}], f)
        with open(os.path.join(self.root, "packs.json"), "w") as f:
            json.dump({"packs": [{"levelCount": 1, "boxCover": [f"bgr_{k:02d}_cover"]} for k in (1, 2)]}, f)
        for k in (1, 2):
            self.write_level(k, LEVELS[k])
            self.write_door(k, self.doors[k])
            self.scenes[k].save(os.path.join(self.root, "images", "backgrounds", f"bgr_{k:02d}_p1.png"))

    def tearDown(self):
        shutil.rmtree(self.root)

    def write_level(self, k, body):
        with open(os.path.join(self.root, "maps", f"{k}_1.xml"), "w") as f:
            f.write(level(body))

    def write_door(self, k, door):
        name = os.path.join(self.root, "images", f"bgr_{k:02d}_cover")
        door.save(name + ".png")
        w, h = door.size
        with open(name + ".json", "w") as f:
            json.dump({"frames": [{"filename": "door", "frame": {"x": 0, "y": 0, "w": w, "h": h},
                                   "spriteSourceSize": {"x": 0, "y": 0}, "sourceSize": {"w": w, "h": h},
                                   "rotated": False}]}, f)

    def problems(self):
        found = []
        check.check_covers(self.root, found)
        return found

    def test_the_generated_doors_pass(self):
        self.assertEqual(self.problems(), [])

    def test_a_door_recoloured_from_another_packs_is_reported(self):
        r, g, b, a = self.doors[1].split()
        self.write_door(2, Image.merge("RGBA", (g, b, r, a)))
        found = "\n".join(self.problems())
        self.assertIn("bgr_01_cover and bgr_02_cover are one cover recoloured", found)
        self.assertIn("bgr_02_cover: motif candies/obj_candy_01_new [8, 9] is not on the door", found)

    def test_a_motif_the_packs_levels_lack_is_reported(self):
        self.write_level(2, LEVELS[2].replace(' isDriven="true"', ""))
        self.assertEqual(self.problems(), ["bgr_02_cover: motif flying_candy [0] stands for ['candy.isDriven'], "
                                           "which none of pack 2's levels has"])

    def test_a_scene_card_of_another_scene_is_reported(self):
        for k in (1, 2):
            self.scenes[3 - k].save(os.path.join(self.root, "images", "backgrounds", f"bgr_{k:02d}_p1.png"))
        found = self.problems()
        self.assertEqual(len(found), 2, found)
        self.assertTrue(found[0].startswith("bgr_01_cover: its scene card looks most like bgr_02_p1"), found)

    def test_shapes_that_stand_on_their_heads_on_the_other_door_are_reported(self):
        def card_drawn_for_one_door(c):  # the scene once, upright, over the whole card
            x, y, w, h, _turn = art_menu.cover_layout(0)[0]
            c.im.paste(self.scenes[1].resize((w, h)).convert("RGBA"), (x, y))

        def motif_drawn_once_upright(c):  # the star, once and upright, on its plate
            (name, quads, _elements), x, y, size, _turn = art_menu.cover_layout(0)[1][1]
            c.circle(x, y, size * art_menu.COVER_PLATE, fill=(250, 240, 220))
            c.place(art_menu.motif_canvas(name, quads, size), x, y)

        def play_mark_on_the_ground(c):  # a green round button with a play mark, between card, plates and emblem
            c.circle(720, 780, 50, fill=(80, 180, 70))
            c.poly([(705, 755), (705, 805), (745, 780)], fill=(255, 255, 255))

        cases = [(card_drawn_for_one_door, "bgr_01_cover: its scene card reads upside down on the other door"),
                 (motif_drawn_once_upright, "bgr_01_cover: its motif obj_star_idle [0] reads upside down on the "
                                            "other door"),
                 (play_mark_on_the_ground, "bgr_01_cover: a shape at x 670-769, y 730-829 lies outside every card "
                                           "and plate")]
        for draw, expected in cases:
            with self.subTest(draw.__name__):
                c = canvas.Canvas(*self.doors[1].size, 1)
                c.im.paste(self.doors[1])
                draw(c)
                self.write_door(1, c.im)
                found = [p for p in self.problems() if p.startswith("bgr_01_cover")]
                self.assertTrue(any(p.startswith(expected) for p in found), found)
                self.write_door(1, self.doors[1])


if __name__ == "__main__":
    unittest.main()
