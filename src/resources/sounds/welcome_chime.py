"""Writes the welcome dialog's soft looping chime as a small mono PCM WAVE file."""
import math
import sys

from wave_file import write_mono

RATE = 11025
SECONDS = 2.4
NOTES = ((523.25, 0.0), (659.25, 0.35), (783.99, 0.7))  # a major triad, struck in turn


def sample(t):
    value = 0.0
    for frequency, start in NOTES:
        if t >= start:
            age = t - start
            envelope = math.exp(-2.2 * age) * min(1.0, age * 80.0)
            value += envelope * math.sin(2.0 * math.pi * frequency * t)
    # Fades at both ends so that the loop joins without a click.
    edge = min(1.0, t * 20.0, (SECONDS - t) * 20.0)
    return 0.22 * value * edge


def main(path):
    write_mono(path, RATE, SECONDS, sample)


if __name__ == "__main__":
    main(sys.argv[1])
