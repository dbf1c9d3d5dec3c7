"""What the Windows packages' checks read of an executable, by pefile.

pe.py version-information FILE: its fixed version information (versions and file type), then
the strings of each block and the translation, one value a line.
pe.py link-time FILE: the time its link wrote into it, in seconds since 1970.
"""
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


if __name__ == "__main__":
    {"version-information": version_information, "link-time": link_time}[sys.argv[1]](sys.argv[2])
