"""Writes the folder tree's expander tick: a short, soft wooden click as a mono PCM WAVE file."""
import math
import sys

from wave_file import write_mono

RATE = 22050
SECONDS = 0.06
TONES = ((1900.0, 1.0), (3100.0, 0.35))  # the body of the click and a brighter edge


def sample(t):
    attack = min(1.0, t * 4000.0)
    decay = math.exp(-t * 90.0)
    value = sum(weight * math.sin(2.0 * math.pi * frequency * t) for frequency, weight in TONES)
    return 0.3 * attack * decay * value


def main(path):
    write_mono(path, RATE, SECONDS, sample)


if __name__ == "__main__":
    main(sys.argv[1])
