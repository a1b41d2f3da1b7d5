"""Writes mono 16-bit PCM WAVE files from a sample function of time in seconds (-1 to 1)."""
import struct


def write_mono(path, rate, seconds, sample):
    count = int(rate * seconds)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, sample(i / rate))) * 32767)) for i in range(count))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(frames), b"WAVE", b"fmt ", 16, 1, 1, rate,
                         rate * 2, 2, 16, b"data", len(frames))
    with open(path, "wb") as out:
        out.write(header + frames)
