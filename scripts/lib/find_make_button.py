"""Reads a screenshot of the main window: finds its viewport, the dark grey (64, 64, 64) area
the picture is drawn in. Prints where to click the Make button (the first button of the row right
below the viewport), or with --drawn the number of pixels inside the viewport that are neither
its grey nor the canvas's black: what a composition drew."""
import sys

from PIL import Image

GREY = (64, 64, 64)


def viewport(image):
    width, height = image.size
    pixels = image.load()
    xs, ys = [], []
    for y in range(height):
        for x in range(width):
            if pixels[x, y][:3] == GREY:
                xs.append(x)
                ys.append(y)
    if len(xs) < 1000:
        return None
    return min(xs), min(ys), max(xs), max(ys)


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
