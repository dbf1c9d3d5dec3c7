# SPDX-License-Identifier: MIT
"""What the Windows packages' checks read of an executable, by pefile, and of an icon.

pe.py version-information FILE: its fixed version information (versions and file type), then
the strings of each block and the translation, one value a line.
pe.py link-time FILE: the time its link wrote into it, in seconds since 1970.
pe.py half-transparent ICO SIZE: how many pixels of the icon's SIZE px image are neither
opaque nor transparent, the blur of an edge that falls inside a pixel, "N of ALL".
"""
import struct
import sys

import pefile


def version(high, low):
    return f"{high >> 16}.{high & 0xffff}.{low >> 16}.{low & 0xffff}"


def version_information(path):
    pe = pefile.PE(path)
    fixed = pe.VS_FIXEDFILEINFO[0]
    print(f"file {version(fixed.FileVersionMS, fixed.FileVersionLS)}, "
          f"product {version(fixed.ProductVersionMS, fixed.ProductVersionLS)}, type {fixed.FileType}")
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            for key, value in table.entries.items():
                print(f"{table.LangID.decode()}/{key.decode()}={value.decode()}")
        for var in getattr(info, "Var", []):
            for key, value in var.entry.items():
                print(f"{key.decode()}={value}")


def link_time(path):
    print(pefile.PE(path, fast_load=True).FILE_HEADER.TimeDateStamp)


def half_transparent(path, size):
    size = int(size)
    with open(path, "rb") as icon:
        data = icon.read()
    (count,) = struct.unpack_from("<H", data, 4)
    for entry in range(count):
        width, _, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * entry)
        if (width or 256) != size:
            continue
        # The small sizes are bitmaps of 32 bits, blue, green, red and alpha, as draw.sh makes them.
        image = data[offset:offset + length]
        header, _, _, _, bits = struct.unpack_from("<IiiHH", image)
        if bits != 32:
            sys.exit(f"{path}: the {size} px image has {bits} bits a pixel, not 32")
        alpha = image[header:header + size * size * 4][3::4]
        print(f"{sum(1 for value in alpha if 0 < value < 255)} of {size * size}")
        return
    sys.exit(f"{path}: no {size} px image")


if __name__ == "__main__":
    {"version-information": version_information, "link-time": link_time,
     "half-transparent": half_transparent}[sys.argv[1]](*sys.argv[2:])
