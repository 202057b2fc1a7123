#!/usr/bin/env python3
"""Stages the files the web page carries inside its package (loaded before the game starts),
and lists those it fetches from beside the page on first use instead.

    make_web_package.py --build-assets build-web/assets --source-assets assets \\
        --output build-web/package --pyftsubset /usr/bin/pyftsubset --fc-match /usr/bin/fc-match \\
        --fc-query /usr/bin/fc-query --optipng /usr/bin/optipng

Inside the package (the folder --output, mounted as the game's resource folder):
    sprites/*.png        every sprite the build rendered, recompressed without loss (optipng)
    text/*.xml           the generated word list and the source texts (translations, story,
                         dialogue)
    fonts/               the desktop's fonts cut down to what the game can show: Latin, the
                         Hangul syllables of KS X 1001 (the 2,350 of everyday Korean), the
                         letters (jamo), and every character of the game's texts; the font
                         for missing characters only with those the first font lacks (the
                         game draws a character in the first font that has it)
    remote-files.txt     one line per sound file served beside the page under assets/: its
                         path and a version taken from its content, so a browser that keeps
                         an older copy fetches the new one
Sounds and word voices stay out of the package: the page starts without them.
"""

import argparse
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

# (fontconfig pattern, file name in the package, the package's font whose characters it
# need not carry). The game picks the font of each character by the regular first font
# (engine/backend/sdl/FontStack), so both second fonts leave out what that one has.
FONTS = [
    ("Noto Sans CJK KR", "NotoSansCJKkr-Regular.otf", None),
    ("Noto Sans CJK KR:bold", "NotoSansCJKkr-Bold.otf", None),
    ("DejaVu Sans", "DejaVuSans.ttf", "NotoSansCJKkr-Regular.otf"),
    ("DejaVu Sans:bold", "DejaVuSans-Bold.ttf", "NotoSansCJKkr-Regular.otf"),
]

# Blocks every font keeps whole: Latin with its accents, punctuation, arrows and symbols, the
# Hangul letters, full-width forms.
BLOCKS = [
    (0x0020, 0x007E), (0x00A0, 0x024F), (0x2000, 0x206F), (0x2190, 0x21FF), (0x2460, 0x24FF),
    (0x2500, 0x25FF), (0x2600, 0x26FF), (0x3000, 0x303F), (0x3130, 0x318F), (0xFF00, 0xFFEF),
]

SOUND_FOLDERS = ["Sound", "WordAudio"]
SOUND_EXTENSIONS = (".ogg", ".wav")


def everyday_hangul():
    """The Hangul syllables of KS X 1001: those EUC-KR has a code of two bytes for (Python's
    codec spells the others as eight-byte sequences of letters)."""
    return [chr(code) for code in range(0xAC00, 0xD7A4) if len(chr(code).encode("euc-kr")) == 2]


def characters_of(files):
    seen = set()
    for path in files:
        with open(path, encoding="utf-8") as text:
            seen.update(text.read())
    return {c for c in seen if c >= " "}


def font_file(fc_match, pattern):
    """The file and face index fontconfig picks for pattern, and the family it holds."""
    out = subprocess.run([fc_match, "-f", "%{file}\n%{index}\n%{family}", pattern],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    return out[0], int(out[1] or 0), out[2]


def charset(fc_query, file):
    """The characters a font file has, as fontconfig reads them ("20-7e a0 ...")."""
    out = subprocess.run([fc_query, "-f", "%{charset}", file], check=True, capture_output=True,
                         text=True).stdout
    chars = set()
    for span in out.split():
        first, _, last = span.partition("-")
        chars.update(chr(c) for c in range(int(first, 16), int(last or first, 16) + 1))
    return chars


def copy_tree_files(source, target, suffixes):
    os.makedirs(target, exist_ok=True)
    names = sorted(n for n in os.listdir(source) if n.endswith(suffixes))
    for name in names:
        shutil.copyfile(os.path.join(source, name), os.path.join(target, name))
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-assets", required=True)
    parser.add_argument("--source-assets", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--fc-match", required=True)
    parser.add_argument("--fc-query", required=True)
    parser.add_argument("--optipng", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()

    staging = args.output + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)

    sprites = copy_tree_files(os.path.join(args.build_assets, "sprites"),
                              os.path.join(staging, "sprites"), (".png",))
    # The same pixels in fewer bytes: the sprites are most of what the page loads first.
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        runs = [pool.submit(subprocess.run, [args.optipng, "-quiet", "-o2",
                                             os.path.join(staging, "sprites", name)], check=True)
                for name in sprites]
        for run in runs:
            run.result()
    text_files = []
    for folder in (os.path.join(args.build_assets, "text"), os.path.join(args.source_assets, "text")):
        for name in copy_tree_files(folder, os.path.join(staging, "text"), (".xml",)):
            text_files.append(os.path.join(folder, name))

    remote = []
    for folder in SOUND_FOLDERS:
        path = os.path.join(args.build_assets, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(SOUND_EXTENSIONS):
                continue
            with open(os.path.join(path, name), "rb") as sound:
                version = hashlib.md5(sound.read()).hexdigest()[:12]
            remote.append(f"{folder}/{name} {version}\n")
    with open(os.path.join(staging, "remote-files.txt"), "w", encoding="utf-8") as listing:
        listing.writelines(remote)

    wanted = set(everyday_hangul()) | characters_of(text_files)
    for first, last in BLOCKS:
        wanted.update(chr(c) for c in range(first, last + 1))
    fonts = os.path.join(staging, "fonts")
    os.makedirs(fonts)
    for pattern, name, after in FONTS:
        file, index, family = font_file(args.fc_match, pattern)
        wanted_family = pattern.split(":")[0]
        if wanted_family not in family:
            print(f"make_web_package: no font '{pattern}' on this machine (fontconfig offers "
                  f"{family}): install fonts-noto-cjk and fonts-dejavu-core", file=sys.stderr)
            return 1
        # Fonts listed earlier are written first.
        carried = wanted - charset(args.fc_query, os.path.join(fonts, after)) if after else wanted
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as chars:
            chars.write("".join(sorted(carried)))
        try:
            subprocess.run([args.pyftsubset, file, f"--font-number={index}",
                            f"--text-file={chars.name}", "--layout-features=*", "--drop-tables+=FFTM",
                            f"--output-file={os.path.join(fonts, name)}"],
                           check=True)
        finally:
            os.unlink(chars.name)

    shutil.rmtree(args.output, ignore_errors=True)
    os.rename(staging, args.output)
    print(f"make_web_package: {len(sprites)} sprites, {len(text_files)} texts, {len(FONTS)} fonts "
          f"of {len(wanted)} characters inside; {len(remote)} sound files beside the page")
    return 0


if __name__ == "__main__":
    sys.exit(main())
