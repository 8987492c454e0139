#!/usr/bin/env python3
"""Draws the photographer's hide off the puzzle hall and writes its part of
the quest:
    data/puzzles/make_photo.py
The hall's sign "Photo" opens a full-screen close-up: a meadow seen from a
hide, with a camera on the sill. After play is pressed, five animals walk
in from the left while the camera's viewfinder slides in from the right;
where they meet the viewfinder turns green for a moment, and the shutter
then takes the animal's photograph, pinned to the board on the sill. Five
photographs light the sign's lamp. Pictures are drawn by ImageMagick
without time stamps, so the same bytes come out again; the quest's objects
are written between the two marker comments of data/properties/quest.xml.
"""
import os
import subprocess
import sys

# The shared module beside this script is imported without leaving compiled
# files in the data folder, which the build packs whole.
sys.dont_write_bytecode = True
from demo_quest import CONVERT, FONT, HERE, area, clip, image, jpeg, png, won, write_quest_part

# --- layout --------------------------------------------------------------

# The hall's sign and its lamp (the top-left of the hall's back wall).
SIGN = (330, 110, 260, 80)
LAMP = (430, 110, 40)
# The track the animals walk along, and the span their meeting point is
# drawn from.
TRACK_Y = 330
SUBJECT = (150, 120)
FINDER = (180, 150)
P1, P2 = 300, 1066
# The board of photographs on the sill: one slot an animal.
SLOT_Y = 520
SLOTS = [254 + 115 * k for k in range(5)]
SLOT = (100, 75)
# The camera's buttons, its flash and the tick after a good shot. The
# board and the camera beside it stand inside columns 171-1194, which a 4:3
# screen shows, and above the panel.
PLAY = (880, 520, 90)
SHOT = (1080, 520, 110)
FLASH = (980, 452)
TICK = (683, 170)
SKY_BOTTOM = 300


# --- pictures ------------------------------------------------------------

def animal(k):
    """The draw arguments of animal k (1..5) on a 150 x 120 canvas, facing right."""
    if k == 1:  # a fox
        return ["-fill", "#b85a1e", "-draw", "rotate -18 ellipse 20,70 30,11 0,360",
                "-fill", "#f4efe6", "-draw", "ellipse 4,78 9,6 0,360",
                "-fill", "#2a1a10", "-draw", "rectangle 50,84 57,110 rectangle 62,84 69,108",
                "-draw", "rectangle 92,84 99,110 rectangle 104,84 111,108",
                "-fill", "#d8702a", "-draw", "ellipse 80,72 40,20 0,360",
                "-fill", "#f4efe6", "-draw", "ellipse 108,80 12,8 0,360",
                "-fill", "#d8702a", "-draw", "circle 118,54 118,38",
                "-draw", "polygon 106,44 110,20 122,40", "-draw", "polygon 118,40 130,20 132,46",
                "-fill", "#2a1a10", "-draw", "polygon 110,28 111,22 116,32 polygon 124,32 129,22 129,30",
                "-fill", "#f4efe6", "-draw", "polygon 126,52 148,60 128,66",
                "-fill", "#1a1008", "-draw", "circle 147,60 147,57 circle 123,50 123,48"]
    if k == 2:  # a heron
        return ["-stroke", "#e0b030", "-strokewidth", "3", "-draw", "line 66,74 60,116 line 78,74 86,116",
                "-stroke", "#8a98a8", "-strokewidth", "8", "-fill", "none",
                "-draw", "bezier 88,52 104,44 94,26 110,18",
                "-stroke", "none", "-fill", "#8a98a8", "-draw", "rotate -12 ellipse 60,70 36,17 0,360",
                "-fill", "#5a6878", "-draw", "rotate -12 ellipse 52,68 24,9 0,360",
                "-fill", "#c8d0d8", "-draw", "ellipse 114,18 11,8 0,360",
                "-fill", "#1a2028", "-draw", "polygon 108,12 90,8 108,16",
                "-fill", "#e0b030", "-draw", "polygon 122,14 148,20 122,23",
                "-fill", "#101010", "-draw", "circle 117,16 117,14"]
    if k == 3:  # a hare
        return ["-fill", "#8a6440", "-draw", "rotate -8 ellipse 98,30 6,22 0,360",
                "-draw", "rotate 12 ellipse 120,4 6,22 0,360",
                "-fill", "#e8c0b0", "-draw", "rotate -8 ellipse 98,30 3,16 0,360",
                "-fill", "#a07850", "-draw", "ellipse 68,80 40,26 0,360",
                "-fill", "#8a6440", "-draw", "ellipse 48,96 22,14 0,360",
                "-fill", "#f4f0ea", "-draw", "circle 30,72 30,63",
                "-fill", "#a07850", "-draw", "circle 108,62 108,44",
                "-fill", "#8a6440", "-draw", "rectangle 96,92 104,112 rectangle 108,92 116,110",
                "-fill", "#f4f0ea", "-draw", "ellipse 118,70 8,6 0,360",
                "-fill", "#101010", "-draw", "circle 114,56 114,53 circle 125,66 125,64"]
    if k == 4:  # a duck
        return ["-fill", "#e08020", "-draw", "rectangle 66,94 71,112 rectangle 82,94 87,112",
                "-draw", "polygon 62,112 78,112 70,106 polygon 78,112 94,112 86,106",
                "-fill", "#8a7a66", "-draw", "ellipse 72,78 46,24 0,360",
                "-fill", "#5a4a3a", "-draw", "ellipse 64,72 28,12 0,360",
                "-fill", "#2a2420", "-draw", "polygon 22,70 30,62 34,80",
                "-fill", "#f0f0f0", "-draw", "ellipse 106,64 14,6 0,360",
                "-fill", "#1e7a3a", "-draw", "circle 112,48 112,32",
                "-fill", "#e0a020", "-draw", "polygon 124,46 146,52 124,56",
                "-fill", "#101010", "-draw", "circle 116,44 116,41"]
    # a deer
    return ["-fill", "#6a4428", "-draw", "rectangle 44,70 50,118 rectangle 56,70 62,116",
            "-draw", "rectangle 88,70 94,118 rectangle 100,70 106,116",
            "-fill", "#9a6a40", "-draw", "ellipse 74,62 42,18 0,360",
            "-fill", "#f4efe6", "-draw", "ellipse 32,58 8,7 0,360",
            "-fill", "#9a6a40", "-draw", "polygon 100,56 106,26 120,26 116,60",
            "-draw", "ellipse 122,28 14,9 0,360",
            "-fill", "#c0986a", "-draw", "polygon 108,18 104,8 110,14",
            "-stroke", "#e8dcc4", "-strokewidth", "3", "-fill", "none",
            "-draw", "polyline 112,20 104,2 line 106,8 96,4 polyline 118,20 124,2 line 122,8 132,4",
            "-stroke", "none", "-fill", "#101010", "-draw", "circle 124,25 124,23 circle 135,30 135,28"]


def subject(k):
    return ["-size", f"{SUBJECT[0]}x{SUBJECT[1]}", "xc:none", "-fill", "#00000040",
            "-draw", "ellipse 75,114 48,5 0,360", *animal(k)]


def finder(colour, tint):
    w, h = FINDER
    c = 34
    corners = (f"polyline 4,{c} 4,4 {c},4 polyline {w - c - 1},4 {w - 5},4 {w - 5},{c} "
               f"polyline {w - 5},{h - c - 1} {w - 5},{h - 5} {w - c - 1},{h - 5} "
               f"polyline {c},{h - 5} 4,{h - 5} 4,{h - c - 1}")
    return ["-size", f"{w}x{h}", "xc:none", "-fill", tint, "-draw", f"rectangle 8,8 {w - 9},{h - 9}",
            "-fill", "none", "-stroke", "#00000080", "-strokewidth", "9", "-draw", corners,
            "-stroke", colour, "-strokewidth", "5", "-draw", corners,
            "-strokewidth", "2", "-draw", f"line {w // 2 - 12},{h // 2} {w // 2 + 12},{h // 2} "
                                          f"line {w // 2},{h // 2 - 12} {w // 2},{h // 2 + 12}"]


def button(name, size, fill, rim, sign):
    r = size // 2
    png(name, "-size", f"{size}x{size}", "xc:none", "-fill", "#00000070",
        "-draw", f"circle {r},{r + 3} {r},{size - 1}", "-fill", rim, "-draw", f"circle {r},{r} {r},{size - 4}",
        "-fill", fill, "-draw", f"circle {r},{r} {r},{size - 12}",
        *sign, "-fill", "#ffffff24", "-draw", f"ellipse {r},{r - r // 3} {r // 2},{r // 4} 0,360")


def draw_pictures():
    # The hall's sign: a camera and the word, with a socket for the lamp.
    w, h = SIGN[2], SIGN[3]
    png("ph_to_photo.png", "-size", f"{w}x{h}", "xc:none", "-fill", "#1a1008",
        "-draw", f"roundrectangle 4,16 {w - 4},{h - 2} 10,10", "-fill", "#5a4a6a",
        "-draw", f"roundrectangle 8,18 {w - 8},{h - 6} 8,8",
        "-fill", "#20181c", "-draw", "roundrectangle 22,32 70,64 5,5", "-draw", "rectangle 32,27 46,33",
        "-fill", "#c8c0d0", "-draw", "circle 46,48 46,37", "-fill", "#30404a", "-draw", "circle 46,48 46,41",
        "-font", FONT, "-pointsize", "30", "-fill", "#f0e8c0", "-annotate", "+82+58", "Photo",
        "-fill", "#100a08", "-draw", f"circle {w - 30},{h // 2 + 8} {w - 30},{h // 2 + 26}")

    # Its lamp, lit once the five photographs are taken.
    d = LAMP[2]
    png("ph_lamp_on.png", "-size", f"{d}x{d}", "radial-gradient:#ffe890-#ffb02000", "-fill", "#fff4c0",
        "-draw", f"circle {d // 2},{d // 2} {d // 2},{d // 2 + 9}", "-fill", "#ffffff",
        "-draw", f"circle {d // 2 - 3},{d // 2 - 3} {d // 2 - 3},{d // 2}")
    for k in range(1, 6):
        png(f"ph_subject_{k}.png", *subject(k))
    png("ph_finder_blue.png", *finder("#5a9cff", "#3070ff28"))
    png("ph_finder_green.png", *finder("#50f070", "#30e05040"))

    # The empty slot and the photographs pinned in it.
    sw, sh = SLOT
    png("ph_slot.png", "-size", f"{sw}x{sh}", "xc:none", "-fill", "#2a2420", "-draw", f"rectangle 2,2 {sw - 3},{sh - 3}",
        "-fill", "none", "-stroke", "#8a7a64", "-strokewidth", "2", "-draw",
        " ".join(f"line {x},6 {x + 6},6 line {x},{sh - 7} {x + 6},{sh - 7}" for x in range(6, sw - 8, 12)) + " " +
        " ".join(f"line 6,{y} 6,{y + 6} line {sw - 7},{y} {sw - 7},{y + 6}" for y in range(6, sh - 8, 12)),
        "-stroke", "none", "-fill", "#8a7a64", "-font", FONT, "-pointsize", "40", "-gravity", "center",
        "-annotate", "+0+2", "?")
    for k in range(1, 6):
        small = os.path.join(HERE, f"ph_small_{k}.png")
        subprocess.run([CONVERT, *subject(k), "-resize", f"{sw - 24}x{sh - 13}", "-strip", "PNG32:" + small], check=True)
        png(f"ph_photo_{k}.png", "-size", f"{sw}x{sh}", "xc:#f4f0e8",
            "(", "-size", f"{sw - 12}x{sh - 12}", "gradient:#a8c8e8-#6a9a4a", ")",
            "-geometry", "+6+6", "-composite", small, "-gravity", "center", "-geometry", "+2+4", "-composite",
            "-gravity", "northwest", "-fill", "#c03030", "-draw", f"circle {sw // 2},4 {sw // 2},0")
        os.remove(small)

    # The camera's buttons.
    tri = ["-draw", f"polygon {PLAY[2] // 2 - 12},{PLAY[2] // 2 - 18} {PLAY[2] // 2 - 12},{PLAY[2] // 2 + 18} "
                    f"{PLAY[2] // 2 + 20},{PLAY[2] // 2}"]
    button("ph_play_on.png", PLAY[2], "#2f9a4a", "#16301c", ["-fill", "#f4f4f0", *tri])
    button("ph_play_off.png", PLAY[2], "#4a4a48", "#202020", ["-fill", "#6a6a66", *tri])
    r = SHOT[2] // 2
    ring = ["-fill", "none", "-stroke", "#00000060", "-strokewidth", "4", "-draw", f"circle {r},{r} {r},{r + 22}"]
    button("ph_shot_on.png", SHOT[2], "#d03a30", "#3a1010", ring)
    button("ph_shot_off.png", SHOT[2], "#5a4a48", "#221a1a", ring)

    # The tick after a good shot, the flash's burst, the sky's cloud and bird.
    png("ph_tick.png", "-size", "120x120", "xc:none", "-fill", "none", "-stroke", "#0a3a14", "-strokewidth", "22",
        "-draw", "polyline 18,62 48,92 104,26", "-stroke", "#40d060", "-strokewidth", "14",
        "-draw", "polyline 18,62 48,92 104,26")
    png("ph_burst.png", "-size", "300x300", "radial-gradient:#fffff4ff-#fffff400")
    png("ph_cloud.png", "-size", "240x100", "xc:none", "-fill", "#f4f0f0d0",
        "-draw", "ellipse 120,64 100,28 0,360 circle 84,50 84,18 circle 136,42 136,6 circle 176,56 176,32",
        "-blur", "0x3")
    png("ph_bird.png", "-size", "44x22", "xc:none", "-fill", "none", "-stroke", "#2a2430", "-strokewidth", "3",
        "-draw", "bezier 2,14 10,2 18,4 22,14 bezier 22,14 26,4 34,2 42,14")

    # The hide's view: evening sky, hills, the meadow and the sill with
    # the camera and the photographs' board.
    args = ["-size", f"1366x{SKY_BOTTOM + 40}", "gradient:#f0b070-#a8c8e0", "-flip",
            "(", "-size", f"1366x{768 - SKY_BOTTOM - 40}", "gradient:#6a9a48-#34502a", ")", "-append",
            "-fill", "#fff0b0", "-draw", "circle 1010,236 1010,198", "-fill", "#ffd89060", "-draw", "circle 1010,236 1010,180",
            "-fill", "#6a7aa0", "-draw", f"polygon 0,{SKY_BOTTOM + 10} 200,230 420,{SKY_BOTTOM} 700,210 980,"
                                         f"{SKY_BOTTOM - 10} 1200,240 1366,{SKY_BOTTOM} 1366,{SKY_BOTTOM + 40} "
                                         f"0,{SKY_BOTTOM + 40}",
            "-fill", "#5a8a40", "-draw", f"polygon 0,{SKY_BOTTOM + 40} 300,{SKY_BOTTOM + 20} 700,{SKY_BOTTOM + 36} "
                                         f"1100,{SKY_BOTTOM + 16} 1366,{SKY_BOTTOM + 34} 1366,{SKY_BOTTOM + 60} "
                                         f"0,{SKY_BOTTOM + 60}",
            "-fill", "#4a7838", "-draw", f"rectangle 0,{TRACK_Y + 56} 1366,{TRACK_Y + 70}"]
    # Trees on the far meadow, behind the animals' way.
    for x, r in [(110, 34), (170, 24), (560, 30), (890, 38), (940, 26), (1290, 32)]:
        args += ["-fill", "#3a2a1a", "-draw", f"rectangle {x - 4},{SKY_BOTTOM + 10} {x + 4},{SKY_BOTTOM + 34}",
                 "-fill", "#2e5a2a", "-draw", f"circle {x},{SKY_BOTTOM + 4 - r // 2} {x},{SKY_BOTTOM + 4 + r // 2}",
                 "-fill", "#3e6e34", "-draw", f"circle {x - r // 4},{SKY_BOTTOM - r // 2} {x - r // 4},{SKY_BOTTOM}"]
    # Tufts of grass along the near edge of the meadow.
    for i, x in enumerate(range(6, 1366, 23)):
        h = 14 + 9 * (i * 7 % 5)
        lean = (i * 5 % 7) - 3
        args += ["-fill", "#3a6a2c" if i % 2 else "#447a32",
                 "-draw", f"polygon {x},{TRACK_Y + 70} {x + 3 + lean},{TRACK_Y + 70 - h} {x + 7},{TRACK_Y + 70}"]
    # The hide's wooden frame: the beam above and the sill below.
    args += ["-fill", "#3a2618", "-draw", "rectangle 0,0 1366,34", "-fill", "#2a1a10", "-draw", "rectangle 0,34 1366,42",
             "-fill", "#4a3220", "-draw", "rectangle 0,440 1366,768", "-fill", "#2a1a10", "-draw", "rectangle 0,440 1366,452",
             "-fill", "#5a3e28", "-draw", "rectangle 0,452 1366,460"]
    for y in range(480, 768, 34):
        args += ["-fill", "#422c1c", "-draw", f"line 0,{y} 1366,{y}"]
    # The board for the photographs.
    left, right = SLOTS[0] - SLOT[0] // 2 - 20, SLOTS[-1] + SLOT[0] // 2 + 20
    args += ["-fill", "#1a120a", "-draw", f"roundrectangle {left - 6},{SLOT_Y - 66} {right + 6},{SLOT_Y + 66} 10,10",
             "-fill", "#9a7a50", "-draw", f"roundrectangle {left},{SLOT_Y - 60} {right},{SLOT_Y + 60} 8,8"]
    for x in range(left + 14, right - 10, 22):
        args += ["-fill", "#8a6c44", "-draw", f"point {x},{SLOT_Y - 40} point {x + 11},{SLOT_Y + 30}"]
    # The camera between its buttons: body, lens and flash.
    cx = (PLAY[0] + SHOT[0]) // 2
    cy = PLAY[1]
    args += ["-fill", "#101014", "-draw", f"roundrectangle {PLAY[0] - 70},{cy - 62} {SHOT[0] + 80},{cy + 66} 18,18",
             "-fill", "#24242a", "-draw", f"roundrectangle {PLAY[0] - 64},{cy - 56} {SHOT[0] + 74},{cy + 60} 14,14",
             "-fill", "#101014", "-draw", f"roundrectangle {FLASH[0] - 34},{FLASH[1] - 22} {FLASH[0] + 34},{FLASH[1] + 10} 6,6",
             "-fill", "#e8e4d8", "-draw", f"roundrectangle {FLASH[0] - 26},{FLASH[1] - 16} {FLASH[0] + 26},{FLASH[1] + 4} 4,4",
             "-fill", "#0a0a0c", "-draw", f"circle {cx},{cy + 6} {cx},{cy + 52}",
             "-fill", "#34404a", "-draw", f"circle {cx},{cy + 6} {cx},{cy + 40}",
             "-fill", "#101820", "-draw", f"circle {cx},{cy + 6} {cx},{cy + 24}",
             "-fill", "#ffffff40", "-draw", f"circle {cx - 10},{cy - 4} {cx - 10},{cy - 12}"]
    jpeg("ph_hide.jpg", *args)


# --- the quest ---------------------------------------------------------

def quest_text():
    out = ['  <scene_content guid="PH">\n    <objects>']
    out.append("      " + clip("flash", "PHo1", "ph_flash", *FLASH, 300, 300))
    out.append("      " + clip("galka", "PHo2", "ph_tick", *TICK, 160, 160))
    buttons = (image("play_on", "PHb1", "ph_play_on", PLAY[0], PLAY[1], PLAY[2], PLAY[2]) +
               image("play_off", "PHb2", "ph_play_off", PLAY[0], PLAY[1], PLAY[2], PLAY[2]) +
               image("shot_on", "PHb3", "ph_shot_on", SHOT[0], SHOT[1], SHOT[2], SHOT[2]) +
               image("shot_off", "PHb4", "ph_shot_off", SHOT[0], SHOT[1], SHOT[2], SHOT[2]))
    out.append(f'      <group id="bt" guid="PHbt">{buttons}</group>')
    for k in range(1, 6):
        g = f"PH{k}"
        slot = SLOTS[k - 1]
        looks = (image("green", g + "g", "ph_finder_green", 683, TRACK_Y, *FINDER) +
                 image("blue", g + "b", "ph_finder_blue", 683, TRACK_Y, *FINDER) +
                 image("normal", g + "n", f"ph_subject_{k}", 683, TRACK_Y, *SUBJECT) +
                 image("ok", g + "o", f"ph_photo_{k}", slot, SLOT_Y, *SLOT) +
                 image("dis", g + "d", "ph_slot", slot, SLOT_Y, *SLOT))
        out.append(f'      <group id="{k}" guid="PHg{k}">{looks}</group>')
    out.append("      " + area("p1", "PHp1", P1, TRACK_Y, 20, 20))
    out.append("      " + area("p2", "PHp2", P2, TRACK_Y, 20, 20))
    out.append('      <group id="back" guid="PHbk">' + clip("anim", "PHa", "ph_sky", 683, 150, 1366, 220) + "</group>")
    out.append("      " + image("background", "PHo3", "ph_hide", 683, 384, 1366, 768, flags=1))
    out.append("    </objects>\n    <scripts>")
    out.append('      <minigame_block guid="PHm" id="photo" minigame="photo_mg"/>')
    out.append("      " + won("PHm", "photo", "Puzzle_Hall", "photo_done", "Closeup_Photo"))
    out.append("    </scripts>\n  </scene_content>")
    return "\n".join(out) + "\n"


def main():
    draw_pictures()
    write_quest_part("photo", "make_photo.py", quest_text())


if __name__ == "__main__":
    main()
