#!/usr/bin/env python3
"""Draws the images of the built-in skin DEFAULTSKIN (resources/skins/DefaultSkin): the classic
look's caption-button backgrounds in five states and the glyphs of this product's buttons, in a
normal and a small size. 32-bit BMP files with alpha; run it again after changing a drawing."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "DefaultSkin")


def write_bmp(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    rows = []
    for y in range(height - 1, -1, -1):
        row = b""
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(row)
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(header + info + data)


FACE = {"": (212, 208, 200), "_hot": (228, 225, 218), "_down": (190, 186, 178),
        "_inactive": (212, 208, 200), "_inactive_hot": (224, 222, 216)}


def background(state):
    face = FACE[state]
    down = state == "_down"

    def pixel(x, y):
        size = 8
        light, dark, darker = (255, 255, 255, 255), (128, 128, 128, 255), (64, 64, 64, 255)
        if down:
            light, darker = darker, light
        if x == size - 1 or y == size - 1:
            return darker
        if x == 0 or y == 0:
            return light
        if x == size - 2 or y == size - 2:
            return dark
        return face + (255,)
    return pixel


GLYPHS = {
    # Rows of a 9 x 9 drawing: "#" ink, "." nothing.
    "MinToTray": ["....#....", "....#....", "....#....", "..#.#.#..", "...###...", "....#....",
                  ".........", "#########", "#########"],
    "MinToEdge": ["#........", "#...#....", "#..#.....", "#.#######", "#..#.....", "#...#....",
                  "#........", "#........", "#........"],
    "RuleSettings": ["...###...", ".#.#.#.#.", "..#####..", "###...###", "##.....##", "###...###",
                     "..#####..", ".#.#.#.#.", "...###..."],
    "OpenToggleButton": [".........", "....#....", "...###...", "..#####..", ".#######.", ".........",
                         ".........", ".........", "........."],
    "CloseToggleButton": [".........", ".........", ".........", ".#######.", "..#####..", "...###...",
                          "....#....", ".........", "........."],
}


def glyph(rows, scale_to):
    def pixel(x, y):
        sx = x * 9 // scale_to
        sy = y * 9 // scale_to
        return (0, 0, 0, 255) if rows[sy][sx] == "#" else (0, 0, 0, 0)
    return pixel


def main():
    os.makedirs(HERE, exist_ok=True)
    for state in FACE:
        write_bmp("background%s.bmp" % state, 8, 8, background(state))
    for name, rows in GLYPHS.items():
        write_bmp(name.lower() + ".bmp", 9, 9, glyph(rows, 9))
        write_bmp(name.lower() + "_small.bmp", 7, 7, glyph(rows, 7))


if __name__ == "__main__":
    main()
