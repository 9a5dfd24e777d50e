#pragma once

// Passage between the toolkit string and the program-wide string, and between their two
// numberings of the encodings (defined with the converters).

#include "core/texte/UniChaine.h"
#include "core/vqz/ChaineN.h"

// The same units; the null string gives the empty text.
UniChaine T(const vqz::ChaineN& chaine);
// Every unit, U+0000 included.
vqz::ChaineN T(const UniChaine& chaine);
// 0->0, 1->1, 2->2, 3->5, 4->3, 5 and 6->4 (UTF-16); any other value UTF-8.
UniChaine::Codage T(vqz::ChaineN::Codage codage);
// 0->0, 1->1, 2->2, 3->4, 4->5 (UTF-16LE), 5->3; any other value UTF-8.
vqz::ChaineN::Codage T(UniChaine::Codage codage);
