#pragma once

// Seams of the folder handler for the tests: the atomic exchange of two folders (renameat2 with
// RENAME_EXCHANGE; a file system without it answers EINVAL) and the pause between attempts.
namespace TraitementsCommunPrive
{
// 0, or -1 with errno set.
using typEchange = int (*)(char const* a, char const* b);
typEchange& Echange();
int& PauseEntreEssaisMs();
} // namespace TraitementsCommunPrive
