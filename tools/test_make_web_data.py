"""Tests of the web data writer: the three files it writes and the word lists it refuses."""

import contextlib
import io
import os
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import make_web_data
import make_wordlist

DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'
# The version of the shipped word table: no list is published below it.
SHIPPED = make_wordlist.read_versioned(make_web_data.DEFAULT_SOURCE)[0]


def word_list(ids, extra="", root="<rows>"):
    words = "".join(f'<WORD_{i} English="e{i}" Japanese="k{i}" />' for i in ids)
    return f"{DECLARATION}\n{root}{words}{extra}</rows>\n"


class MakeWebDataTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.output = os.path.join(self.folder.name, "public")

    def path(self, name):
        return os.path.join(self.output, name)

    def run_tool(self, *arguments, words=None):
        command = ["--output-dir", self.output, *arguments]
        if words is not None:
            source = os.path.join(self.folder.name, "WordList.xml")
            with open(source, "w", encoding="utf-8") as out:
                out.write(words)
            command += ["--wordlist", source]
        self.errors = io.StringIO()
        with contextlib.redirect_stderr(self.errors):
            return make_web_data.main(command)

    def read(self, name):
        with open(self.path(name), encoding="utf-8") as source:
            return source.read()

    def test_writes_the_version_the_list_and_an_example_post_file(self):
        version = str(SHIPPED + 1)
        words = word_list(range(5))
        self.assertEqual(self.run_tool("--version", version, "--last-id", "4", words=words), 0)
        self.assertEqual(self.read("LoadData_QMDV.txt"), f"{DECLARATION}_{version}_")
        # The published list carries the published version on its root.
        self.assertEqual(self.read("LoadData_QMDD.txt"),
                         word_list(range(5), root=f'<rows Version="{version}">'))
        post = self.read("LoadData_QuillmoorWords.txt")
        self.assertTrue(post.startswith("<?xml"))
        rows = ElementTree.fromstring(post.encode("utf-8"))
        self.assertEqual(rows.find("Version").attrib, {"Version": "1.0.0"})
        posts = [element for element in rows if element.tag.startswith("Post_")]
        self.assertTrue(posts)
        for post_element in posts:
            self.assertEqual(set(post_element.attrib),
                             {"Id", "Kind", "Name", "Info", "Reward", "UserId"})
            for number in ("Id", "Kind", "Reward"):
                int(post_element.attrib[number])

    def test_the_shipped_word_list_is_made_from_the_word_table_with_its_version(self):
        self.assertEqual(self.run_tool(), 0, self.errors.getvalue())
        self.assertEqual(self.read("LoadData_QMDV.txt"), f"{DECLARATION}_{SHIPPED}_")
        rows = ElementTree.fromstring(self.read("LoadData_QMDD.txt").encode("utf-8"))
        self.assertEqual(rows.attrib, {"Version": str(SHIPPED)})
        ids = {int(word.tag[len("WORD_"):]) for word in rows}
        self.assertTrue(set(range(make_web_data.LAST_WORD_ID + 1)) <= ids)

    def test_a_newer_version_replaces_the_one_on_the_lists_root(self):
        newer = SHIPPED + 5
        words = word_list(range(3), root=f"<rows  Version='{SHIPPED + 2}' Note='x'>")
        self.assertEqual(self.run_tool("--version", str(newer), "--last-id", "2", words=words), 0)
        rows = ElementTree.fromstring(self.read("LoadData_QMDD.txt").encode("utf-8"))
        self.assertEqual(rows.attrib, {"Version": str(newer), "Note": "x"})

    def test_a_version_older_than_the_lists_own_is_refused(self):
        cases = {
            "below the word table's": ("--version", str(SHIPPED - 1)),
            "below the root's": ("--version", str(SHIPPED + 1),
                                 word_list(range(3), root=f'<rows Version="{SHIPPED + 2}">')),
        }
        for name, (option, version, *words) in cases.items():
            with self.subTest(case=name):
                arguments = [option, version, "--last-id", "2"]
                self.assertEqual(self.run_tool(*arguments, words=words[0] if words else None), 1)
                self.assertIn("older than the list's own", self.errors.getvalue())
                self.assertFalse(os.path.exists(self.output))

    def test_lists_the_game_would_refuse_are_not_written(self):
        cases = {
            "no declaration": "<rows><WORD_0 English='e' Japanese='k' /></rows>",
            "not well-formed": word_list(range(3))[:-10],
            "another root": f"{DECLARATION}<words><WORD_0 English='e' Japanese='k' /></words>",
            "the last id missing": word_list(range(2)),
            "an id in the middle missing": word_list([0, 2]),
            "an id twice": word_list(range(3), '<WORD_1 English="x" Japanese="y" />'),
            "a language missing": word_list(range(2), '<WORD_2 English="x" />'),
        }
        for name, words in cases.items():
            with self.subTest(case=name):
                self.assertEqual(self.run_tool("--version", str(SHIPPED), "--last-id", "2",
                                               words=words), 1)
                self.assertIn("make_web_data:", self.errors.getvalue())
                self.assertFalse(os.path.exists(self.output))

    def test_a_version_beyond_the_game_s_integers_is_refused(self):
        self.assertEqual(self.run_tool("--version", str(2**31), "--last-id", "0",
                                       words=word_list([0])), 1)
        self.assertFalse(os.path.exists(self.output))


if __name__ == "__main__":
    unittest.main()
