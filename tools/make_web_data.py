#!/usr/bin/env python3
"""Writes the game's three web data files into a folder, ready for any static web server.

    LoadData_QMDV.txt            the version file: an XML declaration, "_", the version, "_"
    LoadData_QMDD.txt            the word list: the game's whole word-list document
    LoadData_QuillmoorWords.txt  an example post file for the mailbox, to edit before use

The game reads them from the addresses of its configuration ([web] version_url,
wordlist_url and post_url). At every start it compares the published version with the one
it holds and, when they differ in either direction, downloads the word list and replaces
its own with it: publish a new version number together with every new list. A version
older than the word list a game ships is not taken (the game's word voices are made for
that list), so the version is at least the list's own: the one of the word table, or of
the document's root (its "Version" attribute) and of the word table for --wordlist.
Without --version that version is published. The published document carries the
published version on its root.

The word list is the one made from assets/words/WordList.tsv (as the build makes it), or
the document given with --wordlist. It is checked the way the game checks a download: it
begins with "<?xml", is well-formed, has the root "rows" and holds every WORD_<id> from 0
to the last id (684 unless --last-id says otherwise), once each, with both language
attributes. A list the game would refuse is not written, and the exit status is 1.

    make_web_data.py --output-dir public
    make_web_data.py --version 20270301 --wordlist edited/WordList.xml --output-dir public
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import quoteattr

import make_wordlist

VERSION_FILE = "LoadData_QMDV.txt"
WORDLIST_FILE = "LoadData_QMDD.txt"
POST_FILE = "LoadData_QuillmoorWords.txt"
DECLARATION = '<?xml version="1.0" encoding="utf-8"?>'
LANGUAGES = ("English", "Japanese")
LAST_WORD_ID = 684
INT_RANGE = (-2**31, 2**31 - 1)
WORD_NAME = re.compile(r"WORD_(0|[1-9][0-9]*)")
ROOT_TAG = re.compile(r"<rows\b[^>]*>")
VERSION_ATTRIBUTE = re.compile(r"\sVersion\s*=\s*(\"[^\"]*\"|'[^']*')")
TOOLS = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = os.path.join(TOOLS, "..", "assets", "words", "WordList.tsv")

# The example mailbox: a notice, a gift of each kind, and one for a single player id.
EXAMPLE_POSTS = [
    (1, 0, "Welcome", "Welcome to Quillmoor! Gifts and news arrive here.", 0, ""),
    (2, 1, "Gold gift", "A little gold for the journey.", 1500, ""),
    (3, 2, "Ruby gift", "Rubies to get you started.", 10, ""),
    (4, 3, "Energy gift", "Energy for more battles.", 5, ""),
    (5, 11, "For you", "A gift for one player only.", 500, "Player4821511"),
]


class DataError(Exception):
    pass


def version_file(version):
    return f"{DECLARATION}_{version}_"


def post_file(app_version):
    lines = [DECLARATION, "<rows>", f"  <Version Version={quoteattr(app_version)} />"]
    for index, (post_id, kind, name, info, reward, user_id) in enumerate(EXAMPLE_POSTS):
        lines.append(f"  <Post_{index} Id=\"{post_id}\" Kind=\"{kind}\" Name={quoteattr(name)} "
                     f"Info={quoteattr(info)} Reward=\"{reward}\" UserId={quoteattr(user_id)} />")
    lines.append("</rows>")
    return "\n".join(lines) + "\n"


def check_word_list(text, last_id):
    """Raises DataError when the game would refuse text as a downloaded word list."""
    if not text.startswith("<?xml"):
        raise DataError("the word list does not begin with an XML declaration")
    try:
        rows = ElementTree.fromstring(text.encode("utf-8"))
    except ElementTree.ParseError as error:
        raise DataError(f"the word list is not well-formed XML ({error})") from None
    if rows.tag != "rows":
        raise DataError(f"the root element is {rows.tag!r}, not 'rows'")
    seen = set()
    for word in rows:
        match = WORD_NAME.fullmatch(word.tag)
        if not match or (last_id is not None and int(match.group(1)) > last_id):
            continue
        word_id = int(match.group(1))
        if word_id in seen:
            raise DataError(f"WORD_{word_id} appears more than once")
        for language in LANGUAGES:
            if language not in word.attrib:
                raise DataError(f"WORD_{word_id} has no {language!r} attribute")
        seen.add(word_id)
    if last_id is None:
        return
    missing = [word_id for word_id in range(last_id + 1) if word_id not in seen]
    if missing:
        raise DataError(f"WORD_{missing[0]} is missing ({len(missing)} ids of 0..{last_id})")


def list_version(text):
    """The version on the root of a word-list document; 0 when it names none."""
    value = ElementTree.fromstring(text.encode("utf-8")).attrib.get("Version", "0").strip()
    if not value.isdigit() or not value.isascii():
        raise DataError(f"the word list's root names the version {value!r}, not a whole number")
    return int(value)


def with_version(text, version):
    """The document with version on its root, in place of the one it carries."""
    tag = ROOT_TAG.search(text)
    start = tag.group(0)
    bare = VERSION_ATTRIBUTE.sub("", start)
    marked = f'{bare[:len("<rows")]} Version="{version}"{bare[len("<rows"):]}'
    result = text[:tag.start()] + marked + text[tag.end():]
    if list_version(result) != version:
        raise DataError("the version could not be written on the word list's root")
    return result


def read_word_list(path):
    """(text, the version the list must at least be published with)."""
    shipped, words = make_wordlist.read_versioned(DEFAULT_SOURCE)
    if not path:
        return make_wordlist.document(words, shipped), shipped
    with open(path, encoding="utf-8") as source:
        text = source.read()
    check_word_list(text, None)
    return text, max(shipped, list_version(text))


def main(arguments):
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0],
        epilog="\n".join(__doc__.splitlines()[2:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--version", type=int,
                        help="the version number to publish, a 32-bit integer no lower than "
                             "the list's own (default: the list's own)")
    parser.add_argument("--output-dir", required=True, help="the folder to write the files to")
    parser.add_argument("--wordlist", help="the word-list XML to publish "
                                           "(default: made from assets/words/WordList.tsv)")
    parser.add_argument("--last-id", type=int, default=LAST_WORD_ID,
                        help=f"the last word id the game reads (default {LAST_WORD_ID})")
    parser.add_argument("--app-version", default="1.0.0",
                        help="the store version named in the example post file")
    options = parser.parse_args(arguments)
    try:
        if options.version is not None and not INT_RANGE[0] <= options.version <= INT_RANGE[1]:
            raise DataError(f"the version {options.version} does not fit a 32-bit integer")
        words, lowest = read_word_list(options.wordlist)
        check_word_list(words, options.last_id)
        version = lowest if options.version is None else options.version
        if version < lowest:
            raise DataError(f"the version {version} is older than the list's own {lowest}: "
                            "games that ship that list would not take it")
        words = with_version(words, version)
    except (DataError, make_wordlist.SourceError, OSError, UnicodeDecodeError) as error:
        print(f"make_web_data: {error}", file=sys.stderr)
        return 1
    folder = options.output_dir
    make_wordlist.write_atomically(os.path.join(folder, WORDLIST_FILE), words)
    make_wordlist.write_atomically(os.path.join(folder, POST_FILE), post_file(options.app_version))
    # Last: a device that sees the new number finds the list already in place.
    make_wordlist.write_atomically(os.path.join(folder, VERSION_FILE), version_file(version))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
