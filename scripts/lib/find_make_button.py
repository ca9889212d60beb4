"""Reads a screenshot of the main window: finds its viewport, the dark grey (64, 64, 64) area
the picture is drawn in (the rows holding a long run of that grey). Prints where to click the
Make button (the first button of the row right below the viewport), or with --drawn the number
of pixels inside the viewport that are neither its grey nor the canvas's black: what a
composition drew."""
import sys

from PIL import Image

GREY = (64, 64, 64)
LONG_RUN = 100


def longest_grey_run(pixels, width, y):
    best, start = (0, 0, -1), None
    for x in range(width + 1):
        grey = x < width and pixels[x, y] == GREY
        if grey and start is None:
            start = x
        elif not grey and start is not None:
            if x - start > best[0]:
                best = (x - start, start, x - 1)
            start = None
    return best


def viewport(image):
    width, height = image.size
    pixels = image.load()
    rows = []
    for y in range(height):
        length, left, right = longest_grey_run(pixels, width, y)
        if length >= LONG_RUN:
            rows.append((y, left, right))
    if not rows:
        return None
    # The viewport is the tallest block of such rows one below the other.
    blocks, block = [], [rows[0]]
    for row in rows[1:]:
        if row[0] == block[-1][0] + 1:
            block.append(row)
        else:
            blocks.append(block)
            block = [row]
    blocks.append(block)
    block = max(blocks, key=len)
    return (min(r[1] for r in block), block[0][0], max(r[2] for r in block), block[-1][0])


def main():
    drawn = sys.argv[1] == "--drawn"
    image = Image.open(sys.argv[-1]).convert("RGB")
    box = viewport(image)
    if box is None:
        return 1
    left, top, right, bottom = box
    if drawn:
        pixels = image.load()
        count = sum(1 for y in range(top, bottom + 1) for x in range(left, right + 1)
                    if pixels[x, y] not in (GREY, (0, 0, 0)))
        print(count)
    else:
        print(left + (right - left) // 8, bottom + 14)
    return 0


if __name__ == "__main__":
    sys.exit(main())
