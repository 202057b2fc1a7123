#!/usr/bin/env python3
"""Writes the game's word list document from its table source.

The source is a tab-separated table, one word a line: id, Korean text, English text.
Blank lines and lines starting with "#" (theme headers, notes) are skipped. One line
"version<TAB>number" gives the list's version, a whole number that grows with every
change of the list (the date, YYYYMMDD, is the convention). The output is the word-list
XML the game reads, its version on the root:

    <?xml version="1.0" encoding="utf-8"?>
    <rows Version="20261225">
      <WORD_0 English="k" Japanese="ㄱ" />
      ...
    </rows>

A game whose stored list is older than the list it ships replaces the stored one with it
at start: the word voices ship with the game by word id, so the list must match them.

The studied-language (Korean) text goes in the attribute "Japanese", which is the name
the game's reader looks for. From id 140 on, the Korean text is followed by its
pronunciation suffix "[romanization]", made here by romanize.py; the source never holds
a suffix. A second, plain table (id, Korean, romanization of every word) is written for
the content tests, so that they can compare against the romanizer without running it.

On any error in the source nothing is written and the exit status is 1.

    make_wordlist.py --source WordList.tsv --output WordList.xml --readings Readings.tsv
"""

import argparse
import os
import sys
from xml.sax.saxutils import escape

from romanize import romanize

SUFFIX_FROM_ID = 140
VERSION_KEY = "version"
MAX_VERSION = 2**31 - 1  # the game keeps it in an int


class SourceError(Exception):
    pass


class Word:
    def __init__(self, word_id, korean, english):
        self.id = word_id
        self.korean = korean
        self.english = english


def parse_line(line, where):
    fields = line.split("\t")
    if len(fields) != 3:
        raise SourceError(f"{where}: expected id, Korean and English separated by tabs")
    text_id, korean, english = (field.strip() for field in fields)
    if not text_id.isdigit() or not text_id.isascii():
        raise SourceError(f"{where}: the id {text_id!r} is not a plain decimal number")
    if not korean or not english:
        raise SourceError(f"{where}: empty Korean or English text")
    for text in (korean, english):
        if "[" in text or "]" in text:
            raise SourceError(f"{where}: {text!r} holds a bracket; pronunciation suffixes "
                              "are added by the generator and meanings stay plain")
        if any(ord(char) < 0x20 for char in text):
            raise SourceError(f"{where}: {text!r} holds a control character")
    return Word(int(text_id), korean, english)


def parse_version(line, where):
    fields = line.split("\t")
    text = fields[1].strip() if len(fields) == 2 else ""
    if not text.isdigit() or not text.isascii() or int(text) > MAX_VERSION:
        raise SourceError(f"{where}: the version must be a whole number up to {MAX_VERSION}")
    return int(text)


def read_table(path):
    """(version, words in id order) of the source table; the version is None when the
    table names none. Raises SourceError on a bad line."""
    words = {}
    version = None
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, start=1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = f"{path}:{number}"
            if line.split("\t", 1)[0].strip() == VERSION_KEY:
                if version is not None:
                    raise SourceError(f"{where}: a second version line")
                version = parse_version(line, where)
                continue
            word = parse_line(line, where)
            if word.id in words:
                raise SourceError(f"{where}: the id {word.id} appears twice")
            words[word.id] = word
    if not words:
        raise SourceError(f"{path}: no words")
    return version, [words[word_id] for word_id in sorted(words)]


def read_source(path):
    """The words of the source table in id order; raises SourceError on a bad line."""
    return read_table(path)[1]


def read_versioned(path):
    """(version, words) of a table that must name its version."""
    version, words = read_table(path)
    if version is None:
        raise SourceError(f"{path}: no line \"{VERSION_KEY}<TAB>number\" gives the list's version")
    return version, words


def studied_text(word):
    if word.id < SUFFIX_FROM_ID:
        return word.korean
    return f"{word.korean}[{romanize(word.korean)}]"


def attribute(value):
    return '"' + escape(value, {'"': "&quot;"}) + '"'


def document(words, version):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', f'<rows Version="{version}">']
    for word in words:
        lines.append(f"  <WORD_{word.id} English={attribute(word.english)} "
                     f"Japanese={attribute(studied_text(word))} />")
    lines.append("</rows>")
    return "\n".join(lines) + "\n"


def readings(words):
    lines = ["# id\tKorean\tMcCune-Reischauer romanization"]
    lines += [f"{word.id}\t{word.korean}\t{romanize(word.korean)}" for word in words]
    return "\n".join(lines) + "\n"


def write_atomically(path, text):
    """Replaces path as a whole, so a build never sees half a file."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as output:
        output.write(text)
    os.replace(temporary, path)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the word table (TSV)")
    parser.add_argument("--output", required=True, help="the word-list XML to write")
    parser.add_argument("--readings", help="also write id, Korean, romanization here")
    options = parser.parse_args(arguments)
    try:
        version, words = read_versioned(options.source)
    except (SourceError, OSError, UnicodeDecodeError) as error:
        print(f"make_wordlist: {error}", file=sys.stderr)
        return 1
    write_atomically(options.output, document(words, version))
    if options.readings:
        write_atomically(options.readings, readings(words))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
