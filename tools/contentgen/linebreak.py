"""Line breaks the game's text layout cannot find itself. Languages written without spaces: The game's text layout breaks lines only at spaces and at
'*' (a break that is not drawn), so the generator writes a '*' into the Japanese and Chinese texts wherever a
line may break: between two characters of which one is CJK, except before closing punctuation, small kana and
the long-vowel mark, and after an opening bracket (the rules Japanese and Chinese typesetting keep). In every
language a short aside in parentheses stays on one line: its spaces become no-break spaces, which the layout
draws as spaces but never breaks at, so "(GPL 2+)" never ends a line with "(GPL"."""
import json

LANGUAGES_WITHOUT_SPACES = ("ja", "zh", "zh_tw")
NO_BREAK_BEFORE = set("、。，．・：；？！）」』】〕〉》〟”’ー～々ゝゞぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ…‥"
                      ".,!?:;)]}%")
NO_BREAK_AFTER = set("（「『【〔〈《〝“‘([{")
OPEN, CLOSE = "(（", ")）"
NBSP = "\u00a0"
LONGEST_ASIDE = 24  # characters: a longer aside may break, or it would be a line of its own


def keep_asides(text):
    """`text` with the spaces of each short parenthesised aside turned into no-break spaces."""
    out, start = list(text), None
    for i, ch in enumerate(text):
        if ch in OPEN:
            start = i
        elif ch in CLOSE and start is not None:
            if i - start <= LONGEST_ASIDE:
                for k in range(start, i):
                    if out[k] == " ":
                        out[k] = NBSP
            start = None
    return "".join(out)


def _cjk(ch):
    return ord(ch) >= 0x2E80


def silent_breaks(text):
    """`text` with a '*' at every place a line may break that has no space."""
    if "*" in text:  # already broken by hand
        return text
    out, depth = [], 0
    for i, ch in enumerate(text):
        depth += (ch in OPEN) - (i and text[i - 1] in CLOSE)
        if i and depth <= 0:
            prev = text[i - 1]
            if ((_cjk(prev) or _cjk(ch)) and not prev.isspace() and not ch.isspace()
                    and ch not in NO_BREAK_BEFORE and prev not in NO_BREAK_AFTER):
                out.append("*")
        out.append(ch)
    return "".join(out)


def break_table(table, spaceless=False):
    """A locale table (entries and one level of groups) with its asides kept whole and, for a language written
    without spaces, `silent_breaks` applied to every text."""
    def walk(value):
        if isinstance(value, str):
            return silent_breaks(keep_asides(value)) if spaceless else keep_asides(value)
        if isinstance(value, dict):
            return {k: walk(v) for k, v in value.items()}
        return value
    return walk(table)


def break_locale_file(path, spaceless=False):
    with open(path, encoding="utf-8") as fh:
        table = json.load(fh)
    with open(path, "w", encoding="utf-8") as fh:
        json.dump(break_table(table, spaceless), fh, ensure_ascii=False, indent=2)
        fh.write("\n")
