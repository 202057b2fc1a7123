"""Tests of the word-list generator: the document it writes and the sources it refuses."""

import contextlib
import io
import os
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import make_wordlist

SOURCE = """# A theme header
version\t7
## Stage 0: a note

0\tㄱ\tk
139\t여보세요\tyŏboseyo
140\t친구\tfriend
141\t신라\tsalt & "pepper" <x>
"""


class MakeWordListTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.source = os.path.join(self.folder.name, "words.tsv")
        self.output = os.path.join(self.folder.name, "text", "WordList.xml")
        self.readings = os.path.join(self.folder.name, "text", "Readings.tsv")

    def generate(self, source_text):
        with open(self.source, "w", encoding="utf-8") as source:
            source.write(source_text)
        self.errors = io.StringIO()
        with contextlib.redirect_stderr(self.errors):
            return make_wordlist.main(["--source", self.source, "--output", self.output,
                                       "--readings", self.readings])

    def test_document_carries_suffixes_from_id_140_on(self):
        self.assertEqual(self.generate(SOURCE), 0)
        with open(self.output, encoding="utf-8") as output:
            text = output.read()
        self.assertTrue(text.startswith('<?xml version="1.0" encoding="utf-8"?>\n'
                                        '<rows Version="7">'))
        rows = ElementTree.fromstring(text.encode("utf-8"))
        self.assertEqual(rows.tag, "rows")
        self.assertEqual(rows.attrib, {"Version": "7"})
        words = {word.tag: word.attrib for word in rows}
        self.assertEqual(words, {
            "WORD_0": {"English": "k", "Japanese": "ㄱ"},
            "WORD_139": {"English": "yŏboseyo", "Japanese": "여보세요"},
            "WORD_140": {"English": "friend", "Japanese": "친구[ch'in'gu]"},
            "WORD_141": {"English": 'salt & "pepper" <x>', "Japanese": "신라[silla]"},
        })

    def test_readings_list_every_word_with_its_romanization(self):
        self.assertEqual(self.generate(SOURCE), 0)
        with open(self.readings, encoding="utf-8") as readings:
            rows = [line.rstrip("\n").split("\t") for line in readings
                    if not line.startswith("#")]
        self.assertEqual(rows, [["0", "ㄱ", "k"], ["139", "여보세요", "yŏboseyo"],
                                ["140", "친구", "ch'in'gu"], ["141", "신라", "silla"]])

    def test_bad_sources_are_refused_and_nothing_is_written(self):
        word = "0\tㄱ\tk\n"
        cases = {
            "no version": word,
            "version twice": "version\t1\nversion\t2\n" + word,
            "version not a number": "version\tone\n" + word,
            "negative version": "version\t-1\n" + word,
            "version beyond the game's integers": f"version\t{2**31}\n" + word,
            "version without a number": "version\n" + word,
        }
        cases.update({name: "version\t1\n" + text for name, text in {
            "two fields": "0\tㄱ\n",
            "four fields": "0\tㄱ\tk\tmore\n",
            "id not a number": "x\tㄱ\tk\n",
            "negative id": "-1\tㄱ\tk\n",
            "id twice": "0\tㄱ\tk\n0\tㄴ\tn\n",
            "suffix typed by hand": "140\t친구[ch'in'gu]\tfriend\n",
            "bracket in a meaning": "140\t친구\tfriend [pal]\n",
            "empty meaning": "140\t친구\t \n",
            "no words": "# only a comment\n",
        }.items()})
        for name, source_text in cases.items():
            with self.subTest(case=name):
                self.assertEqual(self.generate(source_text), 1)
                self.assertIn("make_wordlist:", self.errors.getvalue())
                self.assertFalse(os.path.exists(self.output))
                self.assertFalse(os.path.exists(self.readings))

    def test_the_version_line_is_optional_for_readers_of_the_words(self):
        with open(self.source, "w", encoding="utf-8") as source:
            source.write("0\tㄱ\tk\n")
        self.assertEqual(make_wordlist.read_table(self.source)[0], None)
        self.assertEqual([w.korean for w in make_wordlist.read_source(self.source)], ["ㄱ"])


if __name__ == "__main__":
    unittest.main()
