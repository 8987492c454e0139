"""Pieces the puzzle-room generators in data/puzzles share: where the data
lies, the ImageMagick wrappers that draw without time stamps (so the same
bytes come out again), the quest's object and block texts, and the rewrite
of a generator's own part of data/properties/quest.xml between its two
marker comments.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)
QUEST = os.path.join(DATA, "properties", "quest.xml")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CONVERT = "/usr/bin/convert"


def png(name, *args):
    subprocess.run([CONVERT, *args, "-strip", "-define", "png:exclude-chunks=date,time",
                    "PNG32:" + os.path.join(HERE, name)], check=True)


def jpeg(name, *args):
    subprocess.run([CONVERT, *args, "-strip", "-sampling-factor", "4:2:0", "-quality", "82",
                    os.path.join(HERE, name)], check=True)


def image(id_, guid, texture, x, y, w, h, flags=None, angle=None):
    extra = f' object_flags="{flags}"' if flags is not None else ""
    turn = f' angle="{angle:.4f}"' if angle else ""
    return (f'<image id="{id_}" guid="{guid}"{extra} image_id="{texture}" offset="{x:g} {y:g}" size="{w} {h}"{turn}'
            ' color="#255 255 255 255"/>')


def area(id_, guid, x, y, w, h):
    left, top = x - w // 2, y - h // 2
    points = "".join(f'<point offset="{px} {py}"/>' for px, py in
                     [(left, top), (left + w, top), (left + w, top + h), (left, top + h)])
    return f'<area id="{id_}" guid="{guid}" offset="{x} {y}" size="{w} {h}">{points}</area>'


def clip(id_, guid, clip_id, x, y, w, h):
    return (f'<clip id="{id_}" guid="{guid}" clip_id="{clip_id}" offset="{x} {y}" size="{w} {h}"'
            ' color="#255 255 255 255"/>')


def won(guid, block, room, lamp, scene):
    """The block that runs once the minigame block `guid` is won: a chime,
    the room's lamp lit and the close-up closed."""
    return (f'<auto_action_block guid="{guid}w" id="{block}_won"><commands><sequence><play_sound id="chime"/>'
            f'<show what="{room}/{lamp}"/><close_miniscene scene="{scene}"/></sequence></commands>'
            f'<unblock_inputs><input guid="{guid}"/></unblock_inputs></auto_action_block>')


def write_quest_part(name, script, text):
    """Puts text between the quest's markers of this part, or before the
    quest's end the first time."""
    begin, end = f"  <!-- {name}: written by data/puzzles/{script} -->\n", f"  <!-- end of {name} -->\n"
    with open(QUEST, encoding="utf-8") as f:
        whole = f.read()
    if begin in whole:
        head, rest = whole.split(begin, 1)
        tail = rest.split(end, 1)[1]
    else:
        head, tail = whole.rsplit("</quest>", 1)
        tail = "</quest>" + tail
    with open(QUEST, "w", encoding="utf-8") as f:
        f.write(head + begin + text + end + tail)
