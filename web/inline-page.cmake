# SPDX-License-Identifier: MIT
# Run at build time: the page NAME.html from its template and the program's compiled MODULE.
file(READ ${MODULE} MODULO)
# Inside a <script> element, only "</script" would end it early.
string(FIND "${MODULO}" "</script" inside)
if(NOT inside EQUAL -1)
    message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script")
endif()

# The WebAssembly that emscripten puts inline as a data: address, which its runtime would fetch
# and decode in script before compiling it: that is most of what a page's start costs on a slow
# processor. It is taken out of the runtime and handed to it compiled: decoded by the browser's
# own base64 decoder, compiled as soon as the script runs, while the page's script goes on, and
# kept, so that a program started again does not compile it again.
set(prefix "wasmBinaryFile=\"data:application/octet-stream;base64,")
string(FIND "${MODULO}" "${prefix}" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${MODULE} holds no WebAssembly as a data: address")
endif()
string(LENGTH "${prefix}" length)
math(EXPR from "${start} + ${length}")
string(SUBSTRING "${MODULO}" ${from} -1 rest)
string(FIND "${rest}" "\"" end)
string(SUBSTRING "${rest}" 0 ${end} base64)
string(SUBSTRING "${rest}" ${end} -1 rest)
string(SUBSTRING "${MODULO}" 0 ${from} MODULO)
string(APPEND MODULO "${rest}
avviaprogramma = (function (avvia) {
  'use strict';
  var testo = '${base64}';
  function byte() {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(testo);
    var lettere = atob(testo), byte = new Uint8Array(lettere.length);
    for (var i = 0; i < lettere.length; i++) byte[i] = lettere.charCodeAt(i);
    return byte;
  }
  var compilato = WebAssembly.compile(byte());
  testo = null;
  // A program that could not be compiled or instantiated fails to start, as the page then says.
  return function (modulo) {
    var fallito;
    var errore = new Promise(function (risolvi, rifiuta) { fallito = rifiuta; });
    modulo.instantiateWasm = function (importati, pronto) {
      compilato.then(function (compilato) {
        return WebAssembly.instantiate(compilato, importati).then(function (istanza) { pronto(istanza, compilato); });
      }).catch(fallito);
      return {};
    };
    return Promise.race([avvia(modulo), errore]);
  };
})(avviaprogramma);")

set(NOME ${NAME})
include(${CMAKE_CURRENT_LIST_DIR}/icon-links.cmake)
set(DESCRIZIONE ${DESCRIPTION})
configure_file(${TEMPLATE} ${PAGE} @ONLY)
