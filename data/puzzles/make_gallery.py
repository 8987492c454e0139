#!/usr/bin/env python3
"""Draws the gallery off the puzzle hall and its three full-screen
close-ups, and writes their part of the quest:
    data/puzzles/make_gallery.py
The gallery is reached by a sign on the puzzle hall's wall; its three
frames open the fragment picture (fifteen pieces carried from a tray into
a frame), the gem grid (five colours swapped until every row and column
holds each once) and the two sliding-block boards (the green block led to
the exit below each). Pictures are drawn by ImageMagick without time
stamps, so the same bytes come out again; the quest's objects are written
between the two marker comments of data/properties/quest.xml.
"""
import os
import subprocess
import sys

# The shared module beside this script is imported without leaving compiled
# files in the data folder, which the build packs whole.
sys.dont_write_bytecode = True
from demo_quest import CONVERT, FONT, HERE, area, image, jpeg, png, won, write_quest_part

ROOM = "Puzzle_Gallery"

# --- layout --------------------------------------------------------------

# The three frames and the doorway stand inside columns 171-1194, which a 4:3
# screen shows.
STATIONS = [("fragments", 305), ("gems", 585), ("blocks", 865)]
# The fragment picture's frame: 5 x 3 pieces of 100 x 100 from (450, 100).
FRAG_LEFT, FRAG_TOP = 450, 100
# Pile positions: two rows in the tray below the frame.
PILE = [(230 + 130 * (k % 8) + 65 * (k // 8), 470 + 100 * (k // 8)) for k in range(15)]
# Gem grid: cell 0 at GEM_ORIGIN, cells 145 x 100 apart.
GEM_ORIGIN = (393, 150)
GEM_COLOURS = {"G": "#30b050", "B": "#3060d0", "R": "#d03030", "Y": "#e0c020", "P": "#a040c0"}
GEM_START = "GBRYPPGGGGBPBBBRRPRRYYYPY"
# Sliding boards: top-left cell corners; cells 60 units, block images 63.
BOARDS = [("leviy", (450, 156), ".10...10...1255..244332..WW.WWWW.WW"),
          ("praviy", (781, 156), "044..0111.355.23.6623...2WW.WWWW.WW")]


def frag_place(k):
    return FRAG_LEFT + 50 + 100 * (k % 5), FRAG_TOP + 50 + 100 * (k // 5)


def gem_cell(cell):
    return GEM_ORIGIN[0] + 145 * (cell % 5), GEM_ORIGIN[1] + 100 * (cell // 5)


def block_boxes(grid):
    boxes = {}
    for cell, ch in enumerate(grid):
        if ch.isdigit():
            r, c = divmod(cell, 5)
            left, top, right, bottom = boxes.get(ch, (c, r, c, r))
            boxes[ch] = (min(left, c), min(top, r), max(right, c), max(bottom, r))
    return boxes


# --- pictures ------------------------------------------------------------

def draw_pictures():
    png("gl_to_gallery.png", "-size", "260x80", "xc:none", "-fill", "#1a1008",
        "-draw", "roundrectangle 4,16 256,78 10,10", "-fill", "#3a5a6a", "-draw", "roundrectangle 8,18 252,74 8,8",
        "-font", FONT, "-pointsize", "30", "-fill", "#f0e8c0", "-annotate", "+34+58", "Gallery")
    args = ["-size", "1366x768", "gradient:#3a3440-#1a1820"]
    for _, x in STATIONS:
        args += ["-fill", "#1a140c", "-draw", f"roundrectangle {x - 130},140 {x + 130},390 14,14",
                 "-fill", "#c0a060", "-draw", f"roundrectangle {x - 122},148 {x + 122},382 10,10",
                 "-fill", "#28303a", "-draw", f"roundrectangle {x - 114},156 {x + 114},374 8,8",
                 "-fill", "#201a14", "-draw", f"circle {x},431 {x},397"]
    fx, gx, bx = (x for _, x in STATIONS)
    args += ["-fill", "#e0a040", "-draw", f"rectangle {fx - 80},200 {fx + 80},300",
             "-fill", "#4080c0", "-draw", f"rectangle {fx - 80},240 {fx},300"]
    for i, colour in enumerate(GEM_COLOURS.values()):
        args += ["-fill", colour, "-draw", f"circle {gx - 80 + 40 * i},265 {gx - 64 + 40 * i},265"]
    args += ["-fill", "#40b060", "-draw", f"rectangle {bx - 20},190 {bx + 20},270",
             "-fill", "#a08060", "-draw", f"rectangle {bx - 90},290 {bx + 10},330",
             "-fill", "#a08060", "-draw", f"rectangle {bx + 30},200 {bx + 70},340",
             "-fill", "#5a4a3a", "-draw", "rectangle 1060,110 1166,540"]
    jpeg("gl_room.jpg", *args)

    # The fragment picture: a harbour at dusk, cut into 15 squares.
    picture = os.path.join(HERE, "gl_frag_whole.png")
    subprocess.run([CONVERT, "-size", "500x300", "gradient:#f0a060-#304070",
                    "-fill", "#203050", "-draw", "rectangle 0,200 500,300",
                    "-fill", "#f8e090", "-draw", "circle 360,150 360,110",
                    "-fill", "#402a20", "-draw", "polygon 60,230 220,230 200,260 80,260",
                    "-fill", "#e8e0d0", "-draw", "polygon 140,90 140,225 210,225",
                    "-fill", "#6a4a30", "-draw", "rectangle 136,80 142,230",
                    "-fill", "#102030", "-draw", "polygon 300,200 500,120 500,200", "-strip", "PNG32:" + picture],
                   check=True)
    for k in range(15):
        x, y = 100 * (k % 5), 100 * (k // 5)
        png(f"gl_frag_{k + 1}.png", picture, "-crop", f"100x100+{x}+{y}", "+repage",
            "-fill", "none", "-stroke", "#00000060", "-strokewidth", "2", "-draw", "rectangle 0,0 99,99")
    os.remove(picture)
    jpeg("gl_frag_board.jpg", "-size", "1366x768", "gradient:#4a3a2a-#2a2018",
         "-fill", "#1a120a", "-draw", f"rectangle {FRAG_LEFT - 20},{FRAG_TOP - 20} {FRAG_LEFT + 520},{FRAG_TOP + 320}",
         "-fill", "#e8dcc0", "-draw", f"rectangle {FRAG_LEFT},{FRAG_TOP} {FRAG_LEFT + 500},{FRAG_TOP + 300}",
         "-fill", "#c8bca0", "-stroke", "#b0a488",
         *sum((["-draw", f"line {FRAG_LEFT + 100 * i},{FRAG_TOP} {FRAG_LEFT + 100 * i},{FRAG_TOP + 300}"]
               for i in range(1, 5)), []),
         "-stroke", "none", "-fill", "#3a2c1e", "-draw", "roundrectangle 80,410 1290,640 20,20")

    for letter, colour in GEM_COLOURS.items():
        png(f"gl_gem_{letter}.png", "-size", "100x80", "xc:none", "-fill", "#00000050",
            "-draw", "ellipse 52,44 42,32 0,360", "-fill", colour, "-draw", "polygon 50,6 92,40 50,74 8,40",
            "-fill", "#ffffff70", "-draw", "polygon 50,12 78,36 50,40 22,36")
    png("gl_gem_sel.png", "-size", "100x80", "xc:none", "-fill", "none", "-stroke", "#fff4b0", "-strokewidth", "5",
        "-draw", "roundrectangle 4,4 96,76 12,12")
    args = ["-size", "1366x768", "gradient:#283038-#101418", "-fill", "#0c0e10",
            "-draw", f"roundrectangle {GEM_ORIGIN[0] - 80},{GEM_ORIGIN[1] - 60} "
                     f"{GEM_ORIGIN[0] + 660},{GEM_ORIGIN[1] + 460} 16,16"]
    for cell in range(25):
        x, y = gem_cell(cell)
        args += ["-fill", "#20262c", "-draw", f"roundrectangle {x - 60},{y - 44} {x + 60},{y + 44} 10,10"]
    jpeg("gl_gems_board.jpg", *args)

    for w in (1, 2, 3):
        for h in (1, 2, 3):
            if w * h not in (2, 3) or (w > 1 and h > 1):
                continue
            png(f"gl_block_{w}x{h}.png", "-size", f"{63 * w}x{63 * h}", "xc:none", "-fill", "#2a1a0a",
                "-draw", f"roundrectangle 2,2 {63 * w - 3},{63 * h - 3} 10,10", "-fill", "#b08860",
                "-draw", f"roundrectangle 5,5 {63 * w - 6},{63 * h - 6} 8,8")
    png("gl_block_green.png", "-size", "63x126", "xc:none", "-fill", "#0a2a10",
        "-draw", "roundrectangle 2,2 60,123 10,10", "-fill", "#40c060", "-draw", "roundrectangle 5,5 57,120 8,8")
    args = ["-size", "1366x768", "gradient:#303a30-#141a14"]
    for _, (x0, y0), grid in BOARDS:
        args += ["-fill", "#0c100c", "-draw", f"rectangle {x0 - 12},{y0 - 12} {x0 + 312},{y0 + 312}"]
        for cell, ch in enumerate(grid):
            r, c = divmod(cell, 5)
            fill = "#0c100c" if ch == "W" else "#5a5040" if r < 5 else "#2a6a3a"
            args += ["-fill", fill, "-draw", f"rectangle {x0 + 60 * c},{y0 + 60 * r} {x0 + 60 * c + 59},{y0 + 60 * r + 59}"]
    jpeg("gl_blocks_board.jpg", *args)


# --- the quest ---------------------------------------------------------

def quest_text():
    out = ['  <scene_content guid="PG">\n    <objects>']
    scenes = ["Closeup_Fragments", "Closeup_Gems", "Closeup_Blocks"]
    for i, (_, x) in enumerate(STATIONS):
        out.append("      " + image(f"done_{i + 1}", f"PGo{i + 1}", "pz_lamp_on", x, 431, 72, 72, flags=2))
        out.append("      " + area(f"frame_{i + 1}", f"PGo{i + 4}", x, 265, 240, 230))
    out.append("      " + area("to_puzzle_hall", "PGo7", 1113, 325, 106, 430))
    out.append("      " + image("background", "PGo8", "gl_room", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    for i, scene in enumerate(scenes):
        out.append(f'      <scene_block guid="PGs{i + 1}" id="open_{scene.lower()}" object="frame_{i + 1}" '
                   f'scene="{scene}"/>')
    out.append('      <scene_block guid="PGh" id="gallery_to_puzzle_hall" object="to_puzzle_hall" scene="Puzzle_Hall"/>')
    out.append("    </scripts>\n  </scene_content>")

    # Fragments: the placed looks at their places, the loose ones in the tray.
    parts = ""
    for k in range(15):
        parts += image(f"{k + 1}a", f"PG1l{k + 1}", f"gl_frag_{k + 1}", *PILE[k], 100, 100)
        parts += image(str(k + 1), f"PG1p{k + 1}", f"gl_frag_{k + 1}", *frag_place(k), 100, 100)
    out.append('  <scene_content guid="PG1">\n    <objects>')
    out.append(f'      <group id="parts" guid="PG1gp">{parts}</group>')
    out.append('      <group id="cover" guid="PG1gc">' +
               area("frame", "PG1c", FRAG_LEFT + 250, FRAG_TOP + 150, 500, 300) + "</group>")
    out.append("      " + image("background", "PG1o1", "gl_frag_board", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="PG1m" id="fragment_picture" minigame="back_35_mg"/>')
    out.append("      " + won("PG1m", "fragment_picture", ROOM, "done_1", "Closeup_Fragments"))
    out.append("    </scripts>\n  </scene_content>")

    # Gems: each authored in its starting cell; the selection rings over them.
    pieces, selects, counts = "", "", {}
    for cell, letter in enumerate(GEM_START):
        counts[letter] = counts.get(letter, 0) + 1
        n = counts[letter]
        pieces += image(f"{letter}{n}", f"PG2p{cell}", f"gl_gem_{letter}", *gem_cell(cell), 100, 80)
        selects += image(f"{letter}B{n}", f"PG2s{cell}", "gl_gem_sel", *gem_cell(cell), 100, 80)
    out.append('  <scene_content guid="PG2">\n    <objects>')
    out.append(f'      <group id="selects" guid="PG2gs">{selects}</group>')
    out.append(f'      <group id="puzzles" guid="PG2gp">{pieces}</group>')
    out.append("      " + image("back", "PG2o1", "gl_gems_board", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="PG2m" id="gem_grid" minigame="kristali_mg"><arguments>'
               '<argument key="bt_sound2" value="23_put_element"/><argument key="bt_sound" value="codes_turn"/>'
               '</arguments></minigame_block>')
    out.append("      " + won("PG2m", "gem_grid", ROOM, "done_2", "Closeup_Gems"))
    out.append("    </scripts>\n  </scene_content>")

    # Blocks: each image sized 63 units a cell, centred on its cells.
    out.append('  <scene_content guid="PG3">\n    <objects>')
    for b, (group, (x0, y0), grid) in enumerate(BOARDS):
        blocks = ""
        for ch, (left, top, right, bottom) in sorted(block_boxes(grid).items()):
            w, h = right - left + 1, bottom - top + 1
            texture = "gl_block_green" if ch == "0" else f"gl_block_{w}x{h}"
            blocks += image("zeleniy" if ch == "0" else ch, f"PG3b{b}{ch}", texture,
                            x0 + 60 * left + 30 * w, y0 + 60 * top + 30 * h, 63 * w, 63 * h)
        out.append(f'      <group id="{group}" guid="PG3g{b}">{blocks}</group>')
    out.append('      <group id="block" guid="PG3gm">' + image("1", "PG3m1", "pz_lamp_off", 600, 110, 48, 48) +
               image("2", "PG3m2", "pz_lamp_off", 931, 110, 48, 48) + "</group>")
    out.append('      <group id="reset" guid="PG3gr">' + image("reset_def", "PG3r1", "pz_reset_sel", 1120, 300, 110, 56) +
               image("reset_sel", "PG3r2", "pz_reset_def", 1120, 300, 110, 56) + "</group>")
    out.append("      " + image("back", "PG3o1", "gl_blocks_board", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="PG3m" id="sliding_blocks" minigame="tabletki_mg"/>')
    out.append("      " + won("PG3m", "sliding_blocks", ROOM, "done_3", "Closeup_Blocks"))
    out.append("    </scripts>\n  </scene_content>")
    return "\n".join(out) + "\n"


def main():
    draw_pictures()
    write_quest_part("gallery", "make_gallery.py", quest_text())


if __name__ == "__main__":
    main()
