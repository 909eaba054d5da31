#!/usr/bin/env python3
"""Draws the pointing-hand cursor of the About box's links: a white hand with a
black outline, index finger up, hot spot on the finger tip (column 12, row 9).

    python3 scripts/art_help.py       # writes help/HandPointer.cur
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402

HOT_X, HOT_Y = 12, 9


def hand_inside():
    """The white pixels of the hand, as a set of (column, row)."""
    inside = set()

    def box(left, top, right, bottom):
        for row in range(top, bottom + 1):
            for col in range(left, right + 1):
                inside.add((col, row))

    box(12, 10, 13, 21)   # index finger, its tip just below the hot spot
    box(15, 15, 16, 21)   # middle finger
    box(18, 16, 19, 21)   # ring finger
    box(21, 17, 22, 22)   # little finger
    box(12, 21, 22, 26)   # palm
    box(13, 27, 21, 28)   # heel of the hand
    # thumb, folded in from the left of the palm
    for row, (left, right) in {19: (8, 10), 20: (8, 10), 21: (9, 11), 22: (9, 11),
                               23: (10, 11), 24: (10, 11), 25: (11, 11)}.items():
        box(left, row, right, row)
    return inside


def hand_rows():
    inside = hand_inside()
    rows = []
    for row in range(32):
        line = ""
        for col in range(32):
            if (col, row) in inside:
                line += "o"
            elif any((col + dx, row + dy) in inside
                     for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))):
                line += "#"
            else:
                line += " "
        rows.append(line)
    return rows


def write_hand():
    rows = hand_rows()
    assert rows[HOT_Y][HOT_X] == "#", "the hot spot must sit on the finger tip"
    assert rows[HOT_Y - 1].strip() == "", "nothing above the finger tip"
    art.write_mono_cur(os.path.join(art.ROOT, "help", "HandPointer.cur"), rows, HOT_X, HOT_Y)


if __name__ == "__main__":
    if "--show" in sys.argv:
        print("\n".join(hand_rows()))
    else:
        write_hand()
