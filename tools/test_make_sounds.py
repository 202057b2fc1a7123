"""Tests of the sound clip synthesizer: lengths, seamless loops, levels and the files."""

import os
import tempfile
import unittest
import wave

import make_sounds

MUSIC = make_sounds.MUSIC


def jumps(values):
    return sorted(abs(b - a) for a, b in zip(values, values[1:]))


class ClipsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.clips = {number: compose() for number, compose in make_sounds.CLIPS.items()}

    def seconds(self, number):
        return len(self.clips[number].data) / make_sounds.RATE

    def test_every_number_from_1_to_10_has_a_clip(self):
        self.assertEqual(sorted(self.clips), list(range(1, 11)))

    def test_music_loops_and_lasts_10_to_30_seconds(self):
        for number in MUSIC:
            with self.subTest(clip=number):
                self.assertTrue(self.clips[number].loop)
                self.assertGreaterEqual(self.seconds(number), 10)
                self.assertLessEqual(self.seconds(number), 30)

    def test_music_wraps_without_a_click(self):
        # The step from the last sample back to the first must look like any other step
        # of the piece, not like a cut.
        for number in MUSIC:
            with self.subTest(clip=number):
                data = make_sounds.normalized(self.clips[number].data)
                steps = jumps(data)
                typical = steps[int(len(steps) * 0.99)]
                self.assertLess(abs(data[0] - data[-1]), typical)

    def test_effects_are_short_and_start_and_end_in_silence(self):
        for number in set(self.clips) - set(MUSIC):
            with self.subTest(clip=number):
                data = make_sounds.normalized(self.clips[number].data)
                self.assertFalse(self.clips[number].loop)
                self.assertLess(self.seconds(number), 1.5)
                self.assertGreater(self.seconds(number), 0.1)
                self.assertLess(abs(data[0]), 0.01)
                self.assertLess(max(map(abs, data[-20:])), 0.01)

    def test_every_clip_is_audible_and_normalized_below_full_scale(self):
        for number, track in self.clips.items():
            with self.subTest(clip=number):
                data = make_sounds.normalized(track.data)
                self.assertAlmostEqual(max(map(abs, data)), make_sounds.PEAK, places=6)
                mean_square = sum(v * v for v in data) / len(data)
                self.assertGreater(mean_square, 0.001)  # louder than -30 dB on average


class TrackTest(unittest.TestCase):
    def test_a_loop_wraps_what_runs_past_its_end_to_its_start(self):
        track = make_sounds.Track(10 / make_sounds.RATE, loop=True)
        track.put([1.0] * 4, 8 / make_sounds.RATE, gain=0.5)
        self.assertEqual(track.data, [0.5, 0.5] + [0.0] * 6 + [0.5, 0.5])

    def test_a_sound_longer_than_the_loop_goes_round_more_than_once(self):
        track = make_sounds.Track(4 / make_sounds.RATE, loop=True)
        track.put([1.0] * 10, 0)
        self.assertEqual(track.data, [3.0, 3.0, 2.0, 2.0])

    def test_an_effect_cuts_what_runs_past_its_end(self):
        track = make_sounds.Track(10 / make_sounds.RATE, loop=False)
        track.put([1.0] * 4, 8 / make_sounds.RATE)
        track.put([1.0], 12 / make_sounds.RATE)
        self.assertEqual(track.data, [0.0] * 8 + [1.0, 1.0])

    def test_the_echo_of_a_loop_continues_at_its_start(self):
        rate = make_sounds.RATE
        for loop, first in ((True, 0.25), (False, 0.0)):
            with self.subTest(loop=loop):
                track = make_sounds.Track(100 / rate, loop=loop)
                track.put([1.0], 90 / rate)
                track.echo(20 / rate, feedback=0.25, wet=1.0)
                # Echoes that went round the whole loop add about 0.001.
                self.assertAlmostEqual(track.data[10], first, places=2)
                self.assertAlmostEqual(track.data[30], first * 0.25, places=2)
                self.assertAlmostEqual(track.data[90], 1.0, places=2)


class FilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def test_without_sox_a_wav_is_written_and_a_stale_ogg_removed(self):
        stale = os.path.join(self.folder.name, "Sound_2.ogg")
        open(stale, "wb").close()
        path = make_sounds.write_clip(self.folder.name, 2, [0.0, 0.5, -0.25, 0.0], sox="")
        self.assertEqual(path, os.path.join(self.folder.name, "Sound_2.wav"))
        self.assertFalse(os.path.exists(stale))
        with wave.open(path) as clip:
            self.assertEqual((clip.getnchannels(), clip.getsampwidth(), clip.getframerate()),
                             (1, 2, make_sounds.RATE))
            self.assertEqual(clip.getnframes(), 4)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["Sound_2.wav"])

    def test_rendering_is_deterministic(self):
        self.assertEqual(make_sounds.blow_landed().data, make_sounds.blow_landed().data)


if __name__ == "__main__":
    unittest.main()
