#!/usr/bin/env python3
"""Tests of the content check's hold on the words (check.check_wording), on the built content folder given as
the first argument: its tables as the game reads them pass, and each fault of the table below, planted into a
copy of one language's table, is reported with the key it is in."""
import copy
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

CONTENT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/content"

# (language, key, planted text, a piece of the report): one row per kind of fault.
PLANTED = [
    ("en", "ABOUT_TEXT", "", "is empty, and a screen shows it"),
    ("de", "TUT_SWIPE_CUT", " ", "is empty, and a screen shows it"),
    ("ja", "TUT_BOUNCER", "バネがキャンディをはね返します！", "says 'キャンディ' where the game says 'アメ'"),
    ("ja", "LEVEL_9_3", "オバケのフック", "says 'オバケ'"),
    ("ja", "LEVEL_8_4", "泡とすべり台", "says '泡'"),
    ("ko", "TUT_GHOST", "유령을 탭하면 새 밧줄을 거는 고리로 변해요.", "says '탭하'"),
    ("zh", "TUT_PUMP", "点按气泵吹动糖果！", "says '点按'"),
    ("de", "TUT_WATER", "Wasser hebt die Süßigkeit hoch!", "says 'Süßigkeit'"),
    ("fr", "BOX2_LABEL", "Rue des balançoires", "name one thing twice"),
    ("en", "BOX_SOON_LABEL", "More soon!", "name one thing twice"),
    ("ja", "LEVEL_1_3", "ロープをえらべ", "ends a sentence casually"),
    ("ja", "ABOUT_TEXT", "Corvanta %versionNo%は、アメを届けるパズルゲームだよ。", "ends a sentence casually"),
    ("ja", "TUT_SWIPE_CUT", "ロープをなぞって切ろう！", "ends a sentence casually"),
    ("ja", "LOADING", "読み込み中...", "ASCII punctuation"),
    ("zh", "ABOUT_FANWORK_MEMBERS", "字体: DejaVu", "ASCII punctuation"),
    ("fr", "ABOUT_FANWORK_LEAD", "Construit avec: SDL 2", "':' without the no-break space"),
    ("fr", "LEVEL_CLEARED2", "Bien joué !", "'!' without the no-break space"),
    ("fr", "QUIT", "Veux-tu vraiment quitter?", "'?' without the no-break space"),
    ("en", "BOX_LABEL_LEVELS8", "NEW", "does not say 8"),
    ("ru", "BOX_LABEL_LEVELS6", "6 УРОВНЕЙ", "its ribbon holds"),
    ("fr", "BOX_LABEL_LEVELS8", "8 NIVEAUX", "its ribbon holds"),
]


class Wording(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        problems = []
        cls.tables = {lang: check.locale_table(CONTENT, lang, problems) for lang in check.LANGUAGES}
        cls.packs = check._pack_list(CONTENT, problems)
        cls.keys = check.UI_KEYS + sorted(check.check_packs(CONTENT, problems))
        assert not problems, problems

    def report(self, tables, packs=None):
        problems = []
        check.check_wording(tables, packs or self.packs, self.keys, problems, os.path.join(CONTENT, "fonts"))
        return problems

    def test_the_shipped_words_pass(self):
        self.assertEqual(self.report(self.tables), [])

    def test_each_planted_fault_is_reported_with_its_key(self):
        for lang, key, text, piece in PLANTED:
            with self.subTest(lang=lang, key=key):
                tables = copy.deepcopy(self.tables)
                tables[lang][key] = text
                found = [p for p in self.report(tables) if key in p and piece in p]
                self.assertTrue(found, f"{lang} {key} '{text}': nothing says '{piece}'")

    def test_a_ribbon_that_counts_other_than_its_pack_is_reported(self):
        packs = copy.deepcopy(self.packs)
        labelled = next(n for n, pack in enumerate(packs) if pack.get("boxLabelText", "").endswith("8"))
        packs[labelled]["levelCount"] = 6
        self.assertTrue([p for p in self.report(self.tables, packs) if f"pack {labelled + 1}: its ribbon" in p])

    def test_a_switch_key_may_be_empty(self):
        tables = copy.deepcopy(self.tables)
        for lang in check.LANGUAGES:
            tables[lang]["FACEBOOK_BUTTON"] = tables[lang]["ABOUT_FANWORK_PROJECT_WEBSITE"] = ""
        self.assertEqual(self.report(tables), [])


if __name__ == "__main__":
    unittest.main()
