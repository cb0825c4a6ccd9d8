// The simulated PC's word processor, run from the WWORD directory.
#pragma once

namespace kel::pc {

// Asks for a document: shows "GEHEIM!" in two pages or prints "FLONKAR"
// (the hero holds a newspaper again). Returns to the shell.
void WumbliWord();

}  // namespace kel::pc
