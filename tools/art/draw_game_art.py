#!/usr/bin/env python3
"""Draws the sample game's pictures (csharp/SampleModule/Content*/Assets/Game/Art/*.png).

Card faces, the hero and the opponent, in the plain anti-aliased shapes of draw_builtin_images.py.
Run from the repository root: python3 tools/art/draw_game_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_builtin_images import circle, flat, polygon, render, rounded_rect, star, vertical_gradient, write_png  # noqa: E402

V1 = os.path.join("csharp", "SampleModule", "Content", "Assets", "Game", "Art")
V2 = os.path.join("csharp", "SampleModule", "ContentV2", "Assets", "Game", "Art")
W, H = 112, 140


def face(top, bottom, frame, symbol):
    """A card face: a frame, a gradient and the card's symbol (a list of layers)."""
    return W, H, render(W, H, [
        (rounded_rect(0, 0, W, H, 12), flat(frame)),
        (rounded_rect(5, 5, W - 5, H - 5, 8), vertical_gradient(top, bottom, 5, H - 5)),
    ] + symbol)


def flame():
    cx, cy = W / 2, 78
    outer = polygon([(cx, cy - 50), (cx + 26, cy - 6), (cx + 22, cy + 24), (cx, cy + 34), (cx - 22, cy + 24),
                     (cx - 26, cy - 6)])
    inner = polygon([(cx, cy - 18), (cx + 12, cy + 6), (cx + 9, cy + 24), (cx - 9, cy + 24), (cx - 12, cy + 6)])
    return face((120, 30, 20, 255), (40, 10, 10, 255), (230, 120, 40, 255),
                [(outer, flat((250, 120, 30, 255))), (inner, flat((255, 225, 110, 255)))])


def ice():
    cx, cy = W / 2, 72
    layers = []
    for k in range(3):
        a = k * math.pi / 3
        dx, dy = math.cos(a) * 40, math.sin(a) * 40
        nx, ny = -math.sin(a) * 4, math.cos(a) * 4
        layers.append((polygon([(cx - dx + nx, cy - dy + ny), (cx + dx + nx, cy + dy + ny),
                                (cx + dx - nx, cy + dy - ny), (cx - dx - nx, cy - dy - ny)]),
                       flat((225, 245, 255, 255))))
    layers.append((circle(cx, cy, 10), flat((160, 220, 255, 255))))
    return face((40, 90, 160, 255), (15, 30, 70, 255), (150, 210, 250, 255), layers)


def heal():
    cx, cy = W / 2, 72
    return face((40, 130, 70, 255), (15, 50, 30, 255), (140, 230, 150, 255), [
        (circle(cx, cy, 34), flat((235, 255, 235, 255))),
        (polygon([(cx - 8, cy - 24), (cx + 8, cy - 24), (cx + 8, cy - 8), (cx + 24, cy - 8), (cx + 24, cy + 8),
                  (cx + 8, cy + 8), (cx + 8, cy + 24), (cx - 8, cy + 24), (cx - 8, cy + 8), (cx - 24, cy + 8),
                  (cx - 24, cy - 8), (cx - 8, cy - 8)]), flat((60, 170, 80, 255))),
    ])


def shield():
    cx = W / 2
    outline = polygon([(cx - 34, 36), (cx + 34, 36), (cx + 30, 84), (cx, 112), (cx - 30, 84)])
    inner = polygon([(cx - 26, 43), (cx + 26, 43), (cx + 23, 81), (cx, 103), (cx - 23, 81)])
    return face((110, 110, 125, 255), (40, 40, 55, 255), (210, 190, 120, 255), [
        (outline, flat((215, 195, 120, 255))), (inner, flat((80, 100, 160, 255))),
        (star(cx, 70, 14, 6), flat((240, 225, 150, 255))),
    ])


def drain():
    cx, cy = W / 2, 74
    drop = polygon([(cx, cy - 42), (cx + 22, cy), (cx + 18, cy + 20), (cx, cy + 30), (cx - 18, cy + 20),
                    (cx - 22, cy)])
    return face((90, 20, 70, 255), (30, 5, 30, 255), (220, 60, 140, 255), [
        (drop, flat((200, 20, 60, 255))), (circle(cx - 6, cy + 4, 6), flat((255, 150, 170, 255))),
    ])


def portrait(top, bottom, frame, skin, robe, horns):
    """The hero or the opponent: a figure on a gradient, horns for the opponent."""
    w, h = 160, 200
    cx = w / 2
    layers = [
        (rounded_rect(0, 0, w, h, 16), flat(frame)),
        (rounded_rect(7, 7, w - 7, h - 7, 11), vertical_gradient(top, bottom, 7, h - 7)),
        (circle(cx, 78, 30), flat(skin)),
        (polygon([(cx - 52, 186), (cx - 30, 116), (cx + 30, 116), (cx + 52, 186)]), flat(robe)),
        (circle(cx - 11, 74, 5), flat((30, 30, 40, 255))),
        (circle(cx + 11, 74, 5), flat((30, 30, 40, 255))),
    ]
    if horns:
        layers += [(polygon([(cx - 28, 58), (cx - 44, 18), (cx - 14, 50)]), flat((240, 230, 210, 255))),
                   (polygon([(cx + 28, 58), (cx + 44, 18), (cx + 14, 50)]), flat((240, 230, 210, 255)))]
    else:
        layers.append((star(cx, 30, 16, 7), flat((255, 225, 120, 255))))
    return w, h, render(w, h, layers)


def main():
    images = {
        V1: {"Fire": flame(), "Ice": ice(), "Heal": heal(), "Shield": shield(),
             "Hero": portrait((70, 110, 190, 255), (25, 35, 80, 255), (212, 170, 60, 255), (245, 222, 190, 255),
                              (60, 90, 200, 255), False),
             "Enemy": portrait((120, 40, 50, 255), (40, 10, 20, 255), (150, 60, 60, 255), (170, 200, 140, 255),
                               (90, 30, 110, 255), True)},
        V2: {"Drain": drain()},
    }
    for folder, pictures in images.items():
        os.makedirs(folder, exist_ok=True)
        for name, (w, h, pixels) in pictures.items():
            write_png(os.path.join(folder, name + ".png"), w, h, pixels)
            print("wrote", os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    main()
