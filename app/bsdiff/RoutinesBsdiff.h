#pragma once

#include <cstdint>
#include <string>

// The BSDIFF40 differ: a suffix array of the old file (qsufsort), a scan of the new file for
// approximate matches, three bzip2 blocks. The patcher that reads these patches is a member of
// the apply worker (ApplicateurMiseAJourThreadTraitement::bspatch_main).
namespace RoutinesBsdiff
{

// argv: program name, old file ("/dev/null" for an empty old file), new file, patch file.
// Returns 0 once the patch is complete. Any failure prints one line on the error stream,
// "<process name>: <message>[: <system error>]", and ends the whole process with status 1.
int bsdiff_main(int argc, char** argv);

// The same patch without ending the process: false on failure, with the line's message (no
// program name) in 'erreur'; a patch file left behind is incomplete.
bool Differe(const char* ancien, const char* nouveau, const char* patch, std::string* erreur);

// About the most memory one Differe call holds at once, in bytes.
int64_t PicMemoire(int64_t tailleAncien, int64_t tailleNouveau);

// Suffix array of old[0, oldsize) into I (oldsize + 1 entries, the empty suffix first): the
// array qsufsort gives, built by a faster sort. False when there is no memory for it (or, for
// 32-bit entries, when oldsize does not fit).
bool ConstruisTableauSuffixes(const unsigned char* old, int64_t oldsize, int32_t* I);
bool ConstruisTableauSuffixes(const unsigned char* old, int64_t oldsize, int64_t* I);

// The reference suffix sort (Larsson-Sadakane): suffix array of old[0, oldsize) into I
// (oldsize + 1 entries, the empty suffix included); V (oldsize + 1 entries) is working storage
// and ends as the inverse array.
void qsufsort(int64_t* I, int64_t* V, const unsigned char* old, int64_t oldsize);

// Refines the group I[debut, debut + longueur) by the group number of the suffix h further.
void split(int64_t* I, int64_t* V, int64_t debut, int64_t longueur, int64_t h);

// 8-byte sign-magnitude number: magnitude least significant byte first over bytes 0 to 6 and
// the low 7 bits of byte 7, sign in the high bit of byte 7.
void offtout(int64_t x, unsigned char* buf);

} // namespace RoutinesBsdiff
