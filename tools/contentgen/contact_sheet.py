#!/usr/bin/env python3
"""Renders every atlas of a content folder, quad by quad with its index, into one PNG for review."""
import argparse
import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fontcover  # noqa: E402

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


LANGUAGES = ["en", "ru", "de", "fr", "es", "it", "nl", "pt_br", "ko", "ja", "zh", "zh_tw"]


def _entries(path):
    with open(path, encoding="utf-8") as fh:
        table = json.load(fh)
    flat = {}
    for k, v in table.items():
        if isinstance(v, str):
            flat[k] = v
        elif isinstance(v, dict):
            flat.update({kk: vv for kk, vv in v.items() if isinstance(vv, str)})
    return flat


_faces = {}


def _face(fonts, f, size):
    if (f, size) not in _faces:
        _faces[(f, size)] = ImageFont.truetype(os.path.join(fonts, f), size)
    return _faces[(f, size)]


def _lines(text, lang, fonts, size, width):
    """The text as lines of (font file or None, piece) runs, broken at `width` pixels."""
    lines, line, used = [], [], 0.0
    text = text.replace("*", "")  # the silent line breaks are never drawn
    for f, piece in fontcover.runs(text, lang, fonts):
        for ch in piece:
            w = _face(fonts, f, size).getlength(ch) if f else size * 0.6
            if used + w > width and line:
                lines.append(line)
                line, used = [], 0.0
            if line and line[-1][0] == f:
                line[-1] = (f, line[-1][1] + ch)
            else:
                line.append((f, ch))
            used += w
    return lines + ([line] if line else [])


def text_sheet(content, out, columns=3, cell_w=640, size=22):
    """Every locale's strings drawn with the shipped fonts, glyph by glyph along the fallback chain as the
    game draws them; a character no shipped font has is a red box."""
    fonts = os.path.join(content, "fonts")
    label = ImageFont.truetype(FONT, 11)
    title = ImageFont.truetype(FONT, 18)
    english = _entries(os.path.join(content, "locales", "en.json"))
    blocks = []  # (language, [(key, lines)])
    for lang in LANGUAGES:
        path = os.path.join(content, "locales", lang + ".json")
        table = _entries(path) if os.path.exists(path) else {}
        keys = list(english) + sorted(k for k in table if k not in english)
        blocks.append((lang, [(k, _lines(table[k], lang, fonts, size, cell_w - 12) if k in table else None)
                              for k in keys]))
    line_h, key_h = size + 8, 14
    layout, height = [], 0
    for lang, items in blocks:
        rows = [items[i:i + columns] for i in range(0, len(items), columns)]
        row_hs = [key_h + line_h * max(1, max(len(x[1]) if x[1] else 1 for x in row)) + 6 for row in rows]
        layout.append((lang, rows, row_hs, height))
        height += 30 + sum(row_hs) + 10
    sheet = Image.new("RGB", (columns * cell_w + 8, max(1, height)), (250, 248, 240))
    d = ImageDraw.Draw(sheet)
    for lang, rows, row_hs, y0 in layout:
        chain = " > ".join(fontcover.chain(lang))
        d.rectangle([0, y0, sheet.width, y0 + 26], fill=(60, 60, 70))
        d.text((6, y0 + 4), f"{lang}   fonts: {chain}", fill=(255, 255, 160), font=title)
        y = y0 + 30
        for row, row_h in zip(rows, row_hs):
            for c, (key, lines) in enumerate(row):
                x = 4 + c * cell_w
                d.text((x, y), key, fill=(120, 110, 100), font=label)
                if lines is None:
                    d.text((x, y + key_h), "(missing: English is shown)", fill=(200, 40, 40), font=label)
                    continue
                for n, line in enumerate(lines):
                    lx, ly = x, y + key_h + n * line_h
                    for f, piece in line:
                        if f is None:
                            for _ in piece:
                                d.rectangle([lx, ly + 2, lx + size * 0.6, ly + size], fill=(230, 30, 30))
                                lx += size * 0.6 + 2
                            continue
                        face = _face(fonts, f, size)
                        d.text((lx, ly), piece, fill=(30, 30, 30), font=face)
                        lx += face.getlength(piece)
            y += row_h
    sheet.save(out)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("content")
    p.add_argument("out")
    p.add_argument("--only", default="", help="comma-separated name prefixes to include")
    p.add_argument("--tile", type=int, default=96)
    p.add_argument("--columns", type=int, default=20)
    p.add_argument("--text-out", default="", help="where the per-language text sheet goes "
                   "(default: beside the atlas sheet, '-text' added to its name)")
    a = p.parse_args()
    text_sheet(a.content, a.text_out or os.path.splitext(a.out)[0] + "-text.png")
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
