# SPDX-License-Identifier: MIT
"""Every place that names the programs or says who makes them says what product/product.txt says.

Usage: product-texts.py ROOT
The places the build makes from product.txt (the Windows resources, installer and MSI, the
web pages, the programs' own CMake lines) must not say it themselves, nor any other spelling of
it (another case, "&" for "e"); the others (the menu entries, the copyright notices and the
licence, Debian's description and copyright, the project's line) must say it as it stands there,
and the notices that the licence's text follows them. Prints each place that differs and exits
1, or prints nothing.
"""
import pathlib
import re
import sys


def product(root):
    values = {}
    for line in (root / "product" / "product.txt").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            key, _, value = line.partition("=")
            values[key] = value
    return values


def one_line(text):
    return " ".join(text.split())


def said(root, p):
    """(file, what it must hold, why) for each place that says a text itself."""
    for program in ("planimetro", "pari"):
        entry = f"desktop/{program}.desktop"
        yield entry, f"\nName={p[program + '.name']}\n", "the menu's name"
        yield entry, f"\nGenericName={p[program + '.generic.en']}\n", "what it is"
        yield entry, f"\nGenericName[it]={p[program + '.generic.it']}\n", "what it is, in Italian"
        yield entry, f"\nComment={p[program + '.description.en']}, in Italian\n", "its description"
        yield entry, f"\nComment[it]={p[program + '.description.it']}\n", "its description, in Italian"
    what = f"planimetro, {p['planimetro.what.en']}, and pari, {p['pari.what.en']}, two console programs"
    summary = f"Italian console programs: {p['planimetro.what.en']} and {p['pari.what.en']}"
    yield "debian/control", f"\nDescription: {summary}\n", "the package's synopsis"
    yield "debian/copyright", f"\nCopyright: {p['year']} {p['holder.en']}\n", "who holds the copyright"
    yield "debian/copyright", f"Comment: {what} whose texts are in Italian.", "what the programs are"
    yield "product/copyright", f"planimetro-pari: {what} whose texts are in Italian,", "what the programs are"
    # copyright.txt is the two notices, then the licence's text, which each says follows.
    yield "product/copyright", "under the MIT licence (Expat), whose text follows.", "that the licence's text follows"
    yield "product/copyright.it", "Vale il testo inglese della licenza, che segue;", "that the licence's text follows"
    yield "product/copyright.it", f"\nCopyright {p['year']} {p['holder.it']}\n", "who holds the copyright"
    yield "LICENSE", f"\nCopyright (c) {p['year']} {p['holder.en']}\n", "who holds the copyright"
    yield "CMakeLists.txt", f'DESCRIPTION "Two {summary}"', "the project's description"


# The places made from product.txt, which must not say its texts themselves.
MADE = ["windows/installer.nsi", "windows/planimetro-pari.wxs", "windows/program.rc.in",
        "windows/LEGGIMI.txt.in", "windows/cmake/make-msi.cmake", "windows/cmake/cpack.cmake",
        "web/index.html.in", "web/manifest.webmanifest.in", "web/LEGGIMI.txt.in",
        "area-calculator/CMakeLists.txt", "parity-checker/CMakeLists.txt"]


def made(root, p):
    texts = [p["suite"], p["holder.it"], p["holder.en"]]
    for program in ("planimetro", "pari"):
        name = p[program + ".name"]
        texts += [p[f"{program}.description.it"], p[f"{program}.description.en"], p[f"{program}.what.en"],
                  f'Name="{name}"', f"\\{name}.lnk", f'"{name}" e', f'"{name}":', f'\\"{name}\\"']
    for name in MADE:
        text = one_line((root / name).read_text(encoding="utf-8"))
        for value in texts:
            # A comment may name the programs; the texts the build writes may not.
            if value in text and not all(is_comment(line) for line in lines_with(root / name, value)):
                yield f"{name}: says {value} itself, where product/product.txt should"


def spelled_otherwise(root, p):
    """A name of several words that a place made from product.txt spells its own way. (The
    descriptions are also prose, which may say the same words otherwise.)"""
    for value in (p["suite"], p["holder.it"], p["holder.en"]):
        words = value.split()
        if len(words) < 2:
            continue
        joins = {"e": r"(?:e|ed|and|&|&amp;|\+)", "and": r"(?:e|and|&|&amp;|\+)"}
        pattern = r"\s+".join(joins.get(word.lower(), re.escape(word).replace("'", "['’]")) for word in words)
        for name in MADE:
            text = one_line((root / name).read_text(encoding="utf-8"))
            for found in re.finditer(rf"(?<![\w@]){pattern}(?![\w@])", text, re.IGNORECASE):
                if not all(is_comment(line) for line in lines_with(root / name, found.group(0))):
                    yield f"{name}: says {found.group(0)}, which product/product.txt spells {value}"


def lines_with(path, value):
    first = value.split()[0]
    return [line for line in path.read_text(encoding="utf-8").splitlines() if first in line]


def is_comment(line):
    return bool(re.match(r"\s*(#|;|//|<!--)", line))


def main(root):
    root = pathlib.Path(root)
    p = product(root)
    found = []
    for name, expected, why in said(root, p):
        text = (root / name).read_text(encoding="utf-8")
        # A line as it stands, or prose, which may wrap anywhere.
        if expected.startswith("\n") and expected not in text or one_line(expected) not in one_line(text):
            found.append(f"{name}: {why} is not \"{expected.strip()}\", as product/product.txt has it")
    found += made(root, p)
    found += spelled_otherwise(root, p)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
