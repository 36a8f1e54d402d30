#!/usr/bin/env python3
"""Draws the pitch of some clips as the tracker hears them, one panel per tone.

usage: plot_tones.py OUT.png TONE:CLIP.avi...

Each panel shows its clips' pitch over their voiced part (time stretched to
the panel's width) on a log scale from 120 to 400 Hz; grey lines mark the
five tone levels of the speaker's range (160-320 Hz). Pitch from aubiopitch
(yinfft, 16 kHz, 10 ms hop). Standard library only.
"""
import math
import struct
import subprocess
import sys
import zlib

W, H, PAD = 360, 260, 12
LOW, HIGH = 120.0, 400.0
COLOURS = [(200, 30, 30), (30, 110, 200), (30, 150, 60), (200, 120, 0), (120, 50, 170), (0, 150, 150)]


def track(path):
    out = subprocess.run(["aubiopitch", "-i", path, "-p", "yinfft", "-r", "16000", "-H", "160"],
                         capture_output=True, text=True, check=True).stdout
    hz = [float(line.split()[1]) for line in out.splitlines() if line.strip()]
    voiced = [i for i, f in enumerate(hz) if 60 <= f <= 800]
    if not voiced:
        return []
    part = hz[voiced[0]:voiced[-1] + 1]
    return [f if 60 <= f <= 800 else 0 for f in part]


def png(path, pixels, width, height):
    rows = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    clips = {}
    for arg in sys.argv[2:]:
        tone, _, clip = arg.partition(":")
        clips.setdefault(int(tone), []).append(clip)
    tones = sorted(clips)
    width, height = W * len(tones), H
    pixels = bytearray([255] * width * height * 3)

    def dot(x, y, colour):
        if 0 <= x < width and 0 <= y < height:
            pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(colour)

    def line(x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x, y = round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps)
            dot(x, y, colour)
            dot(x, y + 1, colour)

    def y_of(hz):
        f = (math.log(hz) - math.log(LOW)) / (math.log(HIGH) - math.log(LOW))
        return round(H - PAD - f * (H - 2 * PAD))

    for p, tone in enumerate(tones):
        left = p * W
        for level in range(1, 6):
            line(left + PAD, y_of(160 * 2 ** ((level - 1) / 4)), left + W - PAD, y_of(160 * 2 ** ((level - 1) / 4)), (205, 205, 205))
        line(left + W - 1, 0, left + W - 1, H - 1, (0, 0, 0))
        for n, clip in enumerate(clips[tone]):
            hz = track(clip)
            points = [(left + PAD + round(i * (W - 2 * PAD) / max(1, len(hz) - 1)), y_of(f))
                      for i, f in enumerate(hz) if LOW <= f <= HIGH]
            for a, b in zip(points, points[1:]):
                if b[0] - a[0] <= 3 * (W - 2 * PAD) / max(1, len(hz) - 1):
                    line(*a, *b, COLOURS[n % len(COLOURS)])
    png(sys.argv[1], pixels, width, height)


if __name__ == "__main__":
    main()
