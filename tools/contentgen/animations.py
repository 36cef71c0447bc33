"""Flash-XML animations built from the same part tables as their atlases, so quad numbers always agree."""
import os
from xml.sax.saxutils import quoteattr

from art_monster import SMOOTH_PARTS, SMOOTH_SIZES

SCALE = 1.56  # atlas pixels per stage unit


def keys(frames):
    """[(value tuple or text, transition, seconds since previous)] -> 'v(tr)@t+...'."""
    out = []
    for value, tr, dt in frames:
        v = value if isinstance(value, str) else ",".join(_num(x) for x in value)
        out.append(f"{v}({tr})@{_num(dt)}")
    return "+".join(out)


def _num(x):
    s = f"{x:.4f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Part:
    def __init__(self, name, src, quad, w, h):
        self.name, self.src, self.quad = name, src, quad
        self.ax, self.ay = w / SCALE / 2, h / SCALE / 2   # anchored at the part's centre
        self.timelines = {}

    def timeline(self, tid, pos=None, scale=None, rot=None, color=None, action=None):
        tracks = {"Pos": pos, "Scale": scale, "Rot": rot, "Color": color, "Action": action}
        self.timelines[tid] = {k: keys(v) for k, v in tracks.items() if v}

    def xml(self):
        lines = [f'  <Image name={quoteattr(self.name)} src={quoteattr(self.src)} quadToDraw="{self.quad}" '
                 f'anchorX="{_num(self.ax)}" anchorY="{_num(self.ay)}" rotationCenterX="0" rotationCenterY="0">']
        for tid, tracks in sorted(self.timelines.items()):
            lines.append(f'    <Timeline ID="{tid}">')
            lines += [f"      <{k}>{v}</{k}>" for k, v in tracks.items()]
            lines.append("    </Timeline>")
        lines.append("  </Image>")
        return lines


def document(width, height, src, parts, root_durations):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f'<FlashAnimation width="{_num(width)}" height="{_num(height)}" src={quoteattr(src)}>']
    for p in parts:
        lines += p.xml()
    for tid, dur in sorted(root_durations.items()):
        lines.append(f'  <Timeline ID="{tid}"><Action>AC_SV,self,0,1(0)@0+AC_SV,self,0,1(0)@{_num(dur)}</Action>'
                     "</Timeline>")
    lines.append("</FlashAnimation>")
    return "\n".join(lines) + "\n"


def show(quad=None, at=0.0, visible=1):
    """Action key frames: make the part visible (or not) and optionally switch its quad."""
    out = [(f"AC_SV,self,0,{visible}", 0, at)]
    if quad is not None:
        out.append((f"AC_SDQ,self,{quad},0", 0, 0))
    return out


def fx_explosion():
    boom = Part("boom", "fx_explosion", 1, 360, 360)
    smoke = Part("smoke", "fx_explosion", 2, 200, 200)
    c = (150, 150)
    boom.timeline(0, pos=[(c, 0, 0)], scale=[((0.2, 0.2), 0, 0), ((1.1, 1.1), 2, 0.25)],
                  color=[((1, 1, 1, 1), 0, 0), ((1, 1, 1, 1), 0, 0.2), ((1, 1, 1, 0), 0, 0.3)], action=show())
    smoke.timeline(0, pos=[(c, 0, 0), ((150, 110), 2, 0.8)], scale=[((0.5, 0.5), 0, 0), ((1.4, 1.4), 2, 0.8)],
                   color=[((1, 1, 1, 0.9), 0, 0), ((1, 1, 1, 0), 0, 0.8)], action=show())
    return document(300, 300, "fx_explosion", [boom, smoke], {0: 0.8})


def fx_cut_chain():
    parts = []
    for k in range(3):
        p = Part(f"flash{k}", "fx_cut_chain", 1 + k, 80, 80)
        p.timeline(0, pos=[((60, 60), 0, 0), ((60 + (k - 1) * 30, 40 + k * 10), 2, 0.3)],
                   scale=[((0.3, 0.3), 0, 0), ((1, 1), 2, 0.15)], color=[((1, 1, 1, 1), 0, 0), ((1, 1, 1, 0), 0, 0.3)],
                   action=show())
        parts.append(p)
    for k in range(2):
        p = Part(f"link{k}", "fx_cut_chain", 4 + k, 24, 40)
        p.timeline(0, pos=[((60, 60), 0, 0), ((40 + 40 * k, 120), 1, 0.5)], rot=[((0,), 0, 0), ((200 - 400 * k,), 0, 0.5)],
                   color=[((1, 1, 1, 1), 0, 0), ((1, 1, 1, 0), 0, 0.5)], action=show())
        parts.append(p)
    return document(120, 120, "fx_cut_chain", parts, {0: 0.5})


def fx_pause():
    wave = Part("wave", "fx_pause", 1, 200, 200)
    for tid, (s0, s1) in ((0, (0.2, 2.0)), (1, (2.0, 0.2))):
        wave.timeline(tid, pos=[((64, 64), 0, 0)], scale=[((s0, s0), 0, 0), ((s1, s1), 2, 0.6)],
                      color=[((1, 1, 1, 0.9), 0, 0), ((1, 1, 1, 0), 0, 0.6)], action=show())
    return document(128, 128, "fx_pause", [wave], {0: 0.6, 1: 0.6})


def obj_pause_ani():
    button = Part("switch", "obj_pause", 0, 110, 110)
    button.timeline(0, pos=[((36, 36), 0, 0)], scale=[((1, 1), 0, 0), ((1.2, 1.2), 2, 0.12), ((1, 1), 2, 0.12)],
                    action=show(1))
    button.timeline(1, pos=[((36, 36), 0, 0)], scale=[((1, 1), 0, 0), ((1.2, 1.2), 2, 0.12), ((1, 1), 2, 0.12)],
                    action=show(0))
    return document(72, 72, "obj_pause", [button], {0: 0.24, 1: 0.24})


def fx_sleep():
    z = Part("z", "fx_sleep", 0, 90, 90)
    z.timeline(0, pos=[((30, 90), 0, 0), ((60, 10), 0, 2.0)], scale=[((0.3, 0.3), 0, 0), ((1, 1), 0, 2.0)],
               color=[((1, 1, 1, 0), 0, 0), ((1, 1, 1, 1), 0, 0.5), ((1, 1, 1, 0), 0, 1.5)], action=show())
    return document(100, 100, "char_animations_smooth", [z], {0: 2.0})


def fx_bubbles():
    b = Part("bubble", "fx_bubbles", 0, 48, 48)
    b.timeline(0, pos=[((20, 80), 0, 0), ((28, 0), 0, 1.2)], scale=[((0.5, 0.5), 0, 0), ((1, 1), 0, 1.2)],
               color=[((1, 1, 1, 1), 0, 0), ((1, 1, 1, 1), 0, 1.0), ((1, 1, 1, 0), 0, 0.2)], action=show())
    return document(40, 90, "char_animations_smooth", [b], {0: 1.2})


# Skin "MIMBO_ARTIST": a blue cousin of the monster in a beret ---------------------------------------------
SKIN_STAGE = (208, 208)   # drawn at 1.73, the size of the classic monster's frame
SKIN_TIMELINES = {"IdleLoop": 0, "IdleVariationOne": 1, "IdleVariationTwo": 1, "IdleVariationThree": 1,
                  "Excited": 2, "MouthOpening": 3, "MouthClosing": 4, "Chewing": 5, "Sad": 6, "IdleToSleep": 7,
                  "Sleeping": 8, "Greeting": 9, "GreetLeft": 9, "GreetRight": 9, "GreetUp": 9, "GreetDown": 9}
Q = {name: i for i, name in enumerate(SMOOTH_PARTS)}


def skin_artist():
    body_c, eyes_c, mouth_c, beret_c = (104, 128), (104, 100), (104, 140), (104, 62)
    sz = SMOOTH_SIZES
    body = Part("body", "char_animations_smooth", Q["body"], *sz["body"])
    eyes = Part("eyes", "char_animations_smooth", Q["eyes_open"], *sz["eyes_open"])
    mouth = Part("mouth", "char_animations_smooth", Q["mouth_smile"], *sz["mouth_smile"])
    beret = Part("beret", "char_animations_smooth", Q["beret"], *sz["beret"])
    parts = [body, eyes, mouth, beret]
    # (duration, bob height, squash, eye quad, mouth quad, jump)
    looks = {0: (1.6, 2, 0.03, "eyes_open", "mouth_smile", 0), 1: (1.0, 1, 0.0, "eyes_shut", "mouth_smile", 0),
             2: (0.9, 3, 0.06, "eyes_open", "mouth_open", 18), 3: (0.3, 0, 0.0, "eyes_open", "mouth_open", 0),
             4: (0.2, 0, 0.04, "eyes_open", "mouth_chew", 0), 5: (0.9, 2, 0.05, "eyes_shut", "mouth_chew", 0),
             6: (1.4, 1, 0.05, "eyes_shut", "mouth_sad", 0), 7: (0.6, 1, 0.02, "eyes_shut", "mouth_smile", 0),
             8: (2.0, 2, 0.04, "eyes_shut", "mouth_smile", 0), 9: (1.2, 3, 0.04, "eyes_open", "mouth_open", 8)}
    roots = {}
    for tid, (dur, bob, squash, eq, mq, jump) in looks.items():
        half = dur / 2
        for part, (x, y), quad in ((body, body_c, None), (eyes, eyes_c, Q[eq]), (mouth, mouth_c, Q[mq]),
                                   (beret, beret_c, None)):
            pos = [((x, y), 0, 0), ((x, y - bob - jump), 2, half), ((x, y), 1, half)]
            scale = [((1, 1), 0, 0), ((1 + squash, 1 - squash), 2, half), ((1, 1), 1, half)] if part is body else None
            part.timeline(tid, pos=pos, scale=scale, action=show(quad))
        roots[tid] = dur
    return document(*SKIN_STAGE, "char_animations_smooth", parts, roots)


FILES = {"fx_explosion.xml": fx_explosion, "fx_cut_chain.xml": fx_cut_chain, "fx_pause.xml": fx_pause,
         "obj_pause_ani.xml": obj_pause_ani, "fx_sleep.xml": fx_sleep, "fx_bubbles.xml": fx_bubbles,
         "mimbo_artist.xml": skin_artist}


def write_all(folder):
    os.makedirs(folder, exist_ok=True)
    for name, fn in FILES.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as fh:
            fh.write(fn())
