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

Spelling does not show every sound change, nor where a word's parts meet. READINGS holds
the words the rules cannot read from their spelling alone. A word's reading is its
spelling with two marks:

    *   before a syllable whose first consonant is pronounced tense (MR writes it
        unvoiced, as in 물고기 mulkogi), such as the ending 다 after a verb stem that ends
        in ㄴ or ㅁ (신다 sinta; 한다, a form of 하다, stays handa);
    +   where a word part begins: the second noun of a compound, a particle, or 없다
        after a noun. There a final is first said as it is at the end of a word and only
        then carried over to a vowel (맛없다 madŏpta, 겉옷 kŏdot), ㄺ before ㄱ keeps its k
        (닭고기 takkogi), and a part that begins with 이, 야, 여, 요 or 유 after a final
        gains an n (꽃잎 kkonnip, 서울역 sŏullyŏk).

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
    "감다": "감*다",
    "거스름돈": "거스름*돈",
    "겉옷": "겉+옷",
    "꽃잎": "꽃+잎",
    "닭고기": "닭+고기",
    "맛없다": "맛+없다",
    "문자": "문*자",
    "물고기": "물*고기",
    "서울역": "서울+역",
    "손가락": "손*가락",
    "신다": "신*다",
    "여권": "여*권",
    "일주일": "일*주일",
    "흙과": "흙+과",
}

TENSE_MARK = "*"
PART_MARK = "+"

# The vowels before which a part that begins with a vowel gains an n after a final.
INSERTION_VOWELS = "ㅣㅑㅕㅛㅠ"
# Endings after ㄴ that keep both n sounds instead of turning ㄴㄹ into ll (생산량
# saengsannyang); they end words of three syllables or more (분량 stays pullyang).
NN_SUFFIXES = ("량", "란", "료")


class Syllable:
    """One syllable as it is pronounced: initial letter, vowel, final, tenseness, and
    whether a word part begins with it."""

    def __init__(self, initial, vowel, final, tense=False, starts_part=False):
        self.initial = initial
        self.vowel = vowel
        self.final = final  # a final letter or cluster until resolved, then a sound
        self.tense = tense
        self.starts_part = starts_part
        self.spelled = None  # the syllable as written, set by syllables_of


def is_syllable(char):
    return FIRST_SYLLABLE <= ord(char) <= LAST_SYLLABLE


def decompose(char, tense=False, starts_part=False):
    index = ord(char) - FIRST_SYLLABLE
    syllable = Syllable(INITIALS[index // 588], MEDIALS[index % 588 // 28],
                        FINALS[index % 28], tense, starts_part)
    syllable.spelled = char
    return syllable


def syllables_of(word):
    """The syllables of a word, following its entry in READINGS when it has one."""
    reading = READINGS.get(word, word)
    result = []
    tense = starts_part = False
    for char in reading:
        if char == TENSE_MARK:
            tense = True
            continue
        if char == PART_MARK:
            starts_part = True
            continue
        result.append(decompose(char, tense, starts_part and bool(result)))
        tense = starts_part = False
    return result


def final_sound(syllable):
    """A final as it sounds before a consonant or at the end of a word. The stem 밟 keeps
    the p of its cluster (밟다 papta), where other ㄼ finals keep the l (넓다 nŏlta)."""
    if syllable.spelled == "밟":
        return "p"
    return NEUTRAL_FINALS[syllable.final]


# The consonant a neutralised final sound is carried over as.
SOUND_LETTERS = {"k": "ㄱ", "n": "ㄴ", "t": "ㄷ", "l": "ㄹ", "m": "ㅁ", "p": "ㅂ"}


def join_parts(syllable, following):
    """A final before the vowel that begins the next word part: the n of ㄴ-insertion
    (꽃잎 kkonnip) before 이, 야, 여, 요 and 유; before other vowels the final as it
    sounds at the end of a word, carried over (맛없다 madŏpta, 값없이 kabŏpsi).
    Returns True when the two syllables are joined like two consonants after all."""
    if syllable.final == "":
        return False
    if following.vowel in INSERTION_VOWELS:
        following.initial = "ㄴ"
        return True
    sound = final_sound(syllable)
    if sound == "ng":
        syllable.final = sound
        return False
    syllable.final = ""
    following.initial = SOUND_LETTERS[sound]
    return False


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


def is_verb_ending(following, is_last):
    """The 다 that ends a verb's dictionary form."""
    return (is_last and following.initial == "ㄷ" and following.vowel == "ㅏ"
            and following.final == "")


def tenses_after(final, following, is_last):
    """The regular cases where a plain consonant after a final is pronounced tense:
    after the clusters of verb stems (앉다 anta, 넓다 nŏlta, 읽고 ilko), and ㄷ, ㅈ or ㅅ
    after ㄹ inside a word (실제 silche, 결정 kyŏlchŏng, 일주일 ilchuil), the rule of
    Sino-Korean words, where the native verb ending 다 stays plain (살다 salda). A stem
    ending in ㄴ or ㅁ tenses its 다 too (신다 sinta), but spelling alone does not tell
    it from a form like 한다 handa: READINGS marks those stems."""
    if following.initial not in PLAIN_OBSTRUENTS:
        return False
    if final in ("ㄵ", "ㄻ", "ㄼ", "ㄾ"):
        return True
    if final == "ㄺ" and following.initial == "ㄱ":
        return True
    return (final == "ㄹ" and following.initial in ("ㄷ", "ㅈ", "ㅅ")
            and not is_verb_ending(following, is_last))


def assimilate(syllable, following, nn_suffix=False):
    """Nasalization and the liquid rules between a final sound and the next consonant."""
    final, initial = syllable.final, following.initial
    if initial in ("ㄴ", "ㅁ") and final in NASALIZED:
        syllable.final = NASALIZED[final]  # 합니다 hamnida, 옛날 yennal
    elif initial == "ㄴ" and final == "l":
        following.initial = "ㄹ"  # 설날 sŏllal
    elif initial == "ㄹ":
        if final == "n" and nn_suffix:
            following.initial = "ㄴ"  # 생산량 saengsannyang
        elif final == "n":
            syllable.final = "l"  # 신라 silla
        elif final in NASALIZED:
            syllable.final = NASALIZED[final]
            following.initial = "ㄴ"  # 독립 tongnip
        elif final in ("m", "ng"):
            following.initial = "ㄴ"  # 종로 chongno


def join(syllable, following, is_last, nn_suffix=False):
    """Applies the sound changes between a syllable's final and the next syllable."""
    final = syllable.final
    if following.initial == "ㅇ":
        if not following.starts_part:
            link_final(syllable, following)
            return
        if not join_parts(syllable, following):
            return
    if final == "ㄺ" and following.initial == "ㄱ" and not following.starts_part:
        syllable.final = "l"  # a verb stem before its ending: 읽고 ilko
    elif final in ("ㅎ", "ㄶ", "ㅀ"):
        join_h_final(syllable, following)
    elif following.initial == "ㅎ" and final != "":
        join_before_h(syllable, following)
    else:
        syllable.final = final_sound(syllable)
    if not following.starts_part:
        following.tense = following.tense or tenses_after(final, following, is_last)
    assimilate(syllable, following, nn_suffix)


def resolve(syllables):
    count = len(syllables)
    for index in range(count - 1):
        following = syllables[index + 1]
        is_last = index + 2 == count
        nn_suffix = is_last and count >= 3 and following.spelled in NN_SUFFIXES
        join(syllables[index], following, is_last, nn_suffix)
    last = syllables[-1]
    last.final = final_sound(last)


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
