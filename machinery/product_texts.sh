#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The programs' names and maker are written once, in product/product.txt: what the build makes
# from it says none of it itself, and every other place says it as it stands there. Faults
# planted in copies of the tree, one place at a time, each fail the check.
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
/usr/bin/python3 machinery/lib/product-texts.py . >"$SCRATCH/found.txt" ||
    { cat "$SCRATCH/found.txt"; echo "the product's texts differ from product/product.txt" >&2; exit 1; }
# planted NAME FILE SED EXPECTED: the check must fail on a copy with FILE changed by SED, saying
# EXPECTED.
planted() {
    local tree=$SCRATCH/$1
    mkdir -p "$tree"
    git ls-files -z product desktop debian windows web area-calculator parity-checker CMakeLists.txt LICENSE |
        xargs -0 cp --parents -t "$tree"
    sed -i "$3" "$tree/$2"
    ! cmp -s "$2" "$tree/$2" || { echo "the fault '$3' changed nothing in $2" >&2; exit 1; }
    if /usr/bin/python3 machinery/lib/product-texts.py "$tree" >"$tree.txt" || ! grep -qF "$4" "$tree.txt"; then
        cat "$tree.txt"
        echo "$1 passed the check" >&2
        exit 1
    fi
}
planted menu_entry desktop/pari.desktop 's/^Comment\[it\]=Dice se/Comment[it]=Dice se mai/' \
    "desktop/pari.desktop: its description, in Italian"
planted product_alone product/product.txt 's/^pari.name=Pari$/pari.name=Parità/' "desktop/pari.desktop: the menu's name"
planted debian_copyright debian/copyright 's/^Comment: planimetro, an area calculator/Comment: planimetro, an area tool/' \
    "debian/copyright: what the programs are"
planted installer windows/installer.nsi 's/"${PARI_DESCRIPTION}"/"Dice se un numero intero è pari o dispari"/' \
    "windows/installer.nsi: says Dice se un numero intero è pari o dispari itself"
planted leggimi_menu_folder windows/LEGGIMI.txt.in \
    's/la cartella "@PLANIMETRO_PARI_PRODUCT_suite@" ha tre voci/la cartella "planimetro \& pari" ha tre voci/' \
    "windows/LEGGIMI.txt.in: says planimetro & pari, which product/product.txt spells planimetro e pari"
planted manifest_short_name web/manifest.webmanifest.in \
    's/"short_name": "@PLANIMETRO_PARI_PRODUCT_suite@"/"short_name": "Planimetro e pari"/' \
    "web/manifest.webmanifest.in: says Planimetro e pari, which product/product.txt spells planimetro e pari"
planted licence_follows product/copyright 's/licence (Expat), whose text follows\./licence (Expat)./' \
    "product/copyright: that the licence's text follows is not"
