// SPDX-License-Identifier: MIT
// pari: tells in Italian whether a whole number is even or odd.
#include <iostream>

#include "console.hpp"

int main() {
    std::cout << "questo programma determina se il numero" << std::endl;
    std::cout << " inserito in input e' pari o dispari    " << std::endl;
    std::cout << "immetti il valore del primo numero" << std::endl;

    // A number that cannot be read stays 0, and so counts as even.
    int numero = 0;
    std::cin >> numero;

    std::cout << "[DEBUG] il valore della divisione tra interi di a/b vale" << std::endl;
    // The remainder keeps the sign of the number, so an odd negative number gives -1.
    const float resto = static_cast<float>(numero % 2);
    std::cout << resto << std::endl;

    // The letter è is the ISO 8859-1 byte 0xE8; the console layer shows it as the console expects.
    console::scriviriga(resto == 0 ? "il numero inserito \xE8 pari" : "il numero inserito \xE8 dispari");

    console::pausa();
    return console::esito("pari");
}
