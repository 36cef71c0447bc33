"""Atlas descriptions (quads drawn by functions) and their output as a PNG with a frame-list JSON."""
import json
import os
import sys

from PIL import Image

from canvas import Canvas

PADDING = 2
ATLASES = {}  # resource name -> function returning the list of Quad
REGISTERED_IN = {}  # resource name -> module that registered it (the generator's cache keys on its code)


class Quad:
    """One picture of an atlas.

    The draw function paints a canvas of w x h units. The canvas sits at `at` inside the untrimmed
    frame `frame` (default: the canvas itself); with `trim` the transparent border is cut away and the
    trim offset grows by what was cut, so the picture keeps its place in the frame.
    """

    def __init__(self, draw, w, h, *, frame=None, at=(0, 0), trim=False, ss=2, label="", bleed=0, wrap="xy",
                 **params):
        self.draw, self.w, self.h = draw, int(w), int(h)
        self.frame = (int(frame[0]), int(frame[1])) if frame else (self.w, self.h)
        self.at = (int(at[0]), int(at[1]))
        self.trim, self.ss, self.label, self.params = trim, ss, label, params
        # A picture the game tiles: `bleed` pixels around it in the sheet continue it (the opposite edge
        # along the axes in `wrap`, the edge itself along the others), so that filtering and shrinking
        # at its border see the neighbouring tile instead of the transparent gap between pictures.
        self.bleed, self.wrap = int(bleed), wrap

    def bled(self, im):
        """The picture with its bleed border (itself when it has none)."""
        b = self.bleed
        if not b:
            return im
        w, h = im.size
        out = Image.new("RGBA", (w + 2 * b, h + 2 * b), (0, 0, 0, 0))
        for y in range(h + 2 * b):
            sy = (y - b) % h if "y" in self.wrap else min(max(y - b, 0), h - 1)
            for x in range(w + 2 * b):
                sx = (x - b) % w if "x" in self.wrap else min(max(x - b, 0), w - 1)
                if b <= x < w + b and b <= y < h + b:
                    continue
                out.putpixel((x, y), im.getpixel((sx, sy)))
        out.paste(im, (b, b))
        return out

    def render(self):
        """Returns (image, offset x, offset y, source w, source h)."""
        c = Canvas(self.w, self.h, self.ss)
        self.draw(c, **self.params)
        im = c.image()
        ox, oy = self.at
        if self.trim:
            box = im.getchannel("A").getbbox()
            if box:
                im = im.crop(box)
                ox, oy = ox + box[0], oy + box[1]
        return im, ox, oy, self.frame[0], self.frame[1]


def atlas(name):
    module = sys._getframe(1).f_globals.get("__name__", "")

    def register(fn):
        ATLASES[name] = fn
        REGISTERED_IN[name] = module
        return fn
    return register


def point(label=""):
    """A 2 x 2 marker whose trim offset is a layout point; nearly invisible when drawn."""
    return lambda frame, x, y: Quad(_dot, 2, 2, frame=frame, at=(x, y), label=label)


def _dot(c):
    c.rect(0, 0, 2, 2, fill=(255, 255, 255, 8))


MAX_SHEET_SIDE = 4096  # a sheet stays within the texture side every driver takes


def _shelves(sizes, order, width):
    """Shelf packing into a sheet `width` wide, in `order`; returns positions and the sheet height."""
    pos = [None] * len(sizes)
    x = y = shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w + PADDING > width:
            x, y, shelf = 0, y + shelf, 0
        pos[i] = (x + 1, y + 1)
        x += w + PADDING
        shelf = max(shelf, h + PADDING)
    return pos, y + shelf


def _pack(sizes):
    """Shelf packing, tallest first, into the sheet width that leaves the least empty area.

    Every width from the widest picture up to one row of all of them is tried; among sheets of equal area
    the squarer one wins. Returns positions and the sheet size."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], i))
    narrowest = max(w for w, _ in sizes) + PADDING
    widest = max(narrowest, min(MAX_SHEET_SIDE, sum(w + PADDING for w, _ in sizes)))
    best = None
    for width in range(narrowest, widest + 1):
        pos, height = _shelves(sizes, order, width)
        used = max(x + sizes[i][0] + 1 for i, (x, _) in enumerate(pos))  # the band right of every picture goes
        rank = (height > MAX_SHEET_SIDE, used * height, max(used, height), used)
        if best is None or rank < best[0]:
            best = (rank, pos, (used, height))
    return best[1], best[2]


def _distinct(rendered, borders=None):
    """For each rendered picture, the index of the first one with the same pixels (and the same bleed
    border, when `borders` gives each one's) (its own index if none)."""
    first, same = {}, []
    for i, (im, *_rest) in enumerate(rendered):
        border = borders[i] if borders else None
        same.append(first.setdefault((im.size, im.mode, im.tobytes(), border), i))
    return same


def write_atlas(name, quads, images_dir):
    """Writes images/<name>.png and .json; returns the sheet size.

    A quad whose (trimmed) pixels equal an earlier quad's is packed once: both frames point at the same
    rectangle, each with its own trim offset and source size."""
    rendered = [q.render() for q in quads]
    same = _distinct(rendered, [(q.bleed, q.wrap if q.bleed else "") for q in quads])
    packed = [i for i, s in enumerate(same) if s == i]
    sheets = {i: quads[i].bled(rendered[i][0]) for i in packed}
    packed_pos, (sw, sh) = _pack([sheets[i].size for i in packed])
    at = dict(zip(packed, packed_pos))
    sheet = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    for i in packed:
        sheet.paste(sheets[i], at[i])
    frames = []
    for i, ((im, ox, oy, fw, fh), q) in enumerate(zip(rendered, quads)):
        x, y = at[same[i]]
        x, y = x + quads[same[i]].bleed, y + quads[same[i]].bleed
        frames.append({
            "filename": q.label or f"{i:03d}",
            "frame": {"x": x, "y": y, "w": im.width, "h": im.height},
            "rotated": False,
            "trimmed": (ox, oy, im.width, im.height) != (0, 0, fw, fh),
            "spriteSourceSize": {"x": ox, "y": oy, "w": im.width, "h": im.height},
            "sourceSize": {"w": fw, "h": fh},
        })
    base = os.path.join(images_dir, name)
    os.makedirs(os.path.dirname(base), exist_ok=True)
    sheet.save(base + ".png", compress_level=6)
    meta = {"image": os.path.basename(name) + ".png", "size": {"w": sw, "h": sh}, "scale": "1"}
    lines = ",\n".join("  " + json.dumps(f, separators=(",", ":")) for f in frames)
    with open(base + ".json", "w", encoding="utf-8", newline="\n") as fh:
        fh.write('{"frames":[\n' + lines + '\n],\n"meta":' + json.dumps(meta, separators=(",", ":")) + "}\n")
    return sw, sh


def seq(draw, n, w, h, **kw):
    """n animation frames of one drawing; frame i gets t = i / n and i."""
    label = kw.pop("label", "")
    return [Quad(draw, w, h, t=i / n, i=i, label=f"{label}{i}" if label else "", **kw) for i in range(n)]
