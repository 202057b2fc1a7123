"""Tests of the McCune-Reischauer romanizer: known words with their accepted MR spelling."""

import re
import unittest

from romanize import FINALS, INITIALS, PART_MARK, READINGS, TENSE_MARK, romanize

# The alphabet chart: each letter alone is answered exactly as the chart writes it.
CHART = [
    ("ㄱ", "k"), ("ㄴ", "n"), ("ㄷ", "t"), ("ㄹ", "r"), ("ㅁ", "m"), ("ㅂ", "p"),
    ("ㅅ", "s"), ("ㅇ", "ng"), ("ㅈ", "ch"), ("ㅊ", "ch'"), ("ㅋ", "k'"), ("ㅌ", "t'"),
    ("ㅍ", "p'"), ("ㅎ", "h"), ("ㄲ", "kk"), ("ㄸ", "tt"), ("ㅃ", "pp"), ("ㅆ", "ss"),
    ("ㅉ", "tch"),
    ("ㅏ", "a"), ("ㅐ", "ae"), ("ㅑ", "ya"), ("ㅒ", "yae"), ("ㅓ", "ŏ"), ("ㅔ", "e"),
    ("ㅕ", "yŏ"), ("ㅖ", "ye"), ("ㅗ", "o"), ("ㅘ", "wa"), ("ㅙ", "wae"), ("ㅚ", "oe"),
    ("ㅛ", "yo"), ("ㅜ", "u"), ("ㅝ", "wŏ"), ("ㅞ", "we"), ("ㅟ", "wi"), ("ㅠ", "yu"),
    ("ㅡ", "ŭ"), ("ㅢ", "ŭi"), ("ㅣ", "i"),
]

# Words grouped by the rule they exercise, each with its accepted MR romanization.
WORDS = {
    "plain stops voiced between voiced sounds, unvoiced at the start": [
        ("고기", "kogi"), ("바다", "pada"), ("아버지", "abŏji"), ("두부", "tubu"),
        ("지도", "chido"), ("물고기", "mulkogi"), ("갈비", "kalbi"), ("감기", "kamgi"),
        ("공기", "konggi"), ("대구", "taegu"), ("광주", "kwangju"), ("일곱", "ilgop"),
    ],
    "plain stops after unvoiced finals": [
        ("학교", "hakkyo"), ("식당", "siktang"), ("맥주", "maekchu"), ("백제", "paekche"),
        ("젓가락", "chŏtkarak"), ("숙제", "sukche"), ("국밥", "kukpap"), ("접시", "chŏpsi"),
    ],
    "initial ㅇ silent and finals linked to a following vowel": [
        ("아이", "ai"), ("우유", "uyu"), ("먹어", "mŏgŏ"), ("옷이", "osi"),
        ("있어", "issŏ"), ("꽃이", "kkoch'i"), ("길이", "kiri"), ("밖에", "pakke"),
        ("앞에", "ap'e"), ("고양이", "koyangi"), ("영어", "yŏngŏ"), ("월요일", "wŏryoil"),
        ("목요일", "mogyoil"), ("한국어", "han'gugŏ"),
    ],
    "the n'g apostrophe": [
        ("친구", "ch'in'gu"), ("한국", "han'guk"), ("한글", "han'gŭl"), ("번개", "pŏn'gae"),
        ("안경", "an'gyŏng"), ("반갑습니다", "pan'gapsŭmnida"),
    ],
    "nasalization": [
        ("감사합니다", "kamsahamnida"), ("입니다", "imnida"), ("작년", "changnyŏn"),
        ("국물", "kungmul"), ("옛날", "yennal"), ("끝나다", "kkŭnnada"), ("십만", "simman"),
        ("박물관", "pangmulgwan"), ("식물", "singmul"),
    ],
    "liquid rules": [
        ("신라", "silla"), ("설날", "sŏllal"), ("빨리", "ppalli"), ("달력", "tallyŏk"),
        ("독립", "tongnip"), ("종로", "chongno"), ("심리", "simni"), ("법률", "pŏmnyul"),
        ("정류장", "chŏngnyujang"), ("대통령", "taet'ongnyŏng"), ("라디오", "radio"),
        ("실례합니다", "sillyehamnida"), ("다리", "tari"),
    ],
    "aspiration and the silent ㅎ": [
        ("김치", "kimch'i"), ("좋아", "choa"), ("좋다", "chot'a"), ("많다", "mant'a"),
        ("많이", "mani"), ("싫어", "sirŏ"), ("싫다", "silt'a"), ("괜찮아요", "kwaench'anayo"),
        ("좋습니다", "chossŭmnida"), ("좋네", "chonne"), ("어떻게", "ŏttŏk'e"),
        ("축하", "ch'ukha"), ("입학", "iphak"), ("북한", "pukhan"), ("따뜻하다", "ttattŭthada"),
        ("말하다", "marhada"), ("결혼", "kyŏrhon"), ("전화", "chŏnhwa"), ("영화", "yŏnghwa"),
        ("닫히다", "tach'ida"), ("밝히다", "palk'ida"),
    ],
    "palatalization": [
        ("같이", "kach'i"), ("굳이", "kuji"), ("해돋이", "haedoji"), ("밭이", "pach'i"),
    ],
    "final clusters": [
        ("닭", "tak"), ("값", "kap"), ("여덟", "yŏdŏl"), ("읽다", "ikta"), ("읽어", "ilgŏ"),
        ("읽고", "ilko"), ("앉다", "anta"), ("앉아", "anja"), ("없다", "ŏpta"),
        ("없어", "ŏpsŏ"), ("넓다", "nŏlta"), ("넓어", "nŏlbŏ"), ("젊다", "chŏmta"),
        ("젊은", "chŏlmŭn"), ("끓이다", "kkŭrida"), ("잃어버리다", "irŏbŏrida"),
        ("늙다", "nŭkta"), ("않는", "annŭn"),
    ],
    "finals before consonants": [
        ("있다", "itta"), ("맛있다", "masitta"), ("꽃", "kkot"), ("부엌", "puŏk"),
        ("숲", "sup"), ("몇", "myŏt"), ("칫솔", "ch'issol"), ("늦잠", "nŭtcham"),
        ("오른쪽", "orŭntchok"),
    ],
    "tense readings": [
        ("신다", "sinta"), ("감다", "kamta"), ("일주일", "ilchuil"), ("여권", "yŏkwŏn"),
        ("손가락", "sonkarak"), ("문자", "muncha"), ("살다", "salda"), ("만들다", "mandŭlda"),
    ],
    "vowels": [
        ("어머니", "ŏmŏni"), ("의사", "ŭisa"), ("회의", "hoeŭi"), ("외국", "oeguk"),
        ("원숭이", "wŏnsungi"), ("돼지", "twaeji"), ("뭐", "mwŏ"), ("시계", "sigye"),
        ("희망", "hŭimang"), ("쥐", "chwi"), ("가에", "kaë"), ("개", "kae"),
    ],
    "tense and aspirated initials": [
        ("토끼", "t'okki"), ("빵", "ppang"), ("짜다", "tchada"), ("컴퓨터", "k'ŏmp'yut'ŏ"),
        ("코끼리", "k'okkiri"), ("씨앗", "ssiat"),
    ],
    "ㄺ before ㄱ: l in a verb stem, k in a noun": [
        ("읽고", "ilko"), ("맑게", "malke"), ("닭고기", "takkogi"), ("흙과", "hŭkkwa"),
    ],
    "다 after ㄴ or ㅁ: tense after a verb stem only": [
        ("신다", "sinta"), ("감다", "kamta"), ("한다", "handa"), ("판다", "p'anda"),
        ("만나다", "mannada"),
    ],
    "ㄹ before ㄷ, ㅈ, ㅅ: tense inside a word, not before the verb ending 다": [
        ("실제", "silche"), ("결정", "kyŏlchŏng"), ("발전", "palchŏn"), ("절대", "chŏltae"),
        ("열다섯", "yŏltasŏt"), ("살다", "salda"), ("멀다", "mŏlda"), ("일본", "ilbon"),
    ],
    "where word parts meet": [
        ("꽃잎", "kkonnip"), ("서울역", "sŏullyŏk"), ("맛없다", "madŏpta"), ("겉옷", "kŏdot"),
        ("맛있다", "masitta"),
    ],
    "ㄴ before ㄹ of a suffix": [
        ("생산량", "saengsannyang"), ("신라", "silla"), ("분량", "pullyang"),
    ],
    "the stem 밟": [
        ("밟다", "papta"), ("밟는", "pamnŭn"), ("밟아", "palba"), ("넓다", "nŏlta"),
    ],
    "places and history": [
        ("서울", "sŏul"), ("부산", "pusan"), ("인천", "inch'ŏn"), ("제주도", "chejudo"),
        ("경주", "kyŏngju"), ("고려", "koryŏ"), ("조선", "chosŏn"), ("금강산", "kŭmgangsan"),
    ],
}

MR_LETTERS = re.compile(r"[a-z'ŏŭë]+")


class RomanizeTest(unittest.TestCase):
    def assertMrLetters(self, text):
        self.assertIsNotNone(MR_LETTERS.fullmatch(romanize(text)), romanize(text))

    def test_letters_follow_the_chart(self):
        for letter, expected in CHART:
            with self.subTest(letter=letter):
                self.assertEqual(romanize(letter), expected)

    def test_known_words(self):
        for rule, cases in WORDS.items():
            for word, expected in cases:
                with self.subTest(rule=rule, word=word):
                    self.assertEqual(romanize(word), expected)

    def test_every_reading_spells_its_word(self):
        for word, reading in READINGS.items():
            with self.subTest(word=word):
                marks = TENSE_MARK + PART_MARK
                self.assertEqual(reading.translate({ord(m): None for m in marks}), word)
                self.assertFalse(reading.startswith(PART_MARK) or reading.endswith(PART_MARK))

    def test_breves_are_precomposed_letters(self):
        self.assertEqual(romanize("어"), "\u014f")
        self.assertEqual(romanize("으"), "\u016d")

    def test_words_are_romanized_apart_and_other_text_is_kept(self):
        self.assertEqual(romanize("한국 어"), "han'guk ŏ")
        self.assertEqual(romanize("서울, 2024!"), "sŏul, 2024!")
        self.assertEqual(romanize("*신라"), "*silla")
        self.assertEqual(romanize(""), "")

    def test_every_syllable_gives_mr_letters_in_lower_case(self):
        for code in range(0xAC00, 0xD7A4):
            with self.subTest(syllable=chr(code)):
                self.assertMrLetters(chr(code))

    def test_every_final_before_every_initial_gives_mr_letters(self):
        # Each final before each initial, with ㅏ on both sides: every sound-change path.
        for final in range(len(FINALS)):
            for initial in range(len(INITIALS)):
                first = chr(0xAC00 + 11 * 588 + final)  # 아 with this final
                second = chr(0xAC00 + initial * 588)  # this initial with ㅏ
                with self.subTest(pair=first + second):
                    self.assertMrLetters(first + second)


if __name__ == "__main__":
    unittest.main()
