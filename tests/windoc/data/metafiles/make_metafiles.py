#!/usr/bin/env python3
"""Writes the small metafiles the player's tests play, and the damaged ones
it must refuse. Run it from this folder; the files are checked in beside it.

  placeable.wmf   placeable WMF, box 0,0-1000,500 at 1000 units an inch:
                  a pen, a brush and one rectangle
  shapes.wmf      plain WMF with its own window: lines, polylines, polygons,
                  ellipse, arc, pie, chord, round rectangle, text, a saved
                  state, an object deleted, a stretched bitmap
  shapes.emf      EMF, frame 0,0-2000,1000 hundredths of a mm on a device of
                  5 pixels a mm: the same kinds of records, a Bezier curve,
                  the mapping modes and a world transform
  blits.emf       EMF as shapes.emf: a stretched blit of part of a bitmap,
                  and one with no bitmap that only paints
  damaged-*.wmf/emf  a record cut short, a count larger than its record, a
                  placeable header with 0 units an inch or an inverted box
"""
import struct


def u16(*v): return struct.pack('<' + 'H' * len(v), *v)
def i16(*v): return struct.pack('<' + 'h' * len(v), *v)
def u32(*v): return struct.pack('<' + 'I' * len(v), *v)
def i32(*v): return struct.pack('<' + 'i' * len(v), *v)
def rgb(r, g, b): return r | (g << 8) | (b << 16)


# A 2 x 2 24-bit DIB: bottom row red, blue; top row green, white.
def dib2x2():
    header = struct.pack('<IiiHHIIiiII', 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0)
    rows = bytes([0, 0, 255, 255, 0, 0, 0, 0]) + bytes([0, 255, 0, 255, 255, 255, 0, 0])
    return header, rows


# ---- WMF ----
def wrec(function, params=b''):
    if len(params) % 2:
        params += b'\0'
    return u32(3 + len(params) // 2) + u16(function) + params


def wmf(records, objects, placeable=None):
    body = b''.join(records) + wrec(0x0000)
    words = (18 + len(body)) // 2
    maxrec = max(struct.unpack_from('<I', r)[0] for r in records + [wrec(0)])
    head = u16(1, 9, 0x0300) + u32(words) + u16(objects) + u32(maxrec) + u16(0)
    data = head + body
    if placeable:
        left, top, right, bottom, inch = placeable
        p = u32(0x9AC6CDD7) + u16(0) + i16(left, top, right, bottom) + u16(inch) + u32(0)
        checksum = 0
        for (w,) in struct.iter_unpack('<H', p):
            checksum ^= w
        data = p + u16(checksum) + data
    return data


pen = lambda style, width, colour: wrec(0x02FA, u16(style) + i16(width, 0) + u32(colour))
brush = lambda style, colour: wrec(0x02FC, u16(style) + u32(colour) + u16(0))
select = lambda i: wrec(0x012D, u16(i))
rect_wmf = lambda l, t, r, b: wrec(0x041B, i16(b, r, t, l))

placeable = wmf([pen(0, 10, rgb(255, 0, 0)), brush(0, rgb(0, 0, 255)), select(0), select(1),
                 rect_wmf(100, 100, 500, 300)], 2, placeable=(0, 0, 1000, 500, 1000))

font = (i16(-20, 0, 0, 0, 700) + bytes([0, 0, 0, 0, 0, 0, 0, 0]) + b'Arial\0').ljust(18 + 32, b'\0')
dh, dbits = dib2x2()
shapes_wmf = wmf([
    wrec(0x0103, u16(8)),                       # MM_ANISOTROPIC
    wrec(0x020B, i16(0, 0)),                    # window origin 0,0
    wrec(0x020C, i16(100, 200)),                # window extent 200 x 100
    pen(2, 0, rgb(0, 128, 0)), select(0),       # dotted green, one pixel
    wrec(0x0214, i16(10, 20)),                  # move to 20,10
    wrec(0x0213, i16(30, 60)),                  # line to 60,30
    wrec(0x0325, i16(3, 0, 0, 20, 20, 40, 0)),  # polyline 0,0 20,20 40,0
    brush(0, rgb(255, 255, 0)), select(1),
    wrec(0x0324, i16(3, 100, 0, 120, 20, 100, 20)),  # polygon
    wrec(0x0538, u16(2, 3, 3) + i16(0, 50, 10, 50, 0, 60) + i16(20, 50, 30, 50, 20, 60)),
    wrec(0x0418, i16(100, 200, 80, 180)),       # ellipse 180,80-200,100
    wrec(0x0817, i16(0, 150, 50, 200, 100, 200, 0, 100)),   # arc: box 100,0-200,100, 200,50 to 150,0
    wrec(0x081A, i16(0, 150, 50, 200, 100, 200, 0, 100)),   # pie
    wrec(0x0830, i16(0, 150, 50, 200, 100, 200, 0, 100)),   # chord
    wrec(0x061C, i16(10, 10, 100, 60, 70, 0)),  # round rectangle 0,70-60,100, corners 10 x 10
    wrec(0x001E),                               # save
    wrec(0x02FB, font), select(2),
    wrec(0x0209, u32(rgb(0, 0, 255))),          # blue text
    wrec(0x0521, i16(5) + b'Total\0' + i16(40, 100)),  # "Total" at 100,40
    wrec(0x0127, i16(-1)),                      # restore
    wrec(0x0A32, i16(60, 100, 3, 0) + b'Sum\0'),       # "Sum" at 100,60
    wrec(0x01F0, u16(1)),                       # delete the yellow brush
    wrec(0x0F43, u32(0x00CC0020) + u16(0) + i16(2, 2, 0, 0, 20, 40, 10, 150) + dh + dbits),
    wrec(0x0940, u32(0x00330008) + i16(0, 0, 2, 2, 60, 170) + dh + dbits),  # inverted, unstretched
    wrec(0x0940, u32(0x00F00021) + i16(0, 0, 0, 10, 10, 90, 190)),  # brush fill, no bitmap
], 3)

damaged_truncated_wmf = shapes_wmf[:len(shapes_wmf) - 30]
huge = wmf([pen(0, 1, 0), select(0), wrec(0x0324, i16(30000, 0, 0, 10, 10))], 1)
damaged_zero_inch = wmf([rect_wmf(0, 0, 10, 10)], 0, placeable=(0, 0, 1000, 500, 0))
damaged_inverted = wmf([rect_wmf(0, 0, 10, 10)], 0, placeable=(1000, 0, 0, 500, 1000))


# ---- EMF ----
def erec(kind, body=b''):
    return u32(kind, 8 + len(body)) + body


def emf(records, handles, frame=(0, 0, 2000, 1000), device=(1000, 500), mm=(200, 100)):
    records = records + [erec(14, u32(0, 16, 20))]
    body = b''.join(records)
    size = 88 + len(body)
    head = (u32(1, 88) + i32(0, 0, 99, 49) + i32(*frame) + u32(0x464D4520, 0x10000, size,
            len(records) + 1) + u16(handles, 0) + u32(0, 0, 0) + i32(*device) + i32(*mm))
    return head + body


bounds = i32(0, 0, 0, 0)
epen = lambda i, style, width, colour: erec(38, u32(i, style) + i32(width, 0) + u32(colour))
ebrush = lambda i, style, colour: erec(39, u32(i, style, colour, 0))
eselect = lambda i: erec(37, u32(i))
erect = lambda l, t, r, b: erec(43, i32(l, t, r, b))
xform = lambda *v: struct.pack('<6f', *v)

logfont = (i32(-10, 0, 0, 0, 400) + bytes([1, 0, 0, 0, 0, 0, 0, 0])
           + 'Arial'.encode('utf-16-le').ljust(64, b'\0'))
text = 'Größe'.encode('utf-16-le')  # two letters outside ASCII, both in Windows-1252
exttext = (bounds + u32(1) + struct.pack('<2f', 1, 1) + i32(10, 40) + u32(5, 76, 0)
           + i32(0, 0, 0, 0) + u32(0)) + text + b'\0\0'
stretch = (bounds + i32(60, 30, 0, 0, 2, 2) + u32(80, 40, 120, 16, 0, 0x00CC0020)
           + i32(20, 10)) + dh + dbits
shapes_emf = emf([
    epen(1, 0, 2, rgb(255, 0, 0)), ebrush(2, 0, rgb(0, 0, 255)), eselect(1), eselect(2),
    erect(10, 10, 50, 30),                                        # MM_TEXT: pixels
    erec(86, bounds + u32(3) + i16(0, 0, 10, 0, 0, 10)),          # polygon16
    erec(4, bounds + u32(2) + i32(0, 40, 20, 40)),                # polyline
    erec(27, i32(5, 5)), erec(54, i32(25, 5)),                    # move, line
    erec(42, i32(60, 0, 80, 20)),                                 # ellipse
    erec(45, i32(60, 0, 80, 20, 80, 10, 70, 0)),                  # arc
    erec(33),                                                     # save
    erec(35, xform(1, 0, 0, 1, 30, 20)),                          # world: move 30,20
    erect(0, 0, 10, 10),
    erec(36, xform(2, 0, 0, 2, 0, 0) + u32(2)),                   # then scale 2 first
    erect(0, 0, 10, 10),
    erec(34, i32(-1)),                                            # restore
    erect(0, 0, 4, 4),
    erec(33),
    erec(17, u32(8)),                                             # MM_ANISOTROPIC
    erec(9, i32(1000, 1000)), erec(11, i32(100, 50)),             # window 1000 -> 100 x 50 px
    erect(500, 500, 1000, 1000),
    erec(34, i32(-1)),
    erec(82, u32(3) + logfont), eselect(3),
    erec(22, u32(0)),
    erec(84, exttext),
    eselect(0x80000000 | 5),                                      # stock null brush
    erect(90, 40, 99, 49),
    erec(81, stretch),
    erec(76, bounds + i32(0, 45, 2, 2) + u32(0x00330008) + i32(0, 0) + xform(1, 0, 0, 1, 0, 0)
         + u32(0, 0, 100, 40, 140, 16) + dh + dbits),             # inverted bitmap at 0,45
    erec(88 - 3, bounds + u32(4) + i16(0, 0, 0, 10, 10, 10, 10, 0)),  # polybezier16
    erec(33), erec(17, u32(2)),                                   # MM_LOMETRIC: y goes up
    erect(20, -20, 40, -40),
    erec(34, i32(-1)),
], 4)

# A stretched blit of the bitmap's right column, and a blit without a bitmap.
identity = xform(1, 0, 0, 1, 0, 0)
blits_emf = emf([
    erec(77, bounds + i32(10, 10, 20, 20) + u32(0x00CC0020) + i32(1, 0) + identity
         + u32(0, 0, 108, 40, 148, 16) + i32(1, 2) + dh + dbits),
    erec(77, bounds + i32(40, 0, 10, 10) + u32(0x00FF0062) + i32(0, 0) + identity
         + u32(0, 0, 0, 0, 0, 0) + i32(0, 0)),                    # WHITENESS
], 1)

damaged_truncated_emf = shapes_emf[:len(shapes_emf) - 40]
huge_emf = emf([erec(4, bounds + u32(0x40000000) + i32(0, 0, 10, 10))], 1)

files = {
    'placeable.wmf': placeable,
    'shapes.wmf': shapes_wmf,
    'shapes.emf': shapes_emf,
    'blits.emf': blits_emf,
    'damaged-truncated.wmf': damaged_truncated_wmf,
    'damaged-huge-count.wmf': huge,
    'damaged-zero-inch.wmf': damaged_zero_inch,
    'damaged-inverted-box.wmf': damaged_inverted,
    'damaged-truncated.emf': damaged_truncated_emf,
    'damaged-huge-count.emf': huge_emf,
}
for name, data in files.items():
    with open(name, 'wb') as f:
        f.write(data)
