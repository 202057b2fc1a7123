#!/usr/bin/env python3
"""Writes the spoken word clips, one per word id, with espeak-ng's Korean voice.

Each word of the word table becomes WordAudio_<id>.ogg (or .wav without sox) in the
output folder, which the game plays as the resource "WordAudio/WordAudio_<id>". A lone
letter is spoken the way a Korean teacher says it in class: a consonant by its name
(ㄱ 기역, ㄲ 쌍기역), a vowel by its sound, which is also its name (ㅏ 아, ㅢ 의).

With sox the speech is normalized to -1 dBFS, its trailing silence is trimmed and it is
stored as Ogg Vorbis, a sixth of the WAV size. Without sox espeak-ng's WAV is kept as it
is, with its header's sizes filled in.

The folder's manifest, Voices.txt, is the build's one stamp for all clips and says what
was made:

    generated<TAB>yes            (or "no" and a reason line: no espeak-ng on this machine)
    format<TAB>ogg
    settings<TAB>...             (voice, speed and encoder: a change remakes every clip)
    <id><TAB><spoken text>       (one line per clip)

A clip whose id, text and settings match the previous manifest and whose file exists is
kept, so that editing a few words remakes only those. Clips run in parallel processes.

    make_voices.py --source WordList.tsv --output-dir WordAudio [--espeak PATH] [--sox PATH]
"""

import argparse
import concurrent.futures
import os
import re
import struct
import subprocess
import sys

from make_wordlist import SourceError, read_source, write_atomically

MANIFEST = "Voices.txt"
VOICE = "ko"
WORDS_PER_MINUTE = 140
VORBIS_QUALITY = 2
CLIP_NAME = re.compile(r"^WordAudio_(\d+)\.(ogg|wav)$")

# The letters of the alphabet chart as a teacher reads them aloud.
CONSONANT_NAMES = {
    "ㄱ": "기역", "ㄴ": "니은", "ㄷ": "디귿", "ㄹ": "리을", "ㅁ": "미음", "ㅂ": "비읍",
    "ㅅ": "시옷", "ㅇ": "이응", "ㅈ": "지읒", "ㅊ": "치읓", "ㅋ": "키읔", "ㅌ": "티읕",
    "ㅍ": "피읖", "ㅎ": "히읗", "ㄲ": "쌍기역", "ㄸ": "쌍디귿", "ㅃ": "쌍비읍",
    "ㅆ": "쌍시옷", "ㅉ": "쌍지읒",
}
VOWEL_SOUNDS = {
    "ㅏ": "아", "ㅐ": "애", "ㅑ": "야", "ㅒ": "얘", "ㅓ": "어", "ㅔ": "에", "ㅕ": "여",
    "ㅖ": "예", "ㅗ": "오", "ㅘ": "와", "ㅙ": "왜", "ㅚ": "외", "ㅛ": "요", "ㅜ": "우",
    "ㅝ": "워", "ㅞ": "웨", "ㅟ": "위", "ㅠ": "유", "ㅡ": "으", "ㅢ": "의", "ㅣ": "이",
}
LETTER_READINGS = {**CONSONANT_NAMES, **VOWEL_SOUNDS}


def spoken_text(korean):
    """What espeak-ng is given for a word: a lone letter is replaced by its reading."""
    return LETTER_READINGS.get(korean, korean)


def settings_line(sox):
    encoder = f"sox vorbis q{VORBIS_QUALITY} norm trim fade" if sox else "espeak wav"
    return f"espeak-ng {VOICE} {WORDS_PER_MINUTE} wpm, {encoder}"


def espeak_command(espeak):
    # The text goes in on standard input, so no word can be taken for an option.
    return [espeak, "-v", VOICE, "-s", str(WORDS_PER_MINUTE), "--stdout"]


def sox_command(sox, output):
    # Peak to -1 dB; cut the trailing silence (reverse, trim the front, reverse back), so
    # the clip ends near zero; fade in over 5 ms, as espeak-ng starts at full level; then
    # 50 ms of silence so that a player's last buffer never cuts the end.
    return [sox, "-q", "-t", "wav", "-", "-C", str(VORBIS_QUALITY), output,
            "gain", "-n", "-1", "reverse", "silence", "1", "0.01", "0.3%", "reverse",
            "fade", "t", "0.005", "pad", "0", "0.05"]


def sized_wav(data):
    """espeak-ng's WAV with true sizes: written to a pipe, it cannot seek back to fill in
    the RIFF and data sizes and leaves placeholders there."""
    at = data.find(b"data", 12)
    if not data.startswith(b"RIFF") or at < 0:
        return data
    body = len(data) - (at + 8)
    return (data[:4] + struct.pack("<I", len(data) - 8) + data[8:at + 4]
            + struct.pack("<I", body) + data[at + 8:])


def clip_path(folder, word_id, extension):
    return os.path.join(folder, f"WordAudio_{word_id}.{extension}")


def make_clip(text, output, espeak, sox):
    """Writes one clip; returns an error text, or None on success."""
    temporary = output + ".tmp"
    speech = subprocess.run(espeak_command(espeak), input=text.encode("utf-8"),
                            capture_output=True)
    if speech.returncode != 0 or not speech.stdout:
        return f"espeak-ng failed on {text!r}: {speech.stderr.decode(errors='replace').strip()}"
    if sox:
        # sox picks the format from the name, so the temporary keeps the extension.
        temporary = output[:-4] + ".tmp" + output[-4:]
        encoded = subprocess.run(sox_command(sox, temporary), input=speech.stdout,
                                 capture_output=True)
        if encoded.returncode != 0:
            return f"sox failed on {text!r}: {encoded.stderr.decode(errors='replace').strip()}"
    else:
        with open(temporary, "wb") as wav:
            wav.write(sized_wav(speech.stdout))
    os.replace(temporary, output)
    return None


def read_manifest(folder):
    """(settings, {id: text}) of the previous run; empty when there is none."""
    settings, clips = None, {}
    try:
        with open(os.path.join(folder, MANIFEST), encoding="utf-8") as manifest:
            for line in manifest:
                key, _, value = line.rstrip("\n").partition("\t")
                if key == "settings":
                    settings = value
                elif key.isdigit():
                    clips[int(key)] = value
    except OSError:
        pass
    return settings, clips


def remove_clips(folder, keep=lambda word_id, extension: False):
    """Deletes the clip files of the folder that keep() does not accept."""
    for name in os.listdir(folder):
        match = CLIP_NAME.match(name)
        if match and not keep(int(match.group(1)), match.group(2)):
            os.remove(os.path.join(folder, name))


def write_manifest(folder, lines):
    write_atomically(os.path.join(folder, MANIFEST), "\n".join(lines) + "\n")


def write_without_voices(folder, reason):
    remove_clips(folder)
    write_manifest(folder, ["# Word voices: none made, the game plays them silently.",
                            "generated\tno", f"reason\t{reason}"])


def make_all(words, folder, espeak, sox, jobs):
    """Makes the clips that changed; returns the error texts (empty on success)."""
    extension = "ogg" if sox else "wav"
    settings = settings_line(sox)
    texts = {word.id: spoken_text(word.korean) for word in words}
    old_settings, old_texts = read_manifest(folder)

    def unchanged(word_id):
        return (old_settings == settings and old_texts.get(word_id) == texts[word_id]
                and os.path.isfile(clip_path(folder, word_id, extension)))

    remove_clips(folder, lambda word_id, ext: ext == extension and word_id in texts
                 and unchanged(word_id))
    todo = [word_id for word_id in texts if not unchanged(word_id)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda word_id: make_clip(
            texts[word_id], clip_path(folder, word_id, extension), espeak, sox), todo)
        errors = [error for error in results if error]
    if errors:
        return errors
    write_manifest(folder, ["# Word voices: one clip per word id, spoken text beside it.",
                            "generated\tyes", f"format\t{extension}", f"settings\t{settings}"]
                   + [f"{word_id}\t{texts[word_id]}" for word_id in sorted(texts)])
    return []


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the word table (TSV)")
    parser.add_argument("--output-dir", required=True, help="folder of the clips")
    parser.add_argument("--espeak", default="", help="espeak-ng program; none: no voices")
    parser.add_argument("--sox", default="", help="sox program; none: WAV clips")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args(arguments)
    try:
        words = read_source(options.source)
    except (SourceError, OSError, UnicodeDecodeError) as error:
        print(f"make_voices: {error}", file=sys.stderr)
        return 1
    os.makedirs(options.output_dir, exist_ok=True)
    if not options.espeak:
        write_without_voices(options.output_dir, "espeak-ng was not found at configure time")
        return 0
    errors = make_all(words, options.output_dir, options.espeak, options.sox,
                      max(1, options.jobs))
    for error in errors[:10]:
        print(f"make_voices: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
