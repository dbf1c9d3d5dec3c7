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

    std::cout << "il numero inserito " << console::eaccentata() << (resto == 0 ? " pari" : " dispari")
              << std::endl;

    console::pausa();
    return console::esito("pari");
}
