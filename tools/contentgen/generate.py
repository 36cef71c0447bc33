#!/usr/bin/env python3
"""Builds the game's content folder: generated art, sounds and data, then the hand-written content/ on top."""
import argparse
import hashlib
import json
import multiprocessing
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animations  # noqa: E402
import art_candy  # noqa: E402,F401  (each art module registers its atlases)
import art_level  # noqa: E402,F401
import art_mech  # noqa: E402,F401
import art_menu  # noqa: E402,F401
import art_monster  # noqa: E402,F401
import backgrounds  # noqa: E402
import check  # noqa: E402
import sounds  # noqa: E402
from atlas import ATLASES, write_atlas  # noqa: E402
from names import FONT_FILES  # noqa: E402

_out = ""


def _atlas_job(name):
    quads = ATLASES[name]()
    w, h = write_atlas(name, quads, os.path.join(_out, "images"))
    return name, w, h


def _background_job(name):
    w, h = backgrounds.write(name, _out)
    return "backgrounds/" + name, w, h


def _sound_job(name):
    sounds.write(name, _out)
    return None


def copy_hand_written(source_root: str, out: str) -> None:
    src = os.path.join(source_root, "content")
    for dirpath, _dirnames, filenames in os.walk(src):
        rel = os.path.relpath(dirpath, src)
        target_dir = os.path.normpath(os.path.join(out, rel))
        os.makedirs(target_dir, exist_ok=True)
        for name in filenames:
            if name == ".keep":
                continue
            shutil.copyfile(os.path.join(dirpath, name), os.path.join(target_dir, name))


def copy_fonts(out: str) -> None:
    fonts = os.path.join(out, "fonts")
    os.makedirs(fonts, exist_ok=True)
    for name, path in FONT_FILES.items():
        target = os.path.join(fonts, name)
        if not os.path.exists(target) or os.path.getsize(target) != os.path.getsize(path):
            shutil.copyfile(path, target)


def generator_digest() -> str:
    """Hash of the generator's code and the engine's name registry: generated files depend on nothing else."""
    here = os.path.dirname(os.path.abspath(__file__))
    files = [os.path.join(here, n) for n in sorted(os.listdir(here)) if n.endswith(".py")]
    files.append(os.path.join(here, "..", "..", "src", "content", "Resources.h"))
    h = hashlib.sha256()
    for path in files:
        with open(path, "rb") as fh:
            h.update(os.path.basename(path).encode() + b"\0" + fh.read())
    return h.hexdigest()


def generate(out: str) -> None:
    """Draws and synthesises everything, unless the same generator already did so into `out`."""
    global _out
    _out = out
    stamp = os.path.join(out, ".generated")
    digest = generator_digest()
    if os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as fh:
            if fh.read().strip() == digest:
                return
    for sub in ("images/backgrounds", "images/candies", "images/animations", "sounds/sfx", "fonts"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    # Largest jobs first so the pool finishes evenly.
    jobs = [(_atlas_job, n) for n in sorted(ATLASES, key=lambda n: (-art_weight(n), n))]
    jobs += [(_background_job, n) for n in backgrounds.NAMES]
    jobs += [(_sound_job, n) for n in sounds.NAMES]
    with multiprocessing.get_context("fork").Pool() as pool:
        results = pool.starmap(_run, jobs, chunksize=1)
    dims = {key: {"w": w, "h": h} for key, w, h in sorted(r for r in results if r)}
    with open(os.path.join(out, "images", "image_dimensions.json"), "w", encoding="utf-8", newline="\n") as fh:
        json.dump({"images": dims}, fh, indent=1, sort_keys=True)
        fh.write("\n")
    animations.write_all(os.path.join(out, "images", "animations"))
    backgrounds.write_cursors(out)
    copy_fonts(out)
    with open(stamp, "w", encoding="utf-8") as fh:
        fh.write(digest + "\n")


def art_weight(name: str) -> int:
    return 2 if name.startswith("char_") else (0 if name.startswith("candies/") else 1)


def _run(fn, arg):
    return fn(arg)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="repository root")
    parser.add_argument("--out", required=True, help="content folder to write")
    parser.add_argument("--no-check", action="store_true", help="skip the self-check at the end")
    parser.add_argument("--force", action="store_true", help="regenerate even when the generator is unchanged")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.force and os.path.exists(os.path.join(args.out, ".generated")):
        os.remove(os.path.join(args.out, ".generated"))
    generate(args.out)
    copy_hand_written(args.source, args.out)
    if not args.no_check:
        problems = check.run(args.out)
        for p in problems:
            print("content check: " + p, file=sys.stderr)
        if problems:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
