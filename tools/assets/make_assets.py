#!/usr/bin/env python3
"""Draws the program's own skins, pictures, animations and icon into assets/.

The look: a dark-teal title area, a teal category bar, a white body, a green marker bar. Buttons are
strips of three faces side by side (normal, hover, pressed); animations are strips of frames side by
side. The committed output is what the build uses, so run this only after changing it:
    python3 tools/assets/make_assets.py
Needs ImageMagick's `convert` and the WenQuanYi Micro Hei font.
"""

import math
import pathlib
import struct
import subprocess
import tempfile
import zlib

ASSETS = pathlib.Path(__file__).resolve().parents[2] / "assets"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

TEAL_DARK = "#0f5e5a"
TEAL = "#15807a"
TEAL_LIGHT = "#e6f3f1"
TEAL_LINE = "#c9e3df"
GREEN = "#2ecc71"
WHITE = "#ffffff"

ICON_WIDTH, ICON_HEIGHT = 101, 103


def convert(*args):
    subprocess.run(["convert", *map(str, args)], check=True)


def png_out(name):
    # No time stamps or other metadata, so that a rerun writes the same bytes.
    return ["-strip", "-define", "png:exclude-chunks=date,time", f"PNG32:{ASSETS / name}"]


def canvas(width, height, fill="none"):
    return ["-size", f"{width}x{height}", f"xc:{fill}"]


def rounded(x0, y0, x1, y1, r):
    return f"roundrectangle {x0},{y0} {x1},{y1} {r},{r}"


def raw_rgba(path):
    return subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout


def write_frame_strip(name, frames, width, height):
    """Lays the frames side by side into one PNG, written here since the strips are wider than
    ImageMagick's usual width limit. A palette PNG when the strip has at most 256 colours."""
    pictures = [raw_rgba(f) for f in frames]
    stride = width * 4
    rows = [b"".join(p[y * stride:(y + 1) * stride] for p in pictures) for y in range(height)]
    colours = {}
    for row in rows:
        for i in range(0, len(row), 4):
            colours.setdefault(row[i:i + 4], len(colours))
            if len(colours) > 256:
                break
    chunks = []
    if len(colours) <= 256:
        palette = list(colours)
        colour_type, data = 3, b"".join(b"\0" + bytes(colours[r[i:i + 4]] for i in range(0, len(r), 4)) for r in rows)
        chunks += [(b"PLTE", b"".join(c[:3] for c in palette)), (b"tRNS", bytes(c[3] for c in palette))]
    else:
        colour_type, data = 6, b"".join(b"\0" + r for r in rows)
    header = struct.pack(">IIBBBBB", width * len(frames), height, 8, colour_type, 0, 0, 0)
    chunks = [(b"IHDR", header)] + chunks + [(b"IDAT", zlib.compress(data, 9)), (b"IEND", b"")]
    out = bytearray(b"\x89PNG\r\n\x1a\n")
    for kind, body in chunks:
        out += struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    (ASSETS / name).write_bytes(bytes(out))


def face_strip(name, faces):
    """Appends the given face files (normal, hover, pressed) into one strip."""
    convert(*faces, "+append", *png_out(name))


def window_skin():
    w, h = 1065, 842
    convert(*canvas(w, h, WHITE),
            "-fill", TEAL_DARK, "-draw", f"rectangle 0,0 {w - 1},38",
            "-fill", "#12706b", "-draw", f"rectangle 0,0 {w - 1},2",
            "-fill", "#f4f8f7", "-draw", f"rectangle 1,786 {w - 2},{h - 2}",
            "-fill", TEAL_LINE, "-draw", f"rectangle 1,786 {w - 2},786",
            "-fill", "none", "-stroke", "#0b4744", "-draw", f"rectangle 0,0 {w - 1},{h - 1}",
            *png_out("skin_window.png"))


def strips():
    convert(*canvas(1123, 24, TEAL_LIGHT), "-fill", TEAL_LINE, "-draw", "rectangle 0,23 1122,23",
            *png_out("notice_strip.png"))
    convert(*canvas(1087, 48, TEAL), "-fill", "#1a8f88", "-draw", "rectangle 0,0 1086,0",
            "-fill", "#10665f", "-draw", "rectangle 0,47 1086,47", *png_out("category_strip.png"))
    convert(*canvas(142, 5), "-fill", GREEN, "-draw", rounded(0, 0, 141, 4, 2), *png_out("marker_bar.png"))
    convert(*canvas(190, 28), "-fill", WHITE, "-stroke", "#7fb9b3", "-draw", rounded(0, 0, 189, 27, 4),
            *png_out("edit_box.png"))


def buttons(tmp):
    # Super buttons sit on the category bar: see-through until the pointer is over them.
    supers = []
    for i, (fill, line) in enumerate([("none", "none"), ("#ffffff33", "#ffffff55"), ("#00000033", "#ffffff40")]):
        path = tmp / f"super{i}.png"
        convert(*canvas(96, 48), "-fill", fill, "-stroke", line, "-draw", rounded(1, 3, 94, 44, 5), path)
        supers.append(path)
    face_strip("super_button.png", supers)

    plain = []
    for i, (fill, line) in enumerate([(WHITE, "#9ccbc5"), (TEAL_LIGHT, TEAL), ("#c4e4df", TEAL_DARK)]):
        path = tmp / f"button{i}.png"
        convert(*canvas(72, 28), "-fill", fill, "-stroke", line, "-draw", rounded(0, 0, 71, 27, 4), path)
        plain.append(path)
    face_strip("button.png", plain)

    # Close and minimise sit on the dark title area: white marks, a round highlight under the pointer.
    for name, mark, hover, pressed in [("close", "line 5,5 10,10 line 10,5 5,10", "#e05252", "#b83b3b"),
                                       ("minimise", "line 4,8 11,8", "#ffffff40", "#ffffff70")]:
        faces = []
        for i, back in enumerate(["none", hover, pressed]):
            path = tmp / f"{name}{i}.png"
            convert(*canvas(16, 16), "-fill", back, "-draw", "circle 7.5,7.5 7.5,0", "-stroke", WHITE,
                    "-strokewidth", "1.6", "-draw", mark, path)
            faces.append(path)
        face_strip(f"{name}.png", faces)


def promos():
    for name, colour, title, line in [("promo_tmall", "#c0392b", "精选好店", "品质好物 天天低价"),
                                      ("promo_free_shipping", "#e67e22", "全场包邮", "满额即送 放心购"),
                                      ("promo_nine_nine", TEAL, "9.9元专区", "小物件 大实惠")]:
        convert(*canvas(168, 128, colour), "-fill", "#ffffff22", "-draw", "circle 140,20 140,70",
                "-fill", WHITE, "-font", FONT, "-gravity", "center", "-pointsize", "26", "-annotate", "+0-14",
                title, "-pointsize", "13", "-annotate", "+0+22", line, *png_out(f"{name}.png"))


def loading_background(tmp):
    """38 frames of 400 x 300: a white card under a dark band, soft circles drifting across it."""
    frames = []
    count = 38
    for f in range(count):
        shift = 400 * f / count
        draws = []
        for base, y, r, fill in [(40, 150, 70, "#f0f8f7"), (240, 250, 90, "#eaf5f3"), (330, 120, 50, "#f0f8f7")]:
            for wrap in (-400, 0):
                x = (base + shift) % 400 + wrap
                draws += ["-fill", fill, "-draw", f"circle {x:.1f},{y} {x + r:.1f},{y}"]
        path = tmp / f"bg{f:02d}.png"
        convert(*canvas(400, 300, WHITE), *draws,
                "-fill", TEAL_DARK, "-draw", "rectangle 0,0 399,33",
                "-fill", WHITE, "-font", FONT, "-pointsize", "15", "-annotate", "+12+23", "Quvanto",
                "-fill", "none", "-stroke", "#0b4744", "-draw", "rectangle 0,0 399,299", path)
        frames.append(path)
    write_frame_strip("loading_background.png", frames, 400, 300)


def loading_animation(tmp):
    """44 frames of 400 x 225, shown stretched to 402 x 302 over the window: a ring of twelve dots
    turning above the percentage, drawn as an ellipse so that it looks round once stretched."""
    frames = []
    count, dots = 44, 12
    cx, cy, rx = 200, 55, 24
    ry = rx * 225 / 302
    for f in range(count):
        head = 2 * math.pi * f / count
        draws = []
        for d in range(dots):
            angle = 2 * math.pi * d / dots
            behind = (head - angle) % (2 * math.pi) / (2 * math.pi)
            alpha = int(255 * max(0.15, 1 - behind))
            x, y = cx + rx * math.sin(angle), cy - ry * math.cos(angle)
            draws += ["-fill", f"#15807a{alpha:02x}", "-draw", f"ellipse {x:.1f},{y:.1f} 3.4,2.6 0,360"]
        path = tmp / f"anim{f:02d}.png"
        convert(*canvas(400, 225), *draws, path)
        frames.append(path)
    write_frame_strip("loading_animation.png", frames, 400, 225)


def icon():
    """The program's icon: a white Q with a green price dot on a dark-teal rounded square, 101 x 103."""
    convert(*canvas(ICON_WIDTH, ICON_HEIGHT),
            "-fill", TEAL_DARK, "-draw", rounded(2, 3, 98, 99, 20),
            "-fill", TEAL, "-draw", rounded(2, 3, 98, 50, 20), "-draw", "rectangle 2,30 98,50",
            "-fill", TEAL_DARK, "-draw", "rectangle 2,48 98,60", "-draw", rounded(2, 40, 98, 99, 20),
            "-fill", "none", "-stroke", WHITE, "-strokewidth", "11", "-draw", "circle 50,50 50,22",
            "-draw", "line 60,62 78,82",
            "-stroke", "none", "-fill", GREEN, "-draw", "circle 77,26 77,17",
            *png_out("icon.png"))
    write_ico(ASSETS / "icon.png", ASSETS / "quvanto.ico")


def write_ico(png, ico):
    """One 32-bit image in an icon file: header, one directory entry, a BITMAPINFOHEADER, the BGRA
    rows bottom-up, then the 1-bit AND mask (set where the picture is fully transparent)."""
    rgba = raw_rgba(png)
    w, h = ICON_WIDTH, ICON_HEIGHT
    assert len(rgba) == w * h * 4
    rows = [rgba[y * w * 4:(y + 1) * w * 4] for y in range(h)]
    pixels = bytearray()
    mask = bytearray()
    mask_row_bytes = (w + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x in range(w):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 6 + 16)
    data = directory + image
    assert len(data) == 43322, len(data)
    ico.write_bytes(data)


def main():
    ASSETS.mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        tmp = pathlib.Path(scratch)
        window_skin()
        strips()
        buttons(tmp)
        promos()
        loading_background(tmp)
        loading_animation(tmp)
        icon()


if __name__ == "__main__":
    main()
