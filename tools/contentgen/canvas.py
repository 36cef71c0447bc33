"""Drawing surface in design units, supersampled for smooth edges, with the shapes the art is made of."""
import math

from PIL import Image, ImageDraw, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CJK = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
_fonts = {}


def font(size_px: int, path: str = FONT_BOLD) -> ImageFont.FreeTypeFont:
    key = (path, size_px)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size_px)
    return _fonts[key]


def rgba(color, alpha=None):
    """Accepts (r, g, b), (r, g, b, a) or "#rrggbb"; alpha in 0..255 overrides."""
    if isinstance(color, str):
        c = color.lstrip("#")
        color = (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16))
    color = tuple(int(v) for v in color)
    if len(color) == 3:
        color = color + (255,)
    if alpha is not None:
        color = color[:3] + (int(alpha),)
    return color


def shade(color, f: float):
    """Darker (f < 1) or lighter (f > 1, towards white) version of a colour, alpha kept."""
    r, g, b, a = rgba(color)
    if f <= 1:
        return (int(r * f), int(g * f), int(b * f), a)
    t = min(1.0, f - 1)
    return (int(r + (255 - r) * t), int(g + (255 - g) * t), int(b + (255 - b) * t), a)


def mix(c1, c2, t: float):
    a, b = rgba(c1), rgba(c2)
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(4))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def regular_points(cx, cy, r, n, rot=-90.0):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


class Canvas:
    """An RGBA picture of w x h units, drawn at `ss` pixels per unit; `image()` gives it at 1 px per unit."""

    def __init__(self, w: int, h: int, ss: int = 2):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.im = Image.new("RGBA", (self.w * ss, self.h * ss), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.im)

    # Coordinates and ink -------------------------------------------------------------------------
    def _p(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def _box(self, x0, y0, x1, y1):
        s = self.ss
        return [min(x0, x1) * s, min(y0, y1) * s, max(x0, x1) * s - 1, max(y0, y1) * s - 1]

    def _ink(self, *colors):
        """A draw target: the picture itself for opaque ink, else a layer blended in by `_done`."""
        if all(c is None or rgba(c)[3] == 255 for c in colors):
            return self.d, None
        layer = Image.new("RGBA", self.im.size, (0, 0, 0, 0))
        return ImageDraw.Draw(layer), layer

    def _done(self, layer):
        if layer is not None:
            self.im.alpha_composite(layer)

    @staticmethod
    def _c(color):
        return None if color is None else rgba(color)

    def _w(self, width):
        return max(1, int(round(width * self.ss))) if width else 0

    # Shapes ----------------------------------------------------------------------------------------
    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        d, layer = self._ink(fill, outline)
        d.ellipse(self._box(cx - rx, cy - ry, cx + rx, cy + ry), fill=self._c(fill),
                  outline=self._c(outline), width=self._w(width))
        self._done(layer)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=0, radius=0):
        d, layer = self._ink(fill, outline)
        box = self._box(x0, y0, x1, y1)
        if radius:
            d.rounded_rectangle(box, radius=radius * self.ss, fill=self._c(fill), outline=self._c(outline),
                                width=self._w(width))
        else:
            d.rectangle(box, fill=self._c(fill), outline=self._c(outline), width=self._w(width))
        self._done(layer)

    def poly(self, pts, fill=None, outline=None, width=0):
        d, layer = self._ink(fill, outline)
        pp = self._p(pts)
        if fill is not None:
            d.polygon(pp, fill=self._c(fill))
        if outline is not None and width:
            d.line(pp + [pp[0]], fill=self._c(outline), width=self._w(width), joint="curve")
        self._done(layer)

    def line(self, pts, color, width=1, rounded=True):
        d, layer = self._ink(color)
        pp = self._p(pts)
        w = self._w(width)
        d.line(pp, fill=self._c(color), width=w, joint="curve")
        if rounded and w > 2:
            for x, y in (pp[0], pp[-1]):
                d.ellipse([x - w / 2, y - w / 2, x + w / 2, y + w / 2], fill=self._c(color))
        self._done(layer)

    def star(self, cx, cy, r_out, r_in=None, n=5, rot=-90.0, fill=None, outline=None, width=0):
        self.poly(star_points(cx, cy, r_out, r_in if r_in is not None else r_out * 0.45, n, rot),
                  fill, outline, width)

    def pie(self, cx, cy, r, start, end, fill):
        d, layer = self._ink(fill)
        d.pieslice(self._box(cx - r, cy - r, cx + r, cy + r), start, end, fill=self._c(fill))
        self._done(layer)

    def arc(self, cx, cy, r, start, end, color, width):
        d, layer = self._ink(color)
        d.arc(self._box(cx - r, cy - r, cx + r, cy + r), start, end, fill=self._c(color), width=self._w(width))
        self._done(layer)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        """Vertical gradient filling a rectangle (opaque colours expected)."""
        s = self.ss
        ya, yb = int(y0 * s), int(y1 * s)
        for y in range(ya, yb):
            t = (y - ya) / max(1, yb - ya - 1)
            self.d.line([(x0 * s, y), (x1 * s - 1, y)], fill=mix(top, bottom, t))

    def text(self, x, y, s, size, fill=(255, 255, 255), anchor="mm", stroke=0, stroke_fill=(0, 0, 0),
             path=FONT_BOLD, max_width=None):
        """Text centred (by default) on (x, y); shrunk to fit `max_width` units when given."""
        px = int(size * self.ss)
        f = font(px, path)
        if max_width:
            while px > 8 and f.getlength(s) > max_width * self.ss:
                px = int(px * 0.9)
                f = font(px, path)
        d, layer = self._ink(fill)
        d.text((x * self.ss, y * self.ss), s, font=f, fill=self._c(fill), anchor=anchor,
               stroke_width=self._w(stroke), stroke_fill=self._c(stroke_fill))
        self._done(layer)

    # Composition ---------------------------------------------------------------------------------
    def sub(self, w, h):
        return Canvas(w, h, self.ss)

    def place(self, other: "Canvas", cx, cy, angle=0.0, scale=1.0, alpha=1.0, flip=False):
        """Composites another canvas centred at (cx, cy), turned by `angle` degrees clockwise."""
        im = other.im
        if flip:
            im = im.transpose(Image.FLIP_LEFT_RIGHT)
        if scale != 1.0:
            im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.BICUBIC)
        if angle:
            im = im.rotate(-angle, resample=Image.BICUBIC, expand=True)
        if alpha < 1.0:
            a = im.getchannel("A").point(lambda v: int(v * alpha))
            im = im.copy()
            im.putalpha(a)
        x = int(round(cx * self.ss - im.width / 2))
        y = int(round(cy * self.ss - im.height / 2))
        self.im.alpha_composite(im, dest=(max(0, x), max(0, y)),
                                source=(max(0, -x), max(0, -y)))

    def image(self) -> Image.Image:
        if self.ss == 1:
            return self.im
        return self.im.convert("RGBa").reduce(self.ss).convert("RGBA")
