// SPDX-License-Identifier: MIT
// planimetro: the area of one square or one triangle, asked for and written in Italian.
#include <iostream>

#include "console.hpp"

float calcolaareaq(float lato) { return lato * lato; }

float calcolaareat(float base, float altezza) {
    // The factors are single precision, 24 significant bits each, so their product fits the 53
    // of a double exactly, as does its half: the area is rounded once, to single precision.
    // Adding zero turns the -0 of a zero base by a negative height into 0.
    return static_cast<float>(static_cast<double>(base) * static_cast<double>(altezza) / 2.0 + 0.0);
}

int main() {
    std::cout << "Benvenuto" << std::endl;
    std::cout << "Questo proramma calcola l'area di figure geometriche" << std::endl;
    std::cout << "Digita 1 se vuoi calcolare l'area di un quadrato" << std::endl;
    std::cout << "Digita 2 se vuoi calcolare l'area di un triangolo" << std::endl;

    // A value that cannot be read stays 0: letters or end of input at the menu are a wrong
    // choice, and an unreadable dimension is a zero one.
    int scelta = 0;
    std::cin >> scelta;

    float area = 0;
    if (scelta == 1) {
        std::cout << "Inserisci lato" << std::endl;
        int lato = 0;
        std::cin >> lato;
        area = calcolaareaq(static_cast<float>(lato));
    } else if (scelta == 2) {
        std::cout << "Inserisci base" << std::endl;
        int base = 0;
        std::cin >> base;
        std::cout << "Inserisci altezza" << std::endl;
        int altezza = 0;
        std::cin >> altezza;
        area = calcolaareat(static_cast<float>(base), static_cast<float>(altezza));
    } else {
        std::cout << "Hai sbagliato  a scrivere" << std::endl;
        console::pausa();
        return console::esito("planimetro");
    }

    std::cout << "L'area calcolata e':" << area << std::endl;
    // Where the window closes with the program, the area would go with it unread.
    if (console::finestrapropria()) {
        console::pausa();
    }
    return console::esito("planimetro");
}
