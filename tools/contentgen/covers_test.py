#!/usr/bin/env python3
"""Tests of the content check's hold on the box covers: two packs' doors as the generator draws them pass, and
a door recoloured from another pack's, a motif whose mechanism the pack's levels lack, and a scene card of the
wrong scene are each reported."""
import json
import os
import shutil
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art_menu  # noqa: E402,F401  (registers the cover atlases the test draws)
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


if __name__ == "__main__":
    unittest.main()
