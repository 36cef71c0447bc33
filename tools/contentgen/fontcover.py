"""Which characters the shipped fonts can draw, and which font the game draws each character with.

The game sizes text with the language's own font and, per glyph, falls back along the other shipped fonts
(Latin, then CJK, then Korean) when the first has no glyph: Droid Sans Fallback has no Latin letters,
digits or ". : ! ? %", so Japanese and Chinese texts take those from DejaVu, in its regular weight as Droid
has no bold. This mirrors that choice so the content check and the contact sheet see what a player sees."""
import os
import struct

LATIN, CJK, KOREAN = "DejaVuSans-Bold.ttf", "DroidSansFallbackFull.ttf", "NanumGothicBold.ttf"
LATIN_REGULAR = "DejaVuSans.ttf"  # the Latin fallback beside CJK's single regular weight
FALLBACKS = (LATIN, CJK, KOREAN)
LANGUAGE_FONT = {"ko": KOREAN, "ja": CJK, "zh": CJK, "zh_tw": CJK}  # every other language: LATIN

_cmaps = {}


def font_for(language: str) -> str:
    return LANGUAGE_FONT.get(language, LATIN)


def chain(language: str):
    """The font files in the order the game tries them for a language."""
    first = font_for(language)
    latin = LATIN_REGULAR if first == CJK else LATIN
    return [first] + [f for f in (latin, CJK, KOREAN) if f != first]


def cmap(path: str) -> set:
    """Code points a TrueType/OpenType font maps to a glyph (cmap formats 4 and 12)."""
    if path in _cmaps:
        return _cmaps[path]
    with open(path, "rb") as fh:
        data = fh.read()
    count = struct.unpack_from(">H", data, 4)[0]
    table = None
    for k in range(count):
        tag, _sum, offset, _len = struct.unpack_from(">4sIII", data, 12 + 16 * k)
        if tag == b"cmap":
            table = offset
    points = set()
    if table is None:
        _cmaps[path] = points
        return points
    subtables = struct.unpack_from(">H", data, table + 2)[0]
    for k in range(subtables):
        platform, encoding, offset = struct.unpack_from(">HHI", data, table + 4 + 8 * k)
        if (platform, encoding) not in ((3, 1), (3, 10), (0, 3), (0, 4), (0, 6)):
            continue
        at = table + offset
        fmt = struct.unpack_from(">H", data, at)[0]
        if fmt == 4:
            segs = struct.unpack_from(">H", data, at + 6)[0] // 2
            ends = struct.unpack_from(">%dH" % segs, data, at + 14)
            starts = struct.unpack_from(">%dH" % segs, data, at + 16 + 2 * segs)
            deltas = struct.unpack_from(">%dh" % segs, data, at + 16 + 4 * segs)
            ranges_at = at + 16 + 6 * segs
            offsets = struct.unpack_from(">%dH" % segs, data, ranges_at)
            for i in range(segs):
                for c in range(starts[i], ends[i] + 1):
                    if c == 0xFFFF:
                        continue
                    if offsets[i] == 0:
                        glyph = (c + deltas[i]) & 0xFFFF
                    else:
                        g_at = ranges_at + 2 * i + offsets[i] + 2 * (c - starts[i])
                        glyph = struct.unpack_from(">H", data, g_at)[0]
                        glyph = (glyph + deltas[i]) & 0xFFFF if glyph else 0
                    if glyph:
                        points.add(c)
        elif fmt == 12:
            groups = struct.unpack_from(">I", data, at + 12)[0]
            for i in range(groups):
                start, end, glyph = struct.unpack_from(">III", data, at + 16 + 12 * i)
                points.update(range(start + (1 if glyph == 0 else 0), end + 1))
    _cmaps[path] = points
    return points


def font_of(ch: str, language: str, fonts_dir: str):
    """The font file the game draws a character with, or None when no shipped font has it."""
    if ch in "\n\r\t ":
        return font_for(language)
    for f in chain(language):
        path = os.path.join(fonts_dir, f)
        if os.path.exists(path) and ord(ch) in cmap(path):
            return f
    return None


def runs(text: str, language: str, fonts_dir: str):
    """The text cut into (font file or None, piece) runs, as the per-glyph fallback draws it."""
    out = []
    for ch in text:
        f = font_of(ch, language, fonts_dir)
        if out and out[-1][0] == f:
            out[-1] = (f, out[-1][1] + ch)
        else:
            out.append((f, ch))
    return out


def missing(text: str, language: str, fonts_dir: str) -> str:
    return "".join(sorted({ch for ch in text if font_of(ch, language, fonts_dir) is None}))
