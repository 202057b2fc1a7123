"""Tests of the word voice generator: what is spoken, which clips are (re)made, the manifest."""

import contextlib
import io
import os
import shutil
import stat
import sys
import tempfile
import unittest
import wave

import make_voices
from romanize import CONSONANT_CHART, VOWEL_CHART

# Stand-ins for espeak-ng and sox: espeak writes a WAV of 100 frames with the placeholder
# sizes that the real one leaves in a header written to a pipe, and logs the text it was
# given (a text "FAIL" fails); sox copies its input to the .ogg named on its command line.
FAKE_ESPEAK = """import io, os, sys, wave
text = sys.stdin.read()
with open(os.environ["VOICE_LOG"], "a", encoding="utf-8") as log:
    log.write(text + "\\n")
if text == "FAIL":
    sys.exit("cannot speak")
buffer = io.BytesIO()
with wave.open(buffer, "wb") as clip:
    clip.setnchannels(1); clip.setsampwidth(2); clip.setframerate(22050)
    clip.writeframes(bytes(200))
data = bytearray(buffer.getvalue())
data[4:8] = data[40:44] = (0x7FFFF000).to_bytes(4, "little")
sys.stdout.buffer.write(bytes(data))
"""
FAKE_SOX = """import sys
output = next(argument for argument in sys.argv if argument.endswith(".ogg"))
with open(output, "wb") as clip:
    clip.write(sys.stdin.buffer.read())
"""


def write_program(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as program:
        program.write(f"#!{sys.executable}\n{body}")
    os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
    return path


class SpokenTextTest(unittest.TestCase):
    def test_every_chart_letter_has_a_reading_and_nothing_else_does(self):
        letters = [letter for letter, _ in CONSONANT_CHART + VOWEL_CHART]
        self.assertEqual(sorted(make_voices.LETTER_READINGS), sorted(letters))

    def test_readings_are_hangul_syllables(self):
        for letter, reading in make_voices.LETTER_READINGS.items():
            with self.subTest(letter=letter):
                self.assertTrue(all(0xAC00 <= ord(char) <= 0xD7A3 for char in reading))

    def test_consonants_are_named_vowels_sounded_words_kept(self):
        for text, spoken in (("ㄱ", "기역"), ("ㅃ", "쌍비읍"), ("ㅏ", "아"), ("ㅢ", "의"),
                             ("친구", "친구"), ("가", "가")):
            with self.subTest(text=text):
                self.assertEqual(make_voices.spoken_text(text), spoken)


class GenerateTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        root = self.folder.name
        self.espeak = write_program(root, "espeak", FAKE_ESPEAK)
        self.sox = write_program(root, "sox", FAKE_SOX)
        self.log = os.path.join(root, "spoken.txt")
        os.environ["VOICE_LOG"] = self.log
        self.addCleanup(os.environ.pop, "VOICE_LOG", None)
        self.source = os.path.join(root, "words.tsv")
        self.output = os.path.join(root, "WordAudio")

    def generate(self, rows, espeak=True, sox=True):
        with open(self.source, "w", encoding="utf-8") as source:
            source.write("# id, Korean, English\n")
            source.writelines(f"{word_id}\t{korean}\tmeaning {word_id}\n"
                              for word_id, korean in rows)
        if os.path.exists(self.log):
            os.remove(self.log)
        arguments = ["--source", self.source, "--output-dir", self.output, "--jobs", "2",
                     f"--espeak={self.espeak if espeak else ''}",
                     f"--sox={self.sox if sox else ''}"]
        with contextlib.redirect_stderr(io.StringIO()) as errors:
            status = make_voices.main(arguments)
        self.errors = errors.getvalue()
        return status

    def spoken(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as log:
            return sorted(log.read().split())

    def files(self):
        return sorted(os.listdir(self.output))

    def manifest(self):
        with open(os.path.join(self.output, make_voices.MANIFEST), encoding="utf-8") as text:
            return text.read()

    def test_one_clip_per_id_and_a_manifest_of_what_was_spoken(self):
        self.assertEqual(self.generate([(0, "ㄱ"), (1, "ㅏ"), (2, "친구")]), 0)
        self.assertEqual(self.files(), ["Voices.txt", "WordAudio_0.ogg", "WordAudio_1.ogg",
                                        "WordAudio_2.ogg"])
        self.assertEqual(self.spoken(), sorted(["기역", "아", "친구"]))
        manifest = self.manifest()
        for line in ("generated\tyes", "format\togg", "0\t기역", "1\t아", "2\t친구"):
            self.assertIn(line + "\n", manifest)

    def test_a_rerun_remakes_only_changed_words_and_drops_removed_ones(self):
        self.generate([(0, "ㄱ"), (1, "나비"), (2, "친구")])
        self.assertEqual(self.generate([(0, "ㄱ"), (1, "나비"), (2, "친구")]), 0)
        self.assertEqual(self.spoken(), [])
        self.assertEqual(self.generate([(0, "ㄱ"), (1, "거미")]), 0)
        self.assertEqual(self.spoken(), ["거미"])
        self.assertEqual(self.files(), ["Voices.txt", "WordAudio_0.ogg", "WordAudio_1.ogg"])

    def test_a_missing_clip_is_remade_even_when_the_manifest_lists_it(self):
        self.generate([(0, "ㄱ"), (1, "나비")])
        os.remove(os.path.join(self.output, "WordAudio_1.ogg"))
        self.generate([(0, "ㄱ"), (1, "나비")])
        self.assertEqual(self.spoken(), ["나비"])

    def test_without_sox_every_clip_is_remade_as_wav(self):
        self.generate([(0, "ㄱ"), (1, "나비")])
        self.assertEqual(self.generate([(0, "ㄱ"), (1, "나비")], sox=False), 0)
        self.assertEqual(self.spoken(), sorted(["기역", "나비"]))
        self.assertEqual(self.files(), ["Voices.txt", "WordAudio_0.wav", "WordAudio_1.wav"])
        self.assertIn("format\twav\n", self.manifest())
        with wave.open(os.path.join(self.output, "WordAudio_1.wav")) as clip:
            self.assertEqual(clip.getnframes(), 100)

    def test_without_espeak_no_clip_is_left_and_the_manifest_says_so(self):
        self.generate([(0, "ㄱ"), (1, "나비")])
        self.assertEqual(self.generate([(0, "ㄱ"), (1, "나비")], espeak=False), 0)
        self.assertEqual(self.files(), ["Voices.txt"])
        self.assertIn("generated\tno\n", self.manifest())

    def test_a_failing_word_fails_the_run_and_keeps_the_old_manifest(self):
        self.generate([(0, "ㄱ")])
        before = self.manifest()
        self.assertEqual(self.generate([(0, "ㄱ"), (1, "FAIL")]), 1)
        self.assertIn("cannot speak", self.errors)
        self.assertEqual(self.manifest(), before)

    def test_a_bad_source_writes_nothing(self):
        self.assertEqual(self.generate([(0, "ㄱ"), (0, "ㄴ")]), 1)
        self.assertFalse(os.path.exists(self.output))


@unittest.skipUnless(shutil.which("espeak-ng"), "espeak-ng is not installed")
class RealVoiceTest(unittest.TestCase):
    def test_espeak_speaks_a_letter_and_a_word(self):
        with tempfile.TemporaryDirectory() as folder:
            for text in ("기역", "안녕하세요"):
                with self.subTest(text=text):
                    path = os.path.join(folder, "clip.wav")
                    self.assertIsNone(make_voices.make_clip(text, path,
                                                            shutil.which("espeak-ng"), ""))
                    with wave.open(path) as clip:
                        frames = clip.getnframes()
                        seconds = frames / clip.getframerate()
                    self.assertGreater(seconds, 0.2)
                    self.assertEqual(os.path.getsize(path), 44 + 2 * frames)

    @unittest.skipUnless(shutil.which("sox"), "sox is not installed")
    def test_with_sox_the_clip_is_ogg_vorbis(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "clip.ogg")
            self.assertIsNone(make_voices.make_clip("나비", path, shutil.which("espeak-ng"),
                                                    shutil.which("sox")))
            with open(path, "rb") as clip:
                head = clip.read(64)
            self.assertTrue(head.startswith(b"OggS"))
            self.assertIn(b"vorbis", head)
            self.assertEqual(os.listdir(folder), ["clip.ogg"])


if __name__ == "__main__":
    unittest.main()
