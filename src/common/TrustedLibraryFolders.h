// Where the program looks for the libraries it loads by name (Zelkor.dll
// among them): only in folders an administrator controls.
#pragma once

namespace tarnix {

// Keeps the DLL search to the program's own folder and the system folder. The
// current folder is where the CSV files go, and the PATH may name folders any
// user can write to: a Zelkor.dll dropped there must never be loaded in place
// of the board maker's.
void SearchTrustedLibraryFoldersOnly();

}  // namespace tarnix
