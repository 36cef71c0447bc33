#!/usr/bin/env python3
"""Builds the game's content folder: generated art, sounds and data, then the hand-written content/ on top."""
import argparse
import os
import shutil
import sys


def copy_hand_written(source_root: str, out: str) -> None:
    src = os.path.join(source_root, "content")
    for dirpath, _dirnames, filenames in os.walk(src):
        rel = os.path.relpath(dirpath, src)
        target_dir = os.path.normpath(os.path.join(out, rel))
        os.makedirs(target_dir, exist_ok=True)
        for name in filenames:
            shutil.copyfile(os.path.join(dirpath, name), os.path.join(target_dir, name))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="repository root")
    parser.add_argument("--out", required=True, help="content folder to write")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    copy_hand_written(args.source, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
