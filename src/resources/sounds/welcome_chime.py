"""Writes the welcome dialog's soft looping chime as a small mono PCM WAVE file."""
import math
import struct
import sys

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
    count = int(RATE * SECONDS)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, sample(i / RATE))) * 32767)) for i in range(count))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(frames), b"WAVE", b"fmt ", 16, 1, 1, RATE,
                         RATE * 2, 2, 16, b"data", len(frames))
    with open(path, "wb") as out:
        out.write(header + frames)


if __name__ == "__main__":
    main(sys.argv[1])
