#!/usr/bin/env python3
"""McCune-Reischauer romanization of Hangul, in lower case.

    romanize("감사합니다")  -> "kamsahamnida"
    romanize("친구")        -> "ch'in'gu"
    romanize("ㅊ")          -> "ch'"

A lone letter (compatibility jamo) is answered with the alphabet chart's romanization.
Words are romanized as they are pronounced: each word (a run of Hangul syllables) is
split into syllables, the sound changes between neighbouring syllables are applied
(linking, neutralization of finals, nasalization, the liquid rules, aspiration,
palatalization and the regular cases of tensing), and the result is written with MR's
letters: plain stops voiced between voiced sounds, ŏ and ŭ with breves, the aspirate
apostrophe (k', t', p', ch') and the apostrophe that keeps n'g apart from ng.

Spelling does not show every sound change. READINGS holds the words whose standard
pronunciation departs from the rules: a word's reading is its spelling with "*" before
each syllable whose first consonant is pronounced tense (MR writes it unvoiced, as in
물고기 mulkogi) and with any inserted sound spelled out (꽃잎 read as 꽃닢, kkonnip).

Run as a program it romanizes each argument, or each line of standard input.
"""

import sys

INITIALS = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"
MEDIALS = "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ"
FINALS = ("", "ㄱ", "ㄲ", "ㄳ", "ㄴ", "ㄵ", "ㄶ", "ㄷ", "ㄹ", "ㄺ", "ㄻ", "ㄼ", "ㄽ", "ㄾ",
          "ㄿ", "ㅀ", "ㅁ", "ㅂ", "ㅄ", "ㅅ", "ㅆ", "ㅇ", "ㅈ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ")

FIRST_SYLLABLE = 0xAC00
LAST_SYLLABLE = 0xD7A3

# The alphabet chart: consonants, then vowels, in chart order.
CONSONANT_CHART = (("ㄱ", "k"), ("ㄴ", "n"), ("ㄷ", "t"), ("ㄹ", "r"), ("ㅁ", "m"),
                   ("ㅂ", "p"), ("ㅅ", "s"), ("ㅇ", "ng"), ("ㅈ", "ch"), ("ㅊ", "ch'"),
                   ("ㅋ", "k'"), ("ㅌ", "t'"), ("ㅍ", "p'"), ("ㅎ", "h"), ("ㄲ", "kk"),
                   ("ㄸ", "tt"), ("ㅃ", "pp"), ("ㅆ", "ss"), ("ㅉ", "tch"))
VOWEL_CHART = (("ㅏ", "a"), ("ㅐ", "ae"), ("ㅑ", "ya"), ("ㅒ", "yae"), ("ㅓ", "ŏ"),
               ("ㅔ", "e"), ("ㅕ", "yŏ"), ("ㅖ", "ye"), ("ㅗ", "o"), ("ㅘ", "wa"),
               ("ㅙ", "wae"), ("ㅚ", "oe"), ("ㅛ", "yo"), ("ㅜ", "u"), ("ㅝ", "wŏ"),
               ("ㅞ", "we"), ("ㅟ", "wi"), ("ㅠ", "yu"), ("ㅡ", "ŭ"), ("ㅢ", "ŭi"),
               ("ㅣ", "i"))
LETTERS = dict(CONSONANT_CHART + VOWEL_CHART)

VOWELS = dict(VOWEL_CHART)

# Syllable-initial consonants; the plain stops have a voiced form used between voiced
# sounds.
INITIAL_SOUNDS = {"ㄱ": "k", "ㄲ": "kk", "ㄴ": "n", "ㄷ": "t", "ㄸ": "tt", "ㄹ": "r",
                  "ㅁ": "m", "ㅂ": "p", "ㅃ": "pp", "ㅅ": "s", "ㅆ": "ss", "ㅇ": "",
                  "ㅈ": "ch", "ㅉ": "tch", "ㅊ": "ch'", "ㅋ": "k'", "ㅌ": "t'", "ㅍ": "p'",
                  "ㅎ": "h"}
VOICED_SOUNDS = {"ㄱ": "g", "ㄷ": "d", "ㅂ": "b", "ㅈ": "j"}

# What a final (single or cluster) sounds like before a consonant or at the end of a word.
NEUTRAL_FINALS = {"": "", "ㄱ": "k", "ㄲ": "k", "ㅋ": "k", "ㄳ": "k", "ㄺ": "k",
                  "ㄴ": "n", "ㄵ": "n", "ㄶ": "n",
                  "ㄷ": "t", "ㅅ": "t", "ㅆ": "t", "ㅈ": "t", "ㅊ": "t", "ㅌ": "t", "ㅎ": "t",
                  "ㄹ": "l", "ㄼ": "l", "ㄽ": "l", "ㄾ": "l", "ㅀ": "l",
                  "ㅁ": "m", "ㄻ": "m",
                  "ㅂ": "p", "ㅍ": "p", "ㅄ": "p", "ㄿ": "p",
                  "ㅇ": "ng"}

# A cluster before a vowel keeps its first consonant and links its second.
CLUSTERS = {"ㄳ": ("ㄱ", "ㅅ"), "ㄵ": ("ㄴ", "ㅈ"), "ㄶ": ("ㄴ", "ㅎ"), "ㄺ": ("ㄹ", "ㄱ"),
            "ㄻ": ("ㄹ", "ㅁ"), "ㄼ": ("ㄹ", "ㅂ"), "ㄽ": ("ㄹ", "ㅅ"), "ㄾ": ("ㄹ", "ㅌ"),
            "ㄿ": ("ㄹ", "ㅍ"), "ㅀ": ("ㄹ", "ㅎ"), "ㅄ": ("ㅂ", "ㅅ")}

ASPIRATED = {"ㄱ": "ㅋ", "ㄷ": "ㅌ", "ㅂ": "ㅍ", "ㅈ": "ㅊ"}
H_ASPIRATES = "ㄱㄷㅈ"  # the consonants a preceding ㅎ turns aspirated
PLAIN_OBSTRUENTS = "ㄱㄷㅂㅅㅈ"
NASALIZED = {"k": "ng", "t": "n", "p": "m"}
VOICED_FINALS = ("", "n", "m", "ng", "l")

# Words whose standard pronunciation the spelling rules do not give (see the module text).
READINGS = {
    "거스름돈": "거스름*돈",
    "문자": "문*자",
    "물고기": "물*고기",
    "손가락": "손*가락",
    "여권": "여*권",
    "일주일": "일*주일",
}

TENSE_MARK = "*"


class Syllable:
    """One syllable as it is pronounced: initial letter, vowel, final and tenseness."""

    def __init__(self, initial, vowel, final, tense=False):
        self.initial = initial
        self.vowel = vowel
        self.final = final  # a final letter or cluster until resolved, then a sound
        self.tense = tense


def is_syllable(char):
    return FIRST_SYLLABLE <= ord(char) <= LAST_SYLLABLE


def decompose(char, tense=False):
    index = ord(char) - FIRST_SYLLABLE
    return Syllable(INITIALS[index // 588], MEDIALS[index % 588 // 28], FINALS[index % 28],
                    tense)


def syllables_of(word):
    """The syllables of a word, following its entry in READINGS when it has one."""
    reading = READINGS.get(word, word)
    result = []
    tense = False
    for char in reading:
        if char == TENSE_MARK:
            tense = True
            continue
        result.append(decompose(char, tense))
        tense = False
    return result


def link_final(syllable, following):
    """A final before a vowel moves into the next syllable (좋아 choa, 읽어 ilgŏ)."""
    final = syllable.final
    if final == "":
        return
    if final == "ㅇ":
        syllable.final = "ng"
        return
    if final in ("ㄶ", "ㅀ"):
        final = CLUSTERS[final][0]  # the h falls silent and the consonant before it links
    if final in CLUSTERS:
        kept, moved = CLUSTERS[final]
        syllable.final = NEUTRAL_FINALS[kept]
    else:
        syllable.final, moved = "", final
    if moved == "ㅎ":
        return
    if following.vowel == "ㅣ" and moved in ("ㄷ", "ㅌ"):
        moved = "ㅈ" if moved == "ㄷ" else "ㅊ"  # palatalization: 굳이 kuji, 같이 kach'i
    following.initial = moved


def join_h_final(syllable, following):
    """A final ㅎ (alone or in ㄶ, ㅀ) aspirates or tenses what follows (좋다 chot'a)."""
    before = {"ㅎ": "", "ㄶ": "n", "ㅀ": "l"}[syllable.final]
    if following.initial in H_ASPIRATES:
        following.initial = ASPIRATED[following.initial]
        syllable.final = before
    elif following.initial == "ㅅ":
        syllable.final = before
        if before == "":
            following.initial = "ㅆ"
    elif following.initial == "ㄴ":
        syllable.final = before or "n"
    else:
        syllable.final = before or "t"


def join_before_h(syllable, following):
    """A final before ㅎ stays and is written with h after it (축하 ch'ukha, 말하다
    marhada), except that ㄷ before 히 and ㅈ before ㅎ become ch' (닫히다 tach'ida) and a
    cluster's second stop merges with the h (밝히다 palk'ida)."""
    final = syllable.final
    if (final == "ㄷ" and following.vowel == "ㅣ") or final == "ㅈ":
        syllable.final = ""
        following.initial = "ㅊ"
    elif final in CLUSTERS and CLUSTERS[final][1] in ASPIRATED:
        kept, second = CLUSTERS[final]
        syllable.final = NEUTRAL_FINALS[kept]
        following.initial = ASPIRATED[second]
    else:
        syllable.final = NEUTRAL_FINALS[final]


def tenses_after(final, following, is_last):
    """The regular cases where a plain consonant after a final is pronounced tense:
    after the clusters of verb stems (앉다 anta, 넓다 nŏlta, 읽고 ilko), and 다 after a
    stem ending in ㄴ or ㅁ in a verb's dictionary form (신다 sinta, 감다 kamta)."""
    if following.initial not in PLAIN_OBSTRUENTS:
        return False
    if final in ("ㄵ", "ㄻ", "ㄼ", "ㄾ"):
        return True
    if final == "ㄺ" and following.initial == "ㄱ":
        return True
    return (is_last and final in ("ㄴ", "ㅁ") and following.initial == "ㄷ"
            and following.vowel == "ㅏ" and following.final == "")


def assimilate(syllable, following):
    """Nasalization and the liquid rules between a final sound and the next consonant."""
    final, initial = syllable.final, following.initial
    if initial in ("ㄴ", "ㅁ") and final in NASALIZED:
        syllable.final = NASALIZED[final]  # 합니다 hamnida, 옛날 yennal
    elif initial == "ㄴ" and final == "l":
        following.initial = "ㄹ"  # 설날 sŏllal
    elif initial == "ㄹ":
        if final == "n":
            syllable.final = "l"  # 신라 silla
        elif final in NASALIZED:
            syllable.final = NASALIZED[final]
            following.initial = "ㄴ"  # 독립 tongnip
        elif final in ("m", "ng"):
            following.initial = "ㄴ"  # 종로 chongno


def join(syllable, following, is_last):
    """Applies the sound changes between a syllable's final and the next syllable."""
    final = syllable.final
    if following.initial == "ㅇ":
        link_final(syllable, following)
        return
    if final == "ㄺ" and following.initial == "ㄱ":
        syllable.final = "l"
    elif final in ("ㅎ", "ㄶ", "ㅀ"):
        join_h_final(syllable, following)
    elif following.initial == "ㅎ" and final != "":
        join_before_h(syllable, following)
    else:
        syllable.final = NEUTRAL_FINALS[final]
    following.tense = following.tense or tenses_after(final, following, is_last)
    assimilate(syllable, following)


def resolve(syllables):
    for index in range(len(syllables) - 1):
        join(syllables[index], syllables[index + 1], index + 2 == len(syllables))
    last = syllables[-1]
    last.final = NEUTRAL_FINALS[last.final]


def write_initial(syllable, previous):
    initial = syllable.initial
    voiced_context = previous is not None and previous.final in VOICED_FINALS
    if initial == "ㄹ":
        return "l" if previous is not None and previous.final == "l" else "r"
    if initial in VOICED_SOUNDS and voiced_context and not syllable.tense:
        sound = VOICED_SOUNDS[initial]
        return "'" + sound if sound == "g" and previous.final == "n" else sound
    return INITIAL_SOUNDS[initial]


def write_vowel(syllable, previous):
    # ㅔ right after a or o is written ë, so that 가에 kaë is not read as 개 kae.
    if (syllable.vowel == "ㅔ" and syllable.initial == "ㅇ" and previous is not None
            and previous.final == "" and VOWELS[previous.vowel][-1] in "ao"):
        return "ë"
    return VOWELS[syllable.vowel]


def write_final(syllable, following):
    if following is None:
        return syllable.final
    # A t before s merges into it (칫솔 ch'issol); an l before h is written r (결혼 kyŏrhon).
    if syllable.final == "t" and following.initial in ("ㅅ", "ㅆ"):
        return "s" if following.initial == "ㅅ" else ""
    if syllable.final == "l" and following.initial == "ㅎ":
        return "r"
    return syllable.final


def romanize_word(word):
    syllables = syllables_of(word)
    resolve(syllables)
    parts = []
    for index, syllable in enumerate(syllables):
        previous = syllables[index - 1] if index > 0 else None
        following = syllables[index + 1] if index + 1 < len(syllables) else None
        parts.append(write_initial(syllable, previous))
        parts.append(write_vowel(syllable, previous))
        parts.append(write_final(syllable, following))
    return "".join(parts)


def romanize(text):
    """The MR romanization of text: Hangul words and letters romanized, anything else kept."""
    parts = []
    word = []
    for char in text:
        if is_syllable(char):
            word.append(char)
            continue
        if word:
            parts.append(romanize_word("".join(word)))
            word = []
        parts.append(LETTERS.get(char, char))
    if word:
        parts.append(romanize_word("".join(word)))
    return "".join(parts)


def main(arguments):
    lines = arguments if arguments else (line.rstrip("\n") for line in sys.stdin)
    for line in lines:
        print(romanize(line))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
