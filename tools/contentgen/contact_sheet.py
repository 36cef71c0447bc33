#!/usr/bin/env python3
"""Renders every atlas of a content folder, quad by quad with its index, into one PNG for review."""
import argparse
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def atlases(content):
    images = os.path.join(content, "images")
    for dirpath, _dirs, files in os.walk(images):
        for f in sorted(files):
            if f.endswith(".json") and f != "image_dimensions.json" and os.path.exists(
                    os.path.join(dirpath, f[:-5] + ".png")):
                yield os.path.relpath(os.path.join(dirpath, f[:-5]), images)


def checker(w, h, cell=8):
    im = Image.new("RGB", (w, h), (200, 200, 200))
    d = ImageDraw.Draw(im)
    for y in range(0, h, cell):
        for x in range((y // cell) % 2 * cell, w, cell * 2):
            d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(235, 235, 235))
    return im


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("content")
    p.add_argument("out")
    p.add_argument("--only", default="", help="comma-separated name prefixes to include")
    p.add_argument("--tile", type=int, default=96)
    p.add_argument("--columns", type=int, default=20)
    a = p.parse_args()
    prefixes = [s for s in a.only.split(",") if s]
    names = sorted(n for n in atlases(a.content) if not prefixes or any(n.startswith(x) for x in prefixes))
    tile, cols = a.tile, a.columns
    title_h, label_h = 22, 14
    font = ImageFont.truetype(FONT, 14)
    small = ImageFont.truetype(FONT, 11)
    sections = []
    height = 0
    for name in names:
        with open(os.path.join(a.content, "images", name + ".json"), encoding="utf-8") as fh:
            frames = json.load(fh)["frames"]
        rows = (len(frames) + cols - 1) // cols
        sections.append((name, frames, height))
        height += title_h + rows * (tile + label_h + 4) + 6
    width = cols * (tile + 4) + 4
    sheet = Image.new("RGB", (width, max(1, height)), (60, 60, 70))
    d = ImageDraw.Draw(sheet)
    bg = checker(tile, tile)
    for name, frames, y0 in sections:
        png = Image.open(os.path.join(a.content, "images", name + ".png")).convert("RGBA")
        d.text((4, y0 + 3), f"{name}  ({len(frames)} quads, {png.width}x{png.height})", fill=(255, 255, 160),
               font=font)
        for i, f in enumerate(frames):
            r = f["frame"]
            im = png.crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"]))
            s = min(1.0, tile / max(1, im.width), tile / max(1, im.height))
            if s < 1:
                im = im.resize((max(1, int(im.width * s)), max(1, int(im.height * s))), Image.LANCZOS)
            x = 4 + (i % cols) * (tile + 4)
            y = y0 + title_h + (i // cols) * (tile + label_h + 4)
            cell = bg.copy()
            cell.paste(im, ((tile - im.width) // 2, (tile - im.height) // 2), im)
            sheet.paste(cell, (x, y))
            d.text((x + 2, y + tile), f"{i} {f.get('filename', '')}"[:16], fill=(230, 230, 230), font=small)
    sheet.save(a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
