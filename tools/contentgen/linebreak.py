"""Line breaks the game's text layout cannot find itself. The layout breaks lines only at spaces and at '*' (a
break that is not drawn), so the generator writes a '*' into the Japanese and Chinese texts wherever a line may
break, and only between words: Japanese at the start of each phrase (a word with the kana that follow it, where
kana give way to kanji, katakana, Latin letters or digits, or after a comma or full stop), Chinese between the
words ICU's dictionary finds (two one-character words stay together, so a name or a word the dictionary cuts in
two stays whole). Never before closing punctuation, small kana and the long-vowel mark, nor after an opening
bracket (the rules Japanese and Chinese typesetting keep). In every language a short aside in parentheses stays
on one line: its spaces become no-break spaces, which the layout draws as spaces but never breaks at, so
"(GPL 2+)" never ends a line with "(GPL"."""
import ctypes
import ctypes.util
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


def _hiragana(ch):
    return 0x3040 <= ord(ch) <= 0x309F


PHRASE_END = set("、。，．！？」』）")
# Words the phrase rule or the dictionary would cut: compound verbs (a verb's stem joined to another verb), the
# monster's name and the game's own words the dictionary does not know whole.
KEEP_WHOLE = ("持ち上げ", "押し出", "動き出", "はね返", "ふり落", "吹き飛", "もう一度", "敏宝", "敏寶", "点击", "點擊", "发光", "發光",
              "传送带", "輸送帶", "萤火虫", "螢火蟲", "机械臂", "機械臂")


def _may_break(prev, ch, after=""):
    """Whether a line may break between `prev` and `ch` (`after`: the character after `ch`). A placeholder
    ("%d", "%currentVersion%") starts a word, though a '%' after a number closes it."""
    placeholder = ch == "%" and after[:1].isascii() and after[:1].isalpha()
    return ((_cjk(prev) or _cjk(ch)) and not prev.isspace() and not ch.isspace()
            and (ch not in NO_BREAK_BEFORE or placeholder) and prev not in NO_BREAK_AFTER)


def _outside_asides(text):
    """For each index, whether a break before it lies outside parentheses."""
    outside, depth = [], 0
    for i, ch in enumerate(text):
        depth += (ch in OPEN) - (i and text[i - 1] in CLOSE)
        outside.append(depth <= 0)
    return outside


def _japanese_breaks(text):
    """Indexes before which a Japanese line may break: where a phrase starts."""
    return {i for i in range(1, len(text))
            if (_hiragana(text[i - 1]) and not _hiragana(text[i])) or text[i - 1] in PHRASE_END}


class _Icu:
    """ICU's word boundaries (its dictionary segments Chinese), read through the C library that Debian's
    libicu72 ships; every function carries the library's major version as a suffix."""
    _lib = None

    @classmethod
    def words(cls, text, locale):
        if cls._lib is None:
            name = ctypes.util.find_library("icuuc")
            if not name:
                raise RuntimeError("linebreak: ICU (libicuuc) not found: install libicu72 to segment Chinese")
            lib = ctypes.CDLL(name)
            suffix = "_" + name.rsplit(".so.", 1)[1].split(".")[0]
            cls._open = getattr(lib, "ubrk_open" + suffix)
            cls._open.restype = ctypes.c_void_p
            cls._open.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_int32,
                                  ctypes.POINTER(ctypes.c_int)]
            cls._next = getattr(lib, "ubrk_next" + suffix)
            cls._next.restype = ctypes.c_int32
            cls._next.argtypes = [ctypes.c_void_p]
            cls._close = getattr(lib, "ubrk_close" + suffix)
            cls._close.argtypes = [ctypes.c_void_p]
            cls._lib = lib
        units = text.encode("utf-16-le")
        buffer = ctypes.create_string_buffer(units)
        error = ctypes.c_int(0)
        iterator = cls._open(1, locale.encode(), buffer, len(units) // 2, ctypes.byref(error))  # 1: words
        if error.value > 0:
            raise RuntimeError(f"linebreak: ICU word break failed ({error.value})")
        words, start = [], 0
        try:
            while (end := cls._next(iterator)) != -1:
                words.append(units[start * 2:end * 2].decode("utf-16-le"))
                start = end
        finally:
            cls._close(iterator)
        return words


def _chinese_breaks(text, locale):
    """Indexes before which a Chinese line may break: between words, never between two words of one
    character each (unless the first is punctuation)."""
    breaks, at = set(), 0
    words = _Icu.words(text, locale)
    for prev, word in zip(words, words[1:]):
        at += len(prev)
        if len(prev) > 1 or len(word) > 1 or prev in PHRASE_END:
            breaks.add(at)
    return breaks


def silent_breaks(text, lang="ja"):
    """`text` with a '*' at every place between two words where a line may break and that has no space."""
    if "*" in text:  # already broken by hand
        return text
    allowed = _japanese_breaks(text) if lang == "ja" else _chinese_breaks(text, lang.replace("_", "-"))
    for word in KEEP_WHOLE:
        start = text.find(word)
        while start != -1:
            allowed -= set(range(start + 1, start + len(word)))
            start = text.find(word, start + 1)
    outside = _outside_asides(text)
    out = []
    for i, ch in enumerate(text):
        if i and i in allowed and outside[i] and _may_break(text[i - 1], ch, text[i + 1:i + 2]):
            out.append("*")
        out.append(ch)
    return "".join(out)


def break_table(table, lang=None):
    """A locale table (entries and one level of groups) with its asides kept whole and, for a language written
    without spaces (`lang` one of LANGUAGES_WITHOUT_SPACES), `silent_breaks` applied to every text."""
    spaceless = lang in LANGUAGES_WITHOUT_SPACES

    def walk(value):
        if isinstance(value, str):
            return silent_breaks(keep_asides(value), lang) if spaceless else keep_asides(value)
        if isinstance(value, dict):
            return {k: walk(v) for k, v in value.items()}
        return value
    return walk(table)


def break_locale_file(path, lang):
    with open(path, encoding="utf-8") as fh:
        table = json.load(fh)
    with open(path, "w", encoding="utf-8") as fh:
        json.dump(break_table(table, lang), fh, ensure_ascii=False, indent=2)
        fh.write("\n")
