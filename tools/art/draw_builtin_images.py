#!/usr/bin/env python3
"""Draws the app package's built-in images (package/Resources/Texture/*.png).

Plain shapes, anti-aliased by 4x4 supersampling, written as RGBA PNGs with the standard library only.
Run from the repository root: python3 tools/art/draw_builtin_images.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join("package", "Resources", "Texture")
SAMPLES = 4


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def render(width, height, layers):
    """layers: list of (inside(x, y) -> bool, colour(x, y) -> (r, g, b, a)); later layers paint over."""
    pixels = []
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = (0, 0, 0, 0)
                    for inside, paint in layers:
                        if inside(x, y):
                            top = paint(x, y)
                            a = top[3] / 255.0
                            colour = tuple(top[i] * a + colour[i] * (1 - a) for i in range(3)) + (
                                top[3] + colour[3] * (1 - a),)
                    premultiplied = [colour[i] * colour[3] / 255.0 for i in range(3)]
                    for i in range(3):
                        acc[i] += premultiplied[i]
                    acc[3] += colour[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [acc[i] / n * 255.0 / alpha if alpha > 0 else 0 for i in range(3)]
            pixels.append(bytes(max(0, min(255, int(round(v)))) for v in rgb + [alpha]))
    return pixels


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def flat(rgba):
    return lambda x, y: rgba


def vertical_gradient(top, bottom, y0, y1):
    def paint(x, y):
        t = min(max((y - y0) / (y1 - y0), 0), 1)
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
    return paint


def star(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        radius = outer if k % 2 == 0 else inner
        angle = -math.pi / 2 + k * math.pi / 5
        pts.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(pts)


def role_icon():
    """A role portrait: a framed figure under a star."""
    w, h = 120, 160
    return w, h, render(w, h, [
        (rounded_rect(0, 0, w, h, 14), flat((212, 170, 60, 255))),
        (rounded_rect(6, 6, w - 6, h - 6, 10), vertical_gradient((70, 110, 190, 255), (25, 35, 80, 255), 6, h - 6)),
        (star(w / 2, 28, 14, 6), flat((255, 225, 120, 255))),
        (circle(w / 2, 66, 20), flat((245, 222, 190, 255))),
        (polygon([(w / 2 - 34, 140), (w / 2 - 20, 92), (w / 2 + 20, 92), (w / 2 + 34, 140)]),
         flat((200, 60, 60, 255))),
        (rounded_rect(w / 2 - 30, 138, w / 2 + 30, 146, 3), flat((212, 170, 60, 255))),
    ])


PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.3, 0.25), (0.7, 0.75)],
    3: [(0.3, 0.25), (0.5, 0.5), (0.7, 0.75)],
    4: [(0.3, 0.25), (0.7, 0.25), (0.3, 0.75), (0.7, 0.75)],
    5: [(0.3, 0.25), (0.7, 0.25), (0.5, 0.5), (0.3, 0.75), (0.7, 0.75)],
}
CARD_COLOURS = {1: (200, 50, 50), 2: (40, 130, 70), 3: (40, 90, 180), 4: (150, 70, 170), 5: (220, 130, 30)}


def numbered_card(number):
    """A card showing its number as pips, in its own colour."""
    w, h = 160, 220
    colour = CARD_COLOURS[number] + (255,)
    layers = [
        (rounded_rect(0, 0, w, h, 16), flat(colour)),
        (rounded_rect(8, 8, w - 8, h - 8, 10), flat((250, 244, 228, 255))),
    ]
    for fx, fy in PIPS[number]:
        layers.append((circle(16 + fx * (w - 32), 20 + fy * (h - 40), 17), flat(colour)))
    return w, h, render(w, h, layers)


def arrow_node():
    """One body segment of the targeting arrow: a white dot (the arrow tints it)."""
    return 32, 32, render(32, 32, [(circle(16, 16, 12), flat((255, 255, 255, 255)))])


def arrow_head():
    """The arrow head: a white chevron pointing up (image rows run top down)."""
    return 64, 64, render(64, 64, [
        (polygon([(32, 4), (60, 56), (32, 42), (4, 56)]), flat((255, 255, 255, 255))),
    ])


def loading_background():
    """The loading screen's backdrop: a night-sky gradient with a soft band of light above the bar. It is
    stretched to any screen, so it is drawn with horizontal structure only (no shape distorts)."""
    w, h = 32, 256

    def band(centre, spread, strength):
        def paint(x, y):
            t = math.exp(-((y - centre) / spread) ** 2) * strength
            return (255, 214, 150, int(255 * t))
        return paint

    return w, h, render(w, h, [
        (lambda x, y: True, vertical_gradient((18, 20, 48, 255), (8, 9, 20, 255), 0, h)),
        (lambda x, y: True, band(0.62 * h, 0.12 * h, 0.22)),
        (lambda x, y: True, band(0.30 * h, 0.05 * h, 0.08)),
    ])


def main():
    os.makedirs(OUT, exist_ok=True)
    images = {"RO_lv0": role_icon(), "ArrowNode": arrow_node(), "ArrowHead": arrow_head(),
              "LoadingBackground": loading_background()}
    for number in range(1, 6):
        images["Card_%d" % number] = numbered_card(number)
    for name, (w, h, pixels) in images.items():
        write_png(os.path.join(OUT, name + ".png"), w, h, pixels)
        print("wrote", os.path.join(OUT, name + ".png"))


if __name__ == "__main__":
    main()
