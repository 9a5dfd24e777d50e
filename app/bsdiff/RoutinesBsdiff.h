#pragma once

#include <cstdint>

// The BSDIFF40 differ: a suffix array of the old file (qsufsort), a scan of the new file for
// approximate matches, three bzip2 blocks. The patcher that reads these patches is a member of
// the apply worker (ApplicateurMiseAJourThreadTraitement::bspatch_main).
namespace RoutinesBsdiff
{

// argv: program name, old file ("/dev/null" for an empty old file), new file, patch file.
// Returns 0 once the patch is complete. Any failure prints one line on the error stream,
// "<process name>: <message>[: <system error>]", and ends the whole process with status 1.
int bsdiff_main(int argc, char** argv);

// Suffix array of old[0, oldsize) into I (oldsize + 1 entries, the empty suffix included);
// V (oldsize + 1 entries) is working storage and ends as the inverse array.
void qsufsort(int64_t* I, int64_t* V, const unsigned char* old, int64_t oldsize);

// Refines the group I[debut, debut + longueur) by the group number of the suffix h further.
void split(int64_t* I, int64_t* V, int64_t debut, int64_t longueur, int64_t h);

// 8-byte sign-magnitude number: magnitude least significant byte first over bytes 0 to 6 and
// the low 7 bits of byte 7, sign in the high bit of byte 7.
void offtout(int64_t x, unsigned char* buf);

} // namespace RoutinesBsdiff
